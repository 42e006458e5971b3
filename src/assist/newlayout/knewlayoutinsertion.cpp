/*
 * Finds where a new slide belongs and inserts it with a layout through the host's automation
 * interfaces. Each helper walks a chain of interfaces from the application down and stops at the
 * first failure with a null, zero or empty result, so callers need no separate error path.
 * insertSlideWithLayout relies on the selection: it selects the slide it adds, and the layout is
 * then applied to whatever selectedSlides returns. Slide and master positions are 1-based, which
 * leaves 0 free to mean none.
 */
#include "assist/newlayout/knewlayoutinsertion.h"

#include "support/edits/kundotransactionscope.h"

#include "mralite/kxapplication.h"
#include "yexcore/kyexselectionapi.h"
#include "yexcore/kyexslidelayoutapi.h"

#include <QCoreApplication>

KComPtr<IKYexApplication> newLayoutApplication()
{
    IKApplication *core = kxApp ? kxApp->coreApplication() : nullptr;
    return core ? KComPtr<IKApplication>(core).query<IKYexApplication>() : KComPtr<IKYexApplication>();
}

KComPtr<IKSlideRange> selectedSlides(IKYexApplication *application)
{
    KComPtr<IKDocumentWindow> window;
    if (!application || FAILED(application->getActiveWindow(window.put())) || !window)
        return {};
    KComPtr<IKDocumentWindowEx> windowEx = window.query<IKDocumentWindowEx>();
    KComPtr<IKSelection> selection;
    KComPtr<IKSlideRange> range;
    if (!windowEx || FAILED(windowEx->getSelection(selection.put())) || !selection ||
        FAILED(selection->getSelectedSlides(range.put())))
        return {};
    return range;
}

// An unreadable selection and an empty one both count as 0.
int selectedSlideCount(IKYexApplication *application)
{
    KComPtr<IKSlideRange> range = selectedSlides(application);
    int count = 0;
    if (!range || FAILED(range->getCount(&count)))
        return 0;
    return count;
}

// The out pointer is cleared before the lookup starts, and an empty selection is reported as
// E_FAIL. On success the caller owns the reference.
HRESULT lastSelectedSlide(IKYexApplication *application, IKSlide **slide)
{
    if (!slide)
        return E_POINTER;
    *slide = nullptr;
    KComPtr<IKSlideRange> range = selectedSlides(application);
    int count = 0;
    if (!range || FAILED(range->getCount(&count)) || count < 1)
        return E_FAIL;
    // Range items count from 1, so the count itself is the position of the last one: with three
    // slides selected, item 3.
    if (FAILED(range->getItem(VARIANT::fromI4(count), slide)) || !*slide)
        return E_FAIL;
    return S_OK;
}

int insertionIndex()
{
    KComPtr<IKYexApplication> app = newLayoutApplication();
    KComPtr<IKSlide> slide;
    int index = 0;
    if (SUCCEEDED(lastSelectedSlide(app.get(), slide.put())) && slide && SUCCEEDED(slide->getSlideIndex(&index)))
        return index;
    // Reached when no selected slide could be read, for instance with the cursor between two
    // slides in the list.
    KComPtr<IKView> view;
    if (!app || FAILED(app->getActiveView(view.put())) || !view)
        return 0;
    KComPtr<IKSlideInsertionPoint> point = view.query<IKSlideInsertionPoint>();
    int position = 0;
    if (!point || FAILED(point->getInsertionPoint(&position)))
        return 0;
    return position;
}

// The name hangs on the master, so the way leads from the slide to its custom layout and on to
// that layout's design.
QString slideMasterName(IKSlide *slide)
{
    KComPtr<IKCustomLayout> layout;
    KComPtr<IKDesign> design;
    BSTR name;
    if (!slide || FAILED(slide->getCustomLayout(layout.put())) || !layout || FAILED(layout->getDesign(design.put())) ||
        !design || FAILED(design->getName(&name)))
        return QString();
    return name;
}

