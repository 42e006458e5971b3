// The generation service client against the emulated service: the header
// set, retries, stops, TLS, stream framing, and the four jobs.
#include "clientlog.h"

#include "generation/kyexaigcgeneratepptclient.h"

#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "filescenario.h"
#include "generationservice.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "mralite/kdomainmgrcontrol.h"
#include "vrx/khostconfigcontrol.h"
#include "figma/kfigma2ppthandle.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using kyextest::EmulatorGenerationService;
using kyextest::EmulatorReply;
using kyextest::EmulatorRequest;
namespace paths = kyextest::generationpaths;
using Client = KYexAigcGeneratepptClient;

namespace {
// Must build the text exactly as ClientLog writes it for sigRequestFinished, since tests look for
// the whole line. A failed slide job, type 4, gives "finished 4 -1".
QString finished(Client::DoRequestType type, int code)
{
    return QStringLiteral("finished %1 %2").arg(int(type)).arg(code);
}

QString text(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The client enciphers its bodies, so the request is deciphered before it is parsed. A body that
// does not parse gives an empty object, and the field checks of the caller then fail.
QJsonObject sentBody(const EmulatorRequest &request)
{
    return QJsonDocument::fromJson(kyextest::emulatorDecipher(request.body)).object();
}

// Replaces a file of the same name from an earlier round. The QFile closes as the function
// returns, so the content is written out before the caller uses the path.
QString writeFile(const QString &name, const QByteArray &content)
{
    const QString path = kyextest::tempFolder() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

class GenerationClientTest : public ::testing::Test
{
protected:
    // The scheme is chosen by the derived fixture, since the emulator is made before SetUp runs.
    explicit GenerationClientTest(kyextest::ServiceEmulator::Scheme scheme = kyextest::ServiceEmulator::Http)
        : emu(scheme)
    {
    }
    // The order matters: credentials and the service address are in place before the client is
    // made, and the log is attached before a test can start a job, so no signal is missed.
    void SetUp() override
    {
        kyextest::useEmulatorCredentials();
        kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), emu.baseUrl().toString());
        service = kyextest::addGenerationServiceRoutes(emu);
        storage = kyextest::addObjectStorageRoutes(emu);
        client = std::make_unique<Client>();
        log = std::make_unique<ClientLog>(*client);
    }
    void TearDown() override
    {
        // The log goes first, which cuts its connections; a signal the client emits while it is
        // being destroyed then reaches no half-gone object.
        log.reset();
        client.reset();
    }
    // Searches the whole list, old lines included. A test that runs several jobs must clear
    // log->lines before each one, or the line of the job before ends the wait at once.
    bool waitLine(const QString &line, int ms = 15000)
    {
        return kyextest::waitFor([&] { return log->contains(line); }, ms);
    }
    void paste(const QString &input = QStringLiteral("Solar power"))
    {
        // The fixed action id is what the header test expects to find again in X-Action-ID.
        client->doTransform2OutlineFromPasteGenerateSse({{"text", input}, {"action_id", "act-7"}});
    }
    // The whole reply of the default document stream, as the client reports it.
    static QStringList documentOutline()
    {
        // Sections come at level 1, page titles at level 3 and their points at level 4. The first
        // line (topic) and the last (finish true) also serve other tests as marks for "some
        // content came" and "the stream came to its end".
        return {
            "outline {\"code\":0,\"finish\":false,\"topic\":\"Emulated document\"}",
            "outline {\"code\":0,\"finish\":false,\"outline\":[{\"content\":\"Background\",\"level\":1},"
            "{\"content\":\"Results\",\"level\":1}]}",
            "outline {\"code\":0,\"finish\":false,\"outline\":[{\"content\":\"Why it matters\",\"level\":3,\"pageIndex\":2},"
            "{\"content\":\"First reason\",\"level\":4,\"pageIndex\":2},{\"content\":\"Second reason\",\"level\":4,"
            "\"pageIndex\":2}]}",
            "outline {\"code\":0,\"finish\":false,\"outline\":[{\"content\":\"What we found\",\"level\":3,\"pageIndex\":3},"
            "{\"content\":\"A finding\",\"level\":4,\"pageIndex\":3}]}",
            "outline {\"code\":0,\"finish\":true,\"outline\":\"\"}",
        };
    }

    // Declared first and so destroyed last: the members below it are gone before the emulator they
    // work with.
    kyextest::ServiceEmulator emu;
    std::shared_ptr<EmulatorGenerationService> service;
    std::shared_ptr<kyextest::EmulatorObjectStorage> storage;
    std::unique_ptr<Client> client;
    std::unique_ptr<ClientLog> log;
};
} // namespace

TEST_F(GenerationClientTest, RequestsCarryTheSignedHeaderSet)
{
    paste();
    // This line closes a paste job, so the emulator has surely recorded the request by the time it
    // is read below.
    ASSERT_TRUE(waitLine(QStringLiteral("result 0")));
    const EmulatorRequest r = emu.requests(paths::pasteStream()).value(0);
    EXPECT_TRUE(kyextest::isSignatureValid(r, kyextest::emulatorAccessId(), kyextest::emulatorSigningSecret()));
    // Checks only the form of the date: English day and month names, two-digit day and time, and
    // GMT. A date made in the system's language or local zone would not match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|"
                                                  "Sep|Oct|Nov|Dec) \\d{4} \\d\\d:\\d\\d:\\d\\d GMT$"))
                    .match(QString::fromLatin1(r.header("Date")))
                    .hasMatch())
        << r.header("Date").constData();
    const QList<QPair<QByteArray, QByteArray>> fixed{{"X-Client-Type", "zep-pc"}, {"X-Component", "yex"},
                                                     {"X-Product", "zep-yex-pc"}, {"X-Client-Entrance", "pczelk"},
                                                     {"Content-Type", "application/json"}, {"X-Action-ID", "act-7"}};
    // These values are constants of the client, apart from the action id, which has to come from
    // the request's own parameters.
    for (const auto &h : fixed)
        EXPECT_EQ(r.header(h.first), h.second) << h.first.constData();
    EXPECT_EQ(QString::fromLatin1(r.header("X-Client-Request-ID")), client->currentRequestId());
    EXPECT_TRUE(r.hasHeader("X-Client-Guid"));
    EXPECT_EQ(sentBody(r).value("text").toString(), QStringLiteral("Solar power"));

    // The part of an upload goes without the entrance and the installation id.
    client->startUpload(QStringLiteral("ks3"), QStringLiteral("ai"), QByteArray("0123456789"), true);
    ASSERT_TRUE(waitLine(finished(Client::FinishUpload, 0)));
    const EmulatorRequest part = emu.requests(QStringLiteral("/office/v5/ai/ext/file/uploads/parts")).value(0);
    EXPECT_FALSE(part.hasHeader("X-Client-Entrance"));
    EXPECT_FALSE(part.hasHeader("X-Client-Guid"));
    // The counterpart of the two checks above: the request that starts the same upload does carry
    // the installation id, so its absence belongs to the part request and not to uploads as a
    // whole.
    EXPECT_TRUE(emu.requests(QStringLiteral("/office/v5/ai/ext/file/uploads")).value(0).hasHeader("X-Client-Guid"));
}

TEST_F(GenerationClientTest, MissingSigningCredentialsFailWithoutSending)
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    // Takes the secret away after SetUp has run, so the client meets a setup in which the rest is
    // present and just this value is missing.
    settings.remove(QStringLiteral("signingSecret"));
    paste();
    client->doGeneratePptFromOutlines({{"root_node", QJsonObject()}});
    ASSERT_TRUE(waitLine(finished(Client::GeneratePptFromOutlines, -1)));
    // Covers the paste job as well, although only the slide job's failure is waited for: neither
    // may send an unsigned request.
    EXPECT_EQ(emu.requestCount(), 0);
}

