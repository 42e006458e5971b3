// The shared HTTP client against the service emulator.
#include "httptestreceiver.h"

#include "transport/http/kxrequestencrypt.h"
#include "transport/http/kxrequestsign.h"

#include "kyextestutil.h"
#include "defaultscenario.h"
#include "serviceemulator.h"

#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kaesencrypt.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kxloggerlitecontrol.h"
#include "mralite/mralitefeatures.h"
#include "vrx/kclientinfo.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

using kyextest::EmulatorReply;
using kyextest::EmulatorRequest;
using kyextest::ServiceEmulator;

namespace {
// The access id holds no colon, which signatureValid() relies on when it splits "Authorization" at
// its colons. The secret is used directly as the HMAC key.
const QString kAccessId = QStringLiteral("test-access-id");
const QString kSecret = QStringLiteral("test-signing-secret-0123456789ab");
// 32 bytes of key and 16 of IV, held here as raw bytes. The cipher handler in
// SignedPostCarriesTheBodyCipher decrypts with these values, so they must match what
// setTestCredentials() stores.
const QByteArray kCipherKey = "0123456789abcdef0123456789abcdef";
const QByteArray kCipherIv = "fedcba9876543210";

// Writes one value into the client's settings group. The settings object lives only for this call,
// so the opened group cannot leak into a later one. The stored value does outlive the call: a test
// that changes a credential leaves it changed until something writes it again.
void setPluginSetting(const QString &key, const QVariant &value)
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    settings.setValue(key, value);
}

// Stores a full set of signing and cipher values. SetUp() calls it before each fixture test, so a
// test may blank or replace one of them without spoiling the next fixture test.
void setTestCredentials()
{
    setPluginSetting(QLatin1String(kxsignkeys::accessId()), kAccessId);
    setPluginSetting(QLatin1String(kxsignkeys::signingSecret()), kSecret);
    // The key is stored as Base64 while the IV below is stored as its plain characters. Swapping
    // the two forms would give the client other bytes than the ones the handlers decrypt with.
    setPluginSetting(QLatin1String(kxcipherkeys::bodyCipherKey()), QString::fromLatin1(kCipherKey.toBase64()));
    setPluginSetting(QLatin1String(kxcipherkeys::bodyCipherIv()), QString::fromLatin1(kCipherIv));
}

// What the service does with "Authorization": recompute the signature with
// the test secret over verb, path, date, content type and client type.
bool signatureValid(const EmulatorRequest &r)
{
    // The expected form is "ZEP:<access id>:<signature>". Base64 has no colon, so a well-formed
    // header splits into exactly three parts, and a missing header fails the size check before any
    // part is read.
    const QByteArray auth = r.header("Authorization");
    const QList<QByteArray> parts = auth.split(':');
    if (parts.size() != 3 || parts[0] != "ZEP" || parts[1] != kAccessId.toUtf8())
        return false;
    // The whole text is lowered, verb and path included: a GET of /client/config is signed over
    // "get&/client/config&<date>&application/json&zep-pc". Content type and client type are
    // constants here, so this check does not notice if the headers themselves differ.
    // SignedGetIsVerifiedByTheService compares those one by one.
    const QByteArray text = (r.method + "&" + r.path + "&" + QString::fromUtf8(r.header("Date"))
                             + "&application/json&zep-pc").toLower().toUtf8();
    // The signature is the Base64 of the digest's hex text, not of its raw bytes: SHA-1 gives 20
    // bytes, 40 hex characters, then 56 Base64 characters. Encoding the raw digest would give 28
    // and never match.
    const QByteArray hex = QMessageAuthenticationCode::hash(text, kSecret.toUtf8(), QCryptographicHash::Sha1).toHex();
    return parts[2] == hex.toBase64();
}

// Keeps the order of the calls and also the empty item that closes a stream, so one list
// comparison checks content, order and ending together.
QList<QByteArray> eventsOf(const QList<HttpDelivery> &calls)
{
    QList<QByteArray> out;
    for (const HttpDelivery &d : calls)
        out << d.data;
    return out;
}

// The client is one instance shared by the whole process, while the emulator and the receiver are
// new for each test. Limits, timeouts and settings therefore carry over unless SetUp() or the test
// itself puts them back, and no request may outlive the two members it talks to.
class AigcNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs against an emulator
        // that has no port.
        ASSERT_TRUE(emu.isListening());
        setTestCredentials();
        // Service posts build their address from this domain entry. It must be set again for each
        // test, because it would otherwise still name the previous test's emulator.
        kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emu.baseUrl().toString());
        // Also undoes the 300 ms that SlowFirstByteTimesOut leaves in the shared client.
        net()->setTransferTimeout(5000);
    }
    // Runs before the members are destroyed, so the emulator is still there to answer what is
    // left. Both counts must reach zero: a queued request would start as soon as a running one
    // ends.
    void TearDown() override
    {
        // Nothing of this test may still run when the next one starts.
        EXPECT_TRUE(kyextest::waitFor([] { return net()->runningCount() == 0 && net()->pendingCount() == 0; }, 5000));
    }
    static KxYexAigcNetwork *net() { return KxYexAigcNetwork::instance(); }

    ServiceEmulator emu;
    HttpTestReceiver receiver;
};
} // namespace

