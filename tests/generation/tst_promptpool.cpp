// The bounded request pool: limits, order, forwarding, rate limits of a
// document run, guarded receivers and the reset.
#include "generation/krequestpromptpool.h"

#include "emulatedboxtest.h"
#include "core/records/knavimoreplymsg.h"

#include "kyextestutil.h"

#include "mralite/kvivarorcontrol.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

using knavimo::KNavimoIpcResult;

namespace {
// One reply of a stream; `finished` marks the last one, which frees the request's place in the
// pool.
KNavimoIpcResult part(bool finished) { return KNavimoIpcResult(0, {{"msg_finished", finished}}); }
// A reply with an error and no `msg_finished`. The pool still takes it as the end of the request.
KNavimoIpcResult failure(int code) { return KNavimoIpcResult(0, {{"error_code", code}, {"error_message", "busy"}}); }

// The owner's sender: numbers the requests it is asked to send.
class Owner : public QObject
{
public:
    explicit Owner(KRequestPromptPool &pool)
    {
        // The signal returns the service id to the pool, so the connection has to be direct: a
        // queued call could not hand a value back to the emitter.
        connect(&pool, &KRequestPromptPool::sigExecKppRequest, this,
                [this](const QString &code, const QVariantMap &, QObject *receiver, const QString &slot, bool) {
                    EXPECT_EQ(slot, QStringLiteral("onHandle_Request_ResponseResult"));
                    EXPECT_NE(receiver, nullptr);
                    // An empty id tells the pool that the request was not sent; nothing is
                    // recorded, so the numbering does not move on.
                    if (refuse)
                        return QString();
                    // The code is appended before the size is read, so ids count from 1: the first
                    // request sent is "svc-1". The tests rely on this to address replies.
                    sent << code;
                    return QStringLiteral("svc-%1").arg(sent.size());
                },
                Qt::DirectConnection);
    }
    QStringList sent;
    bool refuse = false;
};
} // namespace

class PoolReceiver : public QObject
{
    Q_OBJECT
public:
    // Holds "id code message" per reply. A reply without an error leaves both last parts empty, so
    // its entry ends in two spaces.
    QStringList got;
    std::function<void(const QString &)> onReply;
public slots:
    // The pool is given this slot by name. The parameter type is written with its namespace
    // because moc records the type as it is spelled here.
    void reply(const QString &serviceId, const knavimo::KNavimoIpcResult &result)
    {
        got << QStringLiteral("%1 %2 %3").arg(serviceId, result.resultMap.value("error_code").toString(),
                                              result.resultMap.value("error_message").toString());
        if (onReply)
            onReply(serviceId);
    }
};

TEST(PromptPool, LimitsComeFromTheRemoteConfigurationWhenWhole)
{
    const struct
    {
        // Without a remote value the limit is 6, or 2 for a document run. The number 4.0 is taken,
        // while 4.5 and the string "4" are refused and the default of 6 stands.
        bool doc;
        QJsonValue remote; // undefined: none
        int running;
    } cases[] = {
        {false, QJsonValue(QJsonValue::Undefined), 6}, {true, QJsonValue(QJsonValue::Undefined), 2},
        {false, 4.0, 4}, {false, 4.5, 6}, {false, "4", 6}, {true, 3.0, 3},
    };
    for (const auto &c : cases) {
        // Drops the value of the previous case, so that a case with no remote value really meets
        // the default.
        kvivaror::control::clear();
        if (!c.remote.isUndefined())
            kvivaror::control::setMapItem(44322, c.doc ? "docRequestLLMMaxCount" : "requestLLMMaxCount",
                                          kvivaror::control::valueFromJson(c.remote));
        KRequestPromptPool pool;
        Owner owner(pool);
        PoolReceiver receiver;
        pool.setDocRequest(c.doc);
        // Eight requests exceed the largest limit of 6, so some are still queued when the final
        // reply below frees a place.
        for (int i = 0; i < 8; ++i) {
            pool.addRequest(QStringLiteral("code%1").arg(i), {}, &receiver, "reply", false);
            pool.tryExecNextRequest();
        }
        EXPECT_EQ(owner.sent.size(), c.running) << c.remote.toVariant().toString().toStdString();
        // Each final reply lets one more go.
        pool.onHandle_Request_ResponseResult(QStringLiteral("svc-1"), part(true));
        // One more has been sent in total while the running count is unchanged: the freed place is
        // filled at once, without a call to `tryExecNextRequest`.
        EXPECT_EQ(owner.sent.size(), c.running + 1);
        EXPECT_EQ(pool.runningCount(), c.running);
    }
}