TEST_F(GenerationClientTest, FinishedRepliesAreRetriedOnceForRetryCodesAndEmptyBodies)
{
    using F = EmulatorGenerationService;
    const struct
    {
        // "times" is how many answers carry the fault, "requests" how many the service must see,
        // "reported" the code of the finish. With 500 once, the first answer fails, the second
        // request succeeds and 0 is reported. With 429 twice, both fail and 429 is reported
        // without a third request. Codes 404 and 30001 are not retried. An empty body under 502
        // ends as 401, one under 200 as -1 after a single request.
        F::Fault fault;
        int code, times, requests, reported;
    } cases[] = {
        {F::HttpError, 500, 1, 2, 0},      {F::HttpError, 429, 2, 2, 429}, {F::JsonError, 40001, 1, 2, 0},
        {F::JsonError, 52105, 2, 2, 52105}, {F::EmptyBody, 502, 2, 2, 401}, {F::EmptyBody, 200, 1, 1, -1},
        // An HTTP error stands whatever the body's "code" says.
        {F::Status500Code0, 0, 2, 2, 500}, {F::HttpError, 404, 1, 1, 404}, {F::JsonError, 30001, 1, 1, 30001},
    };
    for (const auto &c : cases) {
        emu.clearRequests();
        log->lines.clear();
        service->setFault(paths::taskCreate(), {c.fault, c.code, c.times});
        client->doTransform2OutlineFromDocAsync({{"file_id", "f.docx"}}, false, false);
        // Either outcome ends the wait, so a case with the wrong result fails at the comparisons
        // below, which name it, and not by running into the time limit.
        ASSERT_TRUE(kyextest::waitFor([&] { return !log->failures().isEmpty() || log->contains(finished(Client::Transform2OutlineFromDocTask, 0)); }))
            << c.code;
        EXPECT_EQ(emu.requests(paths::taskCreate()).size(), c.requests) << c.fault << " " << c.code;
        // Looks at the last line, so a finish that is followed by anything else fails too.
        EXPECT_EQ(log->lines.last(), finished(Client::Transform2OutlineFromDocTask, c.reported)) << c.fault << " " << c.code;
        // Puts a default fault in place of this case's, so what is left of it cannot reach the
        // next one.
        service->setFault(paths::taskCreate(), {});
    }
}

TEST_F(GenerationClientTest, RepliesOfStoppedJobsAreDropped)
{
    service->setPieces(0, 400);
    paste(QStringLiteral("First topic"));
    // The language line shows that the first stream has begun to arrive, so the stop falls in the
    // middle of a running job and not before it.
    ASSERT_TRUE(waitLine(QStringLiteral("language english")));
    client->stopAllRequest();
    // Cleared after the stop: whatever mentions the first topic from here on can only come from
    // the stopped job.
    log->lines.clear();
    service->setPieces(0, 0);
    paste(QStringLiteral("Second topic"));
    ASSERT_TRUE(waitLine(QStringLiteral("result 0")));
    // The first stream goes on at the service; none of it reaches the client.
    ASSERT_TRUE(emu.waitForRequests(paths::pasteStream(), 2));
    // Late pieces of the first stream need time to arrive; checking before things are quiet would
    // prove nothing about them.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    for (const QString &line : log->lines)
        EXPECT_FALSE(line.contains(QLatin1String("First"))) << qPrintable(line);
    // Exactly one result: the second job reports its own, the stopped one adds none.
    EXPECT_EQ(log->lines.count(QStringLiteral("result 0")), 1);
}

TEST_F(GenerationClientTest, AStopEndsTheOutlineTaskAndCancelsItOnce)
{
    // Status 1 means the task is waiting in the queue, which the client passes on as isEnqueued
    // with the place in line, 5.
    service->setTaskPolls({{{"status", 1}, {"index", 5}, {"advised_interval", 1}}});
    client->doTransform2OutlineFromDocAsync({{"file_id", "abc.docx"}}, false, false);
    const QString queued = QStringLiteral(
        "outline {\"code\":0,\"finish\":false,\"index\":5,\"isEnqueued\":true,\"isRunning\":false}");
    // Once the queued line is there, the service has created the task and the client knows its id,
    // so the stop has something to cancel.
    ASSERT_TRUE(waitLine(queued));
    // Two stops in a row: the second must find the task already given up. The exact list of one
    // cancelled id below fails if it sent a second cancel.
    client->stopAllRequest();
    client->stopAllRequest();
    // A stopped task ends with -2, which keeps it apart from the -1 of a reply that could not be
    // used.
    ASSERT_TRUE(waitLine(finished(Client::Transform2OutlineFromDocTask, -2)));
    ASSERT_TRUE(emu.waitForRequests(paths::taskCancel(), 1));
    EXPECT_EQ(service->cancelledTasks(), QStringList{QStringLiteral("emu-task-1")});
    EXPECT_EQ(log->lines.first(), QStringLiteral("content"));
}

TEST_F(GenerationClientTest, TheOutlineTaskReportsProgressAndFlattensItsTree)
{
    // Four levels under the root, to show what is_tier_null does. B carries the flag at level 2
    // and keeps its line; C carries it at level 3 and is left out. D below C stays at level 4 and
    // does not move up. The root's own text is no outline line; it is read through
    // getRootNodeText.
    const QJsonObject tree{
        {"file_words", 321},
        {"PartialErr", QJsonObject{{"partial_failed_code", 7}, {"partial_failed_msg", "page 3"}}},
        {"root_node",
         QJsonObject{{"text", "Root"},
                     {"children", QJsonArray{QJsonObject{
                                      {"text", "A"},
                                      {"children", QJsonArray{QJsonObject{
                                                       {"text", "B"},
                                                       {"is_tier_null", true},
                                                       {"children", QJsonArray{QJsonObject{
                                                                        {"text", "C"},
                                                                        {"is_tier_null", true},
                                                                        {"children", QJsonArray{QJsonObject{{"text", "D"}}}}}}}}}}}}}}}};
    // The three answers are given in turn: queued, running, finished with the result. The running
    // one names index 4, yet the client reports index 0 once the task has left the queue.
    service->setTaskPolls({{{"status", 1}, {"index", 5}, {"advised_interval", 0}},
                           {{"status", 2}, {"index", 4}},
                           {{"status", 3}, {"result", tree}}});
    client->doTransform2OutlineFromDocAsync({{"file_id", "abc.docx"}, {"ext", "docx"}}, false, false);
    ASSERT_TRUE(waitLine(finished(Client::Transform2OutlineFromDocTask, 0)));
    // The finished answer adds no outline line: unlike a stream's events, the tree is fetched from
    // the client by the calls below.
    EXPECT_EQ(log->content(),
              (QStringList{"content",
                           "outline {\"code\":0,\"finish\":false,\"index\":5,\"isEnqueued\":true,\"isRunning\":false}",
                           "outline {\"code\":0,\"finish\":false,\"index\":0,\"isEnqueued\":false,\"isRunning\":true}"}));
    QStringList lines;
    for (const OutlineLine &line : client->outlineLines())
        lines << QStringLiteral("%1 %2").arg(line.level).arg(line.text);
    EXPECT_EQ(lines, (QStringList{"1 A", "2 B", "4 D"}));
    EXPECT_EQ(client->getFileWords(), 321);
    EXPECT_EQ(client->getRootNodeText(), QStringLiteral("Root"));
    EXPECT_EQ(client->getPartialErr(), qMakePair(7, QStringLiteral("page 3")));
    EXPECT_TRUE(service->cancelledTasks().isEmpty()) << "a finished task is not cancelled";
    // A stop after the end must not send a cancel for a task that is already done, so the client
    // has to forget the task id when it finishes.
    client->stopAllRequest();
    EXPECT_EQ(emu.requests(paths::taskCancel()).size(), 0);

    // Other ends of a task.
    const struct
    {
        QJsonObject poll;
        int code;
    } ends[] = {{{{"status", 9}}, -2}};
    // Status 9 is none of the three the polls above use; it ends the job with -2, the same code a
    // stop gives.
    for (const auto &e : ends) {
        log->lines.clear();
        service->setTaskPolls({e.poll});
        client->doTransform2OutlineFromDocAsync({{"file_id", "abc.docx"}}, false, false);
        ASSERT_TRUE(waitLine(finished(Client::Transform2OutlineFromDocTask, e.code)));
    }
}