// Follows one plain request from sending to the freeing of its reply. The reply can be looked up
// by id during the delivery call, is unknown to replyOf() afterwards, and is deleted some time
// later.
TEST_F(AigcNetworkTest, GenericRequestDeliversBytesAndFreesTheReply)
{
    emu.onJson("POST", "/echo", QJsonObject{{"ok", true}});
    // The verb is given in lower case and still reaches the route registered for "POST". The
    // numeric header value 7 must arrive as the text "7".
    const QString id = net()->request("post", emu.url("/echo").toString(),
                                      {{"X-Custom", "one"}, {"X-Number", 7}}, "{\"q\":1}", &receiver,
                                      "onBytes", {{"feature", "test"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    // The copy holds its own QPointer, which turns null when the reply is deleted. That is how the
    // last check sees the reply go without touching freed memory.
    const HttpDelivery d = receiver.calls.first();
    EXPECT_EQ(d.requestId, id);
    EXPECT_EQ(QJsonDocument::fromJson(d.data).object().value("ok"), true);
    EXPECT_TRUE(d.replyKnown);
    EXPECT_EQ(d.error, QNetworkReply::NoError);
    EXPECT_EQ(net()->replyOf(id), nullptr);
    const EmulatorRequest r = emu.requests("/echo").first();
    EXPECT_EQ(r.header("X-Custom"), "one");
    EXPECT_EQ(r.header("X-Number"), "7");
    EXPECT_EQ(r.body, "{\"q\":1}");
    EXPECT_FALSE(r.hasHeader("X-Account-Auth")); // not signed
    EXPECT_TRUE(kyextest::waitFor([&] { return d.reply.isNull(); })) << "finished replies are freed";
}

TEST_F(AigcNetworkTest, GetBodyBecomesQueryAndOtherVerbsGoOutAsCustom)
{
    // "*" lets one route answer both verbs, so the test can look at how each arrived.
    emu.onJson("*", "/verb", QJsonObject{});
    // For GET the body argument is sent as the query: "a=1&b=x%20y" must be taken as already
    // encoded, so that b reads "x y" at the service and not a doubly encoded "x%20y".
    net()->request("GET", emu.url("/verb").toString(), {}, "a=1&b=x%20y", &receiver, "onBytes");
    net()->request("patch", emu.url("/verb").toString(), {}, "patched", &receiver, "onBytes");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 2; }));
    // Both requests run at once and may arrive in either order, so they are looked up by verb and
    // not by position.
    QMap<QString, EmulatorRequest> byMethod;
    for (const EmulatorRequest &r : emu.requests("/verb"))
        byMethod.insert(r.method, r);
    ASSERT_TRUE(byMethod.contains("GET"));
    EXPECT_EQ(byMethod["GET"].queryValue("a"), "1");
    EXPECT_EQ(byMethod["GET"].queryValue("b"), "x y");
    EXPECT_TRUE(byMethod["GET"].body.isEmpty());
    ASSERT_TRUE(byMethod.contains("PATCH"));
    EXPECT_EQ(byMethod["PATCH"].body, "patched");
}

TEST_F(AigcNetworkTest, ServerErrorDeliversTheBodyWithTheError)
{
    // The body says 500 and the HTTP status is 503, so the checks can tell a status read from the
    // reply from a number read from the body.
    emu.onJson("POST", "/fail", QJsonObject{{"error_code", 500}}, 503);
    net()->request("POST", emu.url("/fail").toString(), {}, "{}", &receiver, "onBytes");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_NE(receiver.calls[0].error, QNetworkReply::NoError);
    EXPECT_EQ(receiver.calls[0].status, 503);
    EXPECT_EQ(QJsonDocument::fromJson(receiver.calls[0].data).object().value("error_code"), 500);
}

// Sets out the contract for a streamed request: one call per event with its closing blank line
// kept, then one call with empty data that marks the end. Other stream tests count on that empty
// call.
TEST_F(AigcNetworkTest, StreamDeliversEveryEventTheLastOneAndAnEnd)
{
    // Events written with delays arrive in separate pieces; the last one has no blank line.
    emu.onStream("POST", "/stream", {"data: {\"n\":1}", "data: {\"n\":2}", "data: {\"n\":3}"}, 20, true);
    // The two flags at the end ask for account signing and for streaming, in that order. Without
    // the second, the reply is delivered as one whole body.
    const QString id = net()->request("POST", emu.url("/stream").toString(), {}, "{}", &receiver,
                                      "onBytes", {}, false, true);
    // Four calls for three events: the fourth is the empty end. The unterminated last event is
    // delivered as it came, with no "\n\n" added.
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 4; }));
    EXPECT_EQ(eventsOf(receiver.calls),
              (QList<QByteArray>{"data: {\"n\":1}\n\n", "data: {\"n\":2}\n\n", "data: {\"n\":3}", ""}));
    for (const HttpDelivery &d : receiver.calls) {
        EXPECT_EQ(d.requestId, id);
        EXPECT_EQ(d.error, QNetworkReply::NoError);
    }
}

// A streamed reply is read straight into the client's framer: events longer
// than any one read (here past 1 MB, with short ones between them) arrive
// whole and in order, and every event the receiver keeps stays as it came
// while the next ones are read.
TEST_F(AigcNetworkTest, StreamEventsLongerThanOneReadArriveWhole)
{
    QList<QByteArray> events;
    for (int i = 0; i < 3; ++i) {
        // Payloads of 1048576, 1048579 and 1048582 bytes, each filled with its own letter. The
        // differing lengths shift where an event ends within a read, and the letters show any
        // mix-up between events.
        events << "data: " + QByteArray((1 << 20) + 3 * i, char('a' + i));
        events << "data: {\"n\":" + QByteArray::number(i) + "}";
    }
    emu.onStream("POST", "/large", events, 5);
    net()->request("POST", emu.url("/large").toString(), {}, "{}", &receiver, "onBytes", {}, false, true);
    // Waits for the empty end call and not for a number of calls, so an event split in two shows
    // up as a difference in the list comparison below.
    ASSERT_TRUE(kyextest::waitFor([&] { return !receiver.calls.isEmpty() && receiver.calls.last().data.isEmpty(); }));
    QList<QByteArray> expected;
    for (const QByteArray &event : events)
        expected << event + "\n\n";
    expected << QByteArray();
    EXPECT_EQ(eventsOf(receiver.calls), expected);
    EXPECT_EQ(receiver.calls.last().error, QNetworkReply::NoError);
}

