#pragma once
// The box and panel pages of the page-driven flows, run in the browser
// engine: the flows serve the add-on's pages from the emulator, print every
// line a page shows as it shows it, act as the user on the page (type, click)
// and write a picture of the panel as drawn.
#include "mralite/klitewidgets.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

class DemoHost;
class KGenerateSlideController;
class KxMainWindow;
class KxTaskPaneContainer;
class KYexAiWebWidget;
class QWidget;

// Whether this process shows pages in the browser engine.
bool demoPagesRun();
// Runs the demo again in the browser engine under an X server of its own
// (Xvfb); returns only when that could not start, with the exit code.
int demoRerunWithPages(const QStringList &arguments);
// The add-on's pages are loaded from the emulator (the host's page domain).
void demoServePages(DemoHost &host);
// Opens the single-slide AI box on the demo document (shown in the current
// main window) through the box manager, its page served by the emulator;
// its panel (and *box), or null with a line.
KYexAiWebWidget *demoOpenSingleSlideBox(DemoHost &host, QPointer<KGenerateSlideController> *box);

// A browser view of the group in the task pane (below its title, the pane
// sized to hold it), loading the address; printed as what the pane shows.
KCefViewWidget *demoShowPageInPane(KxTaskPaneContainer *pane, const QString &group, const QString &url, const QSize &size);
// The assistant's task pane of the window, shown, with the add-on's page at
// the path (below /addons/kyexnavimo/) served by the emulator in a view of
// the group, the group bound to the assistant session of the key.
KCefViewWidget *demoShowAssistantPage(KxMainWindow &window, DemoHost &host, const QString &group, const QString &key,
                                      const QString &path, const QSize &size);
// Ends what demoShowAssistantPage began: the group unbound, the view gone,
// the session closed and no current main window; gives rc.
int demoCloseAssistantPage(DemoHost &host, const QString &group, const QString &key, KCefViewWidget *view, int rc);

// The page of a browser view. What it shows is printed as "page: <line>",
// also after the view is gone.
class DemoPage : public QObject
{
public:
    explicit DemoPage(KCefViewWidget *view);

    // Every line the page showed so far (printed ones too).
    QStringList lines();
    // Runs the event loop until the page showed the line (or one starting
    // with "failed"); true when it showed the line.
    bool waitForLine(const QString &line, int timeoutMs = 20000);
    // Runs the event loop until the page showed a line starting with the text
    // after its first `from` lines (or one starting with "failed"); that
    // line, empty when none came.
    QString waitForLineStarting(const QString &start, int from = 0, int timeoutMs = 30000);
    // The user clicks the element of the id, then the page's next line
    // starting with one of the texts is waited for; that line (empty when
    // none came).
    QString clickAndWait(const QString &id, const QStringList &starts);
    // Runs the script in the page; its value (invalid when the page is gone).
    QVariant run(const QString &script, int timeoutMs = 10000);
    // Waits until the page has an element of the id.
    bool waitForElement(const QString &id, int timeoutMs = 20000);
    // The user clicks the element of the id / types the text into it.
    void click(const QString &id);
    void type(const QString &id, const QString &text);
    // The element of the id as the user names it, quoted (see there).
    QString userLabel(const QString &id);
    // Writes the widget (the panel with the page inside) as drawn to the
    // folder, once the page has drawn its last change; false, with a line,
    // when the picture could not be made.
    bool writePanel(QWidget *panel, const QString &folder, const QString &name);

    KCefViewWidget *view() const { return m_view; }

private:
    void printNew();

    QPointer<KCefViewWidget> m_view;
    int m_browserId = 0;
    int m_printed = 0; // of the lines the page wrote
    QTimer m_poll;
};