TEST(PromptPool, RequestsStartInArrivalOrderAndRepliesReachTheirReceiver)
{
    // With a limit of 1, the order in which requests are sent shows the order of the queue
    // directly.
    kvivaror::control::setMapItem(44322, "requestLLMMaxCount", kvivaror::control::valueFromJson(1));
    KRequestPromptPool pool;
    Owner owner(pool);
    PoolReceiver receiver;
    QSignalSpy firstReplies(&pool, &KRequestPromptPool::sigFinishRequest);
    QStringList poolIds;
    for (const char *code : {"a", "b", "c"})
        poolIds << pool.addRequest(QString::fromLatin1(code), {}, &receiver, "reply", true);
    pool.tryExecNextRequest();
    EXPECT_EQ(owner.sent, QStringList{"a"});

    QStringList idsInSlot;
    // The pool id is looked up inside the slot because the mapping lasts only until the final
    // reply has been delivered; right after it the same lookup gives an empty string.
    receiver.onReply = [&](const QString &id) { idsInSlot << pool.getPoolRequestId(id); };
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-1"), part(false));
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-1"), part(false));
    EXPECT_EQ(owner.sent, QStringList{"a"}) << "a stream runs until its final reply";
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-1"), part(true));
    EXPECT_EQ(receiver.got.size(), 3);
    EXPECT_EQ(idsInSlot, (QStringList{poolIds[0], poolIds[0], poolIds[0]}));
    EXPECT_EQ(pool.getPoolRequestId(QStringLiteral("svc-1")), QString()) << "ended";
    // Three replies came but the signal was raised once, for the first of them.
    EXPECT_EQ(firstReplies.count(), 1);
    EXPECT_EQ(firstReplies.first().at(0).toString(), QStringLiteral("a"));
    EXPECT_EQ(owner.sent, (QStringList{"a", "b"}));
    // Unlike the pool id, the function code can still be found after the request has ended.
    EXPECT_EQ(pool.getRequestFunctionCode(QStringLiteral("svc-1")), QStringLiteral("a"));

    // A request queued from a reply slot waits until that slot has returned.
    receiver.onReply = [&](const QString &) {
        pool.addRequest(QStringLiteral("d"), {}, &receiver, "reply", false);
        pool.tryExecNextRequest();
        EXPECT_EQ(owner.sent.size(), 2);
    };
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-2"), part(true));
    // Without this, the reply for "svc-3" would queue another "d" and check the count against 2
    // again.
    receiver.onReply = nullptr;
    EXPECT_EQ(owner.sent, (QStringList{"a", "b", "c"}));
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-3"), failure(43001));
    EXPECT_EQ(receiver.got.last(), QStringLiteral("svc-3  ")) << "43001 reaches the receiver blank";
    EXPECT_EQ(owner.sent, (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(pool.sentFunctionCodes(), QStringLiteral("a,b,c,d"));

    // The reset forgets the running request "d", so its reply finds no owner. The five entries are
    // three for "a" and one each for "b" and "c".
    pool.resetPool();
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-4"), part(true));
    EXPECT_EQ(receiver.got.size(), 5) << "replies after a reset are dropped";
    EXPECT_EQ(pool.sentFunctionCodes(), QString());
    EXPECT_EQ(pool.runningCount() + pool.queuedCount(), 0);
}

TEST(PromptPool, RateLimitsOfADocumentRunPauseThePool)
{
    KRequestPromptPool pool;
    Owner owner(pool);
    PoolReceiver receiver;
    QSignalSpy limits(&pool, &KRequestPromptPool::sigSendLimitStatus);
    QSignalSpy rateReplies(&pool, &KRequestPromptPool::sigSendPptInfo);
    pool.setDocRequest(true);
    for (const char *code : {"a", "b", "c"}) {
        pool.addRequest(QString::fromLatin1(code), {}, &receiver, "reply", false);
        pool.tryExecNextRequest();
    }
    // A document run lets two requests go, which leaves "c" queued; the counts that follow depend
    // on this start.
    ASSERT_EQ(owner.sent, (QStringList{"a", "b"}));
    // The limit hits "a", but the running "b" goes back to the queue as well, which makes three
    // with "c". The receiver hears nothing, as the request is to be sent again.
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-1"), failure(50072));
    EXPECT_TRUE(receiver.got.isEmpty());
    EXPECT_EQ(rateReplies.count(), 1);
    EXPECT_TRUE(pool.isPaused());
    EXPECT_EQ(pool.queuedCount(), 3);
    EXPECT_EQ(limits.count(), 0) << "the status waits for the retry timer";
    // Called directly so that the test need not wait for the timer. The first limit is reported
    // with a retry count of 0.
    pool.sendRetryMessage(); // the timer's end
    EXPECT_EQ(limits.last().at(0).toString(),
              QStringLiteral("{\"code\":50072,\"isRetry\":true,\"isRetryStop\":false,\"retryCount\":0}"));
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-2"), part(true));
    EXPECT_TRUE(receiver.got.isEmpty()) << "a request put back drops its late reply";
    // Two attempts send one request, although two ran at once before the limit. "a" returns to the
    // front, ahead of "b" and "c".
    pool.tryExecNextRequest();
    pool.tryExecNextRequest();
    EXPECT_EQ(owner.sent, (QStringList{"a", "b", "a"})) << "one at a time, in the order they came";

    // 50089 and 50090 tell the page at once; the third limit stops the retries.
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-3"), failure(50089));
    pool.tryExecNextRequest();
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-4"), failure(50090));
    EXPECT_EQ(limits.last().at(0).toString(),
              QStringLiteral("{\"code\":50090,\"isRetry\":false,\"isRetryStop\":true,\"retryCount\":2}"));

    // Outside a document run these codes are ordinary replies.
    pool.resetPool();
    pool.setDocRequest(false);
    pool.addRequest(QStringLiteral("e"), {}, &receiver, "reply", false);
    pool.tryExecNextRequest();
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-5"), failure(50072));
    EXPECT_EQ(receiver.got, QStringList{"svc-5 50072 busy"});
}

TEST(PromptPool, GoneReceiversAndUnsentRequestsFreeTheirPlaces)
{
    kvivaror::control::setMapItem(44322, "requestLLMMaxCount", kvivaror::control::valueFromJson(1));
    KRequestPromptPool pool;
    Owner owner(pool);
    PoolReceiver kept;
    auto *gone = new PoolReceiver;
    auto *goneQueued = new PoolReceiver;
    pool.addRequest(QStringLiteral("a"), {}, gone, "reply", false);
    pool.addRequest(QStringLiteral("b"), {}, goneQueued, "reply", false);
    pool.addRequest(QStringLiteral("c"), {}, &kept, "reply", false);
    // With a limit of 1 just "a" is running. Deleting both receivers then covers a request that is
    // out and one that still waits.
    pool.tryExecNextRequest();
    delete gone;
    delete goneQueued;
    // This reply is not the final one, yet it frees the place, since nobody is left to receive the
    // rest of the stream.
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-1"), part(false));
    EXPECT_EQ(owner.sent, (QStringList{"a", "c"})) << "a gone receiver's reply frees its place, a queued one is skipped";

    // "d" is queued behind the running "c". The final reply for "c" makes the pool try to send it,
    // and the refusal comes back to the receiver as an error reply with code -1.
    owner.refuse = true;
    pool.addRequest(QStringLiteral("d"), {}, &kept, "reply", false);
    pool.onHandle_Request_ResponseResult(QStringLiteral("svc-2"), part(true));
    // The unsent request is answered under an id of its own that still
    // leads back to its pool id and function code.
    const QString unsentId = kept.got.last().section(QLatin1Char(' '), 0, 0);
    EXPECT_TRUE(unsentId.startsWith(QStringLiteral("unsent-"))) << kept.got.last().toStdString();
    EXPECT_TRUE(kept.got.last().endsWith(QStringLiteral(" -1 not sent")));
    EXPECT_FALSE(pool.getPoolRequestId(unsentId).isEmpty());
    EXPECT_EQ(pool.getRequestFunctionCode(unsentId), QStringLiteral("d"));
    EXPECT_EQ(pool.runningCount(), 0);
}

// The box's pool against the emulated session service: a streamed reply in
// parts reaches its receiver part by part; a rate limit of a document run
// puts the request back and reaches the page once the pool may go on.
TEST_F(EmulatedBoxTest, TheBoxPoolCarriesTheSessionServiceReplies)
{
    box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
    box->openWithParams({});
    box->openInfoParams();
    // The pool's requests travel through the session, so the test waits until it is no longer
    // pending.
    ASSERT_TRUE(kyextest::waitFor([&] { return !box->isSessionPending(); }));
    QStringList pageStatus;
    QObject::connect(box.get(), &KGeneratePptController::sendLLMOutLineMap,
                     [&](const QString &, const QString &text) { pageStatus << text; });
    KRequestPromptPool *pool = box->promptPool();
    PoolReceiver receiver;
    QStringList firstReplies;
    QObject::connect(pool, &KRequestPromptPool::sigFinishRequest,
                     [&](const QString &code, const KNavimoIpcResult &) { firstReplies << code; });
    pool->addRequest(QStringLiteral("yex_ppt_generate_full_second_outline_mid"), {{"input", "城市交通"}}, &receiver, "reply",
                     true);
    pool->tryExecNextRequest();
    // The running count falls to 0 with the final part, so the stream is complete when the parts
    // are counted.
    ASSERT_TRUE(kyextest::waitFor([&] { return pool->runningCount() == 0; }));
    EXPECT_GT(receiver.got.size(), 2) << "every part of the stream";
    EXPECT_EQ(firstReplies, QStringList{"yex_ppt_generate_full_second_outline_mid"}) << "one first-reply notice";

    receiver.got.clear();
    pool->setDocRequest(true);
    // The marker in the input makes the emulated service answer with that error code. In a
    // document run the pool then pauses and keeps the request in its queue.
    pool->addRequest(QStringLiteral("yex_generate_ppt_type"), {{"input", "年终 [error 50072]"}}, &receiver, "reply", false);
    pool->tryExecNextRequest();
    ASSERT_TRUE(kyextest::waitFor([&] { return pool->isPaused(); }));
    EXPECT_TRUE(receiver.got.isEmpty());
    EXPECT_EQ(pool->queuedCount(), 1);
    // The rate-limited reply is announced as a first reply too, although the receiver does not get
    // it.
    EXPECT_EQ(firstReplies.size(), 2);
    pool->sendRetryMessage(); // the retry timer's end
    // The list holds exactly one text, so nothing reached the page before the retry call.
    EXPECT_EQ(pageStatus, QStringList{"{\"code\":50072,\"isRetry\":true,\"isRetryStop\":false,\"retryCount\":0}"});
}

#include "tst_promptpool.moc"