TEST_F(AigcNetworkTest, StreamCutMidEventDeliversOneError)
{
    // The event index counts from zero: the connection breaks inside "data: 3", after two complete
    // events.
    emu.onReply("POST", "/cut", EmulatorReply::stream({"data: 1", "data: 2", "data: 3"}, 20).droppedInEvent(2));
    net()->request("POST", emu.url("/cut").toString(), {}, "{}", &receiver, "onBytes", {}, false, true);
    ASSERT_TRUE(kyextest::waitFor([&] {
        return !receiver.calls.isEmpty() && receiver.calls.last().data.isEmpty();
    }));
    // Two events and one error. The received part of the third event is dropped, and the error
    // call has empty data, so it takes the place of the normal end and is not followed by one.
    ASSERT_EQ(receiver.calls.size(), 3);
    EXPECT_EQ(receiver.calls[0].data, "data: 1\n\n");
    EXPECT_EQ(receiver.calls[1].data, "data: 2\n\n");
    EXPECT_NE(receiver.calls[2].error, QNetworkReply::NoError);
}

// A peer cannot make the client hold any amount of memory: a whole body past
// the client's limit, or one streamed event past it, fails the request; a
// stream gets the events before it and then its one error.
TEST_F(AigcNetworkTest, BodiesAndStreamEventsPastTheLimitFail)
{
    // Both limits belong to the shared client and apply to all requests until they are reset
    // further down.
    net()->setMaxReplySize(4096);
    net()->setMaxEventSize(4096);
    // Exactly 4096 bytes, the limit itself, which must still pass. The next body is 65536 bytes
    // and must not.
    emu.onReply("POST", "/small", EmulatorReply::raw(QByteArray(4096, 's'), "text/plain"));
    emu.onReply("POST", "/large", EmulatorReply::raw(QByteArray(64 * 1024, 'l'), "text/plain"));
    const QByteArray big = "data: " + QByteArray(64 * 1024, 'e');
    emu.onStream("POST", "/stream", {"data: 1", big, "data: 3"}, 20);
    // Here the oversized event comes last and has no blank line after it, so the limit must also
    // hold for data that is still waiting for its end when the stream closes.
    emu.onStream("POST", "/last", {"data: 1", big}, 20, true);
    const QString small = net()->request("POST", emu.url("/small").toString(), {}, "{}", &receiver, "onBytes");
    const QString large = net()->request("POST", emu.url("/large").toString(), {}, "{}", &receiver, "onBytes");
    const QString stream = net()->request("POST", emu.url("/stream").toString(), {}, "{}", &receiver, "onBytes", {}, false, true);
    const QString last = net()->request("POST", emu.url("/last").toString(), {}, "{}", &receiver, "onBytes", {}, false, true);
    // Six calls: one for each whole body, and an event plus an error for each of the two streams.
    // Waiting for the running count as well leaves time for a surplus call to show.
    ASSERT_TRUE(kyextest::waitFor([&] { return net()->runningCount() == 0 && receiver.calls.size() >= 6; }));
    // The four requests run side by side and their calls interleave. Order is only meaningful
    // within one id.
    QMap<QString, QList<HttpDelivery>> byId;
    for (const HttpDelivery &d : receiver.calls)
        byId[d.requestId].append(d);
    // Zero selects the default again, as the last check confirms for the reply size. It is done
    // before the assertions below, which would leave the test early and keep the small limits for
    // later tests.
    net()->setMaxReplySize(0);
    net()->setMaxEventSize(0);
    ASSERT_EQ(byId[small].size(), 1);
    EXPECT_EQ(byId[small][0].data, QByteArray(4096, 's'));
    ASSERT_EQ(byId[large].size(), 1);
    EXPECT_TRUE(byId[large][0].data.isEmpty());
    // The body is withheld entirely and not cut to the limit, so a receiver cannot mistake a
    // truncated reply for a complete one.
    EXPECT_EQ(byId[large][0].error, QNetworkReply::UnknownContentError);
    for (const QString &id : {stream, last}) {
        ASSERT_EQ(eventsOf(byId[id]), (QList<QByteArray>{"data: 1\n\n", ""})) << id.toStdString();
        EXPECT_EQ(byId[id][1].error, QNetworkReply::UnknownContentError);
    }
    EXPECT_EQ(net()->maxReplySize(), KxYexAigcNetwork::kDefaultMaxReplySize);
}

// Fills all places with seven slow requests and one service post, then adds a ninth request that
// must wait. The service post answers after 100 ms and the slow ones after 400, so the first place
// to come free is the service post's.
TEST_F(AigcNetworkTest, LimitQueuesAndStartsOnePerFinishedReply)
{
    const int limit = net()->maxConcurrent();
    // The number is fixed here because CancelEndsOnlyTheOwnersRequests is also built on eight
    // places. If the limit changes, its request counts must change too.
    ASSERT_EQ(limit, 8);
    emu.onReply("POST", "/slow", EmulatorReply::json(QJsonObject{}).withDelay(400));
    emu.onJson("POST", "/fast", QJsonObject{});
    QStringList ids;
    for (int i = 0; i < limit - 1; ++i)
        ids << net()->request("POST", emu.url("/slow").toString(), {}, "{}", &receiver, "onBytes");
    // A service post counts against the limit as well.
    kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emu.baseUrl().toString());
    emu.onReply("POST", "/v1/ppt_generator/generate_pptx", EmulatorReply::json(QJsonObject{}).withDelay(100));
    net()->postServiceJson(KxYexAigcNetwork::PptGenerateService, QJsonDocument(QJsonObject{}), &receiver, "onBytes");
    const QString waiting = net()->request("POST", emu.url("/fast").toString(), {}, "{}", &receiver, "onBytes");
    EXPECT_EQ(net()->runningCount(), limit);
    EXPECT_EQ(net()->pendingCount(), 1);
    // A queued request already has an id but no network reply yet, so looking it up gives null.
    EXPECT_EQ(net()->replyOf(waiting), nullptr);
    // The service post finishes first and lets exactly the waiting request go.
    ASSERT_TRUE(kyextest::waitFor([&] { return emu.requests("/fast").size() == 1; }));
    EXPECT_EQ(net()->pendingCount(), 0);
    // Nine calls: seven slow requests, the service post and the one that waited.
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == limit + 1; }));
}

