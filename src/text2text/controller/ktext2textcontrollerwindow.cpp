// How the box and the result dialog behave as light popups of their main
// window: a click outside closes the box, or is refused while the dialog
// holds a result to confirm; Escape, Tab and Copy; following the document
// view to another main window.
#include "text2text/controller/ktext2textcontroller.h"

#include "panels/web/ikyexaiwebwidget.h"
#include "support/hostui/kyexpanelhost.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "text2text/box/ktext2textaigcbox.h"
#include "text2text/box/ktext2textcontentwidget.h"
#include "text2text/box/ktext2textgeneratingdlg.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitestyle.h"
#include "mralite/kxapplication.h"
#include "mra/mradocument.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>

// A point counts as outside only if it lies within the main window and the widget is a direct
// child of that window. A band of 20 scaled pixels along the widget's edge is outside too: at
// scale 1 a widget 400 wide has its inside from x = 20 to 379, so x = 10 is outside. A null widget
// gives false.
bool KText2TextController::isOutsideWidget(QWidget *mainWindow, QWidget *widget, const QPoint &global)
{
    if (!mainWindow || !widget)
        return false;
    const int m = int(KLiteStyle::dpiScaled(20));
    const QRect inner = widget->rect().adjusted(m, m, -m, -m);
    return !inner.contains(widget->mapFromGlobal(global))
           && mainWindow->rect().contains(mainWindow->mapFromGlobal(global)) && widget->parentWidget() == mainWindow;
}

// Returning true swallows the event, so a click that closes the box or is refused does not reach
// the document behind it. Everything else goes on to the base class.
bool KText2TextController::eventFilter(QObject *watched, QEvent *event)
{
    // An open menu or modal dialog, such as a close question, handles its own input; a click in it
    // must not count as a click outside.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return QObject::eventFilter(watched, event);
    KxMainWindow *window = kyexpanels::currentMainWindow();
    // True only while the current main window shows the view of this controller's document, so
    // that input for other documents is not blocked.
    const bool ownView = window && m_documentView && window->viewAreaWidget() == m_documentView;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint p = static_cast<QMouseEvent *>(event)->globalPos();
        // The box closes only when it is at rest: a box that is closing, animating or asking
        // whether to quit must not be closed a second time.
        if (!m_closing && m_aigcBox && !m_aigcBox->isClosing() && !m_aigcBox->isQuitAsking()
            && m_aigcBox->isVisible() && !m_aigcBox->isAnimating() && isOutsideWidget(window, m_aigcBox, p)
            && !m_aigcBox->containsGlobalPos(p)) {
            closeBox();
            return true;
        }
        // Clicks are held back while the box moves, as its geometry is not final yet.
        if (m_aigcBox && m_aigcBox->isAnimating() && ownView)
            return true;
        if (m_generatingDlg && m_generatingDlg->isVisible()) {
            // The result has to be accepted or dropped first, so the click is refused with a
            // message that depends on whether text is still being generated.
            if (isOutsideWidget(window, m_generatingDlg, p)) {
                showToast(m_generatingDlg->isGenerating()
                              ? tr("AI content is being generated, please wait patiently")
                              : tr("AI has generated new content, please confirm first."),
                          1);
                return true;
            }
            if (m_generatingDlg->isAnimating() && ownView)
                return true;
        }
        break;
    }
    // Qt delivers the second press of a double click as this event and not as MouseButtonPress, so
    // without this case it would pass through to the document.
    case QEvent::MouseButtonDblClick: {
        const QPoint p = static_cast<QMouseEvent *>(event)->globalPos();
        if ((m_aigcBox && m_aigcBox->isVisible() && isOutsideWidget(window, m_aigcBox, p))
            || (m_generatingDlg && m_generatingDlg->isVisible() && isOutsideWidget(window, m_generatingDlg, p)))
            return true;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Tab is swallowed while the dialog is up, so that it does not act on the document view
        // behind it.
        if (key == Qt::Key_Tab && ownView && m_generatingDlg && m_generatingDlg->isVisible())
            return true;
        if (key == Qt::Key_Escape) {
            // Escape goes to the popup that has the focus, the box being asked first. With the
            // focus elsewhere the key keeps its usual meaning.
            if (m_aigcBox && m_aigcBox->isVisible() && m_aigcBox->hasFocusInside()) {
                m_aigcBox->askQuit();
                return true;
            }
            if (m_generatingDlg && m_generatingDlg->isVisible() && m_generatingDlg->hasFocusInside()) {
                m_generatingDlg->handleEscape();
                return true;
            }
        }
        break;
    }
    case QEvent::ShortcutOverride:
        // The copy itself is the result editor's; a copy of the shown result
        // counts as a use once the privacy strip was seen.
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy) && m_generatingDlg
            && m_generatingDlg->contentWidget() && m_generatingDlg->contentWidget()->isVisible()
            && !m_generatingDlg->selectedResultText().isEmpty())
            m_generatingDlg->contentWidget()->refreshPrivacyShown();
        break;
    case QEvent::ParentChange:
        // A new parent may mean that the view was moved to another main window, so the popups have
        // to follow it.
        if (watched == m_documentView) {
            collectQuickHelpBars();
            onMainWindowChanged();
        }
        break;
    default:
        break;
    }
    // The search is repeated on later events until it finds at least one bar.
    if (m_quickHelpBars.isEmpty())
        collectQuickHelpBars();
    return QObject::eventFilter(watched, event);
}

