#pragma once
// What the one-click and single-page tests share: the generation fixture on
// one https emulator (slides are only fetched over https) whose certificate
// the process trusts, the style template service under "morvexzep", and
// readers of the requests and bubbles of those intentions.
#include "generationtestkit.h"

#include "yexcore/kyexbeautifycontrol.h"

#include <functional>
#include <mutex>

namespace gentest {

class OneClickFixture : public GenerationFixture
{
public:
    // Answers of send_completion_msg by function code (or biz symbol), set
    // by a test; the default scenario answers the rest.
    using Answer = std::function<bool(const kyextest::EmulatorRequest &, kyextest::EmulatorReply *)>;

protected:
    // One https emulator for the whole run: a connection of the SDK
    // channel stays with the certificate it first trusted.
    static kyextest::ServiceEmulator &service();

    void SetUp() override;
    void TearDown() override;

    void ask(const QString &code, const QString &question);
    // The requests of the assistant's model, on the https emulator.
    QList<kyextest::EmulatorRequest> completionRequests() const;
    // Replaces the scripted answer (thread-safe: the emulator calls it).
    void script(Answer answer);
    QList<kyextest::EmulatorRequest> requestsOf(const QString &functionCode) const;
    QList<kyextest::EmulatorRequest> slideRequests() const;
    int slides() const;
    QString slideTitle(int index) const;
    QVector<kyexbeautify::control::Call> beautifyCalls(const QString &name) const;
    bool waitForEnd();
    // Index of the first reply whose article title holds the words; -1 when none.
    int findArticle(const QString &words) const;
    QVariantMap bubbleOf(int i) const { return panel.replies.value(i).value("reply_bubble").toMap(); }

    // A finished answer part with the content under msg_body.message.
    static kyextest::EmulatorReply answerPart(const QString &content, const QString &functionCode = QString());
    // A failed finished part with the error code.
    static kyextest::EmulatorReply failurePart(int code);

    kyextest::ServiceEmulator *svc = nullptr;

private:
    std::shared_ptr<std::mutex> m_lock = std::make_shared<std::mutex>();
    std::shared_ptr<Answer> m_answer = std::make_shared<Answer>();
};

} // namespace gentest
