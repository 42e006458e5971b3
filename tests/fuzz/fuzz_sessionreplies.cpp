// Answers of the assistant session service and the chat server that the
// sessions read: the first byte picks the reader, the rest is the answer (a
// JSON object is the result map, any other text the map's "data"). The
// message history keeps one reply record per listed message and gives them
// back in its own form; a refused answer holds no message; a session is
// created only with an id; the dock's reply records read back their own form.
#include "fuzzsupport.h"

#include "core/context/kdockpanelmsg.h"
#include "core/intentions/kyexaihistorysession.h"
#include "transport/shared/kserviceerrorcode.h"
#include "core/sdk/knavimomsghistoryproxy.h"
#include "core/sdk/kyexaisession.h"
#include "core/sdk/yexaigcproxy.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QVariantMap resultMapOf(const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (doc.isObject())
        return doc.object().toVariantMap();
    return {{QStringLiteral("data"), QString::fromUtf8(text)}};
}

int listedMessages(const QVariantMap &map)
{
    return QJsonDocument::fromJson(map.value(QStringLiteral("data")).toString().toUtf8())
        .object()
        .value(QStringLiteral("msg_list"))
        .toArray()
        .size();
}

void historyReply(const QByteArray &text)
{
    const QVariantMap map = resultMapOf(text);
    const KNavimoMsgHistoryReply reply(knavimo::KNavimoIpcResult(0, map));
    const QVariantMap out = reply.toVariantMap();
    const QVariantList written = out.value(QStringLiteral("data")).toMap().value(QStringLiteral("msg_list")).toList();
    if (KServiceErrorCode::failed(map)) {
        kyexfuzz::check(reply.messages().isEmpty() && written.isEmpty(), "a refused history holds no message");
        kyexfuzz::check(out.contains(QStringLiteral("error_code")), "a refused history keeps its code");
        return;
    }
    kyexfuzz::check(reply.messages().size() == listedMessages(map), "one record per listed message");
    kyexfuzz::check(written.size() == reply.messages().size(), "every record is written back");
    // The written form read again gives as many messages.
    const QJsonObject data = QJsonObject::fromVariantMap(out.value(QStringLiteral("data")).toMap());
    const KNavimoMsgHistoryReply again(knavimo::KNavimoIpcResult(
        0, {{QStringLiteral("data"), QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))}}));
    kyexfuzz::check(again.messages().size() == written.size(), "the written history reads back");
}

void chatSession(const QByteArray &text)
{
    const knavimo::KNavimoIpcResult result(0, resultMapOf(text));
    const QString id = yex_aigc::ChatSessionCreator::parseChatSessionId(result);
    kyexfuzz::check(id == yex_aigc::ChatSessionCreator::parseChatSessionId(result), "the chat session id is stable");
    kyexfuzz::check(yex_aigc::ChatSessionCreator::parseExpireTime(result)
                        == yex_aigc::ChatSessionCreator::parseExpireTime(result),
                    "the expiry is stable");
}

void aiSession(const QByteArray &text)
{
    // One session for the run: it is never destroyed, so it closes nothing.
    static KYexAiSession *session = new KYexAiSession(nullptr, QStringLiteral("fuzz"));
    int created = 0;
    int failed = 0;
    const QMetaObject::Connection a = QObject::connect(session, &KYexAiSession::sigSessionCreated, [&] { ++created; });
    const QMetaObject::Connection b = QObject::connect(session, &KYexAiSession::sigSessionFailed, [&] { ++failed; });
    session->onCreateSessionResult(QString(), knavimo::KNavimoIpcResult(0, resultMapOf(text)));
    QObject::disconnect(a);
    QObject::disconnect(b);
    kyexfuzz::check(created + failed == 1, "a create answer gives one outcome");
    kyexfuzz::check(created == 0 || !session->sessionId().isEmpty(), "a created session has an id");
}

void historySession(const QByteArray &text)
{
    // One session for the run: it is never destroyed, so it closes nothing.
    static history::KYexAiHistorySession *session = new history::KYexAiHistorySession(nullptr, QStringLiteral("fuzz"));
    int failed = 0;
    const QMetaObject::Connection c =
        QObject::connect(session, &history::KYexAiHistorySession::sigHistorySessionFailed, [&] { ++failed; });
    const QString before = session->sessionId();
    session->onCreateSession(QStringLiteral("no-such-request"), text);
    QObject::disconnect(c);
    if (failed == 1)
        kyexfuzz::check(session->sessionId() == before, "a failed create keeps the session as it was");
    else
        kyexfuzz::check(failed == 0 && !session->sessionId().isEmpty(), "a created session has an id");
}

void dock(const QByteArray &text)
{
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    const KDockPanelReplyMsg reply = KDockPanelReplyMsg::fromJson(json);
    const QJsonObject written = reply.toJson();
    kyexfuzz::check(!isNotifyMessage(written), "a reply is not a notice");
    const KDockPanelReplyMsg again = KDockPanelReplyMsg::fromJson(written);
    kyexfuzz::check(again.code == reply.code && again.msg == reply.msg && again.taskId == reply.taskId
                        && again.msgFinished == reply.msgFinished && again.businessInfo == reply.businessInfo,
                    "a reply reads back its own form");
    const KDockPanelBizData biz =
        KDockPanelBizData::fromJson(reply.businessInfo.value(QStringLiteral("biz_data")).toObject());
    kyexfuzz::check(biz.dataType >= -1 && biz.dataType <= 2, "a data type is known or -1");
    KDockPanelBizData::fromJson(json);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    if (size == 0)
        return 0;
    const QByteArray text = kyexfuzz::bytes(data + 1, size - 1);
    switch (data[0] % 5) {
    case 0: historyReply(text); break;
    case 1: chatSession(text); break;
    case 2: aiSession(text); break;
    case 3: historySession(text); break;
    default: dock(text); break;
    }
    return 0;
}
