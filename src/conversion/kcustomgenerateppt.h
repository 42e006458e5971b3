#pragma once
// The page filler of the custom-template flow: it prepares a template
// presentation for the page's outline, previews pages in it and inserts them
// into the open deck. This is the part the handle drives so far: the
// template set it works in and the stop of a running insertion.
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <memory>

#include "usage/kyexgeneratepptinfocollect.h"

class IKDocument;
class KTransactionController;
class KYexNavimoDispatcher;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

class KCustomGeneratePpt : public QObject
{
    Q_OBJECT
public:
    KCustomGeneratePpt(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher, IKDocument *hostDocument,
                       std::shared_ptr<KTransactionController> transaction,
                       std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher, QObject *parent);

    void prepareTemplate(quint64 templateHandle, const QJsonObject &params, int imageFrom, bool isDefault);
    void generatePreview(quint64 templateHandle);
    void generateIntoTemplate(quint64 templateHandle, const QJsonObject &params, bool isDefault);
    void stopGenerate();
    // Forgets what was prepared for the template (it is about to be closed).
    void removeTemplate(quint64 templateHandle);

    bool isStopped() const { return m_stopped; }
    quint64 preparedTemplate() const { return m_prepared; }

signals:
    void sigExportImgFinish(const QStringList &pictures);
    void sigShowGeneratePptFinishedToast(int pages);
    void sigOccurException(int code);
    void sigSendInfoCollect(AiInfoCollectEvent event, const QVariantMap &fields);
    void sigGenerateProgress(int done, int total, bool finished);

private:
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_dispatcher;
    IKDocument *m_hostDocument = nullptr;
    std::shared_ptr<KTransactionController> m_transaction;
    std::shared_ptr<KYexNavimoDispatcher> m_navimo;
    quint64 m_prepared = 0;
    bool m_stopped = false;
};
