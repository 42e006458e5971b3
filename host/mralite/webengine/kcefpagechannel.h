#pragma once
// The one object a page's bridge talks to over the web channel: it stands for
// the page of one browser view, asks for extension objects in the view's
// browsers group and calls their members exactly as the recording bridge does
// (kjscorecontrol.h), and carries events back to the page's functions.
//
// The bridge runs in a world of its own (the page's scripts can neither reach
// the channel nor change what the bridge runs on), greets once per document
// and gets a token of the document's own; calls, callbacks, the listeners
// the page keeps in the host's event hubs and the objects bound to it of
// earlier documents end there (and all of them with the view).
// Greetings come in the order their documents were made, so the latest
// greeting of the origin the engine shows is the live document's; a greeting
// of another origin waits until the engine shows its origin, and leaves the
// document that is open as it is. Which page calls is only ever what the
// engine reports:
// a call is judged by the address the engine has committed for the main frame
// at the time it is answered. A new document's calls are refused until the
// engine has reported an address of the document's own origin (the bridge
// names the address it was made at, which can only ever hold the document
// back, never judge it), and they end when the engine's address leaves that
// origin.
//
// Calls are queued per page and answered in turns, one call of each page per
// turn, so a page that floods the channel delays only itself: a page has at
// most kMaxPendingCalls calls waiting, and the page functions the host keeps
// for a document are those that some member still holds, at most
// kMaxFunctions of them. A refused call keeps nothing.
#include <QJsonArray>
#include <QJsonObject>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QString>

#include <functional>

#include "mralite/kjscore.h"

class KCefViewWidget;

class KCefPageChannel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxPendingCalls = 32;
    static constexpr int kMaxFunctions = 1024;

    // committedUrl answers the address the engine has committed for the
    // view's main frame now.
    KCefPageChannel(KCefViewWidget *view, std::function<QString()> committedUrl, QObject *parent = nullptr);
    ~KCefPageChannel() override;

    // A new document's bridge: {"token", "names", "open"} ("open": its calls
    // may go now; otherwise opened() follows once the engine reports the
    // document's address), or an empty answer when the greeting is closed.
    // madeAt is where the document's own bridge read it was made: a call is
    // answered only while the engine's address has that origin.
    Q_INVOKABLE QJsonObject hello(const QString &madeAt);
    // Queues the call of the document holding token and answers {"queued":
    // true}; answered() carries its reply later: {"ok", "code" (hex HRESULT),
    // "value" (the return value, when defined), "exception" (when set)}. A
    // call refused at once answers that reply itself (an unknown or ended
    // token, a document the engine has not reported yet, a full queue).
    // Each argument is {"j": its JSON text}, {"f": a page function's id} or
    // {} (undefined).
    Q_INVOKABLE QJsonObject call(const QString &token, int id, const QString &objectName, const QString &member,
                                 const QJsonArray &args);

    // What the engine reports of the view's main frame.
    void loadStarted();
    void addressChanged();
    void loadFinished(bool ok);
    // The page's render process ended: its document is gone.
    void processEnded();
    // The view loads another address: no document is current until the
    // next greeting.
    void endDocument();

    // Greetings that never opened a document (others came after them first).
    int refusedGreetings() const { return m_refusedGreetings; }
    int documentCount() const { return m_documents; }
    int pendingCalls() const { return m_queue.size(); }
    int peakPendingCalls() const { return m_peakPending; }
    int storedFunctions() const { return m_functions.size(); }
    int peakStoredFunctions() const { return m_peakFunctions; }
    int refusedCalls() const { return m_refusedCalls; }

signals:
    // The engine reported the address of the document holding token.
    void opened(const QString &token);
    void answered(const QString &token, int id, const QJsonObject &reply);
    // Delivered to the page function `id` of the document holding `token`.
    void callback(const QString &token, int id, const QJsonArray &args);

private:
    struct PendingCall
    {
        int id = 0;
        QString objectName;
        QString member;
        QJsonArray args;
    };
    friend class KCefPageChannelTurns;

    struct Greeted
    {
        QString token;
        QString madeAt;
    };
    // At most this many greeted documents wait for the engine to show their
    // origin; the oldest goes first.
    static constexpr int kMaxWaiting = 8;

    JSContextEnv context() const;
    // Opens the latest waiting document of the engine's origin, once there is
    // no open document of it.
    void tryOpen();
    // Ends the open document: its calls, functions, listeners and bound
    // objects.
    void dropDocument();
    // Answers the oldest pending call; false when there is none.
    bool answerNext();
    QJsonObject answer(const PendingCall &c);
    bool argument(const QJsonValue &packed, KJSVariant &out);
    // Forgets the page functions that no member holds any more.
    void releaseFunctions();
    QJsonObject refuse(HRESULT hr);

    QPointer<KCefViewWidget> m_view;
    JSContextEnv m_context;
    std::function<QString()> m_committedUrl;
    // The open document.
    QString m_token;
    QString m_madeAt;
    bool m_open = false;
    // Greeted documents not opened yet, oldest first.
    QList<Greeted> m_waiting;
    QSet<QString> m_requested;
    QHash<int, KJSVariant> m_functions;
    QQueue<PendingCall> m_queue;
    int m_documents = 0;
    int m_refusedGreetings = 0;
    int m_refusedCalls = 0;
    int m_peakPending = 0;
    int m_peakFunctions = 0;
};
