/*
 * Walks from the application or a view to a document window and on to its selection, one interface
 * query at a time. Both routes end in selectionOfWindow, and queryActiveWindowView builds on the
 * active-window route. Success tells only that a window was found, so callers must test the
 * pointer as well.
 */
#include "transport/shared/kyexhostqueries.h"

#include "mra/kcomptr.h"
#include "mralite/kxapplication.h"

IKApplication *hostCoreApplication()
{
    KxApplication *app = KxApplication::instance();
    return app ? app->coreApplication() : nullptr;
}

namespace {

HRESULT selectionOfWindow(IKDocumentWindow *window, IKSelection **out)
{
    // A window without the extended interface, or a getSelection that fails, still yields S_OK;
    // its result is dropped on purpose of the contract that only a missing window is an error.
    KComPtr<IKDocumentWindowEx> ex = KComPtr<IKDocumentWindow>(window).query<IKDocumentWindowEx>();
    if (ex)
        ex->getSelection(out);
    return S_OK;
}

} // namespace

HRESULT queryActiveWindow(IKApplication *application, IKSelection **out)
{
    if (out)
        *out = nullptr;
    if (!application || !out)
        return E_FAIL;
    KComPtr<IKYexApplication> app = KComPtr<IKApplication>(application).query<IKYexApplication>();
    KComPtr<IKDocumentWindow> window;
    if (!app || FAILED(app->getActiveWindow(window.put())) || !window)
        return E_FAIL;
    return selectionOfWindow(window.get(), out);
}

HRESULT queryDocumentObject(IUnknown *view, IKSelection **out)
{
    if (out)
        *out = nullptr;
    if (!view || !out)
        return E_FAIL;
    KComPtr<IKCoreView> coreView = KComPtr<IUnknown>(view).query<IKCoreView>();
    KComPtr<IUnknown> windowObject;
    if (!coreView || FAILED(coreView->getWindowObject(windowObject.put())) || !windowObject)
        return E_FAIL;
    KComPtr<IKDocumentWindow> window = windowObject.query<IKDocumentWindow>();
    if (!window)
        return E_FAIL;
    return selectionOfWindow(window.get(), out);
}

HRESULT queryActiveWindowView(IUnknown **out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    KComPtr<IKSelection> selection;
    // The null test is needed besides FAILED, since S_OK may come without a selection. A null
    // application is turned into E_FAIL by queryActiveWindow.
    if (FAILED(queryActiveWindow(hostCoreApplication(), selection.put())) || !selection)
        return E_FAIL;
    KComPtr<IKView> view = selection.query<IKView>();
    if (!view)
        return E_FAIL;
    return view->getActiveObject(out);
}