// Six requests of one receiver and two of another take the eight places, and three more of the
// first one wait. Cancelling by receiver has to clean up both the running and the queued ones
// without touching the other receiver's.
TEST_F(AigcNetworkTest, CancelEndsOnlyTheOwnersRequests)
{
    HttpTestReceiver other;
    emu.onReply("POST", "/slow", EmulatorReply::json(QJsonObject{{"done", true}}).withDelay(500));
    for (int i = 0; i < 6; ++i)
        net()->request("POST", emu.url("/slow").toString(), {}, "{}", &receiver, "onBytes");
    net()->request("POST", emu.url("/slow").toString(), {}, "{}", &other, "onBytes");
    net()->request("POST", emu.url("/slow").toString(), {}, "{}", &other, "onBytes");
    // Three more of the first receiver wait in the queue.
    for (int i = 0; i < 3; ++i)
        net()->request("POST", emu.url("/slow").toString(), {}, "{}", &receiver, "onBytes");
    ASSERT_EQ(net()->pendingCount(), 3);
    net()->cancelAll(&receiver);
    // There is no wait before these checks: the queue is emptied and the running requests are
    // answered before cancelAll() returns. The three queued ones are dropped without a call, hence
    // six calls and not nine.
    EXPECT_EQ(net()->pendingCount(), 0);
    ASSERT_EQ(receiver.calls.size(), 6); // each running one answered once, at once
    for (const HttpDelivery &d : receiver.calls)
        EXPECT_EQ(d.error, QNetworkReply::OperationCanceledError);
    ASSERT_TRUE(kyextest::waitFor([&] { return other.calls.size() == 2; }));
    for (const HttpDelivery &d : other.calls)
        EXPECT_EQ(d.error, QNetworkReply::NoError);
    // Counted again after the other receiver's replies have arrived, to catch a late second answer
    // to a cancelled request or a queued one that started after all.
    EXPECT_EQ(receiver.calls.size(), 6);
}

TEST_F(AigcNetworkTest, CancelByRequestId)
{
    emu.onReply("POST", "/slow", EmulatorReply::json(QJsonObject{}).withDelay(500));
    const QString a = net()->request("POST", emu.url("/slow").toString(), {}, "{}", &receiver, "onBytes");
    const QString b = net()->request("POST", emu.url("/slow").toString(), {}, "{}", &receiver, "onBytes");
    // The answer to the cancelled request comes well before the 500 ms reply of the other one,
    // which fixes the order of the two calls.
    net()->cancel(a);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 2; }));
    EXPECT_EQ(receiver.calls[0].requestId, a);
    EXPECT_EQ(receiver.calls[0].error, QNetworkReply::OperationCanceledError);
    EXPECT_EQ(receiver.calls[1].requestId, b);
    EXPECT_EQ(receiver.calls[1].error, QNetworkReply::NoError);
}

TEST_F(AigcNetworkTest, SlowFirstByteTimesOut)
{
    // The reply is held back for 30 s and the wait ends at 20 s, so a call within that time can
    // only come from the client giving up. The 300 ms stay set until the next SetUp().
    net()->setTransferTimeout(300);
    emu.onReply("POST", "/never", EmulatorReply::json(QJsonObject{}).withDelay(30000));
    QElapsedTimer timer;
    timer.start();
    net()->request("POST", emu.url("/never").toString(), {}, "{}", &receiver, "onBytes", {}, false, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }, 20000));
    EXPECT_LT(timer.elapsed(), 20000);
    // Only the presence of an error is checked, not its code. Although this is a streamed request,
    // the failure is a single call with empty data.
    EXPECT_NE(receiver.calls[0].error, QNetworkReply::NoError);
    EXPECT_TRUE(receiver.calls[0].data.isEmpty());
}

TEST_F(AigcNetworkTest, DroppedConnectionIsAnError)
{
    // The connection is closed after 4 of the body's 16 characters, so the reply is incomplete and
    // must not be reported as a success.
    emu.onReply("POST", "/drop", EmulatorReply::text("0123456789abcdef").droppedAfter(4));
    net()->request("POST", emu.url("/drop").toString(), {}, "{}", &receiver, "onBytes");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_NE(receiver.calls[0].error, QNetworkReply::NoError);
}

// When no account provider is there to sign, the request must fail locally. Sending it without the
// account headers would be worse than an error, so the emulator must see no request at all.
TEST_F(AigcNetworkTest, SignedRequestWithoutProviderIsAnsweredWithAnError)
{
    kaccountsdk::control::setProviderAvailable(false);
    emu.onJson("POST", "/signed", QJsonObject{});
    const QString id = net()->request("POST", emu.url("/signed").toString(), {}, "{}", &receiver,
                                      "onBytes", {}, true);
    // The failure is known at once, yet it is delivered later from the event loop. A call made
    // inside request() would reach the receiver before its caller had the id to match it with.
    EXPECT_TRUE(receiver.calls.isEmpty()) << "answered after the call returned";
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_EQ(receiver.calls[0].requestId, id);
    EXPECT_EQ(receiver.calls[0].error, QNetworkReply::AuthenticationRequiredError);
    EXPECT_EQ(emu.requestCount(), 0);
}

