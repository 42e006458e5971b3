/*
 * Crosses from the host's model objects to its internal ones by asking for interfaces.
 * drawingShapeOf builds on queryDrawingShape and drops the interface again, while the two query
 * functions hand their reference to the caller.
 */
#include "support/selection/kyexdrawingshape.h"

#include "mra/kcomptr.h"
#include "yexcore/abstractshape.h"

HRESULT queryDrawingShape(IKShape *shape, IKDrawingShape **out)
{
    if (!shape || !out)
        return E_FAIL;
    *out = nullptr;
    KComPtr<IKInternalShape> internal = KComPtr<IKShape>(shape).query<IKInternalShape>();
    if (!internal)
        return E_FAIL;
    const HRESULT hr = internal->queryDrawingShape(mra_iidof<IKDrawingShape>(), reinterpret_cast<void **>(out));
    // The host's own code is not passed on: any success with an object becomes S_OK, and a success
    // without one becomes E_FAIL.
    return SUCCEEDED(hr) && *out ? S_OK : E_FAIL;
}

drawing::AbstractShape *drawingShapeOf(IKShape *shape)
{
    KComPtr<IKDrawingShape> d;
    if (FAILED(queryDrawingShape(shape, d.put())) || !d)
        return nullptr;
    // The drawing object lives as long as its shape.
    return d->drawingShape();
}

HRESULT queryInternalObject(IUnknown *object, IUnknown **out)
{
    if (!object || !out)
        return E_FAIL;
    *out = nullptr;
    void *p = nullptr;
    const HRESULT hr = object->QueryInterface(mra_iidof<IKInternalObject>(), &p);
    // Unlike queryDrawingShape, this keeps the host's failure code; E_FAIL stands for a success
    // that gave no object.
    if (FAILED(hr) || !p)
        return FAILED(hr) ? hr : E_FAIL;
    *out = static_cast<IKInternalObject *>(p);
    return S_OK;
}
