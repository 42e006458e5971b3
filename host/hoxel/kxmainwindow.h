#pragma once
// Main windows of the host's application shell: the work area with its MDI
// sub-windows (each showing a view of one document), the named commands, the
// task pane container and the size-change signal.
#include <QJsonObject>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include "hoxel/kcommand.h"

struct IKDocument;
struct IKCoreObject;
class KShortcuts;
class KxCustomRibbonConfig;

// The view of a document inside a sub-window. Holds a reference on its document.
class KxView : public QWidget
{
    Q_OBJECT
public:
    explicit KxView(IKDocument *doc, QWidget *parent = nullptr);
    ~KxView() override;
    IKDocument *coreDocument() const { return m_doc; }

private:
    IKDocument *m_doc = nullptr;
};

// A sub-window of the work area; activating it makes it the work area's
// active sub-window.
class KSubWindow : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    void activate();

    // -- stand-in observation (not host API) --
    int activationCount() const { return m_activations; }

private:
    int m_activations = 0;
};

class KxSubWindow : public KSubWindow
{
    Q_OBJECT
public:
    explicit KxSubWindow(IKDocument *doc, QWidget *parent = nullptr);
    KxView *view() const { return m_view; }

private:
    KxView *m_view = nullptr;
};

class KMdiArea : public QWidget
{
    Q_OBJECT
public:
    explicit KMdiArea(QWidget *parent = nullptr);
    QList<KxSubWindow *> subWindowList() const;
    KxSubWindow *addDocument(IKDocument *doc);
    void removeDocument(IKDocument *doc);
    KxSubWindow *activeSubWindow() const { return m_active; }
    void setActiveSubWindow(KxSubWindow *window);

private:
    QList<QPointer<KxSubWindow>> m_windows;
    QPointer<KxSubWindow> m_active;
};

// An item of the task pane: the command that opened it.
class KxTaskPaneApiAdapter : public QObject
{
    Q_OBJECT
public:
    explicit KxTaskPaneApiAdapter(KCommand *command, QObject *parent = nullptr);
    KCommand *command() const { return m_command; }

private:
    QPointer<KCommand> m_command;
};

class KxTaskPaneContainer : public QWidget
{
    Q_OBJECT
public:
    explicit KxTaskPaneContainer(QWidget *parent = nullptr);
    // 2 while the container is shown, 0 otherwise.
    int GetVisible() const { return isVisibleTo(parentWidget()) && m_shown ? 2 : 0; }
    KxTaskPaneApiAdapter *activeItem() const { return m_active; }
    // Shows the pane with the item of command (an adapter owned by the pane).
    void showItem(KCommand *command);
    void hidePane();
    // Commands whose items the pane holds; fixed ones are those the pane was
    // given with addCommand.
    bool isFixedCommand(KCommand *command) const { return m_commands.contains(command); }
    void addCommand(KCommand *command);
    // Tri-state visibility: 1 shows the pane, 0 hides it.
    void SetVisible(int state);
    // Makes the item of an added command the active one; false for a command
    // the pane does not hold.
    bool activateItem(KCommand *command);
    // The bar at the top of the pane with the title of its item.
    QWidget *titleWidget() const { return m_title; }

private:
    QWidget *m_title = nullptr;
    QPointer<KxTaskPaneApiAdapter> m_active;
    QList<QPointer<KCommand>> m_commands;
    bool m_shown = false;
};

class KMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit KMainWindow(QWidget *parent = nullptr);
    KCommands *commands() const { return m_commands; }
    KMdiArea *getMdiArea() const { return m_mdi; }
    // The widget of the work area (where documents are shown).
    QWidget *workAreaWidget() const { return m_mdi; }
    // The numeric identity of the window.
    quint64 windowIdentity() const { return m_identity; }
    // The window's identity as the shell names it (decimal text).
    QString uniqueId(bool forShell) const;
    // Whether the window takes the user's input now (no modal state of its own).
    bool isOperable() const { return m_operable; }
    // The widget that holds the focus while the window itself has it (the
    // document view, say); none unless the shell set one.
    QWidget *focusTarget() const { return m_focusTarget; }
    void setFocusTarget(QWidget *widget) { m_focusTarget = widget; }
    // The bar at the top of the window (its tabs and buttons).
    QWidget *headerBar() const { return m_headerBar; }
    // The main window that holds widget (the widget or one of its parents).
    static KMainWindow *ofWidget(QWidget *widget);

    // The window's shortcut list and customised ribbon configuration.
    KShortcuts *shortcuts() const { return m_shortcuts; }
    KxCustomRibbonConfig *customRibbonConfig() const { return m_ribbonConfig; }
    // The widget that floating panels and toasts take as parent (the work area).
    virtual QWidget *floatingPanelParent() const { return m_mdi; }

    // -- stand-in control (not host API) --
    // Changes the operable state; operableStateChanged tells of a change.
    void setOperable(bool operable);

signals:
    void sizeChange();
    void operableStateChanged(bool operable);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    KCommands *m_commands = nullptr;
    KMdiArea *m_mdi = nullptr;
    KShortcuts *m_shortcuts = nullptr;
    KxCustomRibbonConfig *m_ribbonConfig = nullptr;
    quint64 m_identity = 0;
    bool m_operable = true;
    QPointer<QWidget> m_focusTarget;
    QWidget *m_headerBar = nullptr;
};

