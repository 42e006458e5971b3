#include "transport/http/kxhostaccess.h"

#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexcoreapi.h"

#include <QCoreApplication>

KxApplication *kxApplication()
{
    return qobject_cast<KxApplication *>(QCoreApplication::instance());
}

IKApplication *hostCoreApplication()
{
    KxApplication *app = kxApplication();
    return app ? app->coreApplication() : nullptr;
}

HRESULT queryActiveWindow(IKApplication *app, IKView **out)
{
    if (!app || !out)
        return E_FAIL;
    KComPtr<IKYexApplication> application;
    if (FAILED(app->QueryInterface(mra_iidof<IKYexApplication>(), application.putVoid())) || !application)
        return E_FAIL;
    KComPtr<IKDocumentWindow> window;
    if (FAILED(application->getActiveWindow(window.put())) || !window)
        return E_FAIL;
    *out = nullptr;
    window->getView(out);
    return S_OK;
}

HRESULT queryDocumentObject(IKHostView *object, IKView **out)
{
    if (!object || !out)
        return E_FAIL;
    IUnknown *windowObject = object->windowObject();
    if (!windowObject)
        return E_FAIL;
    KComPtr<IKDocumentWindow> window;
    if (FAILED(windowObject->QueryInterface(mra_iidof<IKDocumentWindow>(), window.putVoid())) || !window)
        return E_FAIL;
    *out = nullptr;
    window->getView(out);
    return S_OK;
}

HRESULT queryActiveWindowView(IUnknown **out)
{
    KComPtr<IKView> result;
    if (FAILED(queryActiveWindow(hostCoreApplication(), result.put())) || !result)
        return E_FAIL;
    KComPtr<IKView> view;
    if (FAILED(result->QueryInterface(mra_iidof<IKView>(), view.putVoid())) || !view)
        return E_FAIL;
    return view->getActiveObject(out);
}
