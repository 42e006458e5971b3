#pragma once
// The satisfaction survey manager: decides whether the web survey may be
// offered now (not removed, once a day, one attempt at a time), finds the
// survey of the caller's position in the remote configuration, waits its
// delay while the user keeps working undisturbed, fetches the survey form
// and hands everything to the host's survey plug-in "kwebnps". Every stop on
// the way is reported as "nps_showstate" with its reason.
#include "usage/survey/ksubmidwndhelper.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

class KNpsManager : public QObject
{
    Q_OBJECT
public:
    // The manager of the process, kept as the application's dynamic property
    // "__KNpsManager_Instance__"; null without an application object.
    static KNpsManager *instance(const QString &component);
    ~KNpsManager() override;

    // Starts a show attempt; false when it stops before the page's parent
    // view is registered.
    bool tryShowNps(const QVariantMap &params, QWidget *widget);

    QVariantMap parameterMap() const { return m_params; }
    QString surveyId() const { return m_surveyId; }
    int delay() const { return m_delay; }
    bool isDelaying() const { return m_timer.isActive(); }
    // The time-out of the form request (30 s unless set).
    int formTimeout() const { return m_formTimeoutMs; }
    void setFormTimeout(int ms) { m_formTimeoutMs = ms; }

    Q_INVOKABLE void hideNPS();

    // The survey form of a reply body: true with its "data" object when
    // "msg" is exactly "success".
    static bool readFormReply(const QByteArray &body, QVariantMap *config);

signals:
    void allowRunNps();
    void onOperableStateChangedToQuit();
    void onExitDueToWindowDeactivated();

public slots:
    void onAllowRunNps();
    void onFinished(QNetworkReply *reply);
    void cleanup();
    void stopTimeRun();
    void exitDueToWindowDeactivated();
    void endTimeDelay();
    void onRespondCloudServer(const QMap<QString, QString> &push);

private:
    KNpsManager(QObject *parent, const QString &component);
    void report(const QString &reason) const;
    void checkComponent();
    void matchPosition(qint64 dataId);
    void startDelay();
    // Ends the delay's connections and the user-action filter.
    void endDelayWatch();
    void requestForm();

    QVariantMap m_params;
    QString m_today;
    QTimer m_timer;
    int m_delay = 0;
    QString m_surveyId;
    QNetworkAccessManager *m_network = nullptr;
    int m_formTimeoutMs = 30000;
    // The running form request: a newer attempt's request replaces it, and
    // the reply of a replaced one is dropped.
    QPointer<QNetworkReply> m_formReply;
    KSubMidWndHelper m_helper;
    QPointer<QObject> m_watchedHelper; // the helper whose signals end the delay
};
