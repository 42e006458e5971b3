/*
 * Wraps the host's object chain of application, presentation, window, view and slide in small
 * calls that check each link. One group starts from the application and answers for whatever view
 * is active; another starts from a given presentation and works on its first window. Both build on
 * a few private lookups that return an empty pointer on failure, so callers test pointers as well
 * as result codes. The larger methods combine these steps: the switch to the normal view, the
 * search for the next slide with text and the decision on a slide's type.
 */
#include "support/slides/kyexslidehelpers.h"

#include "support/slides/kyextaghelpers.h"

#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "yexcore/kyexlayoutapi.h"
#include "mralite/kxapplication.h"

#include <QApplication>

namespace {

// Starts from the KxApplication singleton; without it or its core application the result is an
// empty pointer, which the callers check.
KComPtr<IKYexApplication> yexApplication()
{
    KxApplication *app = KxApplication::instance();
    IKApplication *core = app ? app->coreApplication() : nullptr;
    if (!core)
        return {};
    return KComPtr<IKApplication>(core).query<IKYexApplication>();
}

// The host's result is dropped, so both a missing application and a failed query appear as an
// empty view.
KComPtr<IKView> activeView()
{
    KComPtr<IKYexApplication> app = yexApplication();
    KComPtr<IKView> view;
    if (app)
        app->getActiveView(view.put());
    return view;
}

// The presentation's document window: the first of its windows.
KComPtr<IKDocumentWindow> documentWindow(IKPresentation *presentation)
{
    KComPtr<IKDocumentWindows> windows;
    KComPtr<IKDocumentWindow> window;
    // Window numbers start at 1. If a presentation is open in two windows, the helpers built on
    // this act on the first, even while the user works in the second.
    if (presentation && SUCCEEDED(presentation->getWindows(windows.put())) && windows)
        windows->getItem(1, window.put());
    return window;
}

} // namespace

IKPresentationService *activePresentationObject()
{
    KComPtr<IKYexApplication> app = yexApplication();
    KComPtr<IKPresentationService> service;
    if (!app || FAILED(app->getPresentationService(service.put())))
        return nullptr;
    // The service lives as long as the application.
    return service.get();
}

void updateHostApplication()
{
    if (KComPtr<IKYexApplication> app = yexApplication())
        app->update();
}

HRESULT activePresentation(IKPresentation **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KComPtr<IKYexApplication> app = yexApplication();
    if (!app)
        return E_FAIL;
    const HRESULT hr = app->getActivePresentation(out);
    // A missing presentation is E_FAIL even if the host reported success, so a success code from
    // here comes with a non-null *out.
    return *out ? hr : E_FAIL;
}

HRESULT presentationSlides(IKPresentation *presentation, IKSlides **out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    if (!presentation)
        return E_FAIL;
    // The host's answer goes through unchecked, so callers also test the pointer after a success
    // code.
    return presentation->getSlides(out);
}

// An empty presentation gives 0 and a failure gives -1. Keep the two apart: copySlidesFromPptxData
// relies on -1 being below every valid position.
int slideCount(IKPresentation *presentation)
{
    KComPtr<IKSlides> slides;
    if (FAILED(presentationSlides(presentation, slides.put())) || !slides)
        return -1;
    int count = -1;
    if (FAILED(slides->getCount(&count)))
        return -1;
    return count;
}

int slideCount(IKDocument *document)
{
    KComPtr<IKPresentation> presentation;
    if (!document || FAILED(document->QueryInterface(mra_iidof<IKPresentation>(), reinterpret_cast<void **>(presentation.put())))
        || !presentation)
        return -1;
    return slideCount(presentation.get());
}

