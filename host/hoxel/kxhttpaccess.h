#pragma once
// The host's HTTP access wrapper: it watches one running network reply, ends
// it after a time-out without any progress, and reports once, by done(), with
// the reply's whole body and whether it timed out or failed in the network.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkReply;

class KCommonHttpAccess : public QObject
{
    Q_OBJECT
public:
    explicit KCommonHttpAccess(QObject *parent = nullptr);
    ~KCommonHttpAccess() override;

    bool isTimeout() const { return m_timeout; }
    bool isNetworkError() const { return m_networkError; }
    QByteArray rawResult() const { return m_result; }

signals:
    void done(KCommonHttpAccess *access);

protected:
    bool m_timeout = false;
    bool m_networkError = false;
    QByteArray m_result;
};

class KxHttpAccess : public KCommonHttpAccess
{
    Q_OBJECT
public:
    // The two texts name the access for the host's log; they are not read here.
    KxHttpAccess(QNetworkReply *reply, const QString &name, const QString &detail, int timeoutMs,
                 QObject *parent = nullptr);
    ~KxHttpAccess() override;

    // Starts watching; done() follows once, later.
    void go();

private:
    void finish(bool timedOut);

    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    int m_timeoutMs = 0;
    bool m_finished = false;
};
