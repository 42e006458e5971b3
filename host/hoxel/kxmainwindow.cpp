/*
 * Builds the main windows with their work area, task pane and native window, and records what is
 * sent to the shell. KMdiArea::addDocument wraps a document in a sub-window whose view holds a
 * reference on it, and makes that window active; getActiveCoreView() then reads the view from
 * there. KVintraChildProcess appends messages, notices and calls to lists that can be read back in
 * order. The AI box locks sit apart from the windows, in one map shared by the whole process.
 */
#include "hoxel/kxmainwindow.h"

#include <QMap>

#include "hoxel/kcommand.h"
#include "hoxel/kshortcuts.h"
#include "hoxel/kxcustomribbonconfig.h"

#include "mra/mradocument.h"
#include "mralite/kapplication.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <QEvent>
#include <QJsonDocument>

#include <QVBoxLayout>

KxView::KxView(IKDocument *doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    if (m_doc) {
        // This reference is given back in the destructor, so coreDocument() stays valid as long as
        // the view lives. A null document is allowed and skips both steps.
        m_doc->AddRef();
        // The document's core view is shown by this widget.
        KYexHostControl::setViewWidget(m_doc, this);
    }
}

KxView::~KxView()
{
    if (m_doc)
        m_doc->Release();
}

void KSubWindow::activate()
{
    ++m_activations;
    // The nearest KMdiArea among the parents is the one told. Without one, or for a window that is
    // not a KxSubWindow, only the count rises.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *mdi = qobject_cast<KMdiArea *>(w)) {
            if (auto *self = qobject_cast<KxSubWindow *>(this))
                mdi->setActiveSubWindow(self);
            break;
        }
    }
}

KxSubWindow::KxSubWindow(IKDocument *doc, QWidget *parent) : KSubWindow(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new KxView(doc, this);
    layout->addWidget(m_view);
}

KMdiArea::KMdiArea(QWidget *parent) : QWidget(parent) {}

QList<KxSubWindow *> KMdiArea::subWindowList() const
{
    QList<KxSubWindow *> list;
    for (const auto &w : m_windows) {
        // A window deleted elsewhere leaves a null guarded pointer in m_windows, so the result can
        // be shorter than that list.
        if (w)
            list << w.data();
    }
    return list;
}

KxSubWindow *KMdiArea::addDocument(IKDocument *doc)
{
    auto *w = new KxSubWindow(doc, this);
    w->setGeometry(rect());
    m_windows.append(w);
    setActiveSubWindow(w);
    return w;
}

void KMdiArea::removeDocument(IKDocument *doc)
{
    // subWindowList() returns a separate list, so removing from m_windows inside the loop does not
    // disturb the iteration.
    for (const auto &w : subWindowList()) {
        if (w->view()->coreDocument() == doc) {
            m_windows.removeAll(w);
            // The last remaining window takes over: with A, B and C open and C active, removing C
            // makes B active. Removing an inactive window leaves m_active alone.
            if (m_active == w)
                m_active = m_windows.isEmpty() ? nullptr : m_windows.last();
            delete w;
        }
    }
}

void KMdiArea::setActiveSubWindow(KxSubWindow *window)
{
    m_active = window;
    if (window)
        window->raise();
}

KxTaskPaneApiAdapter::KxTaskPaneApiAdapter(KCommand *command, QObject *parent) : QObject(parent), m_command(command) {}

KxTaskPaneContainer::KxTaskPaneContainer(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QWidget(this);
    m_title->setObjectName(QStringLiteral("KxTaskPaneTitle"));
    m_title->setFixedHeight(32);
    layout->addWidget(m_title);
    layout->addStretch();
}

void KxTaskPaneContainer::showItem(KCommand *command)
{
    // The adapter is replaced even when command is the same, so a pointer taken from activeItem()
    // does not survive this call.
    delete m_active;
    m_active = new KxTaskPaneApiAdapter(command, this);
    m_shown = true;
    show();
}

void KxTaskPaneContainer::hidePane()
{
    m_shown = false;
    hide();
}