void getSlideAt(IKPresentation *presentation, int index, IKSlide **out)
{
    KComPtr<IKSlides> slides;
    // On failure *out is left as it was, so the caller must set it to null beforehand to notice a
    // missing slide.
    if (!out || index < 1 || FAILED(presentationSlides(presentation, slides.put())) || !slides)
        return;
    int count = 0;
    if (FAILED(slides->getCount(&count)) || count < 1 || index > count)
        return;
    KComPtr<IKSlide> slide;
    // detach hands the reference to the caller, who has to release it.
    if (SUCCEEDED(slides->getItem(VARIANT::fromI4(index), slide.put())) && slide)
        *out = slide.detach();
}

int selectSlideAt(IKPresentation *presentation, int index)
{
    KComPtr<IKSlide> slide;
    getSlideAt(presentation, index, slide.put());
    // The value 1 is not a failure code, so SUCCEEDED would accept it; compare with 1 to learn
    // that there was no slide to select.
    if (!slide)
        return 1;
    return slide->select();
}

// The slide is fetched just to prove that the index exists; the move itself uses the index.
HRESULT goToSlide(int index, IKPresentation *presentation)
{
    KComPtr<IKSlide> slide;
    getSlideAt(presentation, index, slide.put());
    KComPtr<IKDocumentWindow> window = documentWindow(presentation);
    KComPtr<IKView> view;
    if (!slide || !window || FAILED(window->getView(view.put())) || !view)
        return E_FAIL;
    // The view is activated before the move, so the slide change happens in the active view.
    view->activate();
    return view->goToSlide(index);
}

void switchToNormalView(IKPresentation *presentation)
{
    KComPtr<IKDocumentWindow> window = documentWindow(presentation);
    int viewType = 0;
    // Nothing is done when the window is already in the normal view or its type cannot be read.
    if (!window || FAILED(window->getViewType(&viewType)) || viewType == kViewNormal)
        return;
    if (viewType == kViewSpecialMode) {
        if (KComPtr<IKSpecialModeHandler> mode = KComPtr<IKPresentation>(presentation).query<IKSpecialModeHandler>())
            mode->leaveMode();
    } else if (viewType == kViewSlideShowLike) {
        if (KComPtr<IKPresentation> ex = KComPtr<IKPresentation>(presentation).query<IKPresentation>()) {
            KComPtr<IKSlideShowWindow> show;
            ex->getSlideShowWindow(show.put());
            if (!show)
                return;
            KComPtr<IKSlideShowView> showView;
            int state = 0;
            if (SUCCEEDED(show->getView(showView.put())) && showView && SUCCEEDED(showView->getState(&state)))
                return;
        }
    }
    // viewType is the type read at the start, before a special mode was left, so the last steps
    // are chosen by the view the user came from.
    finishNormalViewSwitch(presentation, window.get(), viewType, window.query<IKViewState>().get());
}

HRESULT presentationWindow(IKPresentation *presentation, IKDocumentWindow **out)
{
    if (!out)
        return E_POINTER;
    // The reference moves to the caller through detach; without a window *out becomes null and the
    // answer is E_FAIL.
    KComPtr<IKDocumentWindow> window = documentWindow(presentation);
    *out = window.detach();
    return *out ? S_OK : E_FAIL;
}

// Selects nothing itself: it hands out the view with a reference, and true means that *out is set.
bool selectSlideInWindow(IKPresentation *presentation, IKView **out)
{
    if (!out)
        return false;
    *out = nullptr;
    KComPtr<IKDocumentWindow> window = documentWindow(presentation);
    return window && SUCCEEDED(window->getView(out)) && *out;
}

HRESULT documentView(IKDocument *document, IKSelectionObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KComPtr<IKPresentation> presentation;
    if (!document || FAILED(document->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid()))
        || !presentation)
        return E_FAIL;
    KComPtr<IKDocumentWindow> window = documentWindow(presentation.get());
    // The selection object hangs on another interface of the first window, so a window lacking
    // that interface ends in E_FAIL below.
    KComPtr<IKWindowViewKind> side = window ? window.query<IKWindowViewKind>() : KComPtr<IKWindowViewKind>();
    if (!side || FAILED(side->getSelectionObject(out)) || !*out)
        return E_FAIL;
    return S_OK;
}