TEST_F(GenerationClientTest, TheDocumentOutlineTakesTheUploadedFileAndStreamsItsItems)
{
    // The last argument picks the stream instead of the polled task. The parameters name no file,
    // so the client has to fill in file_id and ext itself.
    client->doTransform2OutlineFromDocAsync({{"action_id", "a1"}}, false, true);
    ASSERT_TRUE(waitLine(QStringLiteral("outline {\"code\":0,\"finish\":true,\"outline\":\"\"}")));
    EXPECT_EQ(log->content(), documentOutline());
    const QJsonObject body = sentBody(emu.requests(paths::documentStream()).value(0));
    EXPECT_TRUE(body.contains("file_id"));
    EXPECT_EQ(body.value("ext"), body.value("file_id")) << "an id without a dot is its own suffix";

    // Given fields stay; the topic goes out once; a partial failure only reports its code.
    log->lines.clear();
    QList<QJsonObject> events = EmulatorGenerationService::documentOutlineEvents();
    // A copy of the opening event with another topic and a partial failure, put in right after it.
    // The client must keep the first topic, report 12 as an error and still read on: the wait
    // below is for the finish line of the same stream.
    QJsonObject second = events.first();
    second.insert("topic", "Another topic");
    second.insert("PartialErr", QJsonObject{{"partial_failed_code", 12}, {"partial_failed_msg", "a page failed"}});
    events.insert(1, second);
    service->setEvents(paths::documentStream(), events);
    client->doTransform2OutlineFromDocAsync({{"file_id", "x.pdf"}, {"ext", "pdf"}}, false, true);
    ASSERT_TRUE(waitLine(QStringLiteral("outline {\"code\":0,\"finish\":true,\"outline\":\"\"}")));
    EXPECT_EQ(log->content().count(QStringLiteral("outline {\"code\":0,\"finish\":false,\"topic\":\"Emulated document\"}")), 1);
    EXPECT_FALSE(log->content().join(QString()).contains(QLatin1String("Another topic")));
    EXPECT_TRUE(log->contains(QStringLiteral("error 12")));
    // The requests were not cleared, so index 1 is the second job's. Its ext was given and must
    // not be worked out again from the file's name.
    EXPECT_EQ(sentBody(emu.requests(paths::documentStream()).value(1)).value("ext").toString(), QStringLiteral("pdf"));
}

// The default service reads the file it was handed: bytes that are no
// document (random bytes named .bin, a cut-off zip of other bytes) are
// refused with the service's code for an unreadable document on both roads,
// where a document gets its outline.
TEST_F(GenerationClientTest, AFileThatIsNoDocumentIsRefusedWithTheServiceCode)
{
    kyextest::addGenerationServiceDefaultRoutes(emu, storage);
    QByteArray noise(300 * 1024, '\0');
    // A xorshift generator with a fixed start gives the same noise on each run, so a failure can
    // be repeated. The start must not be 0, because shifting and xoring 0 gives 0 for ever. The
    // type is unsigned, so bits shifted out at the top are simply lost.
    quint32 x = 2463534242u;
    for (char &c : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    const struct
    {
        // The start of the content decides, not the suffix: noise.docx is refused, while
        // report.docx, the same noise behind the four opening bytes of a zip entry, gets an
        // outline. The Chinese text shows that bytes above 127 do not make a file unreadable.
        const char *name;
        QByteArray content;
        bool document;
    } cases[] = {
        {"noise.bin", noise, false},
        {"noise.docx", noise, false},
        {"nul.txt", QByteArray(4096, '\0'), false},
        {"report.docx", QByteArray("PK\x03\x04") + noise, true},
        {"notes.txt", QByteArray("Owls hunt at night.\nThey fly without a sound.\n"), true},
        {"notes-zh.txt", QStringLiteral("猫头鹰在夜里捕猎。").toUtf8(), true},
    };
    for (const auto &c : cases) {
        for (const bool stream : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stream ? " streamed" : " as a task"));
            log->lines.clear();
            // The upload leaves its file id in the client; the outline request below names no file
            // and so asks for this one.
            client->startUpload(QStringLiteral("ks3"), QStringLiteral("ai"), writeFile(QString::fromLatin1(c.name), c.content).toUtf8(),
                                false);
            ASSERT_TRUE(waitLine(finished(Client::FinishUpload, 0))) << log->lines.join('|').toStdString();
            // Clears the upload's own lines, so that a failure message shows those of the outline
            // job.
            log->lines.clear();
            client->doTransform2OutlineFromDocAsync({{"action_id", "a1"}}, false, stream);
            // The two roads tell a refusal differently. The stream says it as an "error" line and
            // then finishes with -1; the task puts the service's code into the finish itself.
            const Client::DoRequestType type = stream ? Client::Transform2OutlineFromDocSse : Client::Transform2OutlineFromDocTask;
            if (c.document) {
                ASSERT_TRUE(waitLine(finished(type, 0))) << log->lines.join('|').toStdString();
                EXPECT_FALSE(log->contains(QStringLiteral("error %1").arg(EmulatorGenerationService::notADocumentCode)));
            } else if (stream) {
                ASSERT_TRUE(waitLine(finished(type, -1))) << log->lines.join('|').toStdString();
                EXPECT_TRUE(log->contains(QStringLiteral("error %1").arg(EmulatorGenerationService::notADocumentCode)));
            } else {
                ASSERT_TRUE(waitLine(finished(type, EmulatorGenerationService::notADocumentCode)))
                    << log->lines.join('|').toStdString();
            }
        }
    }
}

TEST_F(GenerationClientTest, MalformedOutlineEventsEndTheirPieceWithMinusOne)
{
    const struct
    {
        // An event with a code reports that code before it fails. An event without its type, or
        // without its outlines list, fails with nothing else said.
        QJsonObject event;
        QStringList said;
    } cases[] = {
        {{{"type", "generate_outlines_section"}, {"code", 5}, {"outlines", QJsonArray()}}, {"error 5"}},
        {{{"outlines", QJsonArray()}}, {}},
        {{{"type", "generate_outlines_content"}}, {}},
    };
    for (const auto &c : cases) {
        log->lines.clear();
        service->setEvents(paths::documentStream(), {c.event});
        client->doTransform2OutlineFromDocAsync({{"file_id", "f"}}, false, true);
        ASSERT_TRUE(waitLine(finished(Client::Transform2OutlineFromDocSse, -1))) << text(c.event).toStdString();
        // content() drops only finishes with code 0, so the expected -1 line is still in it and is
        // taken out before the comparison.
        QStringList said = log->content();
        said.removeAll(finished(Client::Transform2OutlineFromDocSse, -1));
        EXPECT_EQ(said, c.said) << text(c.event).toStdString();
    }
}

