/*
 * Extends the generation fixture with an HTTPS emulator shared by the tests of the process and
 * with completion answers a test can script. SetUp runs the base setup, resets the shared
 * emulator, points the service addresses at it and opens a deck of one slide. A request for a
 * completion is offered to the scripted answer first and falls back to the default reply. The
 * remaining helpers filter the recorded requests, the beautify calls and the panel's replies.
 */
#include "oneclicktestkit.h"

#include "knavimosdk/knavimosdkcontrol.h"
#include "kyextestutil.h"
#include "mralite/kdomainmgrcontrol.h"
#include "vrx/ksettings.h"

#include <QJsonDocument>

namespace gentest {

// The emulator is created on first use and lives until the process ends, so routes and recorded
// requests carry over from one test to the next until SetUp clears them.
kyextest::ServiceEmulator &OneClickFixture::service()
{
    static kyextest::ServiceEmulator emulator(kyextest::ServiceEmulator::Https);
    // The comma expression makes the call and yields true; as the initializer of a static it runs
    // once, however many tests call service().
    static const bool trusted = (emulator.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emulator;
}

QList<kyextest::EmulatorRequest> OneClickFixture::completionRequests() const
{
    // Hides the base version, which reads emu; the completions of these tests go to the shared
    // emulator instead.
    return svc->requests(QStringLiteral("/sdk/send_completion_msg"));
}

void OneClickFixture::SetUp()
{
    GenerationFixture::SetUp();
    kyextest::setModelLatency(0);
    svc = &service();
    ASSERT_TRUE(svc->isListening());
    svc->clearRoutes();
    kyextest::installDefaultScenario(*svc);
    // The handler captures copies of these two pointers and not the fixture, because the route
    // stays in the static emulator after this fixture is destroyed.
    auto lock = m_lock;
    auto answer = m_answer;
    svc->on(QStringLiteral("POST"), QStringLiteral("/sdk/send_completion_msg"),
            [lock, answer](const kyextest::EmulatorRequest &request) {
                kyextest::EmulatorReply reply;
                {
                    // The lock is held while the scripted answer runs, so an answer must not call
                    // script() itself: std::mutex is not recursive and would block.
                    std::lock_guard<std::mutex> guard(*lock);
                    // An answer that returns false declines the request. What it wrote to reply is
                    // then dropped and the default completion is sent.
                    if (*answer && (*answer)(request, &reply))
                        return reply;
                }
                return kyextest::sdkCompletionReply(request);
            });
    svc->clearRequests();
    // Replaces the address the base SetUp stored for its own emulator, so this has to come after
    // that call and before the deck's session opens.
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), svc->baseUrl().toString());
    kdomainmgr::control::setDomainUrl(QStringLiteral("morvexzep"), svc->baseUrl().toString());
    kyexbeautify::control::reset();
    openDeck(QJsonArray{slideJson("Existing slide", "Kept body")});
}

void OneClickFixture::TearDown()
{
    // Resets the latency a test may have raised, so that it does not slow down later tests.
    kyextest::setModelLatency(0);
    GenerationFixture::TearDown();
}

void OneClickFixture::ask(const QString &code, const QString &question)
{
    send({{"function_code", code}, {"msg_content", question}, {"bubble_id", "B1"}});
}

void OneClickFixture::script(Answer answer)
{
    // The answer can be swapped while requests are being served. An empty one switches scripting
    // off again.
    std::lock_guard<std::mutex> guard(*m_lock);
    *m_answer = std::move(answer);
}

QList<kyextest::EmulatorRequest> OneClickFixture::requestsOf(const QString &functionCode) const
{
    QList<kyextest::EmulatorRequest> out;
    for (const auto &r : completionRequests()) {
        if (functionCodeOf(r) == functionCode)
            out.append(r);
    }
    return out;
}

QList<kyextest::EmulatorRequest> OneClickFixture::slideRequests() const
{
    QList<kyextest::EmulatorRequest> out;
    for (const auto &r : completionRequests()) {
        // Slide requests are recognised by their biz_symbol, not by the function code that
        // requestsOf compares.
        if (r.json().value("data").toObject().value("biz_body").toObject().value("biz_symbol").toString()
            == QLatin1String("ppt_generate_slide_1.0"))
            out.append(r);
    }
    return out;
}

int OneClickFixture::slides() const
{
    return KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().size();
}

QString OneClickFixture::slideTitle(int index) const
{
    const QJsonArray slides = KYexHostControl::presentationJson(presentation.get()).value("slides").toArray();
    for (const QJsonValue &shape : slides.at(index - 1).toObject().value("shapes").toArray()) {
        // The title is the first shape with placeholder 1. Its text is fetched by id through
        // shapeText, which also handles text stored as paragraphs.
        if (shape.toObject().value("placeholder").toInt() == 1)
            return shapeText(index, uint32_t(shape.toObject().value("id").toInt()));
    }
    return QString();
}

QVector<kyexbeautify::control::Call> OneClickFixture::beautifyCalls(const QString &name) const
{
    QVector<kyexbeautify::control::Call> out;
    for (const auto &call : kyexbeautify::control::calls()) {
        if (call.name == name)
            out.append(call);
    }
    return out;
}

bool OneClickFixture::waitForEnd()
{
    // No current intention is also the state before one starts, so a test has to know that its
    // request was taken up before it relies on this wait.
    return kyextest::waitFor([&] { return current() == nullptr; }, 15000);
}

int OneClickFixture::findArticle(const QString &words) const
{
    for (int i = 0; i < panel.replies.size(); ++i) {
        // For an article bubble_data is a map with a title, which Panel::text would turn into an
        // empty string, so Panel::find cannot find it.
        if (bubbleOf(i).value("bubble_data").toMap().value("title").toString().contains(words))
            return i;
    }
    return -1;
}

kyextest::EmulatorReply OneClickFixture::answerPart(const QString &content, const QString &functionCode)
{
    const QJsonObject data{{"msg_seq", "1"},
                           {"biz_body", QJsonObject{{"function_code", functionCode}}},
                           {"msg_body", QJsonObject{{"message", QJsonObject{{"content", content}}}}}};
    // msg_finished is set, so this one part is a complete answer and no further part has to
    // follow.
    return kyextest::EmulatorReply::raw(
        QJsonDocument(QJsonObject{{"data", data}, {"msg_finished", true}}).toJson(QJsonDocument::Compact),
        "application/json");
}

kyextest::EmulatorReply OneClickFixture::failurePart(int code)
{
    // Marked as both failed and finished: the error code arrives in a final part, with no data
    // object beside it.
    return kyextest::EmulatorReply::raw(QJsonDocument(QJsonObject{{"error_code", code},
                                                                  {"error_message", "scripted failure"},
                                                                  {"msg_failed", true},
                                                                  {"msg_finished", true}})
                                            .toJson(QJsonDocument::Compact),
                                        "application/json");
}

} // namespace gentest
