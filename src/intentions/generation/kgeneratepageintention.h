#pragma once
// The single page of the assistant panel ("ppt_generate_page"): one model
// request gives the page as text, which becomes a title-and-body slide after
// the current slide; the beautify service then offers designs for it that
// the user changes, switches, applies or discards while the new slide stays
// the current one.
#include "intentions/templates/design/kfenrointention.h"

#include <QString>
#include <QStringList>

class KGeneratePageIntention : public KFenroIntention
{
    Q_OBJECT
public:
    KGeneratePageIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);

    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    void onActionEvent(const QVariantMap &event) override;
    void onSwitchAction(const QVariantMap &event, const KNavimoCallback &callback) override;
    void setFailRetry(const QVariantMap &event) override;
    QString completionText() override;
    AiBeatifyIntentionCode beautifyIntentionCode() const override;

    // More proposals for the event's "changeImages"; false otherwise or
    // without the beautify service.
    bool changeImagesAction(QObject *receiver, const QString &method, const QVariantMap &event);

    int newPageIndex() const { return m_newPageIndex; }
    QString pageTitle() const { return m_pageTitle; }
    QStringList pageItems() const { return m_pageItems; }

public Q_SLOTS:
    void onHandleResponseResult(QString taskId, knavimo::KNavimoIpcResult result);

protected:
    void onProposalCallback(const QVariantMap &params) override;
    KFenroProposal readProposal(const QVariantMap &params) override;
    void fillCustomButtons(KDecisionPanel &panel, const QVariantMap &params) override;

private:
    // False (the error is shown and the intercept reported) without a
    // current slide.
    bool checkCurrentSlide(KNavimoReplyMsg &reply, int index);
    void sendPageRequest(const QVariantMap &message);
    // The new slide is no longer the current one: the failure, then the end.
    void failSwitching(const QVariantMap &event);
    bool newPageIsCurrent() const;

    int m_newPageIndex = 0;
    QString m_pageTitle;
    QStringList m_pageItems;
};