TEST_F(GenerationClientTest, StreamsGiveTheSameSignalsInAnyPieces)
{
    const struct
    {
        // "last" is the line that ends the wait, so it has to be the final one of its stream. The
        // slide job gets three children whose values do not matter to the check.
        const char *name;
        std::function<void()> start;
        QString last;
    } streams[] = {
        {"document", [this] { client->doTransform2OutlineFromDocAsync({{"file_id", "f"}}, false, true); },
         "outline {\"code\":0,\"finish\":true,\"outline\":\"\"}"},
        {"paste", [this] { paste(); }, "result 0"},
        {"slides", [this] { client->doGeneratePptFromOutlines({{"root_node", QJsonObject{{"children", QJsonArray{1, 2, 3}}}}}); },
         "slide 2 endPage 1"},
    };
    for (const auto &s : streams) {
        QStringList reference;
        // 0 sends one event a piece and serves as the reference. Pieces of 1 and 7 bytes cut
        // through lines and characters, 100 falls somewhere inside events, and 1 << 20 puts the
        // whole stream into one piece.
        for (int pieceBytes : {0, 1, 7, 100, 1 << 20}) {
            log->lines.clear();
            service->setPieces(pieceBytes);
            s.start();
            ASSERT_TRUE(waitLine(s.last)) << s.name << " " << pieceBytes;
            ASSERT_TRUE(kyextest::waitFor([&] { return emu.requestCount() > 0; }));
            if (reference.isEmpty())
                reference = log->content();
            // Compares content() and not the raw lines, because "finished <type> 0" comes once per
            // piece and its number changes with the piece size.
            EXPECT_EQ(log->content(), reference) << s.name << " " << pieceBytes;
            EXPECT_TRUE(log->failures().isEmpty()) << s.name << " " << pieceBytes;
        }
    }
}

TEST_F(GenerationClientTest, BrokenStreamsFailOnce)
{
    using F = EmulatorGenerationService;
    // Kept short for the endless stream, which fails only when this time has run out.
    client->setRequestTimeout(1500);
    const struct
    {
        // The two flags say which of the document's lines must have come: "content" the first,
        // "end" the last. A stream cut inside an event has told its start but not its end. The
        // endless one has told everything, end included, and still fails with 401, as the
        // connection never closes.
        F::Fault fault;
        int code;
        QList<int> failures;
        bool content, end;
        int pieceBytes; // 0: one event a piece
    } cases[] = {
        {F::ErrorObjectFirst, 40001, {40001}, false, false, 0},
        // Each line fails; the first one ends its piece.
        {F::Undecryptable, 0, {-1}, false, false, 1 << 20},
        {F::CutInEvent, 0, {-1}, true, false, 0},
        {F::Endless, 0, {401}, true, true, 0},
    };
    for (const auto &c : cases) {
        log->lines.clear();
        service->setPieces(c.pieceBytes);
        service->setFault(paths::documentStream(), {c.fault, c.code, -1});
        client->doTransform2OutlineFromDocAsync({{"file_id", "f"}}, false, true);
        // Waits for at least the expected number of failures; the quiet spell after it lets a
        // surplus one arrive, which the exact comparison below then catches.
        ASSERT_TRUE(kyextest::waitFor([&] { return log->failures().size() >= c.failures.size(); })) << c.fault;
        // Later signals would come meanwhile. The endless stream stays open
        // on the emulator's side for minutes, so that run cannot go quiet:
        // it gets a spell of the event loop instead.
        if (c.fault == F::Endless)
            kyextest::waitFor([&] { return emu.requestCount() > 5; }, 300);
        else
            ASSERT_TRUE(kyextest::waitUntilIdle()) << c.fault;
        EXPECT_EQ(log->failures(), c.failures) << c.fault;
        EXPECT_EQ(log->contains(documentOutline().first()), c.content) << c.fault;
        EXPECT_EQ(log->contains(documentOutline().last()), c.end) << c.fault;
        // A retry would bring the lines already told a second time, so a stream is sent again only
        // as long as nothing of it was answered.
        EXPECT_EQ(emu.requests(paths::documentStream()).size(), 1) << "streams that answered are not sent again";
        emu.clearRequests();
    }
}

TEST_F(GenerationClientTest, AReplyBodyOrStreamLinePastTheLimitFailsOnceAndIsNotRetried)
{
    // A streamed line past the limit fails the stream once; nothing of it is read.
    client->setMaxEventSize(64);
    client->doTransform2OutlineFromDocAsync({{"file_id", "f"}}, false, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return !log->failures().isEmpty(); }));
    ASSERT_TRUE(emu.waitForRequests(paths::documentStream(), 1));
    EXPECT_EQ(log->failures(), QList<int>{-1});
    EXPECT_FALSE(log->contains(documentOutline().first()));

    // A whole body past the limit fails the request once, without a retry.
    log->lines.clear();
    // Shorter than the reply that creates the task. As the reply is not read, there is no task id,
    // and no query may follow.
    client->setMaxReplySize(16);
    client->doTransform2OutlineFromDocAsync({{"file_id", "abc.docx"}}, false, false);
    ASSERT_TRUE(kyextest::waitFor([&] { return !log->failures().isEmpty(); }));
    EXPECT_EQ(log->failures(), QList<int>{-1});
    EXPECT_EQ(emu.requests(paths::taskCreate()).size(), 1);
    EXPECT_TRUE(emu.requests(paths::taskQuery()).isEmpty());
}

TEST_F(GenerationClientTest, ACleanStreamEndIsToldOnceAndACutOneIsNot)
{
    using F = EmulatorGenerationService;
    int ended = 0;
    // Counts the signal and checks its type on each arrival, so an end told twice, or told for
    // another job, is seen.
    QObject::connect(client.get(), &Client::sigStreamEnded, client.get(), [&](Client::DoRequestType type) {
        EXPECT_EQ(type, Client::GeneratePptFromOutlines);
        ++ended;
    });
    // No slide comes at all, though 3 are announced: a clean end means that the stream closed
    // properly, not that the announced number was reached.
    const QJsonObject start{{"type", "generate_pptx_start"}, {"pptx_data", QJsonObject{{"total", 3}}}};
    service->setEvents(paths::slideStream(), {start, QJsonObject{{"type", "generate_pptx_finish"}}});
    client->doGeneratePptFromOutlines({{"root_node", QJsonObject()}});
    ASSERT_TRUE(kyextest::waitFor([&] { return ended > 0; }));
    EXPECT_EQ(ended, 1);
    // A stream dropped inside an event fails and does not end cleanly.
    log->lines.clear();
    ended = 0;
    service->setFault(paths::slideStream(), {F::CutInEvent, 0, -1});
    client->doGeneratePptFromOutlines({{"root_node", QJsonObject()}});
    // The failure is the last thing a cut stream tells, so once it is there an end signal would
    // have come already.
    ASSERT_TRUE(kyextest::waitFor([&] { return !log->failures().isEmpty(); }));
    EXPECT_EQ(ended, 0);
}

