#pragma once
// The host's application object. The system reaches the host's application,
// main window and shell child process through it.
#include "mralite/kapplication.h"

struct IKApplication;
class KxMainWindow;
class KVintraChildProcess;
class KCloudDocChannel;
class KIntranetDownloadService;
class KHostBrowser;

class KxApplication : public KApplication
{
    Q_OBJECT
public:
    KxApplication(int &argc, char **argv);
    ~KxApplication() override;

    static KxApplication *instance();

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

    // --- Control API of the stand-in (tests, the demo host and the stand-ins
    // that provide these objects). Not owned.
    void setCoreApplication(IKApplication *application);
    void setCurrentMainWindow(KxMainWindow *window);
    void setChildProcess(KVintraChildProcess *process);

private:
    KxMainWindow *m_currentMainWindow = nullptr;
    KVintraChildProcess *m_childProcess = nullptr;
};

#define kxApp (KxApplication::instance())
