#pragma once
// The presentation generation box as the demo flows play it: a main window
// with the deck and a new, blank presentation, the box opened on the blank
// one through the box manager, and its page object "YexGenPpt", through which
// the flows act as the page does: they register its callbacks, hand over an
// outline tree, post the first batch of slides to the template service
// themselves and hand the first slides back ("sendPptInfo"), after which the
// box streams the rest.
#include "mra/kcomptr.h"
#include "mralite/kjscore.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class DemoHost;
class KGeneratePptController;
class KYexAiWebWidget;
class KxMainWindow;
class KCommand;
struct IKDocument;
struct IKPresentation;

// The services the page talks to: the template domain, the signing and
// cipher test values, the emulator's outline key and the font list.
void demoPrepareGenerationServices(DemoHost &host);

// Calls a method of the page object, printing the call and its outcome.
HRESULT demoPageCall(const JSContextEnv &page, const QString &method, const QJsonObject &params,
                     QJsonObject *data = nullptr);

class DemoGenerationBox
{
public:
    DemoGenerationBox();
    ~DemoGenerationBox();

    // Shows the window with the deck and a new, blank presentation; false,
    // with a line, when it cannot be made.
    bool open(DemoHost &host);
    // Opens the box on the blank presentation through the box manager with
    // the parameters, and (playPage) the page object the flow calls as the
    // page; false, with a line, without a box.
    bool openBox(const QVariantMap &params, bool playPage = true);
    // The box's panel.
    KYexAiWebWidget *panel() const;
    // Registers the page's insert-slide callback, which prints every progress
    // record.
    void watchSlideProgress();
    // The page's part of the slide generation from an outline tree; true
    // when every page arrived without a failure.
    bool generateSlides(const QString &serviceUrl, const QJsonObject &outline, int timeoutMs = 20000);

    KGeneratePptController *box() const { return m_box; }
    const JSContextEnv &page() const { return m_page; }
    IKPresentation *presentation() const { return m_blank.get(); }
    KxMainWindow *window() const { return m_window.get(); }
    KCommand *changeThemeCommand() const { return m_changeTheme; }

private:
    std::unique_ptr<KxMainWindow> m_window;
    KCommand *m_changeTheme = nullptr;
    KComPtr<IKPresentation> m_blank;
    KComPtr<IKDocument> m_blankDocument;
    QPointer<KGeneratePptController> m_box;
    JSContextEnv m_page{};
    int m_total = -1;
    int m_done = -1;
    int m_failure = 0;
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
