#pragma once
// The host's assistant entry plug-in, registered as the plug-in instance
// object "deruduvoriruzovo". Its methods are invoked by name: the brand and AI
// maps, the AI settings widget, and the user certification with its protocol
// page, which answer the caller later by invoking the slot it named.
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
    // Opens the assistant at the entry the request names (recorded only).
    Q_INVOKABLE void triggerNavimo(const QVariantMap &request, const QString &visibleKey, QWidget *window);
    Q_INVOKABLE void showProtocolWidget(const QString &id, QWidget *parent, const QString &source, QObject *receiver,
                                        const QString &slot);
};