TEST_F(AigcNetworkTest, SignedGenericRequestCarriesTheProvidersHeaders)
{
    KAccountRecord record;
    record.zepSid = QStringLiteral("sid-1");
    kaccountsdk::control::setRecord(record);
    emu.onJson("PUT", "/signed", QJsonObject{});
    net()->request("put", emu.url("/signed").toString(), {}, "x", &receiver, "onBytes", {}, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    // The value shows what the provider was given to sign: the session id, the verb in upper case
    // although the caller wrote "put", and the path.
    EXPECT_EQ(emu.requests("/signed").first().header("X-Account-Auth"), "sid-1:PUT:/signed");
}

TEST_F(AigcNetworkTest, SignedGetIsVerifiedByTheService)
{
    // The handler checks the signature itself and answers 401 when it is wrong, so the success
    // seen by the receiver also proves the signature.
    emu.on("GET", "/client/config", [](const EmulatorRequest &r) {
        if (!signatureValid(r))
            return EmulatorReply::json(QJsonObject{{"error", "bad signature"}}, 401);
        return EmulatorReply::json(QJsonObject{{"config", 42}});
    });
    // The JSON form of delivery passes an error and an object but no request id, so the receiver's
    // entry has an empty id here.
    const QString id = net()->signedGet(emu.url("/client/config").toString(), &receiver, "onJson");
    EXPECT_FALSE(id.isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_EQ(receiver.calls[0].error, QNetworkReply::NoError);
    EXPECT_EQ(receiver.calls[0].object.value("config"), 42);
    const EmulatorRequest r = emu.requests().first();
    // The date is part of the signed text, so its format matters: a three-letter day and month, a
    // day padded to two digits (3 is sent as "03"), and "GMT" at the end.
    EXPECT_TRUE(QRegularExpression("^\\w{3}, \\d{2} \\w{3} \\d{4} \\d{2}:\\d{2}:\\d{2} GMT$")
                    .match(QString::fromUtf8(r.header("Date"))).hasMatch());
    // The client header set of service id 1.
    EXPECT_EQ(r.header("X-Client-Type"), "zep-pc");
    EXPECT_EQ(r.header("X-Component"), "yex");
    EXPECT_EQ(r.header("X-Client-Ver"), vrx::info::version().toUtf8());
    EXPECT_EQ(r.header("X-Client-Chan"), vrx::product::distribNumber().toUtf8());
    EXPECT_EQ(r.header("X-Client-Lang"), vrx::i18n::language().toUtf8());
    EXPECT_EQ(r.header("X-Device-Id"), KMXqInfoCDetail::getHdid3().toUtf8());
    EXPECT_EQ(r.header("X-Product"), "ZEP");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_FALSE(r.header("X-Client-Request-ID").isEmpty());
    // The id sent to the service and the id returned to the caller are separate values, so one
    // cannot be used to look up the other.
    EXPECT_NE(QString::fromUtf8(r.header("X-Client-Request-ID")), id);
    EXPECT_TRUE(r.hasHeader("X-Account-Auth"));
}

// The handler decrypts the body and sends the plain JSON back, so the receiver sees "cats" only if
// both the signature and the cipher are right. If decryption went wrong, the parse would give an
// empty object and the topic check would fail.
TEST_F(AigcNetworkTest, SignedPostCarriesTheBodyCipher)
{
    QByteArray received;
    emu.on("POST", "/client/post", [&received](const EmulatorRequest &r) {
        // The signed text has no part for the body, so this check says nothing about the cipher.
        // That is left to the decryption below.
        if (!signatureValid(r))
            return EmulatorReply::json(QJsonObject{}, 401);
        QByteArray plain;
        // The body is cipher text in printable form. It is decrypted with the raw key bytes, so
        // this also checks that the client decodes the Base64 key from the settings before using
        // it.
        KAesEncrypt::aesDecryptCBCMode(kCipherKey, kCipherIv, QString::fromUtf8(r.body), plain);
        return EmulatorReply::json(QJsonDocument::fromJson(plain).object());
    });
    net()->signedPostEncrypted(emu.url("/client/post").toString(), QJsonDocument(QJsonObject{{"topic", "cats"}}),
                               &receiver, "onJson");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_EQ(receiver.calls[0].error, QNetworkReply::NoError);
    EXPECT_EQ(receiver.calls[0].object.value("topic"), "cats");
}

TEST_F(AigcNetworkTest, SigningWithoutSecretFailsWithoutSending)
{
    // Overwrites the secret that SetUp() has just stored, so it has to come before the request.
    // The missing secret is reported as an authentication error and nothing is sent.
    setPluginSetting(QLatin1String(kxsignkeys::signingSecret()), QString());
    emu.onJson("GET", "/client/config", QJsonObject{});
    net()->signedGet(emu.url("/client/config").toString(), &receiver, "onJson");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_EQ(receiver.calls[0].error, QNetworkReply::AuthenticationRequiredError);
    EXPECT_EQ(emu.requestCount(), 0);
}

TEST_F(AigcNetworkTest, ServicePostsCarryTheTemplateServiceHeaders)
{
    emu.onJson("POST", "/proxy/newyex/api/theme_mb/v1/chat_rec", QJsonObject{{"items", 1}});
    net()->postServiceJson(KxYexAigcNetwork::ThemeRecommendService, QJsonDocument(QJsonObject{{"a", 1}}),
                           &receiver, "onBytes");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    // Service posts are delivered with an empty id, so the receiver cannot look their reply up by
    // id. The error checked next comes from currentReply(), which is valid during the call.
    EXPECT_TRUE(receiver.calls[0].requestId.isEmpty());
    EXPECT_EQ(receiver.calls[0].error, QNetworkReply::NoError);
    const EmulatorRequest r = emu.requests().first();
    EXPECT_EQ(r.queryValue("rmsp"), QStringLiteral("pc_newslide_app_%1_%2_%3")
                                        .arg(KMXqInfoCDetail::getVersion(), KMXqInfoCDetail::getMC(),
                                             KMXqInfoCDetail::getHdid()));
    EXPECT_FALSE(r.header("X-Request-Id").isEmpty());
    EXPECT_EQ(r.header("X-Fenro-Version"), "3.0");
    // This header set is not the one signedGet() sends: the client type is "pcyex" here and
    // "zep-pc" there. The two must not be merged, since the signature covers "zep-pc".
    EXPECT_EQ(r.header("X-Client-Type"), "pcyex");
    EXPECT_EQ(r.header("X-Client-Entrance"), "aigc");
    EXPECT_EQ(r.header("X-Client-Version"), vrx::info::version().toUtf8());
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_TRUE(r.hasHeader("X-Account-Auth"));
    EXPECT_EQ(r.json().value("a"), 1);
}

TEST_F(AigcNetworkTest, ServicePostWithoutProviderIsNotSentUnsigned)
{
    kaccountsdk::control::setProviderAvailable(false);
    // The last argument asks for a streamed reply. Even so the failure is one call with an error,
    // not an error followed by an end.
    net()->postServiceJson(KxYexAigcNetwork::PptGenerateService, QJsonDocument(QJsonObject{}), &receiver,
                           "onBytes", true);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_EQ(receiver.calls[0].error, QNetworkReply::AuthenticationRequiredError);
    EXPECT_EQ(emu.requestCount(), 0);
}

// Checks the address built for each service id, first from the domain entry and then from a
// configured base address. Ids without an address of their own, here 1 and 9, give an empty URL.
TEST_F(AigcNetworkTest, ServiceUrls)
{
    const QString base = emu.baseUrl().toString();
    // The path for service 4 is read from this setting, so it must be in place before the URL is
    // asked for.
    vrx::hostconfig::setValue("VOVARIvaredavOdi", "FontDownloadUrl", "/fonts/v1/download");
    EXPECT_EQ(net()->serviceUrl(3).toString(), base + "/v1/ppt_generator/generate_pptx");
    const QUrl fonts = net()->serviceUrl(4);
    EXPECT_EQ(fonts.path(), "/fonts/v1/download");
    EXPECT_TRUE(fonts.query().startsWith("rmsp=pc_kaiyex_app_"));
    EXPECT_TRUE(net()->serviceUrl(1).isEmpty());
    EXPECT_TRUE(net()->serviceUrl(9).isEmpty());
    // With this feature on, the configured base replaces the domain entry, "/fenro" is put in
    // front of the path, and service 4 no longer uses the font path set above.
    mralite::control::setSupported(0x40000, true);
    // The base is tried with and without a closing slash. Both must give the same URL, with no
    // doubled slash where the parts meet.
    for (const QString cfg : {QString("https://intra.example/base"), QString("https://intra.example/base/")}) {
        vrx::hostconfig::setValue("DomainCfgs", "CfgV7Url", cfg);
        EXPECT_EQ(net()->serviceUrl(3).toString(), "https://intra.example/base/fenro/v1/ppt_generator/generate_pptx");
        EXPECT_EQ(net()->serviceUrl(4).toString(), "https://intra.example/base/fenro/download/v1/theme_mb/0");
    }
}

TEST_F(AigcNetworkTest, RequestEncryptionOnAndOff)
{
    const QString base = emu.baseUrl().toString();
    // With encryption on, requests arrive at "/" whatever their real path is. The handler recovers
    // path, query and body, echoes them as JSON and enciphers that reply, so one exchange tests
    // both directions.
    emu.on("POST", "/", [](const EmulatorRequest &r) {
        const auto decoded = kdomainmgr::control::decodeRequest(QString::fromUtf8(r.header("API-Parameters")), r.body);
        QJsonObject echo{{"path", decoded.path}, {"query", decoded.query}, {"body", QString::fromUtf8(decoded.body)},
                         {"algorithm", QString::fromUtf8(r.header("Encryption-Algorithm"))}};
        return EmulatorReply::raw(kdomainmgr::control::encryptReply(QJsonDocument(echo).toJson()), "text/plain");
    });
    emu.onJson("POST", "/api/plain", QJsonObject{{"plain", true}});

    // Off: the request goes out as it is.
    net()->request("POST", base + "/api/plain?x=1", {}, "{\"q\":1}", &receiver, "onBytes", {}, false, false, base);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_EQ(QJsonDocument::fromJson(receiver.calls[0].data).object().value("plain"), true);
    EXPECT_FALSE(emu.requests().first().hasHeader("Encryption-Algorithm"));

    // On: path, query and body leave the URL; the reply is deciphered.
    vrx::hostconfig::setSupported("V7EncryptRequest", true);
    // The host must support encryption and the mode must be set too. Both are changed after the
    // first request, which is how that one goes out in plain form.
    kdomainmgr::control::setEncryptMode(1);
    // The last argument is the base address. What follows it in the URL is what gets hidden: base
    // + "/api/secret?x=1" yields the path "/api/secret" and the query "x=1".
    net()->request("POST", base + "/api/secret?x=1", {}, "{\"q\":2}", &receiver, "onBytes", {}, false, false, base);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 2; }));
    const QJsonObject echo = QJsonDocument::fromJson(receiver.calls[1].data).object();
    EXPECT_EQ(echo.value("path"), "/api/secret");
    EXPECT_EQ(echo.value("query"), "x=1");
    EXPECT_EQ(echo.value("body"), "{\"q\":2}");
    EXPECT_FALSE(echo.value("algorithm").toString().isEmpty());
    // What is visible on the wire: the root path and no query. The real ones travel inside the
    // "API-Parameters" header.
    EXPECT_EQ(emu.requests().last().path, "/");
    EXPECT_TRUE(emu.requests().last().query.isEmpty());

    // On, without a base address: sent as it is, yet the reply still passes the decipher step.
    net()->request("POST", base + "/api/plain", {}, "{}", &receiver, "onBytes");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 3; }));
    // The reply was never enciphered, so the decipher step has to hand such a body on unchanged.
    EXPECT_EQ(QJsonDocument::fromJson(receiver.calls[2].data).object().value("plain"), true);
    EXPECT_EQ(emu.requests().last().path, "/api/plain");
}