void finishNormalViewSwitch(IKPresentation *presentation, IKDocumentWindow *window, int viewType,
                            IKViewState *viewState)
{
    if (!window)
        return;
    if (viewState) {
        // The notes page is prepared before the current index is read from the same view state.
        if (viewType == kViewNotesPage)
            viewState->prepare();
        if (viewType != kViewSlideSorter) {
            int index = 0;
            // The index comes from the view being left, so the move is made before the view type
            // changes. From the notes page with current slide 4, the steps are prepare,
            // goToSlide(4), then the normal view. A failed move is ignored and the type still
            // changes.
            if (SUCCEEDED(viewState->getCurrentSlideIndex(&index)) && index != 0)
                goToSlide(index, presentation);
        }
    }
    window->setViewType(kViewNormal, KTRUE);
}

bool windowCurrentSlide(IKPresentation *presentation, IKSlide **out)
{
    KComPtr<IKDocumentWindow> window = documentWindow(presentation);
    KComPtr<IKView> view;
    if (!window || FAILED(window->getView(view.put())) || !view)
        return false;
    KComPtr<IKSlide> slide;
    const HRESULT hr = view->getSlide(slide.put());
    // *out is written only on success, and true means it holds a slide whose reference belongs to
    // the caller.
    if (FAILED(hr) || !out || !slide)
        return false;
    *out = slide.detach();
    return true;
}

int currentSlideIndex(IKPresentation *presentation)
{
    KComPtr<IKSlide> slide;
    int index = -1;
    // The order matters: slide is used only after windowCurrentSlide returned true, which means it
    // is not null.
    if (!windowCurrentSlide(presentation, slide.put()) || FAILED(slide->getSlideIndex(&index)))
        return -1;
    return index;
}

QString activeWindowIdText()
{
    KComPtr<IKYexApplication> app = yexApplication();
    KComPtr<IKDocumentWindow> window;
    int id = 0;
    if (!app || FAILED(app->getActiveWindow(window.put())) || !window || FAILED(window->getWindowId(&id)))
        return QString();
    return QString::number(id);
}

// Follows the Qt side, from main window to active view to document, and not the host's active
// window. It therefore answers for the document the current main window shows.
int currentWindowViewType()
{
    KxApplication *app = KxApplication::instance();
    KxMainWindow *mainWindow = app ? app->currentMainWindow() : nullptr;
    KxView *view = mainWindow ? mainWindow->getActiveCoreView() : nullptr;
    IKDocument *document = view ? view->coreDocument() : nullptr;
    if (!document)
        return 0;
    KComPtr<IKPresentation> presentation = KComPtr<IKDocument>(document).query<IKPresentation>();
    // A document that is no presentation gives a null pointer here; documentWindow accepts that
    // and the result is 0.
    KComPtr<IKDocumentWindow> window = documentWindow(presentation.get());
    int viewType = 0;
    if (!window || FAILED(window->getViewType(&viewType)))
        return 0;
    return viewType;
}

// The number serves for comparison only. It holds no reference, so the document may be gone by the
// time it is compared, and it must not be turned back into a pointer.
quint64 documentWindowOf(KxMainWindow *mainWindow)
{
    KxView *view = mainWindow ? mainWindow->getActiveCoreView() : nullptr;
    return view ? quint64(reinterpret_cast<quintptr>(view->coreDocument())) : 0;
}

