#include "core/context/kdockpanelsend.h"

#include "core/context/kdockpanelmsg.h"
#include "support/config/kyexdockpanelstate.h"
#include "support/hostui/kyexpanelhost.h"

#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "mralite/kapplication.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexcoreapi.h"

#include <QJsonDocument>

namespace KYexnavimoUtilLite {

namespace {
// The main window that shows the document of the core window with that id.
KxMainWindow *mainWindowOfCoreWindow(quint64 windowId)
{
    IKApplication *app = kyexpanels::coreApplication();
    KComPtr<IKYexApplication> yex;
    if (!app || FAILED(app->QueryInterface(mra_iidof<IKYexApplication>(), yex.putVoid())) || !yex)
        return nullptr;
    KComPtr<IKDocumentWindows> windows;
    int count = 0;
    if (FAILED(yex->getWindows(windows.put())) || !windows || FAILED(windows->getCount(&count)))
        return nullptr;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKDocumentWindow> w;
        int id = 0;
        if (FAILED(windows->getItem(i, w.put())) || !w || FAILED(w->getWindowId(&id)) || quint64(id) != windowId)
            continue;
        KComPtr<IKPresentation> p;
        KComPtr<IKDocument> doc;
        if (SUCCEEDED(w->getPresentation(p.put())) && p)
            p->QueryInterface(mra_iidof<IKDocument>(), doc.putVoid());
        for (QMainWindow *top : KApplication::getMainWindows()) {
            auto *mw = qobject_cast<KxMainWindow *>(top);
            if (!mw)
                continue;
            for (KxSubWindow *sub : mw->getMdiArea()->subWindowList()) {
                if (doc && sub->view()->coreDocument() == doc.get())
                    return mw;
            }
        }
        return nullptr;
    }
    return nullptr;
}
} // namespace

void sendOsmariDockMessage(const QJsonObject &data, const QJsonObject &fileInfo, const QString &taskId)
{
    if (!isDockPanelShown() || taskId.isEmpty())
        return;
    KDockPanelEventMsg msg;
    msg.stream = false;
    msg.msgFinished = true;
    msg.taskId = taskId;
    msg.eventName = data.value(QStringLiteral("method")).toString();
    msg.basicInfo.fromJson(fileInfo);
    msg.businessInfo = data;
    const QByteArray json = QJsonDocument(msg.toJson()).toJson(QJsonDocument::Compact);
    KxApplication *app = KxApplication::instance();
    KVintraChildProcess *child = app ? app->childProcess() : nullptr;
    if (!child)
        return;
    bool ok = false;
    const quint64 id = msg.basicInfo.subwindowId.toULongLong(&ok, 10);
    KxMainWindow *mainWindow = ok ? mainWindowOfCoreWindow(id) : nullptr;
    child->sendOsMariDockPanelMsg(json, QStringLiteral("yex"), mainWindow);
}

} // namespace KYexnavimoUtilLite
