/*
 * Opens the selection document on a chosen slide and reaches its shapes through lookups that build
 * on each other: slide by index, shape by id in that slide, then the text of its drawing shape.
 * The lookups return owning pointers that start out null, so a test checks the pointer before it
 * uses it.
 */
#pragma once
// The selection fixture with helpers to select in it and to reach its shapes.
#include "docfixture.h"

#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"

#include "yexcore/abstractshape.h"
#include "yexcore/kyexselectioncontrol.h"

inline KComPtr<IKPresentation> openSelectionFixture(int currentSlide = 1)
{
    KComPtr<IKPresentation> p = openDocFixture("selection.json");
    KYexHostControl::setCurrentSlide(p.get(), currentSlide);
    KYexSelectionControl::setScreenDpi(p.get(), 0, 0);
    return p;
}

inline KComPtr<IKSlide> slideAt(IKPresentation *p, int index)
{
    KComPtr<IKSlide> s;
    getSlideAt(p, index, s.put());
    return s;
}

inline KComPtr<IKShape> shapeAt(IKPresentation *p, int index, uint32_t id)
{
    KComPtr<IKShape> shape;
    findShapeById(slideAt(p, index).get(), id, shape.put());
    return shape;
}

inline QString shapeTextOf(IKPresentation *p, int index, uint32_t id)
{
    KComPtr<IKShape> shape = shapeAt(p, index, id);
    const drawing::AbstractShape *d = shape ? drawingShapeOf(shape.get()) : nullptr;
    return d ? d->text() : QStringLiteral("<none>");
}

inline KComPtr<IKView> activeHostView()
{
    KComPtr<IKView> view;
    KComPtr<IKYexApplication> app = KComPtr<IKApplication>(KYexHostControl::application()).query<IKYexApplication>();
    if (app)
        app->getActiveView(view.put());
    return view;
}

// A null shape gives 0.
inline uint32_t shapeIdOf(IKShape *shape)
{
    uint32_t id = 0;
    if (shape)
        shape->getId(&id);
    return id;
}