TEST_F(AigcNetworkTest, ARefusedRequestCipherSendsNothing)
{
    const QString base = emu.baseUrl().toString();
    // These routes would answer with success if a request did get out, so a leak would show as a
    // delivery without an error as well as in the request count.
    emu.onJson("POST", "/api/secret", QJsonObject{{"plain", true}});
    emu.onJson("POST", "/", QJsonObject{{"enciphered", true}});
    emu.onStream("POST", "/v1/ppt_generator/generate_pptx", {"data: 1"});
    vrx::hostconfig::setSupported("V7EncryptRequest", true);
    kdomainmgr::control::setEncryptMode(1);
    // Makes the encryption call itself fail while encryption stays switched on. This differs from
    // encryption being off, where plain sending is correct.
    kdomainmgr::control::recorder().setFailing("encryptHttpData", true);

    // A generic request, a streamed one and a service post: each is answered
    // once as failed, and none reaches the service in plain text.
    const QString id = net()->request("POST", base + "/api/secret?x=1", {}, "{\"q\":1}", &receiver, "onBytes", {},
                                      false, false, base);
    net()->request("POST", base + "/api/secret", {}, "{}", &receiver, "onBytes", {}, false, true, base);
    net()->postServiceJson(KxYexAigcNetwork::PptGenerateService, QJsonDocument(QJsonObject{{"topic", "cats"}}),
                           &receiver, "onBytes", true, base);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 3; }));
    // Once nothing is running, the count is checked again, so that a second answer to one of the
    // three, such as a stream's end after its error, would be caught.
    ASSERT_TRUE(kyextest::waitFor([] { return net()->runningCount() == 0; }));
    ASSERT_EQ(receiver.calls.size(), 3);
    EXPECT_EQ(receiver.calls[0].requestId, id);
    for (const HttpDelivery &d : receiver.calls) {
        EXPECT_EQ(d.error, QNetworkReply::AuthenticationRequiredError);
        EXPECT_TRUE(d.data.isEmpty());
    }
    EXPECT_EQ(emu.requestCount(), 0) << "nothing goes out unenciphered";

    // Once the cipher works again the same request is enciphered and sent.
    kdomainmgr::control::recorder().setFailing("encryptHttpData", false);
    net()->request("POST", base + "/api/secret?x=1", {}, "{\"q\":1}", &receiver, "onBytes", {}, false, false, base);
    // Nothing had reached the emulator before this, so first() below is certain to be the repeated
    // request.
    ASSERT_TRUE(emu.waitForRequests(1));
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 4; }));
    EXPECT_EQ(emu.requests().first().path, "/");
    EXPECT_TRUE(emu.requests().first().hasHeader("Encryption-Algorithm"));
}

