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
#include "support/kyextexttarget.h"

#include <QString>

struct IKPresentation;

class KRewriteTextIntention : public IIntention
{
    Q_OBJECT
public:
    KRewriteTextIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);

    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    void requestDestroy(const QVariantMap &stopEvent) override;
    void onDecisionEvent(const QVariantMap &event) override;
    void onActionEvent(const QVariantMap &event) override;
    void setFailRetry(const QVariantMap &event) override;
    QString completionText() override;
    const char *defaultFunctionCode() override;

    const TextTarget &target() const { return m_target; }
    QString requestText() const { return m_requestText; }

public Q_SLOTS:
    void onHandleResponseResult(QString taskId, knavimo::KNavimoIpcResult result);

private:
    bool readTextTarget(QString &error);
    void resendRequest(const QVariantMap &event);
    IKPresentation *presentation() const;

    TextTarget m_target;
    knavimo::KNavimoIpcResult m_request{9, QVariantMap()};
    QString m_requestText;
};

class KExtendTextIntention : public IIntention
{
    Q_OBJECT
public:
    KExtendTextIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);

    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    void requestDestroy(const QVariantMap &stopEvent) override;
    void onDecisionEvent(const QVariantMap &event) override;
    void onActionEvent(const QVariantMap &event) override;
    void setFailRetry(const QVariantMap &event) override;
    QString completionText() override;
    const char *defaultFunctionCode() override;

    const TextTarget &target() const { return m_target; }
    bool fromTitle() const { return m_fromTitle; }

    // Writes the target's text below the title of its slide: into the first
    // body or object placeholder, else into a new text box where the body
    // goes.
    static void writeTitleBody(IKPresentation *presentation, const TextTarget &target);

public Q_SLOTS:
    void onHandleResponseResult(QString taskId, knavimo::KNavimoIpcResult result);

private:
    bool readTextTarget(QString &error);
    void resendRequest(const QVariantMap &event);
    IKPresentation *presentation() const;

    bool m_fromTitle = false;
    TextTarget m_target;
    knavimo::KNavimoIpcResult m_request{9, QVariantMap()};
    QString m_requestText;
};