TEST_F(GenerationClientTest, SlideEventsBecomeRecords)
{
    const QJsonObject font1{{"file_size", 1}, {"id", 1}, {"md5", "m"}, {"name", "F1"},
                            {"option_cdn_url_list", QJsonArray{"u"}}, {"storage_url", "s"}};
    // Copies of the valid records with one field missing or changed, so each case differs from a
    // good one in a single point.
    QJsonObject noMd5 = font1;
    noMd5.remove("md5");
    noMd5.insert("name", "F2");
    QJsonObject font3 = font1;
    font3.insert("name", "F3");
    const auto fonts = [](const QJsonArray &list) {
        return QJsonObject{{"type", "generate_pptx_theme_font"}, {"font_list", list}};
    };
    QJsonObject result{{"file_url", "http://h/1.pptx"}, {"slide_index", 4}, {"slide_type", "text"}, {"task_id", "t"},
                       {"thumb_url", "http://h/1.png"}};
    QJsonObject noThumb = result;
    noThumb.remove("thumb_url");
    const auto slide = [](const QJsonObject &data) { return QJsonObject{{"type", "generate_pptx_result"}, {"pptx_data", data}}; };
    const QJsonObject start{{"type", "generate_pptx_start"}, {"pptx_data", QJsonObject{{"total", 12}}}};
    const QJsonObject finish{{"type", "generate_pptx_finish"}};
    const struct
    {
        // The same slide sent twice is told twice; nothing is filtered by index. Fonts add up
        // within a run: F1, then F1 with F3. A list with one font that lacks its md5 gives no
        // theme line, even though the font before it is complete. A slide without a thumbnail
        // address and a start without a total fail as well.
        QList<QJsonObject> events;
        QStringList said;
    } cases[] = {
        {{start, slide(result), slide(result), finish}, {"start 12", "slide 4 text 1", "slide 4 text 1"}},
        {{fonts({font1, noMd5}), finish}, {"finished 4 -1"}},
        {{fonts({font1}), fonts({font3}), finish}, {"theme F1", "theme F1,F3"}},
        {{slide(noThumb), finish}, {"finished 4 -1"}},
        {{QJsonObject{{"type", "generate_pptx_start"}, {"pptx_data", QJsonObject()}}, finish}, {"finished 4 -1"}},
        {{finish}, {}},
    };
    for (const auto &c : cases) {
        log->lines.clear();
        service->setEvents(paths::slideStream(), c.events);
        client->doGeneratePptFromOutlines({{"root_node", QJsonObject()}});
        ASSERT_TRUE(emu.waitForRequests(paths::slideStream(), 1));
        // A case that expects no lines would match the empty log before anything has arrived, so
        // it also waits for "finished 4 0", which shows that the stream was read.
        ASSERT_TRUE(kyextest::waitFor([&] {
            return log->content() == c.said && (!c.said.isEmpty() || log->contains(QStringLiteral("finished 4 0")));
        })) << log->lines.join('|').toStdString();
        emu.clearRequests();
    }
    // Each generation starts without the fonts of the one before.
    EXPECT_EQ(client->themeFonts().size(), 0);
    service->setEvents(paths::slideStream(), {fonts({font3}), finish});
    log->lines.clear();
    client->doGeneratePptFromOutlines({{"root_node", QJsonObject()}});
    ASSERT_TRUE(waitLine(QStringLiteral("theme F3")));
}

// An event that fails ends its piece: what the same piece holds after it is
// not read, so nothing is told after the run was told it failed.
TEST_F(GenerationClientTest, AFailedEventEndsItsPieceUnreadAfterIt)
{
    const QJsonObject font{{"file_size", 1}, {"id", 1}, {"md5", "m"}, {"name", "F1"},
                           {"option_cdn_url_list", QJsonArray{"u"}}, {"storage_url", "s"}};
    // Each variant lacks one required field, which makes its event fail; the complete records are
    // used as the events behind it.
    QJsonObject noMd5 = font;
    noMd5.remove("md5");
    const QJsonObject slide{{"type", "generate_pptx_result"},
                            {"pptx_data", QJsonObject{{"file_url", "http://h/1.pptx"}, {"slide_index", 4},
                                                      {"slide_type", "text"}, {"task_id", "t"},
                                                      {"thumb_url", "http://h/1.png"}}}};
    QJsonObject noThumb = slide;
    // A QJsonObject hands out copies of what it holds, so the inner object is changed apart and
    // inserted again; a change to the copy alone would leave the slide complete.
    QJsonObject data = noThumb.value("pptx_data").toObject();
    data.remove("thumb_url");
    noThumb.insert("pptx_data", data);
    const QJsonObject start{{"type", "generate_pptx_start"}, {"pptx_data", QJsonObject{{"total", 12}}}};
    const QJsonObject slidesEnd{{"type", "generate_pptx_finish"}};
    const QJsonObject outlineEnd{{"type", "generate_outlines_finish"}};
    const auto slides = [this] { client->doGeneratePptFromOutlines({{"root_node", QJsonObject()}}); };
    const auto document = [this] { client->doTransform2OutlineFromDocAsync({{"file_id", "f"}}, false, true); };
    const struct
    {
        // In each case a failing event comes first and valid ones follow. Those would add lines
        // such as "start 12" or "slide 4 text 1" if the client read on after the failure.
        const char *name;
        QString path;
        std::function<void()> start;
        Client::DoRequestType type;
        QList<QJsonObject> events;
        QStringList said;
    } cases[] = {
        {"slide without thumbnail", paths::slideStream(), slides, Client::GeneratePptFromOutlines,
         {noThumb, slide, start, slidesEnd}, {}},
        {"font without md5", paths::slideStream(), slides, Client::GeneratePptFromOutlines,
         {QJsonObject{{"type", "generate_pptx_theme_font"}, {"font_list", QJsonArray{font, noMd5}}}, start, slidesEnd}, {}},
        {"slide start without total", paths::slideStream(), slides, Client::GeneratePptFromOutlines,
         {QJsonObject{{"type", "generate_pptx_start"}, {"pptx_data", QJsonObject()}}, slide, slidesEnd}, {}},
        {"document outline without type", paths::documentStream(), document, Client::Transform2OutlineFromDocSse,
         {QJsonObject{{"outlines", QJsonArray()}}, outlineEnd}, {}},
        {"document outline with a code", paths::documentStream(), document, Client::Transform2OutlineFromDocSse,
         {QJsonObject{{"type", "generate_outlines_section"}, {"code", 5}, {"outlines", QJsonArray()}}, outlineEnd},
         {"error 5"}},
        {"pasted outline without its list", paths::pasteStream(), [this] { paste(); },
         Client::Transform2OutlineFromPasteSse, {QJsonObject{{"type", "generate_outlines_result_sections"}}, outlineEnd},
         {}},
    };
    // The whole stream comes as one piece.
    service->setPieces(1 << 20);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log->lines.clear();
        emu.clearRequests();
        service->setEvents(c.path, c.events);
        c.start();
        ASSERT_TRUE(emu.waitForRequests(c.path, 1));
        ASSERT_TRUE(waitLine(finished(c.type, -1))) << log->lines.join('|').toStdString();
        // The failure may come before the rest of the piece has been handled, so lines that should
        // not exist get time to show up.
        ASSERT_TRUE(kyextest::waitUntilIdle());
        QStringList expected = c.said;
        expected << finished(c.type, -1);
        // Compares all lines and not just content(): a "finished <type> 0" for the failed piece
        // would be an error here too.
        EXPECT_EQ(log->lines.join('|').toStdString(), expected.join('|').toStdString());
        // Only the fonts before the failed one are kept.
        if (c.events.first().value("type") == "generate_pptx_theme_font")
            EXPECT_EQ(client->themeFonts().size(), 1);
    }
}

