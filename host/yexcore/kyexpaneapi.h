#pragma once
// The pane a document window shows and the slide a shape sits on.
#include "yexcore/kyexcoreapi.h"

// Asked of a document window: the pane of its view that has the focus
// (1 the slide area of the normal view, 2 the slide thumbnails, 3 notes).
struct IKViewPane : IUnknown
{
    virtual HRESULT getPaneType(int *type) = 0;
};
MRA_DECLARE_IID(IKViewPane, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0201}")

// Asked of a shape: the slide it belongs to (also for members of groups).
struct IKShapeParent : IUnknown
{
    virtual HRESULT getParentSlide(IKSlide **slide) = 0;
};
MRA_DECLARE_IID(IKShapeParent, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0202}")