void KxTaskPaneContainer::addCommand(KCommand *command)
{
    // Null and already added commands are ignored, so a command is held once at most.
    if (command && !isFixedCommand(command))
        m_commands.append(command);
}

void KxTaskPaneContainer::SetVisible(int state)
{
    // Any value other than 1 hides the pane. GetVisible() answers 2 for a shown pane, so its
    // result must not be passed back here: 2 would hide it.
    if (state == 1) {
        m_shown = true;
        show();
    } else {
        hidePane();
    }
}

bool KxTaskPaneContainer::activateItem(KCommand *command)
{
    if (!command || !isFixedCommand(command))
        return false;
    // An adapter that already stands for command is kept, so pointers to it stay valid. The
    // visibility of the pane is not touched.
    if (!m_active || m_active->command() != command) {
        delete m_active;
        m_active = new KxTaskPaneApiAdapter(command, this);
    }
    return true;
}

// Counts up for each KMainWindow built: the first gets 1001, whose uniqueId() is "1001", and the
// second 1002. Numbers are not reused after a window closes.
static quint64 g_nextIdentity = 1001;

KMainWindow::KMainWindow(QWidget *parent) : QMainWindow(parent), m_identity(g_nextIdentity++)
{
    m_commands = new KCommands(this);
    m_shortcuts = new KShortcuts(this);
    m_ribbonConfig = new KxCustomRibbonConfig(this);
    m_mdi = new KMdiArea(this);
    setCentralWidget(m_mdi);
    m_headerBar = new QWidget(this);
    m_headerBar->setObjectName(QStringLiteral("KMainWindowHeaderBar"));
    setMenuWidget(m_headerBar);
    resize(1024, 768);
    // Comes last, when the members exist. For a KxMainWindow the derived constructor has not run
    // yet, so during this call qobject_cast to KxMainWindow still fails.
    KApplication::addMainWindow(this);
}

void KMainWindow::setOperable(bool operable)
{
    if (m_operable == operable)
        return;
    // Stored before the signal, so a slot that calls isOperable() sees the new value.
    m_operable = operable;
    emit operableStateChanged(operable);
}

KMainWindow *KMainWindow::ofWidget(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *main = qobject_cast<KMainWindow *>(w))
            return main;
    }
    return nullptr;
}

KxQuickHelpBarContainer::KxQuickHelpBarContainer(QWidget *parent) : QWidget(parent) {}

bool KxQuickHelpBarContainer::event(QEvent *event)
{
    if (event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "isQuickHelpBarForceHide") {
        const bool hideNow = property("isQuickHelpBarForceHide").toBool();
        // Only a change of m_forceHidden acts. A false without an earlier true therefore does not
        // show a bar that was hidden for another reason.
        if (hideNow && !m_forceHidden) {
            m_forceHidden = true;
            hide();
        } else if (!hideNow && m_forceHidden) {
            m_forceHidden = false;
            show();
        }
    }
    return QWidget::event(event);
}

void KMainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    emit sizeChange();
}

int KxMainWindow::getVintraWindowStates() const
{
    return (windowState() & Qt::WindowMinimized) ? 1 : 0;
}

KxMainWindow::KxMainWindow(QWidget *parent) : KMainWindow(parent)
{
    m_taskpane = new KxTaskPaneContainer(this);
    m_taskpane->hide();
    // The native handle starts out equal to the window identity until setNativeHandle() replaces
    // it.
    m_native = new KxNativeWindow(windowIdentity(), this);
    if (KxApplication *app = KxApplication::instance())
        app->registerMainWindow(this, this);
}

bool KxMainWindow::checkDocument(IKCoreObject *document, int *state)
{
    Q_UNUSED(document);
    ++m_checkCount;
    if (state)
        *state = m_checkState;
    return m_checkAnswer;
}

void KxMainWindow::setNativeHandle(quint64 handle)
{
    // The old object is deleted even when the handle number is the same, so callers must fetch
    // nativeWindow() again afterwards.
    delete m_native;
    m_native = handle ? new KxNativeWindow(handle, this) : nullptr;
}

