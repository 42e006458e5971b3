#pragma once
// The browser engine behind a browser view: a QWebEngineView filling the
// view, in the process's own profile, with the page bridge injected at
// document creation (the bridge in a world of its own that alone holds the
// web channel, the page objects in the page's world) and the page channel
// behind it, fed the engine's reports of the main frame.
#include "mralite/kcefviewbackend.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

class KCefViewWidget;
class KCefPageChannel;
class QWebChannel;

// The page of a browser view. Certificate errors fail the page, except the
// service emulator's throw-away certificate on a loopback address (one that
// the process trusts in its TLS configuration), within its dates and with
// the address's host among its alternative names. A page loaded from a file
// reads no other file. The page navigates only to documents it shows (no
// address goes to another program) and is refused every permission it asks
// for at once. What its documents write to the console is kept for the
// current document only, within bounds.
class KCefEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    KCefEnginePage(int browserId, QObject *parent);

    // Navigations refused since the page was made.
    int refusedNavigations() const { return m_refusedNavigations; }
    // Whether a frame of another origin than the main document's held a
    // document since the host last loaded the view: the engine does not say
    // which frame asks to close the window, and such a frame may ask.
    bool heldForeignFrame() const { return m_heldForeignFrame; }
    // The host loads the view: the frames held so far are forgotten once
    // the next document of the main frame is made (the old one's frames
    // live until then).
    void forgetForeignFramesWithNextDocument() { m_forgetForeignFrames = true; }
    // The page's own secret: the line that says a document of the main
    // frame is made holds it.
    QString secret() const { return m_secret; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    bool certificateError(const QWebEngineCertificateError &error) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;

private:
    int m_browserId = 0;
    int m_refusedNavigations = 0;
    bool m_heldForeignFrame = false;
    bool m_forgetForeignFrames = false;
    QString m_secret;
};

// A page's request to close the window reaches the view only while no frame
// of another origin has held a document since the host last loaded the view.
class KCefEngineBackend : public KCefViewBackend
{
public:
    explicit KCefEngineBackend(KCefViewWidget *view);
    ~KCefEngineBackend() override;

    void load(const QString &url) override;

    QWebEngineView *engineView() const { return m_engineView; }
    KCefEnginePage *page() const { return m_page; }
    KCefPageChannel *channel() const { return m_channel; }
    // Close requests of the view's pages refused (one may have come from a
    // frame of another origin).
    int refusedCloses() const { return m_refusedCloses; }

private:
    void injectBridge();
    void pageAsksToClose();

    KCefViewWidget *m_view = nullptr;
    QPointer<QWebEngineView> m_engineView;
    QPointer<KCefEnginePage> m_page;
    QWebChannel *m_webChannel = nullptr;
    KCefPageChannel *m_channel = nullptr;
    // The page's render process ended and no other has started yet.
    bool m_processGone = false;
    int m_refusedCloses = 0;
};
