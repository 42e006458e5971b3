#include "conversion/kcustomgenerateppt.h"

#include "transport/bridges/kaiyexdispatcher.h"

KCustomGeneratePpt::KCustomGeneratePpt(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher,
                                       IKDocument *hostDocument, std::shared_ptr<KTransactionController> transaction,
                                       std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher, QObject *parent)
    : QObject(parent), m_dispatcher(std::move(dispatcher)), m_hostDocument(hostDocument),
      m_transaction(std::move(transaction)), m_navimo(std::move(navimoDispatcher))
{
}

void KCustomGeneratePpt::prepareTemplate(quint64 templateHandle, const QJsonObject &, int, bool)
{
    m_prepared = templateHandle;
    m_stopped = false;
}

void KCustomGeneratePpt::generatePreview(quint64)
{
}

void KCustomGeneratePpt::generateIntoTemplate(quint64 templateHandle, const QJsonObject &, bool)
{
    m_prepared = templateHandle;
    m_stopped = false;
}

void KCustomGeneratePpt::stopGenerate()
{
    m_stopped = true;
}

void KCustomGeneratePpt::removeTemplate(quint64 templateHandle)
{
    if (m_prepared == templateHandle)
        m_prepared = 0;
}