QWidget *KxMainWindow::viewAreaWidget() const
{
    return m_viewAreaAvailable ? getMdiArea() : nullptr;
}

KxView *KxMainWindow::getActiveCoreView() const
{
    KxSubWindow *w = getMdiArea()->activeSubWindow();
    return w ? w->view() : nullptr;
}

QString KMainWindow::uniqueId(bool) const
{
    return QString::number(m_identity);
}

void KVintraChildProcess::vintraOpenFiles(const QString &mainWindowId, const QStringList &files,
                                          const QVariantMap &arguments)
{
    m_openFiles.append(OpenFilesRequest{mainWindowId, files, arguments});
}

KVintraChildProcess::KVintraChildProcess(QObject *parent) : QObject(parent), m_cobClient(new QObject(this)) {}

void KVintraChildProcess::setCobClientPresent(bool present)
{
    // When a client already exists, asking for one keeps the same object.
    if (present && !m_cobClient)
        m_cobClient = new QObject(this);
    else if (!present) {
        delete m_cobClient;
        m_cobClient = nullptr;
    }
}

void KVintraChildProcess::notifyVintraSubWindowActivated(KSubWindow *, bool active)
{
    m_brokerCalls << QStringLiteral("notifyVintraSubWindowActivated %1").arg(active);
}

void KVintraChildProcess::notifyVintraMainWindowActivated(KMainWindow *, bool active, bool force)
{
    // The flags are written as digits: active true and force false give
    // "notifyVintraMainWindowActivated 1 0".
    m_brokerCalls << QStringLiteral("notifyVintraMainWindowActivated %1 %2").arg(active).arg(force);
}

void KVintraChildProcess::activateSubWindowByDocumentFullName(const QString &fullName)
{
    m_brokerCalls << QStringLiteral("activateSubWindowByDocumentFullName %1").arg(fullName);
}

void KVintraChildProcess::sendOsMariDockPanelMsg(const QByteArray &json, const QString &component,
                                                 KxMainWindow *mainWindow)
{
    // The guarded window pointer turns null when the window is deleted. The separate flag still
    // tells a message sent without a window from one whose window has gone since.
    m_sent.append({json, component, mainWindow, mainWindow != nullptr});
}

bool KVintraChildProcess::sendOsMariDockPanelMsg(const QJsonObject &message, const QString &component,
                                                 KxMainWindow *mainWindow)
{
    // The object is turned into compact JSON bytes, so both overloads fill the same list in the
    // same form.
    m_sent.append({QJsonDocument(message).toJson(QJsonDocument::Compact), component, mainWindow,
                   mainWindow != nullptr});
    return true;
}

bool KVintraChildProcess::notifyGetMxqResult(const QJsonObject &result, KxMainWindow *mainWindow)
{
    m_notices.append({QStringLiteral("notifyGetMxqResult"), result, mainWindow, mainWindow != nullptr});
    return true;
}

bool KVintraChildProcess::notifyDocumentModified(const QJsonObject &notice, KxMainWindow *mainWindow)
{
    m_notices.append({QStringLiteral("notifyDocumentModified"), notice, mainWindow, mainWindow != nullptr});
    return true;
}

namespace {
QMap<IKDocument *, int> &aiBoxLocks()
{
    // Created on first use. The keys are bare addresses without a reference on the document, so an
    // entry stays until state 0 is set for it.
    static QMap<IKDocument *, int> locks;
    return locks;
}
} // namespace

namespace hoxel {
void setAiBoxLock(IKDocument *document, int state, int)
{
    // State 0 removes the entry instead of storing it; the lookup's default gives the same answer.
    // Setting 2 and then 0 reads back as 0.
    if (state == 0)
        aiBoxLocks().remove(document);
    else
        aiBoxLocks().insert(document, state);
}

int aiBoxLockState(IKDocument *document)
{
    return aiBoxLocks().value(document, 0);
}
} // namespace hoxel
