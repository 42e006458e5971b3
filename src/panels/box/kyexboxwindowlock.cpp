/*
 * Ties a box's panel to the sub-window it was opened on: while locked, the main window's header
 * bar is disabled and the owner filters the application's events. Those events come back through
 * watch(), which calls follow() to move the panel when the sub-window closes or changes parent.
 * The panel's visibility depends on the locked and operable flags and is applied by a timer.
 */
#include "panels/box/kyexboxwindowlock.h"

#include "panels/web/ikyexaiwebwidget.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/slides/kyexslidehelpers.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kxapplication.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {
void hideTaskPane(KxMainWindow *window)
{
    KxTaskPaneContainer *pane = window ? window->taskpaneContainer() : nullptr;
    if (pane && pane->GetVisible() == 2)
        pane->hidePane();
}
} // namespace

// The panel is asked for through the function at each use and may be null, so no pointer to it is
// kept here.
KYexBoxWindowLock::KYexBoxWindowLock(QObject *owner, std::function<IKYexAiWebWidget *()> panel)
    : QObject(owner), m_owner(owner), m_panel(std::move(panel))
{
}

KYexBoxWindowLock::~KYexBoxWindowLock()
{
    if (qApp)
        qApp->removeEventFilter(m_owner);
}

KSubWindow *KYexBoxWindowLock::subWindow() const
{
    return m_subWindow;
}

QWidget *KYexBoxWindowLock::toastAnchor() const
{
    return m_toastAnchor;
}

KMainWindow *KYexBoxWindowLock::mainWindow() const
{
    return m_mainWindow;
}

void KYexBoxWindowLock::takeCurrentWindow()
{
    // The main window is left alone here; follow() derives it from the sub-window. Without a
    // current window both members become null and follow() does nothing.
    KxMainWindow *current = kyexpanels::currentMainWindow();
    m_toastAnchor = current ? current->viewAreaWidget() : nullptr;
    m_subWindow = current ? current->getMdiArea()->activeSubWindow() : nullptr;
}

void KYexBoxWindowLock::lock()
{
    // Qt keeps a filter object once per target, so a repeated lock() adds no second delivery and
    // one unlock() removes it.
    if (qApp)
        qApp->installEventFilter(m_owner);
    if (m_mainWindow && m_mainWindow->headerBar())
        m_mainWindow->headerBar()->setEnabled(false);
    hideTaskPane(qobject_cast<KxMainWindow *>(m_mainWindow.data()));
    m_locked = true;
    scheduleVisibility();
}

void KYexBoxWindowLock::unlock()
{
    if (qApp)
        qApp->removeEventFilter(m_owner);
    if (m_mainWindow && m_mainWindow->headerBar())
        m_mainWindow->headerBar()->setEnabled(true);
    m_locked = false;
    scheduleVisibility();
}

bool KYexBoxWindowLock::onBoxHidden()
{
    KxMainWindow *current = kyexpanels::currentMainWindow();
    if (current != m_mainWindow && m_mainWindow && m_subWindow
        && m_mainWindow->getMdiArea()->activeSubWindow() == m_subWindow.data())
        return false; // the user went to another main window: the lock stays
    unlock();
    return true;
}

void KYexBoxWindowLock::setOperable(bool operable)
{
    // Without a panel the change is dropped and m_operable keeps its value; follow() reads the
    // state afresh from a new window.
    if (!m_panel())
        return;
    m_operable = operable;
    scheduleVisibility();
}

void KYexBoxWindowLock::scheduleVisibility()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &KYexBoxWindowLock::applyVisibility);
    }
    // A running timer is not restarted, so changes within 100 ms share one update: unlock() at 0
    // ms and lock() at 40 ms leave only the final locked state to apply.
    if (!m_timer->isActive())
        m_timer->start(100);
}

void KYexBoxWindowLock::applyVisibility()
{
    // The timer repeats by default, so it must be stopped to make this a single update.
    m_timer->stop();
    if (IKYexAiWebWidget *panel = m_panel())
        panel->setVisible(m_locked && m_operable);
}

bool KYexBoxWindowLock::follow()
{
    KxApplication *app = KxApplication::instance();
    KxMainWindow *window = app && m_subWindow ? app->findRelativeMainWindowX(m_subWindow) : nullptr;
    if (!window || window == m_mainWindow)
        return false;
    if (m_mainWindow) {
        if (m_mainWindow->headerBar())
            m_mainWindow->headerBar()->setEnabled(true);
        // Otherwise the window left behind would go on changing m_operable for a box it no longer
        // holds.
        disconnect(m_mainWindow, &KMainWindow::operableStateChanged, this, &KYexBoxWindowLock::setOperable);
    }
    m_mainWindow = window;
    connect(window, &KMainWindow::operableStateChanged, this, &KYexBoxWindowLock::setOperable);
    m_operable = window->isOperable();
    if (IKYexAiWebWidget *panel = m_panel()) {
        // Reparenting a QWidget hides it, and without the flags argument would reset its window
        // flags; hence both the flags and the showPanel() call.
        panel->setParent(window, panel->windowFlags());
        panel->showPanel();
    }
    emit movedTo(window);
    return true;
}

void KYexBoxWindowLock::watch(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        if (watched == m_subWindow.data()) {
            // Zero means the closing sub-window has no view to name a document; no other
            // sub-window is then looked up and the panel stays where it is.
            quint64 doc = 0;
            auto *closing = qobject_cast<KxSubWindow *>(m_subWindow.data());
            if (closing && closing->view())
                doc = quint64(closing->view()->coreDocument());
            KxSubWindow *other = doc ? findSubWindowForDocument(doc, closing) : nullptr;
            m_subWindow = other;
            if (other) {
                KxApplication *app = KxApplication::instance();
                KxMainWindow *window = app ? app->findRelativeMainWindowX(other) : nullptr;
                if (window)
                    m_toastAnchor = window->viewAreaWidget();
                follow();
            }
        } else if (watched == m_mainWindow.data()) {
            follow();
        }
        return;
    }
    if (event->type() == QEvent::ParentChange && watched == m_subWindow.data() && m_panel())
        follow();
}
