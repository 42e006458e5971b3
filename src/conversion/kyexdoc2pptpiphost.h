#pragma once
// The pipe to the child copy of the application that reads a word-processor
// document's features. The core listens on a fresh user-only local socket,
// starts the child detached, takes as the child only a peer that proves
// itself with the one-time secret made for this start (handed to the child
// through an inherited socket end, "-doc2pptkey=<descriptor>"; any other peer is
// dropped unread and never signalled), sends it one request "<serial>||||<request>" and
// waits, on its own thread, for the reply "<payload>|||||<status>" (status
// "ok" or a failure name). The host keeps the stop flag of a run, so that a
// stop asked for before the core exists is not lost, and signals the stop so
// that a waiting core wakes at once. Every wait is woken by signals and ends
// at its deadline; nothing polls. A child that has not answered when the
// deadline passes or the user stops is ended, through a handle on the very
// process that proved itself (never by an id that may have been given again).
#include "mra/mratypes.h"
#include "support/system/kyexpeerprocess.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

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
    // Waits until a peer proved itself (it is then m_socket) and drops the
    // others; false at the deadline or a stop.
    bool waitForChild(QLocalServer &server, int msecs);
    void takePeers(QLocalServer &server);
    // Reads a peer's proof once it is all there: a peer of this user that
    // sent the start's secret becomes the child; any other is dropped.
    void checkProof(QLocalSocket *peer);
    void dropPeer(QLocalSocket *peer);
    // Ends the connected child.
    void endChild();
    void takeReply();

    struct Peer
    {
        QLocalSocket *socket;
        qint64 acceptedAt; // KYexPeerProcess::bootTicks() when it was taken
    };
    int m_requestSerial = 0;
    QByteArray m_secret; // the start's one-time secret
    std::vector<Peer> m_peers; // connected, not yet proven
    KYexPeerProcess m_child; // the process that proved itself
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
