// How the box and the result dialog behave as light popups of their main
// window: a click outside closes the box, or is refused while the dialog
// holds a result to confirm; Escape, Tab and Copy; following the document
// view to another main window.
#include "text2text/ktext2textcontroller.h"

#include "panels/ikyexaiwebwidget.h"
#include "panels/kyexpanelhost.h"
#include "text2text/ktext2textaigcbox.h"
#include "text2text/ktext2textcontentwidget.h"
#include "text2text/ktext2textgeneratingdlg.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitestyle.h"
#include "mralite/kxapplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

// The widget's rectangle is shrunk by a scaled margin before the test, so its outermost band
// counts as outside. Where dpiScaled(20) gives 20, a press at x 10 in a widget 400 wide is outside
// and one at x 25 is inside, if its y is inside too. The point must also lie in the main window,
// and the widget must have that window as its direct parent; otherwise the answer is false.
bool KText2TextController::isOutsideWidget(QWidget *mainWindow, QWidget *widget, const QPoint &global)
{
    if (!mainWindow || !widget)
        return false;
    const int m = int(KLiteStyle::dpiScaled(20));
    const QRect inner = widget->rect().adjusted(m, m, -m, -m);
    return !inner.contains(widget->mapFromGlobal(global))
           && mainWindow->rect().contains(mainWindow->mapFromGlobal(global)) && widget->parentWidget() == mainWindow;
}

bool KText2TextController::eventFilter(QObject *watched, QEvent *event)
{
    // An open popup or modal dialog handles its own clicks and keys, so nothing is swallowed while
    // one is up.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return QObject::eventFilter(watched, event);
    KxMainWindow *window = kyexpanels::currentMainWindow();
    // True only while the current main window shows this controller's document view; it keeps the
    // blocking below from acting on other documents.
    const bool ownView = window && m_documentView && window->viewAreaWidget() == m_documentView;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint p = static_cast<QMouseEvent *>(event)->globalPos();
        // The box closes only from a settled state: not already closing, not asking to quit, not
        // animating. The press is then swallowed, so the click that dismisses the box does nothing
        // else.
        if (!m_closing && m_aigcBox && !m_aigcBox->isClosing() && !m_aigcBox->isQuitAsking()
            && m_aigcBox->isVisible() && !m_aigcBox->isAnimating() && isOutsideWidget(window, m_aigcBox, p)
            && !m_aigcBox->containsGlobalPos(p)) {
            closeBox();
            return true;
        }
        // During the animation the box can't be closed by a click, so presses are dropped until it
        // ends.
        if (m_aigcBox && m_aigcBox->isAnimating() && ownView)
            return true;
        // Unlike the box, the dialog stays open on an outside press; the toast gives the reason,
        // depending on whether text is still arriving.
        if (m_generatingDlg && m_generatingDlg->isVisible()) {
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
    // it needs its own refusal. No toast is repeated here.
    case QEvent::MouseButtonDblClick: {
        const QPoint p = static_cast<QMouseEvent *>(event)->globalPos();
        if ((m_aigcBox && m_aigcBox->isVisible() && isOutsideWidget(window, m_aigcBox, p))
            || (m_generatingDlg && m_generatingDlg->isVisible() && isOutsideWidget(window, m_generatingDlg, p)))
            return true;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab && ownView && m_generatingDlg && m_generatingDlg->isVisible())
            return true;
        if (key == Qt::Key_Escape) {
            // Escape acts only with the focus inside, and the box is asked before the dialog.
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
    // The event is handled but still passed on, since the view itself needs it too.
    case QEvent::ParentChange:
        if (watched == m_documentView) {
            collectQuickHelpBars();
            onMainWindowChanged();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void KText2TextController::onMainWindowChanged()
{
    KxMainWindow *window = kxApp ? kxApp->findRelativeMainWindowX(m_documentView.data()) : nullptr;
    // Without a new window nothing changes, so repeated calls are harmless.
    if (!window || window == m_dialogParent)
        return;
    // The old window must be let go before m_dialogParent is overwritten, or its state changes
    // would keep arriving here.
    if (m_dialogParent)
        disconnect(m_dialogParent.data(), SIGNAL(operableStateChanged(bool)), this, SLOT(onOperableStateChanged(bool)));
    m_dialogParent = window;
    connect(window, &KxMainWindow::operableStateChanged, this, &KText2TextController::onOperableStateChanged,
            Qt::UniqueConnection);
    // The signal reports later changes only, so the present state is read once by hand.
    m_mainWindowOperable = window->isOperable();
    // setParent without flags would clear the window flags and embed the popup in the window, so
    // the present ones are handed back.
    const Qt::WindowFlags boxFlags = m_aigcBox ? m_aigcBox->windowFlags() : Qt::WindowFlags();
    if (m_aigcBox)
        m_aigcBox->setParent(window, boxFlags);
    if (m_generatingDlg)
        m_generatingDlg->setParent(window, m_generatingDlg->windowFlags());
    if (IKYexAiWebWidget *web = webWidget()) {
        web->setParent(window->getMdiArea());
        // Qt hides a widget when its parent changes, so the panel has to be shown again.
        web->showPanel();
    }
    onBoxShown();
}