TEST_F(GenerationClientTest, TheSlideStreamHandsOutTheResourceFoldersThatMayBeSigned)
{
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/figmaResourceSigningKey"), QStringLiteral("stream-key"));
    // With the key set but no folder handed out yet, the signature is empty: the key alone is not
    // enough.
    EXPECT_TRUE(KFigma2PPTHandle::signHandedOutResource("https://cdn.stream.test/slide_res/run1", "a.png").isEmpty());
    const QJsonObject result{{"file_url", "https://cdn.stream.test/slide_res/run1/1.pptx"},
                             {"slide_index", 1},
                             {"slide_type", "text"},
                             {"task_id", "t"},
                             {"thumb_url", "https://cdn.stream.test/slide_res/run1/1.png"}};
    // The folder of file_url and thumb_url, .../slide_res/run1, is what this event hands out. The
    // test passes it on to nobody; the client does that while it reads the stream.
    service->setEvents(paths::slideStream(), {QJsonObject{{"type", "generate_pptx_result"}, {"pptx_data", result}},
                                              QJsonObject{{"type", "generate_pptx_finish"}}});
    log->lines.clear();
    client->doGeneratePptFromOutlines({{"root_node", QJsonObject()}});
    ASSERT_TRUE(waitLine(QStringLiteral("slide 1 text 1")));
    EXPECT_FALSE(KFigma2PPTHandle::signHandedOutResource("https://cdn.stream.test/slide_res/run1", "a.png").isEmpty());
    // The match covers the host and the whole folder: run2 on the same host is refused, and so is
    // run1 on another one.
    EXPECT_TRUE(KFigma2PPTHandle::signHandedOutResource("https://cdn.stream.test/slide_res/run2", "a.png").isEmpty());
    EXPECT_TRUE(KFigma2PPTHandle::signHandedOutResource("https://other.test/slide_res/run1", "a.png").isEmpty());
    // The settings outlive this test's client, so the key is taken out again.
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/figmaResourceSigningKey"));
}

TEST_F(GenerationClientTest, PastedTextSectionsNumberTheirPages)
{
    // The position gives both level and page. The number of its parts is the level: "7" is 1,
    // "1-1" is 2, "1-1-1" is 3. A page takes its index from the section it lies under, starting at
    // 2: the first section, "1-1", gives 2, and "1-2" gives 3. "1-3-1" has no section in the list
    // and "7" names none, so both get 0.
    const auto entry = [](const char *position, const char *content) {
        return QJsonObject{{"position", position}, {"content", content}};
    };
    const QJsonObject sections{{"type", "generate_outlines_result_sections"}, {"topic", "T"},
                               {"outline_language", "english"},
                               {"outline_list", QJsonArray{entry("1-1", "S1"), entry("1-2", "S2")}}};
    const QJsonObject pages{{"type", "generate_outlines_result_pages"},
                            {"outline_list", QJsonArray{entry("1-1-1", "P1"), entry("1-2-1", "P2"), entry("1-3-1", "P3"),
                                                        entry("7", "P4")}}};
    service->setEvents(paths::pasteStream(), {sections, pages, {{"type", "generate_outlines_finish"}}});
    paste();
    ASSERT_TRUE(waitLine(QStringLiteral("result 0")));
    EXPECT_EQ(log->content(),
              (QStringList{"language english", "paste {\"code\":0,\"finish\":false,\"topic\":\"T\"}",
                           "paste {\"code\":0,\"finish\":false,\"outline\":[{\"content\":\"S1\",\"level\":2},"
                           "{\"content\":\"S2\",\"level\":2}]}",
                           "paste {\"code\":0,\"finish\":false,\"outline\":[{\"content\":\"P1\",\"level\":3,\"pageIndex\":2},"
                           "{\"content\":\"P2\",\"level\":3,\"pageIndex\":3},{\"content\":\"P3\",\"level\":3,\"pageIndex\":0},"
                           "{\"content\":\"P4\",\"level\":1,\"pageIndex\":0}]}",
                           "paste {\"code\":0,\"finish\":true,\"outline\":\"\"}", "result 0"}));

    // The language comes before the error of its own event.
    log->lines.clear();
    QJsonObject failed = sections;
    // The event is complete apart from its code. The language is still told, but neither topic nor
    // sections are; then come the error, the job's result with the same code and the failed
    // finish, in that order.
    failed.insert("code", 41);
    service->setEvents(paths::pasteStream(), {failed});
    paste();
    ASSERT_TRUE(waitLine(finished(Client::Transform2OutlineFromPasteSse, -1)));
    EXPECT_EQ(log->content(), (QStringList{"language english", "error 41", "result 41", "finished 9 -1"}));
}

TEST_F(GenerationClientTest, UploadsGoInChunksOfTheServiceSize)
{
    // Small chunks make the edges cheap to test: 2500 bytes give 1000, 1000 and 500, and 2001
    // leave a last part of a single byte. Exactly 1000 bytes give one part with no empty one after
    // it. An empty file still sends one part, whose data is null.
    storage->setChunkSize(1000);
    const QByteArray data(2500, 'd');
    const struct
    {
        const char *name;
        QByteArray content;
        bool inMemory;
        QList<int> partSizes;
    } cases[] = {
        {"empty.docx", QByteArray(), false, {0}},
        {"one.docx", QByteArray(1000, 'x'), false, {1000}},
        {"data", data, true, {1000, 1000, 500}},
        {"big.docx", QByteArray(2001, 'y'), false, {1000, 1000, 1}},
    };
    for (const auto &c : cases) {
        emu.clearRequests();
        log->lines.clear();
        // The source argument means two things: the bytes themselves when the last argument of
        // startUpload is true, else the path of a file.
        const QByteArray source = c.inMemory ? c.content : writeFile(QString::fromLatin1(c.name), c.content).toUtf8();
        client->startUpload(QStringLiteral("ks3"), QStringLiteral("ai"), source, c.inMemory);
        ASSERT_TRUE(waitLine(finished(Client::FinishUpload, 0))) << c.name << log->lines.join('|').toStdString();
        QList<int> sizes;
        QList<int> numbers;
        for (const EmulatorRequest &r : emu.requests(QStringLiteral("/office/v5/ai/ext/file/uploads/parts"))) {
            const QJsonObject body = r.json();
            // A null "data" reads as an empty string and so counts as 0 bytes, the size the empty
            // file's case expects.
            sizes << QByteArray::fromBase64(body.value("data").toString().toLatin1()).size();
            numbers << body.value("chunk_number").toInt();
            if (c.content.isEmpty())
                EXPECT_TRUE(body.value("data").isNull());
        }
        EXPECT_EQ(sizes, c.partSizes) << c.name;
        QList<int> expectedNumbers;
        // Parts are numbered from 1 and must arrive in order, without gaps or repeats.
        for (int i = 1; i <= c.partSizes.size(); ++i)
            expectedNumbers << i;
        EXPECT_EQ(numbers, expectedNumbers) << c.name;
        const QJsonObject start = emu.requests(QStringLiteral("/office/v5/ai/ext/file/uploads")).value(0).json();
        // Content from memory is announced without a checksum and with the suffix "json"; a file
        // brings its MD5 and its own suffix.
        EXPECT_EQ(start.value("md5").toString(), c.inMemory ? QString() : QString::fromLatin1(
                                                                              QCryptographicHash::hash(c.content, QCryptographicHash::Md5).toHex()));
        EXPECT_EQ(start.value("ext").toString(), c.inMemory ? QStringLiteral("json") : QStringLiteral("docx"));
        EXPECT_EQ(client->fileId(), storage->storedFiles().lastKey());
    }
    // A file the service holds already is not sent again.
    emu.clearRequests();
    log->lines.clear();
    // The same bytes as one.docx under another name, so the file is recognized by its content. The
    // finish is then told before the start's own line, and no part goes out.
    client->startUpload(QString(), QString(), writeFile(QStringLiteral("again.docx"), QByteArray(1000, 'x')).toUtf8(), false);
    ASSERT_TRUE(waitLine(finished(Client::StartUpload, 0)));
    EXPECT_EQ(log->lines, (QStringList{finished(Client::FinishUpload, 0), finished(Client::StartUpload, 0)}));
    EXPECT_EQ(emu.requests(QStringLiteral("/office/v5/ai/ext/file/uploads/parts")).size(), 0);
}

