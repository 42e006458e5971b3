#pragma once
// The font scheme change: one model request turns the user's words into a
// font style, which the host's beautify service applies ("changefont").
#include "intentions/templates/design/kfenrointention.h"

class KChangeFontIntention : public KFenroIntention
{
    Q_OBJECT
public:
    KChangeFontIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);

    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    void setFailRetry(const QVariantMap &event) override;
    QString completionText() override;
    const char *defaultFunctionCode() override;
    AiBeatifyIntentionCode beautifyIntentionCode() const override { return AiBeatifyFont; }

public Q_SLOTS:
    void onHandleResponseResult(QString requestId, knavimo::KNavimoIpcResult result);
    void onBeautifyCallback(const QVariantMap &params) override;

protected:
    KFenroProposal readProposal(const QVariantMap &params) override;
    QString actionName() override;

private:
    void sendRequest(const QVariantMap &panelMap);
};
