#pragma once
// Reaching the drawing layer behind a host shape, and the host's internal
// object behind an object of its model.
#include "yexcore/kyexcoreapi.h"

namespace drawing {
class AbstractShape;
}

HRESULT queryDrawingShape(IKShape *shape, IKDrawingShape **out);
// The drawing shape of a shape (it lives as long as the shape); null without one.
drawing::AbstractShape *drawingShapeOf(IKShape *shape);
HRESULT queryInternalObject(IUnknown *object, IUnknown **out);