// skip lets a caller look for a second window on the same document. A document value of 0 equals
// that of a view without a document, so test the value from documentWindowOf before passing it on.
KxSubWindow *findSubWindowForDocument(quint64 document, KxSubWindow *skip)
{
    for (QMainWindow *top : KApplication::getMainWindows()) {
        auto *mainWindow = qobject_cast<KMainWindow *>(top);
        KMdiArea *mdi = mainWindow ? mainWindow->getMdiArea() : nullptr;
        // Top-level windows of another class, or without an MDI area, are passed over and the
        // search goes on.
        if (!mdi)
            continue;
        for (KxSubWindow *sub : mdi->subWindowList()) {
            if (!sub || sub == skip || !sub->view())
                continue;
            if (quint64(reinterpret_cast<quintptr>(sub->view()->coreDocument())) == document)
                return sub;
        }
    }
    return nullptr;
}

HRESULT viewSlideRange(IKSlideRange **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KComPtr<IKView> view = activeView();
    if (!view)
        return E_FAIL;
    return view->getSlideRange(out);
}

bool clearViewSelection()
{
    KComPtr<IKSlideRange> range;
    if (FAILED(viewSlideRange(range.put())) || !range)
        return false;
    KComPtr<IKSlideRangeSelection> selection;
    if (FAILED(range->QueryInterface(mra_iidof<IKSlideRangeSelection>(), selection.putVoid())) || !selection)
        return false;
    BOOL has = KFALSE;
    // Having no selection gives false, just like a failure, so false does not point to an error.
    if (FAILED(selection->getHasSelection(&has)) || !has)
        return false;
    return SUCCEEDED(selection->clearSelection());
}

QWidget *presentationReportedView(IKPresentation *presentation, int kind, int flag)
{
    KComPtr<IKPresentationQueries> queries;
    if (!presentation
        || FAILED(presentation->QueryInterface(mra_iidof<IKPresentationQueries>(), queries.putVoid())) || !queries)
        return nullptr;
    QWidget *view = nullptr;
    // The widget is handed on only if the call succeeded; whatever a failed call wrote is ignored.
    return SUCCEEDED(queries->getView(kind, flag, &view)) ? view : nullptr;
}

// An unreadable list and an empty one both give 0 here, unlike itemCount in the slide copying
// code, which reports -1 for the former.
int presentationSecondItemCount(IKPresentation *presentation)
{
    KComPtr<IKPresentationQueries> queries;
    if (!presentation
        || FAILED(presentation->QueryInterface(mra_iidof<IKPresentationQueries>(), queries.putVoid())) || !queries)
        return 0;
    KComPtr<IKItemList> list;
    int count = 0;
    if (FAILED(queries->getSecondItemList(list.put())) || !list || FAILED(list->getCount(&count)))
        return 0;
    return count;
}

HRESULT currentViewSlide(IKSlide **out)
{
    if (!out)
        return E_POINTER;
    KComPtr<IKSlideRange> range;
    HRESULT hr = viewSlideRange(range.put());
    if (FAILED(hr) || !range)
        return E_FAIL;
    // Starting at -1 means that a call which writes no index falls into the check below, so its
    // result need not be tested separately.
    int index = -1;
    range->getCurrentIndex(&index);
    if (index < 1)
        return E_FAIL;
    // *out is not cleared on the earlier failures, so the caller should start with a null pointer.
    return range->getItem(VARIANT::fromI8(index), out);
}

HRESULT viewActiveObject(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KComPtr<IKView> view = activeView();
    if (!view)
        return E_FAIL;
    return view->getActiveObject(out);
}

HRESULT viewSlideShapes(IKShapes **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KComPtr<IKSlideRange> range;
    if (FAILED(viewSlideRange(range.put())) || !range)
        return E_FAIL;
    return range->getShapes(out);
}

HRESULT viewSlideShapeCount(int *out)
{
    if (!out)
        return E_POINTER;
    KComPtr<IKShapes> shapes;
    const HRESULT hr = viewSlideShapes(shapes.put());
    // Keeps the host's failure code if there is one; success without a shapes object becomes
    // E_FAIL.
    if (FAILED(hr) || !shapes)
        return FAILED(hr) ? hr : E_FAIL;
    return shapes->getCount(out);
}