TEST_F(AigcNetworkTest, ReceiverMayCancelInsideItsDeliveryCall)
{
    emu.onStream("POST", "/stream", {"data: 1", "data: 2", "data: 3"}, 30);
    // The receiver calls back into the client while the client is delivering to it. Cancelling
    // causes another delivery, which runs this same function again, so cancelling an already
    // cancelled request must do nothing. The receiver records a call before running this function,
    // which keeps the event ahead of the cancellation.
    receiver.onCall = [this](const HttpDelivery &) { net()->cancelAll(&receiver); };
    net()->request("POST", emu.url("/stream").toString(), {}, "{}", &receiver, "onBytes", {}, false, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() >= 2; }));
    // Lets remaining work finish before the exact count, since "data: 2" and "data: 3" would
    // otherwise have come about 30 ms apart and could slip in after the check.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    ASSERT_EQ(receiver.calls.size(), 2);
    EXPECT_EQ(receiver.calls[0].data, "data: 1\n\n");
    EXPECT_EQ(receiver.calls[1].error, QNetworkReply::OperationCanceledError);
}

TEST_F(AigcNetworkTest, DestroyedReceiverGetsNothing)
{
    emu.onReply("POST", "/slow", EmulatorReply::json(QJsonObject{}).withDelay(200));
    // Created on the heap so that it can be destroyed while its request is still under way.
    auto *gone = new HttpTestReceiver;
    net()->request("POST", emu.url("/slow").toString(), {}, "{}", gone, "onBytes");
    delete gone;
    // The request still goes out after its receiver is gone. It then has to finish and give its
    // place back, or the client would slowly run out of places.
    ASSERT_TRUE(emu.waitForRequests(1));
    EXPECT_TRUE(kyextest::waitFor([] { return net()->runningCount() == 0; }));
}

namespace {
// Streams one event with a recognisable text and tells whether that text reached the log. It
// judges nothing itself: the callers expect opposite results depending on the switch.
bool streamContentLogged(AigcNetworkTest *, kyextest::ServiceEmulator &emu, HttpTestReceiver &receiver)
{
    // Clears entries of earlier requests, so a match can only come from this stream.
    kxloggerlite::clear();
    emu.onStream("POST", "/stream", {"data: {\"secret\":\"user text\"}"});
    KxYexAigcNetwork::instance()->request("POST", emu.url("/stream").toString(), {}, "{}", &receiver, "onBytes", {},
                                          false, true);
    // Two calls, the event and the end. EXPECT is used because gtest's ASSERT macros return
    // without a value and do not compile in a function that returns bool.
    EXPECT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 2; }));
    return kxloggerlite::containsFragment("kyexnavimobase", "user text");
}
} // namespace

