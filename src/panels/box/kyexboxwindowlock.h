#pragma once
// The main window that a box locks while it is shown. It keeps the document's
// sub-window, the work area under which the box's toasts show and the main
// window holding them; locking installs the owner as the application's event
// filter (the owner refuses the input it must), disables the window's header
// bar and hides its task pane. The panel is visible only while the window is
// locked and operable, applied 100 ms after the last change. When the
// document's sub-window closes (another window showing the document takes
// over) or moves, the lock and the panel follow it to its main window.
#include <QObject>
#include <QPointer>

#include <functional>

class IKYexAiWebWidget;
class KMainWindow;
class KSubWindow;
class KxMainWindow;
class QEvent;
class QTimer;
class QWidget;

class KYexBoxWindowLock : public QObject
{
    Q_OBJECT
public:
    // owner: the event filter of the locked window; panel: the box's panel now.
    KYexBoxWindowLock(QObject *owner, std::function<IKYexAiWebWidget *()> panel);
    ~KYexBoxWindowLock() override;

    // Takes the current main window's active sub-window and work area.
    void takeCurrentWindow();
    void lock();
    void unlock();
    // The box is hidden: unlocks (true), unless the user went to another main
    // window while the document's window stays the active one of the box's.
    bool onBoxHidden();
    // Moves to the main window of the document's sub-window (movedTo: the
    // owner locks it); false when that is the same window (or there is none).
    bool follow();
    // The owner's event filter hands every event on: closes and parent
    // changes of the document's windows are followed.
    void watch(QObject *watched, QEvent *event);

    KSubWindow *subWindow() const;
    QWidget *toastAnchor() const;
    KMainWindow *mainWindow() const;
    bool isLocked() const { return m_locked; }
    bool isOperable() const { return m_operable; }
    // The main window's operable state changed.
    void setOperable(bool operable);

signals:
    // The panel is on the new window; the owner locks it.
    void movedTo(KxMainWindow *window);

private:
    void scheduleVisibility();
    void applyVisibility();

    QObject *m_owner;
    std::function<IKYexAiWebWidget *()> m_panel;
    QPointer<KSubWindow> m_subWindow;
    QPointer<QWidget> m_toastAnchor;
    QPointer<KMainWindow> m_mainWindow;
    bool m_locked = false;
    bool m_operable = true;
    QTimer *m_timer = nullptr;
};