int nextContentSlideIndex(IKPresentation *presentation, int from)
{
    KComPtr<IKSlides> slides;
    if (!presentation || FAILED(presentationSlides(presentation, slides.put())) || !slides)
        return -1;
    int count = 0;
    if (FAILED(slides->getCount(&count)))
        return -1;
    // The search begins behind from and negative values count as 0: from 3 starts at slide 4, from
    // -1 at slide 1. If from is the last slide, the loop does not run and the result is -1.
    for (int i = qMax(from, 0) + 1; i <= count; ++i) {
        KComPtr<IKSlide> slide;
        // A slide that cannot be fetched ends the whole search with -1, while a slide whose shapes
        // cannot be read is skipped and the search continues.
        if (FAILED(slides->getItem(VARIANT::fromI4(i), slide.put())) || !slide)
            return -1;
        KComPtr<IKShapes> shapes;
        int shapeCount = 0;
        if (FAILED(slide->getShapes(shapes.put())) || !shapes || FAILED(shapes->getCount(&shapeCount)))
            continue;
        for (int j = 1; j <= shapeCount; ++j) {
            KComPtr<IKShape> shape;
            KComPtr<IKTextFrame> frame;
            int hasText = 0;
            // Any shape with text is enough, placeholder or not; a shape without a text frame
            // fails one of these links and the next one is tried.
            if (SUCCEEDED(shapes->getItem(VARIANT::fromI4(j), shape.put())) && shape
                && SUCCEEDED(shape->getTextFrame(frame.put())) && frame
                && SUCCEEDED(frame->getHasText(&hasText)) && hasText == KTRUE)
                return i;
        }
    }
    return -1;
}

// Asks several sources in turn and stops at the first usable answer: the service's model type, the
// tag stored on the slide, the service's type record, and last the layout type.
QString slideModelType(IKPresentation *presentation, int index)
{
    QString type;
    IKPresentationService *service = activePresentationObject();
    KComPtr<IKSlide> slide;
    getSlideAt(presentation, index, slide.put());
    if (!presentation || !service || !slide)
        return type;
    QString second;
    service->getSlideModelType(presentation, slide.get(), &type, &second);
    // An empty answer and these two strings count as "unknown" and lead on to the other sources.
    if (!type.isEmpty() && type != QLatin1String("stripeEnum") && type != QLatin1String("invalid model type"))
        return type;
    KComPtr<IKSlideInterface> slideInterface = slide.query<IKSlideInterface>();
    // Without this interface the service's answer is returned as it came, so "stripeEnum" can
    // reach the caller here; the later failures return an empty string.
    if (!slideInterface)
        return type;
    KComPtr<IKSlideBase> object;
    if (FAILED(slideInterface->queryObject(mra_iidof<IKSlideBase>(), object.putVoid())) || !object)
        return QString();
    const QString tagged = readTagValue(KComPtr<IUnknown>(object.get()).detach(), QStringLiteral("MRA_WM_SLIDE_TYPE"));
    if (!tagged.isEmpty())
        return tagged;
    KSlideTypeRecord record;
    // A record that says "text" is not taken as final. The layout is asked as well, so such a
    // slide with layout type 33 ends up as "sectionTitle".
    if (SUCCEEDED(service->getSlideTypeRecord(object.get(), &record)) && !record.third.isEmpty()
        && record.third != QLatin1String("text"))
        return record.third;
    KComPtr<IKCustomLayout> layout;
    int layoutType = 0;
    if (FAILED(object->getSlideLayout(layout.put())) || !layout || FAILED(layout->getLayoutType(&layoutType)))
        return QString();
    // Layout types not listed give an empty string, so callers must be ready for a slide of no
    // known type.
    switch (layoutType) {
    case 2:
    case 16:
    case 29:
    case 30:
    case 31:
    case 34:
    case 35:
    case 36:
        return QStringLiteral("text");
    case 33:
        return QStringLiteral("sectionTitle");
    default:
        return QString();
    }
}
