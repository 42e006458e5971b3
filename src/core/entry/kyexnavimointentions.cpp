// What an intention takes from the assistant that made it: its session,
// callback, question and document when it is made, the bubbles' state and
// the example answer; and the intention the assistant gets for a code (the
// null intention of the assistant where none is registered or available).
#include "core/entry/kyexnavimo.h"
#include "core/intentions/iintention.h"
#include "core/intentions/inavimoinfocollect.h"
#include "core/intentions/kintentionregistry.h"
#include "core/intentions/knullintention.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kyexidentifiers.h"

#include "yexcore/kyexcoreapi.h"

IIntention::IIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : QObject(parent),
      m_navimo(navimo),
      m_intentionCode(intentionCode),
      m_intentionId(newIntentionKey()),
      m_traceId(newUuidString()),
      m_requestState(QStringLiteral("request"))
{
    if (navimo) {
        m_session = navimo->session();
        const KNavimoCallback cb = navimo->callback();
        m_callbackReceiver = cb.receiver;
        m_callbackMethod = cb.method;
        m_questionText = navimo->messageText();
        m_document = navimo->document();
    }
    m_channelHandle = makeChannelHandle(m_session.data());
    if (m_document)
        m_document->AddRef();
    m_infoCollect = navimo_info_collect::newInfoCollect();
    if (m_infoCollect)
        m_infoCollect->requestContent = m_questionText;
    m_transaction = std::make_shared<KTransactionController>(m_document);
}

KYexNavimo *IIntention::navimo() const
{
    return m_navimo.data();
}

void IIntention::setBubblesInteractive(bool interactive)
{
    if (m_navimo)
        m_navimo->setBubblesInteractive(interactive);
}

void IIntention::buildExampleAnswer(KNavimoReplyMsg &reply)
{
    if (!m_navimo)
        return;
    const char *own = defaultFunctionCode();
    m_navimo->buildExampleAnswer(reply, own ? QString::fromLatin1(own) : QString());
}

IIntention *createIntention(const QString &code, QObject *assistant, QObject *parent)
{
    KYexNavimo *navimo = qobject_cast<KYexNavimo *>(assistant);
    if (code.isEmpty())
        return navimo ? new KNullIntention(navimo, nullptr) : nullptr;
    KIntentionFactoryItemBase *item = intentionFactoryRegistry().value(QStringView(code), nullptr);
    if (!item)
        return nullptr;
    IIntention *intention = item->create(code, assistant, parent);
    if (!intention)
        return nullptr;
    if (!intention->isAvailable()) {
        delete intention;
        return new KNullIntention(navimo, nullptr);
    }
    return intention;
}
