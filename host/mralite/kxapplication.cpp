/*
 * Hands out objects that other code sets and owns: main windows, the child process, the core
 * application and the assistant managers. Windows and the child process sit in members, the core
 * application in mra, and locks and managers in statics shared by the process. Lock and refresh
 * calls touch no document here; they are recorded, and the control functions read the record and
 * lock table back.
 */
#include "mralite/kxapplication.h"

#include "mra/mradocument.h"

KxApplication::KxApplication(int &argc, char **argv) : KApplication(argc, argv)
{
    setApplicationName(QStringLiteral("kyexhost"));
    setOrganizationName(QStringLiteral("kyexhost"));
}

KxApplication::~KxApplication() = default;

KxApplication *KxApplication::instance()
{
    // The cast gives null while no application exists or when the running one is of another class,
    // so kxApp can be null.
    return qobject_cast<KxApplication *>(QCoreApplication::instance());
}

KxMainWindow *KxApplication::findRelativeMainWindowX(QObject *object) const
{
    // The walk starts at the object itself and goes up, so the nearest registered parent wins when
    // windows are nested.
    for (QObject *o = object; o; o = o->parent()) {
        const auto it = m_mainWindows.constFind(o);
        if (it != m_mainWindows.constEnd())
            return it.value();
    }
    return nullptr;
}

void KxApplication::registerMainWindow(QObject *windowObject, KxMainWindow *window)
{
    if (!windowObject)
        return;
    m_mainWindows.insert(windowObject, window);
    // When destroyed fires, the object serves only as a key. Without the removal, a later object
    // at the same address would be taken for this window.
    connect(windowObject, &QObject::destroyed, this, [this, windowObject] { m_mainWindows.remove(windowObject); });
}

IKApplication *KxApplication::coreApplication() const
{
    return mra::coreApplication();
}

KxMainWindow *KxApplication::currentMainWindow() const
{
    return m_currentMainWindow;
}

KVintraChildProcess *KxApplication::childProcess() const
{
    return m_childProcess;
}

void KxApplication::setCoreApplication(IKApplication *application)
{
    mra::setCoreApplication(application);
}

void KxApplication::setCurrentMainWindow(KxMainWindow *window)
{
    m_currentMainWindow = window;
}

void KxApplication::setChildProcess(KVintraChildProcess *process)
{
    m_childProcess = process;
}

// ---- document lock and interface refresh

#include "mralite/kxapplicationcontrol.h"
#include "vrx/kstandinreset.h"

#include <QHash>

namespace {
struct LockState
{
    QHash<IKDocument *, int> modes; // locked documents and their mode
};

LockState &lockState()
{
    static LockState s;
    return s;
}

const bool g_lockResetRegistered = [] {
    vrx::standin::addResetHook([] { kxapplication::control::reset(); });
    return true;
}();
} // namespace

namespace kxapplication {
namespace control {
vrx::standin::Recorder &recorder()
{
    static vrx::standin::Recorder r;
    return r;
}

bool isLocked(IKDocument *document)
{
    // Tests for the key, not the mode: a document locked with mode 0 counts as locked although
    // lockMode also gives 0.
    return lockState().modes.contains(document);
}

int lockMode(IKDocument *document)
{
    return lockState().modes.value(document, 0);
}

void reset()
{
    recorder().reset();
    lockState().modes.clear();
}
} // namespace control
} // namespace kxapplication

void KxApplication::lockDocument(IKDocument *document, int mode, bool unlock)
{
    // Recorded ahead of the null check, so a call without a document leaves a trace too.
    kxapplication::control::recorder().record(QStringLiteral("lockDocument"),
                                              {quintptr(document), mode, unlock});
    if (!document)
        return;
    if (unlock)
        lockState().modes.remove(document);
    else
        lockState().modes.insert(document, mode);
}

void KxApplication::refreshUI()
{
    kxapplication::control::recorder().record(QStringLiteral("refreshUI"));
}

// ---- assistant managers by component

#include "mralite/knavimomanager.h"

#include <QMap>
#include <QPointer>

namespace {
// The guarded pointers turn null when a manager is deleted, so navimoManager gives null for a dead
// manager just as for an unknown component.
QMap<QString, QPointer<KNavimoManager>> &navimoManagers()
{
    static QMap<QString, QPointer<KNavimoManager>> managers;
    return managers;
}
} // namespace

KNavimoManager *KxApplication::navimoManager(const QString &component) const
{
    return navimoManagers().value(component).data();
}

void KxApplication::setNavimoManager(const QString &component, KNavimoManager *manager)
{
    if (manager)
        navimoManagers().insert(component, manager);
    else
        navimoManagers().remove(component);
}

void KxApplication::setFloatingWidgetFocusPolicy(bool documentTakesFocus)
{
    if (!documentTakesFocus)
        ++m_floatingFocusKeeps;
}