QString currentSlideMasterName(IKYexApplication *application)
{
    KComPtr<IKSlide> slide;
    if (FAILED(lastSelectedSlide(application, slide.put())))
        return QString();
    return slideMasterName(slide.get());
}

// The comparison is exact, and of several masters with the same name the first wins. A master
// whose name cannot be read is passed over without ending the search.
int designIndexByName(const QString &name)
{
    if (name.isEmpty())
        return 0;
    KComPtr<IKYexApplication> app = newLayoutApplication();
    KComPtr<IKPresentation> presentation;
    KComPtr<IKDesigns> designs;
    int count = 0;
    if (!app || FAILED(app->getActivePresentation(presentation.put())) || !presentation ||
        FAILED(presentation->getDesigns(designs.put())) || !designs || FAILED(designs->getCount(&count)))
        return 0;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKDesign> design;
        BSTR designName;
        if (SUCCEEDED(designs->getItem(VARIANT::fromI4(i), design.put())) && design &&
            SUCCEEDED(design->getName(&designName)) && designName == name)
            return i;
    }
    return 0;
}

QString newSlideUndoName()
{
    // The context, source text and disambiguation together form the lookup key; changing any of
    // them loses the translation. The same holds for slideLayoutUndoName.
    return QCoreApplication::translate("yex_yexcore", "New Slide", "YEX_New_Slide");
}

QString slideLayoutUndoName()
{
    return QCoreApplication::translate("yex_yexuil", "Slide Layout", "YexSLIDELAYOUT");
}

HRESULT insertSlideWithLayout(int afterIndex, int layoutId, IKSlide **out)
{
    if (out)
        *out = nullptr;
    KComPtr<IKYexApplication> app = newLayoutApplication();
    KComPtr<IKPresentation> presentation;
    KComPtr<IKSlides> slides;
    // Declared before the scope that uses its raw pointer, so it is destroyed after that scope has
    // ended. innerUndo and inner keep the same order.
    KComPtr<IKUndoTransaction> undo;
    if (!app || FAILED(app->getActivePresentation(presentation.put())) || !presentation ||
        FAILED(presentation->getSlides(slides.put())) || !slides ||
        FAILED(presentation->getUndoTransaction(0, undo.put())) || !undo)
        return E_FAIL;
    KUndoTransactionScope outer(undo.get(), newSlideUndoName(), 0);
    KComPtr<IKSlide> slide;
    // Adding at afterIndex + 1 puts the slide behind the given one: 3 makes it slide 4, and 0
    // makes it the first. The select must succeed, because the layout goes to the selection read
    // next.
    if (FAILED(slides->addSlide(afterIndex + 1, nullptr, slide.put())) || !slide || FAILED(slide->select()))
        return E_FAIL;

    KComPtr<IKSlideRange> range = selectedSlides(app.get());
    KComPtr<IKUndoTransaction> innerUndo;
    if (FAILED(presentation->getUndoTransaction(0, innerUndo.put())) || !innerUndo)
        return E_FAIL;
    // Opened inside the outer step and declared later, so it always closes first, also on an early
    // return.
    KUndoTransactionScope inner(innerUndo.get(), QStringLiteral("change layout"), 0);
    int count = 0;
    if (!range || FAILED(range->getCount(&count)) || count < 1)
        return E_FAIL;
    // A failure on any slide returns with both scopes uncommitted, so the added slide does not
    // stay without its layout.
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKSlide> selected;
        if (FAILED(range->getItem(VARIANT::fromI4(i), selected.put())) || !selected)
            return E_FAIL;
        KComPtr<IKSlideInterface> apply = selected.query<IKSlideInterface>();
        if (!apply || FAILED(apply->applyLayout(layoutId)))
            return E_FAIL;
    }
    inner.committed = true;
    // The slide is handed over only after every layout was applied, so on failure the caller's
    // pointer remains null. With a null out the local reference is simply released.
    if (out)
        *out = slide.detach();
    outer.committed = true;
    return S_OK;
}
