// The assistant's scenes, document kind and message history (the assistant
// itself is in core/entry).
#include "core/entry/kyexnavimo.h"

#include "core/context/kcurrentfileinfobuilder.h"
#include "core/records/knavimoreplymsg.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "core/sdk/knavimomsghistoryproxy.h"
#include "mralite/jsonhelper.h"
#include "transport/shared/kyexhostdocument.h"

namespace {
// Bubble templates whose history records are shown without interaction.
constexpr int kGraphicTemplate = 2;
constexpr int kLinkTextTemplate = 3;

// Calls the receiver's method by name over a direct connection, so the receiver has handled the
// answer by the time this returns. With a null receiver the answer is dropped.
void postHistoryAnswer(const KNavimoCallback &callback, const QVariantMap &answer)
{
    if (!callback.receiver)
        return;
    QMetaObject::invokeMethod(callback.receiver.data(), callback.method.toLatin1().constData(),
                              Qt::DirectConnection, Q_ARG(QVariantMap, answer));
}
} // namespace

int KYexNavimo::documentKind()
{
    // These numbers differ from the scene types: for the same two cases sceneList() gives 2 and 3.
    return isCloudDocument(m_document) ? 1 : 2;
}

QList<KNavimoSceneEntry> KYexNavimo::sceneList()
{
    KNavimoSceneEntry entry;
    if (isCloudDocument(m_document)) {
        entry.type = 2;
        entry.symbol = hostdoc::cloudFileId(m_document);
    } else {
        entry.type = 3;
        entry.symbol = hostdoc::documentHashKey(m_document);
    }
    return {entry};
}

void KYexNavimo::messageHistory(const QVariantMap &request, const KNavimoCallback &callback)
{
    // The proxy is made on first use and then kept. The cast also gives null for a proxy of
    // another type, which is then replaced.
    auto *proxy = dynamic_cast<KNavimoMsgHistoryProxy *>(historyProxy());
    if (!proxy) {
        proxy = new KNavimoMsgHistoryProxy;
        setHistoryProxy(proxy);
    }
    setHistoryCallback(callback);
    KNavimoApiDescriptor descriptor;
    descriptor.useHttp = 1;
    const QJsonObject ext = descriptor.toJson();
    const QString source = request.value(QStringLiteral("source")).toString();
    const QJsonObject data = JsonHelper::convertStringToQJson(request.value(QStringLiteral("data")).toString());
    QString taskId;
    // The reply slot is passed by name, so this string has to change together with the name of
    // onGetSessMsgHistoryCallback().
    proxy->getSessMsgHistory(taskId, data, this, QStringLiteral("onGetSessMsgHistoryCallback"), source, ext);
    // Without an id no reply could be matched to its caller, so the error goes out at once. It
    // uses the callback stored above, which is why setHistoryCallback() comes first.
    if (taskId.isEmpty()) {
        reportHistoryError(QStringLiteral("taskId is empty"));
        return;
    }
    m_historyCallbacks.insert(taskId, callback);
}

void KYexNavimo::onGetSessMsgHistoryCallback(QString taskId, knavimo::KNavimoIpcResult result)
{
    if (taskId.isEmpty())
        return;
    const auto it = m_historyCallbacks.constFind(taskId);
    if (it == m_historyCallbacks.constEnd())
        return; // not a request of this assistant, or already answered
    // Copied before the removal below, which makes the iterator invalid.
    const KNavimoCallback callback = it.value();
    // A reply without msg_finished counts as the last one. While it is false the entry stays, so
    // further replies reach the same callback.
    if (result.resultMap.value(QStringLiteral("msg_finished"), true).toBool())
        m_historyCallbacks.remove(taskId);

    KNavimoMsgHistoryReply reply(result);
    QList<KNavimoMsgHistoryReply::Message> messages;
    for (const KNavimoMsgHistoryReply::Message &record : reply.messages()) {
        const int bubbleTemplate = record->bubbleTemplate();
        if (bubbleTemplate == kGraphicTemplate || bubbleTemplate == kLinkTextTemplate)
            record->setEnableInteractive(false);
        messages.append(record);
    }
    reply.setMessages(messages);
    postHistoryAnswer(callback, reply.toVariantMap());
}

void KYexNavimo::reportHistoryError(const QString &code)
{
    KNavimoMsgHistoryReply reply;
    reply.setErrorCode(code);
    postHistoryAnswer(historyCallback(), reply.toVariantMap());
}
