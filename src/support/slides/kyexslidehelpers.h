#pragma once
// Helpers over the host's presentations, slides, views and windows. They hold
// no state: every call asks the host afresh, releases every reference it took
// and reports failure by its result (E_FAIL, -1, 0, false, null or "").
// Slide indices are 1-based.
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexdockapi.h"

#include <QString>

class KxMainWindow;
class KxSubWindow;
class QWidget;

// The application's presentation service; null without application, core
// application or service. Not reference counted for the caller.
IKPresentationService *activePresentationObject();
// The active presentation of the core application, with a reference.
HRESULT activePresentation(IKPresentation **out);

HRESULT presentationSlides(IKPresentation *presentation, IKSlides **out);
int slideCount(IKPresentation *presentation);
// The slides of the presentation behind a host document; -1 without one.
int slideCount(IKDocument *document);
// Writes the slide at index (1..count) to *out; otherwise writes nothing.
void getSlideAt(IKPresentation *presentation, int index, IKSlide **out);
// The host application's update call after a committed edit, so that the
// views show it before the next step.
void updateHostApplication();
// Selects the slide at index; the host's answer, or 1 when there is nothing to select.
int selectSlideAt(IKPresentation *presentation, int index);
HRESULT goToSlide(int index, IKPresentation *presentation);
// Brings the presentation's window back to the normal view (9).
void switchToNormalView(IKPresentation *presentation);
// The presentation's document window (its first window).
HRESULT presentationWindow(IKPresentation *presentation, IKDocumentWindow **out);
// The view of the presentation's first window, which answers its current
// slide and the slide at an index; false when missing.
bool selectSlideInWindow(IKPresentation *presentation, IKView **out);
// The selection object of the document's first window (its view-level
// object: the selection is read and deleted through it); E_FAIL when missing.
HRESULT documentView(IKDocument *document, IKSelectionObject **out);
// The last steps of a switch from viewType to the normal view: the notes
// page (7) is prepared first, every view but the slide sorter (3) moves to the
// view state's current slide (when not 0) with goToSlide, then the window
// shows view type 9. Without a view state only the view type changes.
void finishNormalViewSwitch(IKPresentation *presentation, IKDocumentWindow *window, int viewType,
                            IKViewState *viewState);
bool windowCurrentSlide(IKPresentation *presentation, IKSlide **out);
int currentSlideIndex(IKPresentation *presentation);
QString activeWindowIdText();
// View type of the document window behind the current main window's active
// view; 0 when any link is missing.
int currentWindowViewType();
// The document the main window's active view shows, as an identity value
// (its IKDocument pointer as a number, no reference taken); 0 when missing.
quint64 documentWindowOf(KxMainWindow *mainWindow);
// The sub-window (other than skip) of any main window that shows the document.
KxSubWindow *findSubWindowForDocument(quint64 document, KxSubWindow *skip);
HRESULT viewSlideRange(IKSlideRange **out);
HRESULT currentViewSlide(IKSlide **out);
// Clears the current view's selection when its slide range reports one;
// true when something was cleared.
bool clearViewSelection();
// The view widget the presentation reports itself for (kind, flag); null when none.
QWidget *presentationReportedView(IKPresentation *presentation, int kind, int flag);
// The item count of the presentation's second content list; 0 when it has none.
int presentationSecondItemCount(IKPresentation *presentation);
HRESULT viewActiveObject(IUnknown **out);
HRESULT viewSlideShapes(IKShapes **out);
HRESULT viewSlideShapeCount(int *out);
// Index of the first slide after `from` that holds text; -1 when none.
int nextContentSlideIndex(IKPresentation *presentation, int from);
// The kind of the slide for page-type decisions ("cover", "text", "sectionTitle", ...).
QString slideModelType(IKPresentation *presentation, int index);
