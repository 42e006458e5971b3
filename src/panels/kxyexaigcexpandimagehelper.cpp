#include "panels/kxyexaigcexpandimagehelper.h"

#include "panels/kyexpanelhost.h"

#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexdocumentextras.h"

HRESULT KxYexAigcExpandImageHelper::startExpandImage()
{
    IKApplication *app = kyexpanels::coreApplication();
    KComPtr<IKYexApplication> yex;
    if (!app || FAILED(app->QueryInterface(mra_iidof<IKYexApplication>(), yex.putVoid())) || !yex)
        return E_FAIL;
    KComPtr<IKView> view;
    HRESULT hr = yex->getActiveView(view.put());
    if (FAILED(hr) || !view)
        return E_FAIL;
    KComPtr<IUnknown> active;
    hr = view->getActiveObject(active.put());
    if (FAILED(hr) || !active)
        return E_FAIL;
    KComPtr<IKShape> shape;
    if (FAILED(active->QueryInterface(mra_iidof<IKShape>(), shape.putVoid())) || !shape)
        return E_FAIL;
    KComPtr<IKInternalShape> internal;
    hr = shape->QueryInterface(mra_iidof<IKInternalShape>(), internal.putVoid());
    if (FAILED(hr) || !internal)
        return E_FAIL;
    KComPtr<IKDrawingShape> drawing;
    hr = internal->queryDrawingShape(mra_iidof<IKDrawingShape>(), drawing.putVoid());
    if (FAILED(hr) || !drawing)
        return E_FAIL;
    return yexcore::startPictureCommand(drawing.get());
}
