#pragma once
// The host's assistant entry plug-in, registered as the plug-in instance
// object "deruduvoriruzovo". Its methods are invoked by name: the brand and AI
// maps, the AI settings widget, and the user certification with its protocol
// page, which answer the caller later by invoking the slot it named; the AI
// access checks, which answer slot(bool allowed, QVariantMap result) of the
// receiver; the privacy agreement and the assistant panel's opening.
// The test and demo control API is in mralite/kassistantentryplugincontrol.h.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class QWidget;

class KAssistantEntryPlugin : public QObject
{
    Q_OBJECT
public:
    KAssistantEntryPlugin();
    ~KAssistantEntryPlugin() override;

    Q_INVOKABLE QVariantMap getAIBrandCfgMap();
    Q_INVOKABLE void getAiNavimoMap(QVariantMap &map);
    Q_INVOKABLE void showAISettingWidget(const QVariantMap &request);
    // Answers slot(QString id, bool ok, bool certified) of receiver.
    Q_INVOKABLE void queryUserCertification(const QString &id, QObject *receiver, const QString &slot);
    // Shows the protocol page; answers slot(bool agreed) of receiver when the user has decided.
    Q_INVOKABLE void showProtocolWidget(const QString &id, QWidget *parent, const QString &source, QObject *receiver,
                                        const QString &slot);
    // Whether the user may use the AI service now (signed in, agreed, not
    // barred); the answer goes to slot(bool, QVariantMap) of receiver.
    Q_INVOKABLE bool checkAIAccess(const QString &slot, QObject *receiver, const QVariantMap &params);
    // The same check for the selection's AI entry.
    Q_INVOKABLE void checkAIServerAccess(const QString &slot, QObject *receiver, const QVariantMap &params);
    Q_INVOKABLE void signPrivacyAgreement(const QStringList &keys, QObject *receiver, const QString &slot);
    // Revokes the agreements request["names"]; answers
    // slot(QVariantMap{"isSuccess", "msg" on failure}) of receiver later.
    Q_INVOKABLE void revokeUserAgreements(const QVariantMap &request, QObject *receiver, const QString &slot);
    Q_INVOKABLE void setHasEverRevokedAgreement(bool revoked);
    // Opens the assistant panel of the window on the entry's page.
    Q_INVOKABLE void triggerNavimo(QWidget *window, const QString &key, const QVariantMap &params);
};
