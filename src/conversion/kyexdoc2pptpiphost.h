#pragma once
// The pipe to the child copy of the application that reads a word-processor
// document's features. The core listens on a fresh user-only local socket,
// starts the child detached, sends it one request "<serial>||||<request>" and
// waits, on its own thread, for the reply "<payload>|||||<status>" (status
// "ok" or a failure name). The host keeps the stop flag of a run, so that a
// stop asked for before the core exists is not lost, and signals the stop so
// that a waiting core wakes at once. Every wait is woken by signals and ends
// at its deadline; nothing polls. A child that has not answered when the
// deadline passes or the user stops is ended.
#include "mra/mratypes.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class KYexDoc2PptPipHost;
class QEventLoop;
class QLocalServer;
class QLocalSocket;

class KYexDoc2PptPipHostCore : public QObject
{
    Q_OBJECT
public:
    // host: whose stop ends the waits (may be null).
    explicit KYexDoc2PptPipHostCore(const KYexDoc2PptPipHost *host = nullptr);
    ~KYexDoc2PptPipHostCore() override;

    // The whole exchange; blocks its thread until it ends.
    HRESULT requestFeatures(const QString &request);
    void setErrorFromName(const QString &name);
    // Ends the exchange; may be called from any thread.
    void finish();

    HRESULT result() const { return m_result; }
    QString reply() const { return m_reply; }
    int errorCode() const { return m_errorCode; }

    // Whether the bytes read so far are a whole reply: a payload that is empty
    // or one whole JSON text, "|||||" and "ok" or a known failure name. The
    // payload is document text and may itself hold the separator and a
    // status, so a reply cut right after them is not yet whole.
    static bool isWholeReply(const QByteArray &bytes);
    // Reads a reply; true on success with the payload in payload, else the
    // failure's code (13 when no known failure name is there) in code. The
    // status is the text after the last "|||||", so a payload may hold it.
    static bool readReply(const QString &buffer, QString *payload, int *code);
    // The error code of a failure name (13 for an unknown name).
    static int errorCodeOfName(const QString &name);
    // How long the child may take to answer once connected (the plug-in
    // setting "kyexaigc/docFeaturesTimeoutSeconds", 120 s by default).
    static int replyTimeoutMs();

private slots:
    void ReceivedData();
    void OnError();

private:
    bool stopRequested() const;
    void wait(QEventLoop &loop, int msecs, const std::function<bool()> &done);
    void wake();
    bool waitForChild(QLocalServer &server, int msecs);
    // Whether the peer is a process of this user; takes its process id.
    bool isSameUserPeer();
    // Ends the connected child.
    void endChild();
    void takeReply();

    int m_requestSerial = 0;
    qint64 m_childPid = 0; // the connected child's process id
    bool m_started = false;
    std::atomic<bool> m_finished{false};
    HRESULT m_result = E_FAIL;
    QLocalSocket *m_socket = nullptr;
    QString m_reply;
    int m_errorCode = 13;
    QByteArray m_bytes; // the reply as read; decoded once it is whole, so
                        // that a character split between two reads stays whole
    const KYexDoc2PptPipHost *m_host = nullptr;
    QEventLoop *m_wait = nullptr; // the wait under way
};

class KYexDoc2PptPipHost : public QObject
{
    Q_OBJECT
public:
    KYexDoc2PptPipHost();
    ~KYexDoc2PptPipHost() override;

    // A new core for a run (the previous one is deleted).
    KYexDoc2PptPipHostCore *newCore();
    bool isStopped() const { return m_stopped.load(); }

signals:
    void stopRequested();

public slots:
    void onDisconnet();

private:
    std::unique_ptr<KYexDoc2PptPipHostCore> m_core;
    std::atomic<bool> m_stopped{false};
};