// A bar of quick-help tips that the shell keeps on a main window (a direct
// child of it). The dynamic property "isQuickHelpBarForceHide" hides it while
// true; it shows again when the property turns false.
class KxQuickHelpBarContainer : public QWidget
{
    Q_OBJECT
public:
    explicit KxQuickHelpBarContainer(QWidget *parent = nullptr);
    bool isForceHidden() const { return m_forceHidden; }

protected:
    bool event(QEvent *event) override;

private:
    bool m_forceHidden = false;
};

// The native side of a main window: its window handle number.
class KxNativeWindow : public QObject
{
    Q_OBJECT
public:
    explicit KxNativeWindow(quint64 handle, QObject *parent = nullptr) : QObject(parent), m_handle(handle) {}
    quint64 handle() const { return m_handle; }

private:
    quint64 m_handle = 0;
};

class KxMainWindow : public KMainWindow
{
    Q_OBJECT
public:
    explicit KxMainWindow(QWidget *parent = nullptr);
    // The view of the active sub-window; null when none.
    KxView *getActiveCoreView() const;
    // The widget of the document view area; null while the window has none.
    virtual QWidget *viewAreaWidget() const;
    // The task pane container; null while the window has none.
    KxTaskPaneContainer *taskpaneContainer() const { return m_taskpaneAvailable ? m_taskpane : nullptr; }
    // The native window of the main window; null while it has none.
    KxNativeWindow *nativeWindow() const { return m_native; }
    // The shell's check of a document (its core object) before its data is
    // exported: true when the shell answers the export itself; state gets the
    // shell's reason.
    bool checkDocument(IKCoreObject *document, int *state);
    // The shell's window state flags; bit 0: the window is minimised.
    int getVintraWindowStates() const;

    // -- stand-in control (not host API) --
    // What checkDocument answers (false and 0 by default), and its calls.
    void setDocumentCheck(bool answer, int state) { m_checkAnswer = answer; m_checkState = state; }
    int documentCheckCount() const { return m_checkCount; }
    // The handle number of the native window; 0 removes the native window.
    void setNativeHandle(quint64 handle);
    // Whether viewAreaWidget hands out the view area (true by default).
    void setViewAreaAvailable(bool available) { m_viewAreaAvailable = available; }
    // Whether the window has a task pane container (true by default).
    void setTaskpaneAvailable(bool available) { m_taskpaneAvailable = available; }

private:
    KxTaskPaneContainer *m_taskpane = nullptr;
    bool m_taskpaneAvailable = true;
    KxNativeWindow *m_native = nullptr;
    bool m_checkAnswer = false;
    int m_checkState = 0;
    int m_checkCount = 0;
    bool m_viewAreaAvailable = true;
};

// The shell's child process, through which dock-panel messages go.
class KVintraChildProcess : public QObject
{
    Q_OBJECT
public:
    explicit KVintraChildProcess(QObject *parent = nullptr);
    void sendOsMariDockPanelMsg(const QByteArray &json, const QString &component, KxMainWindow *mainWindow);
    // A message to the dock panel of the main window; true when it was sent.
    bool sendOsMariDockPanelMsg(const QJsonObject &message, const QString &component, KxMainWindow *mainWindow);
    // The result of a document-data task and a document-modified notice, to the shell.
    bool notifyGetMxqResult(const QJsonObject &result, KxMainWindow *mainWindow);
    bool notifyDocumentModified(const QJsonObject &notice, KxMainWindow *mainWindow);
    // The client of the shell's window broker; null while the shell has none.
    QObject *cobClient() const { return m_cobClient; }
    // Window notices through the broker.
    void notifyVintraSubWindowActivated(KSubWindow *subWindow, bool active);
    void notifyVintraMainWindowActivated(KMainWindow *mainWindow, bool active, bool force);
    void activateSubWindowByDocumentFullName(const QString &fullName);
    // Asks the shell to open the files (an empty name: a new document) in the
    // main window of that id, with the arguments of the open request.
    void vintraOpenFiles(const QString &mainWindowId, const QStringList &files, const QVariantMap &arguments);

    // -- stand-in control (not host API) --
    void setCobClientPresent(bool present);
    // Broker calls in order: "notifyVintraSubWindowActivated" (active),
    // "notifyVintraMainWindowActivated" (active, force),
    // "activateSubWindowByDocumentFullName" (name).
    QStringList brokerCalls() const { return m_brokerCalls; }

    // -- stand-in observation (not host API) --
    struct Message
    {
        QByteArray json;
        QString component;
        QPointer<KxMainWindow> mainWindow;
        bool hadMainWindow = false;
    };
    QList<Message> sentMessages() const { return m_sent; }
    // What went to the shell: "notifyGetMxqResult" and "notifyDocumentModified"
    // calls, in order.
    struct ShellNotice
    {
        QString kind;
        QJsonObject json;
        QPointer<KxMainWindow> mainWindow;
        bool hadMainWindow = false;
    };
    QList<ShellNotice> shellNotices() const { return m_notices; }
    struct OpenFilesRequest
    {
        QString mainWindowId;
        QStringList files;
        QVariantMap arguments;
    };
    QList<OpenFilesRequest> openFilesRequests() const { return m_openFiles; }

private:
    QList<OpenFilesRequest> m_openFiles;
    QList<Message> m_sent;
    QList<ShellNotice> m_notices;
    QObject *m_cobClient = nullptr;
    QStringList m_brokerCalls;
};

// The host's lock of a document while an AI box of it is open (state 2 while
// shown, 0 released), with its flag.
namespace hoxel {
void setAiBoxLock(IKDocument *document, int state, int flag);
// The last state set for the document (0 when none).
int aiBoxLockState(IKDocument *document);
} // namespace hoxel
