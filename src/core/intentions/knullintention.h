#pragma once
// The recognition fallback: asks the assistant session service which
// intention a free-text question means and hands the answer to the
// assistant, which creates the recognised intention. Made by the registry
// for an empty code, and in place of a feature that is not available, for
// which it only answers that the function is not supported.
#include "core/intentions/iintention.h"

#include <QJsonObject>
#include <QStringList>

class KNullIntention : public IIntention
{
    Q_OBJECT
public:
    KNullIntention(KYexNavimo *navimo, QObject *parent = nullptr);
    ~KNullIntention() override;

    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    // The assistant's stop and all bubble events are ignored.
    void requestDestroy(const QVariantMap &stopEvent) override;
    void dispatchEvent(const QString &eventName, const QVariantMap &event, const KNavimoCallback &callback) override;
    void onBubbleCreated(const QVariantMap &event) override;

    QJsonObject buildRecognitionRequest(const QVariantMap &message);
    int recognitionState() const { return m_recognitionState; }
    QString question() const { return m_question; }

    // The function codes the host turns off for the assistant (plug-in
    // "ktaskpanelnavimo", host "yex"), read once per process.
    static QStringList disabledFunctionCodes();

public Q_SLOTS:
    void onHandleResponseResult(QString taskId, knavimo::KNavimoIpcResult result);

private:
    void sendNotSupported(KNavimoReplyMsg &reply);

    QString m_question;
};
