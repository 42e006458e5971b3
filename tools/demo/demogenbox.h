#pragma once
// The presentation generation box as the demo flows open it: a main window
// with the deck and a new, blank presentation, and the box opened on the
// blank one through the box manager; its own page (in the browser engine)
// plays the rest.
#include "mra/kcomptr.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class DemoHost;
class DemoPage;
class KGeneratePptController;
class KYexAiWebWidget;
class KxMainWindow;
class KCommand;
struct IKDocument;
struct IKPresentation;

// The services the page talks to: the template domain, the signing and
// cipher test values, the emulator's outline key and the font list.
void demoPrepareGenerationServices(DemoHost &host);

// Prints what the page showed that is not printed yet.
void demoPrintShown(DemoPage &page);

class DemoGenerationBox
{
public:
    DemoGenerationBox();
    ~DemoGenerationBox();

    // Shows the window with the deck and a new, blank presentation; false,
    // with a line, when it cannot be made.
    bool open(DemoHost &host);
    // Opens the box on the blank presentation through the box manager with
    // the parameters, its own page served by the emulator; false, with a
    // line, without a box.
    bool openBox(DemoHost &host, const QVariantMap &params);
    // The box's page (after openBox).
    DemoPage &page() const { return *m_page; }
    // Waits until the page showed the end of the slide generation
    // ("generated <n> slides"), a failure, or the box closed itself (right
    // after the last slide, maybe before its page could show the last
    // progress record); true when it ended and the page showed no failure.
    bool waitForSlides(DemoPage &page, int timeoutMs = 30000);
    // The box's panel.
    KYexAiWebWidget *panel() const;
    KGeneratePptController *box() const { return m_box; }
    IKPresentation *presentation() const { return m_blank.get(); }
    KxMainWindow *window() const { return m_window.get(); }
    KCommand *changeThemeCommand() const { return m_changeTheme; }
    // The title and text of the last dialog the box showed ("" when none).
    QString lastDialog() const { return m_lastDialog; }

private:
    std::unique_ptr<KxMainWindow> m_window;
    KCommand *m_changeTheme = nullptr;
    QString m_lastDialog;
    KComPtr<IKPresentation> m_blank;
    KComPtr<IKDocument> m_blankDocument;
    QPointer<KGeneratePptController> m_box;
    std::unique_ptr<DemoPage> m_page;
};

// Prints every toast the host shows, as the user reads it.
class DemoToastWatcher : public QObject
{
public:
    DemoToastWatcher();
    ~DemoToastWatcher() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    int shown = 0;
};