// Answers the close question of the document: 0 refuses the close, 1 lets it go on. Other
// notifications are passed to the base class and answered with 1.
int KText2TextController::OnFilterNotify(mraNotify *notify)
{
    // The box is no web page: the document's going is the base's, the close
    // question is the controller's own.
    IYexAigcBoxController::OnFilterNotify(notify);
    if (!notify || notify->type != kNotifyCloseConfirm)
        return 1;
    // Without a view there is no place to ask, so the box is closed at once and the document may
    // go.
    if (!m_documentView) {
        closeBoxUnasked();
        return 1;
    }
    activateForCloseQuestion(documentSubWindow());
    // The question dialog runs while this method waits, and the controller may be destroyed
    // meanwhile. The guarded pointer is tested before the controller is used again.
    QPointer<KText2TextController> self(this);
    auto confirmed = [](QWidget *over, const QString &text) {
        return KYexnavimoUtilLite::createLiteContentDialog(over, tr("whether to quit?"), text, tr("confirm"),
                                                          tr("cancel"), false, 0)
               == 1;
    };
    // Page 0 asks only if something was typed into the box; page 1 asks whenever the dialog
    // exists, because its result would be lost.
    if (m_currentPage == 0 && m_aigcBox) {
        if (m_aigcBox->isModified()
            && !confirmed(m_aigcBox, tr("After confirming the exit, the input box content will be cleared")))
            return 0;
    } else if (m_currentPage == 1 && m_generatingDlg) {
        if (!confirmed(m_generatingDlg, tr("The generated content will not be retained")))
            return 0;
    }
    // The question was asked above (or nothing was typed): the box goes unasked.
    if (self)
        closeBoxUnasked();
    return 1;
}

// Walks up from the view to the sub window that holds it. If the walk meets the area of sub
// windows first, the one showing the same document is looked up there. Returns null if neither way
// finds one.
KSubWindow *KText2TextController::documentSubWindow() const
{
    for (QWidget *w = m_documentView; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<KSubWindow *>(w))
            return sub;
        if (auto *area = qobject_cast<KMdiArea *>(w)) {
            for (KxSubWindow *sub : area->subWindowList()) {
                if (sub->view() && sub->view()->coreDocument() == m_document)
                    return sub;
            }
            return nullptr;
        }
    }
    return nullptr;
}

// Only the window followed at present may report its state, so the old one is disconnected first.
// Passing null ends the following.
void KText2TextController::followMainWindow(KMainWindow *window)
{
    if (auto *old = qobject_cast<KMainWindow *>(m_dialogParent.data()); old && old != window)
        disconnect(old, &KMainWindow::operableStateChanged, this, &KText2TextController::onOperableStateChanged);
    m_dialogParent = window;
    // The unique connection keeps a second call with the same window from delivering each change
    // twice.
    if (window)
        connect(window, &KMainWindow::operableStateChanged, this, &KText2TextController::onOperableStateChanged,
                Qt::UniqueConnection);
}

void KText2TextController::onMainWindowChanged()
{
    KxMainWindow *window = kxApp ? kxApp->findRelativeMainWindowX(m_documentView.data()) : nullptr;
    // Nothing is moved if no window is found or the popups already belong to it, so repeated
    // parent changes do no harm.
    if (!window || window == m_dialogParent)
        return;
    followMainWindow(window);
    // The signal only tells of later changes, so the present state is read once here.
    m_mainWindowOperable = window->isOperable();
    // Setting a parent without flags would reset the window flags, so the present ones are read
    // and passed along. The dialog below is treated the same way.
    const Qt::WindowFlags boxFlags = m_aigcBox ? m_aigcBox->windowFlags() : Qt::WindowFlags();
    if (m_aigcBox)
        m_aigcBox->setParent(window, boxFlags);
    if (m_generatingDlg)
        m_generatingDlg->setParent(window, m_generatingDlg->windowFlags());
    // The web panel belongs in the document area and not directly in the window. It is shown again
    // because a widget is hidden when its parent changes.
    if (IKYexAiWebWidget *web = webWidget()) {
        web->setParent(window->getMdiArea());
        web->showPanel();
    }
    onBoxShown();
}