TEST_F(AigcNetworkTest, StreamEventsAreNotLoggedWhileTheLogSwitchIsOff)
{
    EXPECT_FALSE(streamContentLogged(this, emu, receiver));
}

// Run in a child process: the log switch is read once per process.
TEST_F(AigcNetworkTest, ChildStreamEventsLoggedWithTheSwitchOn)
{
    // In a normal run the test is skipped, so the switch is not turned on in the process where the
    // other test expects it to be off.
    if (qEnvironmentVariableIsEmpty("KYEX_CHILD_LOGSWITCH"))
        GTEST_SKIP() << "runs in a child process";
    // Has to be stored before the first request of the process, because a value that has been read
    // once is not read again.
    vrx::KApplicationSettingsSettings().setValue("kYexNavimoBaseOpenWriteLog", true);
    EXPECT_TRUE(streamContentLogged(this, emu, receiver));
}

// Starts this test program again with a filter that selects only the child test, and judges it by
// its exit code and output.
TEST(AigcNetworkLog, StreamEventsAreLoggedWithTheSwitchOn)
{
    QProcess child;
    // Starts from the current environment and adds one variable, so the child still finds its
    // libraries and other settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KYEX_CHILD_LOGSWITCH", "1");
    child.setProcessEnvironment(env);
    child.start(kyextest::testBinary(), {"--gtest_filter=AigcNetworkTest.ChildStreamEventsLoggedWithTheSwitchOn"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // The exit code alone is not enough: gtest also returns 0 when the test was skipped or the
    // filter matched nothing. Only this summary line shows that one test really ran and passed.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

// Checks the emulator's ready-made scenario together with the client. It does not use the fixture,
// so it sets the credentials and the domain itself, with the emulator's own id and secret and not
// the constants above.
TEST(DefaultScenario, SignedRequestsAndTheTemplateStream)
{
    kyextest::ServiceEmulator emu;
    kyextest::installDefaultScenario(emu);
    // Reports the result of the signature check in the body and not as a status, so a wrong
    // signature is still a successful reply whose value can be compared.
    emu.on("GET", "/client/check", [](const EmulatorRequest &r) {
        return EmulatorReply::json(QJsonObject{
            {"valid", kyextest::isSignatureValid(r, kyextest::emulatorAccessId(), kyextest::emulatorSigningSecret())}});
    });
    setPluginSetting(QLatin1String(kxsignkeys::accessId()), kyextest::emulatorAccessId());
    setPluginSetting(QLatin1String(kxsignkeys::signingSecret()), kyextest::emulatorSigningSecret());
    kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emu.baseUrl().toString());
    HttpTestReceiver receiver;
    KxYexAigcNetwork::instance()->signedGet(emu.url("/client/check").toString(), &receiver, "onJson");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_EQ(receiver.calls[0].object.value("valid"), true);
    // A wrong secret does not pass.
    setPluginSetting(QLatin1String(kxsignkeys::signingSecret()), QStringLiteral("another secret"));
    // The client picks up the changed secret on the next request, with no restart or reset in
    // between.
    KxYexAigcNetwork::instance()->signedGet(emu.url("/client/check").toString(), &receiver, "onJson");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 2; }));
    EXPECT_EQ(receiver.calls[1].object.value("valid"), false);

    KxYexAigcNetwork::instance()->postServiceJson(KxYexAigcNetwork::PptGenerateService, QJsonDocument(QJsonObject{}),
                                                  &receiver, "onBytes", true);
    // A body without an outline gets the stream's error event, then the end.
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 4; }));
    // A failure that the service reports inside a stream is an ordinary event to the client: its
    // data is passed on, and the empty end follows as usual.
    EXPECT_TRUE(receiver.calls[2].data.contains("\"code\":40003"));
    EXPECT_TRUE(receiver.calls[3].data.isEmpty());
}

// The request must stop during the TLS handshake. The emulator counts no request, which shows that
// neither headers nor body were sent to a peer whose certificate was not accepted.
TEST(AigcNetworkTls, CertificateErrorsAbortTheRequest)
{
    kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    ASSERT_TRUE(emu.isListening());
    emu.onJson("POST", "/tls", QJsonObject{{"ok", true}});
    HttpTestReceiver receiver;
    // The emulator's throw-away certificate is not trusted here.
    KxYexAigcNetwork::instance()->request("POST", emu.url("/tls").toString(), {}, "{}", &receiver, "onBytes");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_NE(receiver.calls[0].error, QNetworkReply::NoError);
    EXPECT_TRUE(receiver.calls[0].data.isEmpty());
    EXPECT_EQ(emu.requestCount(), 0);
}

TEST_F(AigcNetworkTest, ReceiverWithoutTheSlotGetsNothingAndTheQueueGoesOn)
{
    emu.onJson("POST", "/echo", QJsonObject{});
    // The slot name is only a string, so a wrong one is not found at compile time. The reply then
    // reaches nobody, but the request must still be finished and give up its place.
    net()->request("POST", emu.url("/echo").toString(), {}, "{}", &receiver, "noSuchSlot");
    net()->request("POST", emu.url("/echo").toString(), {}, "{}", &receiver, "onBytes");
    // The single call belongs to the second request. The wait after it makes sure that the first
    // one has ended too.
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_TRUE(kyextest::waitFor([] { return net()->runningCount() == 0; }));
}
