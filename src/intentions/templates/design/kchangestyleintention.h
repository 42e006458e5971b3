#pragma once
// The colour scheme and theme changes: each sends two model requests that
// turn the user's words into a style and a colour description, starts the
// host's beautify action once both have answered with their texts, or with
// the one text when the other answer failed, and leaves the proposal to
// KFenroIntention. A failed answer ends the attempt (the error bubble and
// its retry) only when no answer with a text is left to come.
#include "intentions/templates/design/kfenrointention.h"

#include <QSet>

class KChangeStyleIntention : public KFenroIntention
{
    Q_OBJECT
public:
    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    void setFailRetry(const QVariantMap &event) override;
    QString completionText() override;
    const char *defaultFunctionCode() override;

    QString styleText() const { return m_styleText; }
    QString colorText() const { return m_colorText; }

public Q_SLOTS:
    void onHandleResponseResult(QString requestId, knavimo::KNavimoIpcResult result);
    void onBeautifyCallback(const QVariantMap &params) override;

protected:
    // What tells the two intentions apart.
    struct Values
    {
        const char *className;
        const char *intentionCode;
        const char *firstRequest;
        const char *secondRequest;
        const char *styleRequest;
        const char *colorRequest;
        QString noSlideText;
        QString waitWord;
        QString actionName;
        QString appliedText;
        QString proposalTitle;
    };
    KChangeStyleIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent);
    virtual Values values() const = 0;

    void onSwitchBeautifyCallback(const QVariantMap &params) override;
    KFenroProposal readProposal(const QVariantMap &params) override;
    QString actionName() override;

private:
    void sendRequests(const QVariantMap &panelMap);
    void startBeautify(const QVariantMap &replyMap);

    QString m_styleText;
    QString m_colorText;
    bool m_failed = false;
    // The attempt has started its action or ended with an error.
    bool m_attemptEnded = false;
    QSet<QString> m_attemptRequests;
    // Answers of the attempt so far (one per request).
    int m_answers = 0;
    QSet<QString> m_answeredRequests;
    QSet<QString> m_staleRequests;
};

class KChangeColorIntention : public KChangeStyleIntention
{
    Q_OBJECT
public:
    KChangeColorIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);
    AiBeatifyIntentionCode beautifyIntentionCode() const override { return AiBeatifyColor; }

protected:
    Values values() const override;
};

class KChangeThemeIntention : public KChangeStyleIntention
{
    Q_OBJECT
public:
    KChangeThemeIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);
    AiBeatifyIntentionCode beautifyIntentionCode() const override { return AiBeatifyTheme; }

public Q_SLOTS:
    // Page progress of the theme.
    void onApplyingCallback(const QVariantMap &params) override;

protected:
    Values values() const override;
};
