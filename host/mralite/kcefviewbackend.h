#pragma once
// What stands behind a browser view (KCefViewWidget). Without an engine the
// view only records the address it was asked to load and the page context it
// would have (tests act as its page through kjscorecontrol.h). With the
// browser engine backend (the library kyexhost_mraliteweb, chosen by the
// environment variable KYEX_BROWSER_ENGINE=webengine) each view shows a real
// page whose scripts reach the extension objects of the view's browsers group.
// The choice is made once per process, here.
#include <QString>

#include <functional>

class KCefViewWidget;

class KCefViewBackend
{
public:
    virtual ~KCefViewBackend() = default;
    // Starts loading the address in the view. The backend keeps the frame
    // address that KJSCore::frameUrl reports for the view's main frame.
    virtual void load(const QString &url) = 0;
};

namespace kcefview {
// The value of KYEX_BROWSER_ENGINE that selects the engine backend.
inline const char *engineName()
{
    return "webengine";
}
// True when this process runs its browser views in the engine (read once).
bool engineSelected();
// Called by the host application before its QApplication is made: settings
// the engine needs before that point.
int &prepareProcess(int &argc);
// The temporary folder of the process as it was when the application was
// made (the engine keeps its profile below it, apart from every other
// process).
QString processTempPath();

// A backend for the view (owned by the caller), or null for the recording
// view. The engine library installs its maker when it is loaded.
using BackendMaker = std::function<KCefViewBackend *(KCefViewWidget *view)>;
void setBackendMaker(const BackendMaker &maker);
KCefViewBackend *makeBackend(KCefViewWidget *view);
} // namespace kcefview