// Attack: the user's file passes the check and its upload starts; right
// after, the file is swapped for a link to another file (or another file is
// moved over it). The checksum, the size and every part are still the
// chosen file's (or the upload fails): not one byte of the other file
// reaches the service.
TEST_F(GenerationClientTest, AFileSwappedAfterTheUploadStartsIsSentAsItWasOpened)
{
    storage->setChunkSize(1000);
    // Longer than the chosen file and marked at its front, so both a swapped beginning and a wrong
    // size would show.
    const QByteArray secret = QByteArray("SECRET") + QByteArray(4000, 's');
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "a file moved over it");
        // Each round its own bytes: the service keeps what it was sent once.
        const QByteArray chosen(2500, link ? 'c' : 'C');
        emu.clearRequests();
        log->lines.clear();
        const QString path = writeFile(QStringLiteral("chosen.docx"), chosen);
        const QString other = writeFile(QStringLiteral("secret.docx"), secret);
        client->startUpload(QStringLiteral("ks3"), QStringLiteral("ai"), path.toUtf8(), false);
        // Runs before the event loop turns again, so the swap comes right after startUpload has
        // returned and before the service's answer can be handled.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(link ? QFile::link(other, path) : QFile::rename(other, path));
        ASSERT_TRUE(kyextest::waitFor([&] { return log->contains(finished(Client::FinishUpload, 0)) || !log->failures().isEmpty(); }))
            << log->lines.join('|').toStdString();
        ASSERT_TRUE(kyextest::waitUntilIdle());
        QByteArray sent;
        for (const EmulatorRequest &r : emu.requests(QStringLiteral("/office/v5/ai/ext/file/uploads/parts")))
            sent += QByteArray::fromBase64(r.json().value("data").toString().toLatin1());
        // A comparison with the front part of the chosen bytes holds for a full upload and for one
        // that failed half way. If more bytes were sent than the file has, left() returns the
        // whole file and the comparison fails.
        EXPECT_EQ(sent, chosen.left(sent.size()));
        EXPECT_FALSE(sent.contains("SECRET"));
        const QList<EmulatorRequest> starts = emu.requests(QStringLiteral("/office/v5/ai/ext/file/uploads"));
        if (!starts.isEmpty()) {
            const QJsonObject start = starts.value(0).json();
            EXPECT_EQ(start.value("md5").toString(),
                      QString::fromLatin1(QCryptographicHash::hash(chosen, QCryptographicHash::Md5).toHex()));
            EXPECT_EQ(qint64(start.value("size").toDouble()), chosen.size());
        }
        // The chosen file lost its name: where its status-change time shows
        // it, the upload fails; else the chosen file is sent whole.
        if (log->failures().isEmpty()) {
            EXPECT_EQ(sent, chosen);
            EXPECT_EQ(storage->files()->content(storage->storedFiles().value(client->fileId())), chosen);
        } else {
            EXPECT_FALSE(log->contains(finished(Client::FinishUpload, 0)));
            EXPECT_TRUE(emu.requests(QStringLiteral("/office/v5/ai/ext/file/uploads/complete")).isEmpty());
        }
        // Removes the link itself and not the file it points to, which the next line takes away.
        // After a move the second name no longer exists and that call does nothing.
        QFile::remove(path);
        QFile::remove(other);
    }
}

// Attack: the document changes in place after its first part was sent
// (while the service takes it): cut to a third, grown by half, or
// rewritten at the same size. Its size and checksum were declared at the
// start: the upload fails on its error path and is never completed.
TEST_F(GenerationClientTest, ADocumentChangedAfterTheFirstPartFailsTheUpload)
{
    storage->setChunkSize(1000);
    for (const kyextest::FileChange change : {kyextest::FileChange::CutToAThird, kyextest::FileChange::GrownByHalf,
                                              kyextest::FileChange::RewrittenInPlace}) {
        SCOPED_TRACE(kyextest::fileChangeName(change));
        emu.clearRequests();
        log->lines.clear();
        QByteArray original(2500, Qt::Uninitialized);
        // Lower-case letters in a pattern that shifts with the kind of change, so each round
        // uploads new content; bytes the service already holds would skip the parts this test
        // needs.
        for (int i = 0; i < original.size(); ++i)
            original[i] = char('a' + (i * 7 + int(change)) % 26);
        const QString path = writeFile(QStringLiteral("changing.docx"), original);
        std::shared_ptr<kyextest::EmulatorObjectStorage> parts = storage;
        // Takes over the route of the parts. The file changes before the first part is answered,
        // while the client has sent that part and not yet the next. The part itself is then stored
        // as usual, so the failure can only come from the changed file.
        emu.on(QStringLiteral("POST"), QStringLiteral("/office/v5/ai/ext/file/uploads/parts"),
               [parts, path, change](const EmulatorRequest &r) {
                   if (r.json().value("chunk_number").toInt() == 1)
                       kyextest::changeFile(path, change);
                   int status = 200;
                   const QByteArray body = parts->part(r, &status);
                   return EmulatorReply::raw(body, "application/json", status);
               });
        // Files of earlier uploads may be stored already, so the count is compared with this one
        // and not with 0.
        const int storedBefore = storage->storedFiles().size();
        client->startUpload(QStringLiteral("ks3"), QStringLiteral("ai"), path.toUtf8(), false);
        ASSERT_TRUE(kyextest::waitFor([&] { return !log->failures().isEmpty() || log->contains(finished(Client::FinishUpload, 0)); }))
            << log->lines.join('|').toStdString();
        ASSERT_TRUE(kyextest::waitUntilIdle());
        EXPECT_FALSE(log->contains(finished(Client::FinishUpload, 0))) << log->lines.join('|').toStdString();
        // One failure and no more: the upload must not go on to later parts after it has noticed
        // the change.
        EXPECT_EQ(log->failures().size(), 1) << log->lines.join('|').toStdString();
        EXPECT_TRUE(emu.requests(QStringLiteral("/office/v5/ai/ext/file/uploads/complete")).isEmpty());
        const QList<EmulatorRequest> sent = emu.requests(QStringLiteral("/office/v5/ai/ext/file/uploads/parts"));
        ASSERT_FALSE(sent.isEmpty());
        // The first part was read before the change, so it holds the original bytes; this shows
        // that the change came between the parts and not before the upload.
        EXPECT_EQ(QByteArray::fromBase64(sent.first().json().value("data").toString().toLatin1()), original.left(1000));
        EXPECT_EQ(storage->storedFiles().size(), storedBefore);
        QFile::remove(path);
    }
}

