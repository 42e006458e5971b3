#pragma once
// The host's application object. The system reaches the host's application,
// main window and shell child process through it.
#include "mralite/kapplication.h"

#include <QHash>
#include <QPointer>
#include <QVariant>

struct IKApplication;
struct IKDocument;
class KNavimoManager;
class KxMainWindow;
class KVintraChildProcess;
class KCloudDocChannel;
class KIntranetDownloadService;
class KHostBrowser;
class KAppCenterDelegate;

class KxApplication : public KApplication
{
    Q_OBJECT
public:
    KxApplication(int &argc, char **argv);
    ~KxApplication() override;

    static KxApplication *instance();

    // The main window that holds the object (the object itself or one of its
    // parents); null when no main window holds it.
    KxMainWindow *findRelativeMainWindowX(QObject *object) const;
    // The shell's main windows register themselves here (stand-in wiring;
    // a window leaves the list when it is destroyed).
    void registerMainWindow(QObject *windowObject, KxMainWindow *window);

    // The core application of the document object model (mra::coreApplication,
    // which the presentation core installs); null while none is set.
    IKApplication *coreApplication() const;
    // The main window that has the focus; null while none is set.
    KxMainWindow *currentMainWindow() const;
    // The shell's child process; null while none is set.
    KVintraChildProcess *childProcess() const;
    // The inter-process channel to the cloud-document service, and the
    // download service of the intranet build; null when the host has none.
    KCloudDocChannel *cloudDocChannel() const;
    KIntranetDownloadService *intranetDownloadService() const;
    // The host's own browser; null when the host has none.
    KHostBrowser *hostBrowser() const;
    // Locks the document against the user's edits in a mode (1 or 2), or
    // takes the lock away again (unlock true; the mode is then not read).
    void lockDocument(IKDocument *document, int mode, bool unlock);
    // Redraws the application's interface after a change of the document.
    void refreshUI();
    // The application centre's delegate; null when the host has none
    // (kappcenter.h).
    KAppCenterDelegate *getAppCenterDelegate() const;
    // An application property by number (invalid when not set).
    QVariant getProperty(int id) const;
    // The assistant manager that serves a component ("" for the assistant
    // panel); null when none is registered.
    KNavimoManager *navimoManager(const QString &component) const;
    // The shell's focus handling of widgets floating over the document: with
    // false, a click or key in such a widget does not send the focus back to
    // the document.
    virtual void setFloatingWidgetFocusPolicy(bool documentTakesFocus);

    // --- Control API of the stand-in (tests, the demo host and the stand-ins
    // that provide these objects). Not owned.
    void setCoreApplication(IKApplication *application);
    void setCurrentMainWindow(KxMainWindow *window);
    void setChildProcess(KVintraChildProcess *process);
    // The host registers the manager it created for a component (null removes it).
    void setNavimoManager(const QString &component, KNavimoManager *manager);
    // Calls of setFloatingWidgetFocusPolicy with false since the start.
    int floatingFocusKeeps() const { return m_floatingFocusKeeps; }

private:
    KxMainWindow *m_currentMainWindow = nullptr;
    int m_floatingFocusKeeps = 0;
    KVintraChildProcess *m_childProcess = nullptr;
    QHash<QObject *, KxMainWindow *> m_mainWindows;
};

#define kxApp (KxApplication::instance())
