#pragma once
// The twin text intentions of the assistant panel. KRewriteTextIntention
// ("ppt_intention_change_page_nl_onetitle") rewrites the text of the
// selected text box as the user asks; KExtendTextIntention
// ("ppt_intention_generate_text_nl_title") expands the selected text or,
// with nothing selected, writes body text for the current slide from its
// title. Each reads its target, sends one model request, checks on the
// answer that the target still holds the text that was sent, writes the
// answer inside its edit transaction and asks the user to apply or discard.
#include "core/intentions/iintention.h"
#include "support/selection/kyextexttarget.h"

#include <QString>

struct IKPresentation;

// What the two text intentions share: the request, the check of the
// answer against the text that was sent, the edit transaction, the retry
// and the stop. Each intention says how it reads its target, where the
// answer goes and which words its bubbles show.
class KTextIntention : public IIntention
{
    Q_OBJECT
public:
    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    void requestDestroy(const QVariantMap &stopEvent) override;
    void onDecisionEvent(const QVariantMap &event) override;
    void onActionEvent(const QVariantMap &event) override;
    void setFailRetry(const QVariantMap &event) override;

    const TextTarget &target() const { return m_target; }
    QString requestText() const { return m_requestText; }

public Q_SLOTS:
    void onHandleResponseResult(QString taskId, knavimo::KNavimoIpcResult result);

protected:
    // The texts and bubble queuing one intention shows.
    struct Words
    {
        QString progress; // while the model writes
        QString changed;  // the target no longer holds the text that was sent
        QString finished; // the answer is written, waiting for the user's decision
        QString applied;  // the user kept the answer
        QString stopped;  // the user stopped the intention
        bool changedQueued = false;
        bool finishedQueued = false;
    };

    KTextIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent, const char *className,
                   const char *requestCode);

    virtual bool readTextTarget(QString &error) = 0;
    virtual Words words() const = 0;
    // Writes m_target, which holds the answer, into the presentation.
    virtual void writeAnswer();

    IKPresentation *presentation() const;

    TextTarget m_target;

private:
    void resendRequest(const QVariantMap &event);

    const char *m_className;
    const char *m_requestCode;
    knavimo::KNavimoIpcResult m_request{9, QVariantMap()};
    QString m_requestText;
};

class KRewriteTextIntention : public KTextIntention
{
    Q_OBJECT
public:
    KRewriteTextIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);

    QString completionText() override;
    const char *defaultFunctionCode() override;

protected:
    bool readTextTarget(QString &error) override;
    Words words() const override;
};

class KExtendTextIntention : public KTextIntention
{
    Q_OBJECT
public:
    KExtendTextIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);

    QString completionText() override;
    const char *defaultFunctionCode() override;

    bool fromTitle() const { return m_fromTitle; }

    // Writes the target's text below the title of its slide: into the first
    // body or object placeholder, else into a new text box where the body
    // goes.
    static void writeTitleBody(IKPresentation *presentation, const TextTarget &target);

protected:
    bool readTextTarget(QString &error) override;
    Words words() const override;
    void writeAnswer() override;

private:
    bool m_fromTitle = false;
};