TEST_F(GenerationClientTest, UploadFailuresAreReported)
{
    const QString prefix = QStringLiteral("/office/v5/ai/ext/file/uploads");
    const struct
    {
        // The suffix of the route whose answer is spoiled; the others answer properly, so the
        // upload gets exactly that far. A start without a chunk size, or with size 0, cannot be
        // cut into parts. A part or a completion answered without its data fails at that step, and
        // the finish names it.
        const char *route;
        QJsonObject reply;
        QString said;
    } cases[] = {
        {"", {{"data", QJsonObject{{"upload_id", "u"}}}}, finished(Client::StartUpload, -1)},
        {"", {{"data", QJsonObject{{"upload_id", "u"}, {"chunk_size", 0}}}}, finished(Client::StartUpload, -1)},
        {"/parts", {{"data", QJsonObject()}}, finished(Client::UploadPart, -1)},
        {"/complete", {{"data", QJsonObject()}}, finished(Client::FinishUpload, -1)},
    };
    for (const auto &c : cases) {
        log->lines.clear();
        emu.clearRoutes();
        // The full set goes in first and the spoiled route after it, so that it replaces the
        // proper one.
        storage = kyextest::addObjectStorageRoutes(emu);
        emu.onJson(QStringLiteral("POST"), prefix + QLatin1String(c.route), c.reply);
        client->startUpload(QString(), QString(), QByteArray("some bytes"), true);
        ASSERT_TRUE(waitLine(c.said)) << c.route << log->lines.join('|').toStdString();
        // The steps after the failing one must not add failures of their own.
        EXPECT_EQ(log->failures().size(), 1);
    }
    // A file that cannot be read is reported before anything is sent.
    emu.clearRequests();
    log->lines.clear();
    client->startUpload(QString(), QString(), QByteArray("/no/such/file.docx"), false);
    ASSERT_TRUE(waitLine(finished(Client::StartUpload, -1)));
    EXPECT_EQ(emu.requestCount(), 0);
}

TEST_F(GenerationClientTest, AStopDuringAChunkReadCancelsTheUploadOnce)
{
    // The file is three chunks long, so at the time of the stop there is still a part to send.
    storage->setChunkSize(1 << 20);
    const QString path = writeFile(QStringLiteral("large.docx"), QByteArray(3 << 20, 'z'));
    // The finish of StartUpload is the first moment at which the service has an upload to cancel.
    // The handler runs inside the signal, before the client goes on, and its second stop must not
    // send another cancel.
    QObject::connect(client.get(), &Client::sigRequestFinished, client.get(), [this](Client::DoRequestType type, int) {
        if (type == Client::StartUpload) {
            client->stopAllRequest(); // the first chunk is being read now
            client->stopAllRequest();
        }
    });
    client->startUpload(QString(), QString(), path.toUtf8(), false);
    ASSERT_TRUE(emu.waitForRequests(QStringLiteral("/office/v5/ai/ext/file/uploads/cancel"), 1));
    // A chunk that is still being read could be sent late; only after the quiet do the counts of 1
    // cancel and 0 parts mean anything.
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(emu.requests(QStringLiteral("/office/v5/ai/ext/file/uploads/cancel")).size(), 1);
    EXPECT_EQ(emu.requests(QStringLiteral("/office/v5/ai/ext/file/uploads/parts")).size(), 0);
    EXPECT_EQ(storage->cancelledUploads().size(), 1);
}

TEST_F(GenerationClientTest, EncipheredUploadsReachTheService)
{
    // Both settings are made before the upload starts: the host has to support the enciphered form
    // and the mode has to ask for it.
    vrx::hostconfig::setSupported(QStringLiteral("V7EncryptRequest"), true);
    kdomainmgr::control::setEncryptMode(1);
    storage->setChunkSize(1000);
    client->startUpload(QString(), QString(), QByteArray(1500, 'v'), true);
    ASSERT_TRUE(waitLine(finished(Client::FinishUpload, 0))) << log->lines.join('|').toStdString();
    // Enciphered requests arrive at "/", whatever their own path is, so they are counted there.
    // 1500 bytes in chunks of 1000 make two parts, with start and complete four requests.
    EXPECT_EQ(emu.requests(QStringLiteral("/")).size(), 4) << "start, two parts, complete";
    EXPECT_EQ(storage->files()->size(storage->storedFiles().value(client->fileId())), 1500);
}

TEST_F(GenerationClientTest, ARefusedRequestCipherFailsTheUploadAndSendsNothingPlain)
{
    vrx::hostconfig::setSupported(QStringLiteral("V7EncryptRequest"), true);
    kdomainmgr::control::setEncryptMode(1);
    storage->setChunkSize(1000);
    struct Case
    {
        Client::DoRequestType refused; // the step whose request the cipher refuses
        int enciphered;                // requests that reached the service before it
    };
    // Start, two parts and complete for 1500 bytes in chunks of 1000.
    const Case cases[] = {{Client::StartUpload, 0}, {Client::UploadPart, 1}, {Client::FinishUpload, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.refused));
        // The log is taken down before the client it listens to, as in TearDown. Each case gets a
        // new client, so nothing of the upload that failed before is carried over.
        log.reset();
        client = std::make_unique<Client>();
        log = std::make_unique<ClientLog>(*client);
        emu.clearRequests();
        auto &recorder = kdomainmgr::control::recorder();
        // For the start there is no earlier answer that could switch the refusal on, so it has to
        // hold from the beginning.
        recorder.setFailing(QStringLiteral("encryptHttpData"), c.enciphered == 0);
        // The cipher starts refusing once the service has answered the last
        // request that is to go through, before the client builds the next.
        auto seen = std::make_shared<QAtomicInt>(0);
        emu.setReplyFilter([&recorder, seen, c](const EmulatorRequest &, const EmulatorReply &reply) {
            // fetchAndAddOrdered returns the count before adding, so the sum is the number of this
            // answer. For UploadPart the first answer, to the start, switches the refusal on and
            // the first part fails. For FinishUpload it is the third, after the second part. With
            // 0 the sum never matches.
            if (seen->fetchAndAddOrdered(1) + 1 == c.enciphered)
                recorder.setFailing(QStringLiteral("encryptHttpData"), true);
            return reply;
        });
        client->startUpload(QString(), QString(), QByteArray(1500, 'v'), true);
        ASSERT_TRUE(waitLine(finished(c.refused, -1))) << log->lines.join('|').toStdString();
        EXPECT_EQ(emu.requestCount(), c.enciphered) << "nothing goes out unenciphered";
        // The same number as the total above, so each request that got through was an enciphered
        // one.
        EXPECT_EQ(emu.requests(QStringLiteral("/")).size(), c.enciphered);
        EXPECT_EQ(log->failures(), QList<int>{-1});
        EXPECT_FALSE(log->contains(finished(Client::FinishUpload, 0)));
        // Filter and refusal are taken back at the end of the round, because the emulator and the
        // recorder go on into the next one.
        emu.setReplyFilter({});
        recorder.setFailing(QStringLiteral("encryptHttpData"), false);
    }
}

namespace {
class GenerationClientTlsTest : public GenerationClientTest
{
protected:
    GenerationClientTlsTest() : GenerationClientTest(kyextest::ServiceEmulator::Https) {}
};
} // namespace

// The client does not accept the emulator's certificate, so the connection ends before a request
// is sent and the service sees none. Both jobs report 401, the code a timeout and an empty 502
// also give, and each reports it once with no other line.
TEST_F(GenerationClientTlsTest, AnUntrustedServerFailsTheRequest)
{
    client->doGeneratePptFromOutlines({});
    ASSERT_TRUE(waitLine(finished(Client::GeneratePptFromOutlines, 401)));
    paste();
    ASSERT_TRUE(waitLine(finished(Client::Transform2OutlineFromPasteSse, 401)));
    EXPECT_EQ(log->lines, (QStringList{finished(Client::GeneratePptFromOutlines, 401),
                                       finished(Client::Transform2OutlineFromPasteSse, 401)}));
    EXPECT_EQ(emu.requestCount(), 0);
}
