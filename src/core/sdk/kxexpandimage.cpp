/*
 * Walks from the active window's view to the first selected shape and its drawing interface, then
 * passes that to the host's picture command.
 */
#include "core/sdk/kxexpandimage.h"

#include "transport/shared/kyexhostqueries.h"

#include "mra/kcomptr.h"
#include "mra/mravariant.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexdocumentextras.h"
#include "yexcore/kyexselectionapi.h"

namespace {
// The view state in which the view shows selected shapes.
constexpr int kViewShowsShapes = 1;
} // namespace

void startExpandImage()
{
    // The active window's view (the window's selection object).
    KComPtr<IKSelection> view;
    if (FAILED(queryActiveWindow(hostCoreApplication(), view.put())) || !view)
        return;
    KComPtr<IKSelectionViewState> state = view.query<IKSelectionViewState>();
    int type = 0;
    // The state is checked before the shape range is asked for, so a view in any other state ends
    // here.
    if (!state || FAILED(state->getViewState(&type)) || type != kViewShowsShapes)
        return;

    KComPtr<IKShapeRangeEx> range;
    if (FAILED(view->getShapeRange(range.put())) || !range)
        return;
    KComPtr<IKShape> element;
    // Only item 1 is fetched: with three shapes selected, the command still gets one.
    if (FAILED(range->getItem(VARIANT::fromI4(1), element.put())) || !element)
        return;

    KComPtr<IKInternalShape> internal = element.query<IKInternalShape>();
    if (!internal)
        return;
    KComPtr<IKDrawingShape> drawing;
    if (FAILED(internal->queryDrawingShape(mra_iidof<IKDrawingShape>(), drawing.putVoid())) || !drawing)
        return;
    if (!drawing->drawingShape())
        return;
    // The command receives a plain pointer, while the local drawing keeps its reference for the
    // length of the call.
    yexcore::startPictureCommand(drawing.get());
}
