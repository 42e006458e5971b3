/*
 * Brings slides into a presentation from a file, from bytes or from another open presentation, and
 * tells whether a deck is blank and may be emptied first. Bytes are wrapped in a stream, which
 * either goes to the host's insert service or is opened as a second presentation whose slides are
 * copied across. Before that copy, the source's first layout may be aligned with a reference slide
 * of the target, and the outcome decides which design the copies take. Pane refresh and picture
 * tagging follow a successful insertion and leave its result unchanged. In the blank tests, lists,
 * timelines and shapes that cannot be read count as content.
 */
#include "support/slides/kyexslidecopy.h"

#include "support/hostui/kyextelemetryevents.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyexslidelayouts.h"
#include "support/slides/kyexthemevariants.h"

#include "yexcore/kyexlayoutapi.h"

#include <cstring>

#include <QFile>

namespace {
// The query's result is dropped, so a failure shows as an empty pointer; callers test the pointer
// instead of an error code.
KComPtr<IKYexApplication> yexApp(IKApplication *core)
{
    KComPtr<IKYexApplication> app;
    if (core)
        core->QueryInterface(mra_iidof<IKYexApplication>(), (void **)app.put());
    return app;
}

// A stream over a movable memory block holding a copy of the bytes; the
// stream frees the block.
HRESULT streamOverCopy(const QByteArray &bytes, IKStream **stream)
{
    HGLOBAL block = _XGblAlloc(kGmemMoveable, size_t(bytes.size()));
    if (!block)
        return E_OUTOFMEMORY;
    // A movable block has no usable address until it is locked, so the copy must happen between
    // lock and unlock.
    void *data = _XGblLock(block);
    if (!data) {
        _XGblFree(block);
        return E_OUTOFMEMORY;
    }
    memcpy(data, bytes.constData(), size_t(bytes.size()));
    _XGblUnlock(block);
    // Up to this call the function owns the block and frees it on each early return. KTRUE hands
    // it to the new stream, so after success it must not be freed here.
    const HRESULT hr = _XCreateStreamOnHGBL(block, KTRUE, stream);
    // A success code without a stream is turned into E_FAIL, so S_OK from this function means that
    // *stream is set.
    if (FAILED(hr) || !*stream) {
        _XGblFree(block);
        return FAILED(hr) ? hr : E_FAIL;
    }
    return S_OK;
}

// An empty reporter, which is the default argument in the header, is replaced by one that forwards
// to the telemetry utility, so the tagging code receives one it can call.
KTelemetryReporter reporterOr(const KTelemetryReporter &report)
{
    if (report)
        return report;
    return [](const QString &name, const QVariantMap &fields) {
        KYexnavimoUtilLite::reportTelemetryEvent(name, fields);
    };
}

// Asks the active window's view for its active object and refreshes the
// slide pane when both are there; the view query's answer.
HRESULT refreshActiveSlidePane()
{
    KComPtr<IKViewState> pane = activeWindowSlidePane(mra::coreApplication());
    KComPtr<IKYexApplication> app = yexApp(mra::coreApplication());
    KComPtr<IKView> view;
    KComPtr<IUnknown> active;
    if (!app || FAILED(app->getActiveView(view.put())) || !view)
        return E_FAIL;
    const HRESULT hr = view->getActiveObject(active.put());
    // No active object or no pane just skips the refresh; the query still counts as successful.
    if (SUCCEEDED(hr) && active && pane)
        pane->refreshSlidePane();
    return hr;
}

// The service pointer is borrowed and not released here, while the queried interface carries its
// own reference, held by the returned pointer.
KComPtr<IKSlideInsertService> insertService()
{
    IKPresentationService *service = activePresentationObject();
    KComPtr<IKSlideInsertService> insert;
    if (service)
        service->QueryInterface(mra_iidof<IKSlideInsertService>(), (void **)insert.put());
    return insert;
}

// Returns -1 when the list cannot be reached, which keeps a failure apart from an empty list. The
// blank tests accept 0 and nothing else, so an unreadable list means "not blank".
int itemCount(IUnknown *object)
{
    KComPtr<IKContentLists> lists;
    KComPtr<IKItemList> list;
    int count = -1;
    if (!object || FAILED(object->QueryInterface(mra_iidof<IKContentLists>(), (void **)lists.put())) || !lists
        || FAILED(lists->getFirstItemList(list.put())) || !list || FAILED(list->getCount(&count)))
        return -1;
    return count;
}

KComPtr<IKDrawingObjectSource> drawingSource(IUnknown *object)
{
    KComPtr<IKDrawingObjectSource> source;
    if (object)
        object->QueryInterface(mra_iidof<IKDrawingObjectSource>(), (void **)source.put());
    return source;
}

// Matches the copy to the target's design; true when the copied slides may
// take the target's layouts by name.
bool matchTargetDesign(IKSlide *reference, IKPresentation *source, const QString &layoutName)
{
    KComPtr<IKDesign> master;
    KComPtr<IKCustomLayouts> layouts;
    int count = 0;
    // count is the number of target layouts before anything is pasted; the paste position and the
    // index of the new layout are both worked out from it.
    if (!reference || FAILED(reference->getDesign(master.put())) || !master
        || FAILED(master->getCustomLayouts(layouts.put())) || !layouts || FAILED(layouts->getCount(&count)))
        return false;
    KComPtr<IKSlides> sourceSlides;
    KComPtr<IKSlide> first;
    KComPtr<IKCustomLayout> sourceLayout;
    // Just the first source slide is consulted: its layout is the one that gets renamed or pasted.
    if (FAILED(source->getSlides(sourceSlides.put())) || !sourceSlides
        || FAILED(sourceSlides->getItem(VARIANT::fromI4(1), first.put())) || !first
        || FAILED(first->getCustomLayout(sourceLayout.put())) || !sourceLayout)
        return false;
    KComPtr<IKThemeObject> theme;
    QString variant;
    // The variant is read from the target's theme before the paste, because it is applied to the
    // pasted layout at the end.
    if (FAILED(masterThemeObject(master.get(), theme.put())) || !theme || FAILED(themeVariantOf(theme.get(), variant)))
        return false;
    if (!layoutName.isEmpty()) {
        KComPtr<IKCustomLayout> named;
        // When the target already has the named layout, giving the source layout the same name is
        // enough and nothing is pasted. A name that is not found falls through to the paste below.
        if (SUCCEEDED(findLayoutByName(layouts.get(), layoutName, named.put())))
            return SUCCEEDED(sourceLayout->setName(layoutName));
    }
    KComPtr<IKDrawingObjectSource> copySource = drawingSource(sourceLayout.get());
    KComPtr<IKCustomLayoutsEdit> edit;
    KComPtr<IKCustomLayout> pasted;
    if (!copySource || FAILED(copySource->copy())
        || FAILED(layouts->QueryInterface(mra_iidof<IKCustomLayoutsEdit>(), (void **)edit.put())) || !edit
        || FAILED(edit->paste(count, pasted.put())))
        return false;
    KComPtr<IKCustomLayout> last;
    QString name;
    // The name is read from the pasted layout instead of being assumed, so source and target names
    // agree even if the host named the paste differently.
    if (FAILED(layouts->getItem(VARIANT::fromI4(count + 1), last.put())) || !last || FAILED(last->getName(&name))
        || FAILED(sourceLayout->setName(name)))
        return false;
    return SUCCEEDED(applyThemeVariantToLayout(last.get(), variant));
}
} // namespace

KComPtr<IKViewState> activeWindowSlidePane(IKApplication *coreApplication)
{
    KComPtr<IKYexApplication> app = yexApp(coreApplication);
    KComPtr<IKDocumentWindow> window;
    KComPtr<IKViewState> state;
    if (app && SUCCEEDED(app->getActiveWindow(window.put())) && window)
        window->QueryInterface(mra_iidof<IKViewState>(), (void **)state.put());
    return state;
}

HRESULT insertSlidesFromFile(IKPresentation *presentation, const QString &path, int position, int titleFlag,
                             IKPresentation *target, const QString &aiType, const KTelemetryReporter &report)
{
    if (!QFile::exists(path))
        return E_FAIL;
    KComPtr<IKSlideInsertService> service = insertService();
    if (!service || !presentation)
        return E_FAIL;
    const HRESULT hr = service->insertSlidesFromFile(presentation, position, path, QString(), {0}, titleFlag, 0, 0);
    if (SUCCEEDED(hr)) {
        // A missing pane skips the refresh without affecting the result.
        if (KComPtr<IKViewState> pane = activeWindowSlidePane(mra::coreApplication()))
            pane->refreshSlidePane();
        // With position 3 the new slides start at 4, so tagging starts there. The insertion goes
        // into presentation but the tags go to target, so the numbering fits only when both stand
        // for the same deck.
        tagGeneratedPictures(target, position + 1, aiType, reporterOr(report));
        // The file is used up by a successful insertion; after a failure it stays on disk.
        QFile::remove(path);
    }
    return hr;
}

HRESULT insertSlidesFromMemory(IKPresentation *presentation, const QByteArray &bytes, int position, int titleFlag)
{
    KComPtr<IKStream> stream;
    const HRESULT made = streamOverCopy(bytes, stream.put());
    // Passes on the stream's own code, such as E_OUTOFMEMORY, whereas the later failures in this
    // function are reported as E_FAIL.
    if (FAILED(made))
        return made;
    KComPtr<IKSlideInsertService> service = insertService();
    if (!service || !presentation)
        return E_FAIL;
    HRESULT hr = service->insertSlidesFromStream(presentation, position, stream.get(), QString(), {0}, titleFlag, 0, 0);
    if (FAILED(hr))
        return E_FAIL;
    // The refresh result is dropped on purpose of keeping hr as the insertion's answer: the slides
    // are already in at this point.
    refreshActiveSlidePane();
    return hr;
}

HRESULT insertSlidesFromBytes(IKPresentation *presentation, const QByteArray &bytes, int position, int titleFlag,
                              IKPresentation *target, const QString &aiType, const KTelemetryReporter &report)
{
    // This call also refreshes the pane, so the pictures are tagged after the refresh.
    const HRESULT hr = insertSlidesFromMemory(presentation, bytes, position, titleFlag);
    if (SUCCEEDED(hr))
        tagGeneratedPictures(target, position + 1, aiType, reporterOr(report));
    return hr;
}

HRESULT insertSlidesFromPresentation(IKPresentation *source, int sourceIndex, IKPresentation *target, int position)
{
    KComPtr<IKSlides> sourceSlides;
    KComPtr<IKSlides> targetSlides;
    int sourceCount = 0;
    int targetCount = 0;
    // sourceIndex names an existing slide and is 1-based, so 0 is refused.
    if (!source || !target || FAILED(source->getSlides(sourceSlides.put())) || !sourceSlides
        || FAILED(sourceSlides->getCount(&sourceCount)) || sourceIndex < 1 || sourceCount < sourceIndex)
        return E_FAIL;
    // position is an insertion point from 0 to the slide count. In a target of 5 slides, 0 inserts
    // at the front, 5 appends and 6 is refused.
    if (FAILED(target->getSlides(targetSlides.put())) || !targetSlides || FAILED(targetSlides->getCount(&targetCount))
        || position < 0 || position > targetCount)
        return E_FAIL;
    KComPtr<IKSlideRanges> ranges;
    KComPtr<IUnknown> range;
    KComPtr<IKSlideRangeCopy> copy;
    if (FAILED(sourceSlides->QueryInterface(mra_iidof<IKSlideRanges>(), (void **)ranges.put())) || !ranges
        || FAILED(ranges->getRange(sourceIndex, sourceIndex, range.put())) || !range
        || FAILED(range->QueryInterface(mra_iidof<IKSlideRangeCopy>(), (void **)copy.put())) || !copy)
        return E_FAIL;
    // The final 1 is the flag that copySlidesFromPptxData names keepSourceDesign, so this route
    // does not adapt the slide to the target's design.
    const HRESULT hr = copy->copyTo(target, position, 1);
    return SUCCEEDED(hr) ? S_OK : hr;
}

HRESULT copySlidesFromPptxData(IUnknown *document, const QByteArray &bytes, int position, IKPresentation *target,
                               int referenceIndex, const QString &layoutName, const QString &aiType,
                               const KTelemetryReporter &report)
{
    if (!document || !target)
        return E_FAIL;
    KComPtr<IKStream> stream;
    if (FAILED(streamOverCopy(bytes, stream.put())))
        return E_FAIL;
    // source below is a plain pointer taken from this helper, so the helper has to stay in scope
    // until the copy is done. Being declared after the stream, it is also destroyed before the
    // stream is released.
    OpenFreePresentationFileHelper helper(mra::coreApplication(), stream.get(), QString());
    IKPresentation *source = helper.presentation();
    if (!source)
        return E_FAIL;
    const int count = slideCount(target);
    // slideCount gives -1 on failure, and this test catches that too: for position 0, -1 < 0 holds
    // and the call fails.
    if (count < position || position < 0)
        return E_FAIL;
    KComPtr<IKSlides> sourceSlides;
    KComPtr<IKSlideRanges> ranges;
    KComPtr<IUnknown> range;
    KComPtr<IKSlideRangeCopy> copy;
    if (FAILED(source->getSlides(sourceSlides.put())) || !sourceSlides
        || FAILED(sourceSlides->QueryInterface(mra_iidof<IKSlideRanges>(), (void **)ranges.put())) || !ranges
        || FAILED(ranges->getRange(0, 0, range.put())) || !range
        || FAILED(range->QueryInterface(mra_iidof<IKSlideRangeCopy>(), (void **)copy.put())) || !copy)
        return E_FAIL;
    int keepSourceDesign = 1;
    // A reference index outside 1..count, such as 0, is no error; it skips the matching and the
    // copies keep their source design.
    if (referenceIndex >= 1 && referenceIndex <= count) {
        KComPtr<IKSlide> reference;
        getSlideAt(target, referenceIndex, reference.put());
        if (!reference || slideCount(source) < 1)
            return E_FAIL; // nothing can be copied
        // A failed match does not stop the copy, it just leaves the source design in place.
        if (matchTargetDesign(reference.get(), source, layoutName))
            keepSourceDesign = 0;
    }
    const HRESULT hr = copy->copyTo(target, position, keepSourceDesign);
    if (FAILED(hr))
        return hr;
    // Without a layout name the first new slide is selected, the pane refreshed and the pictures
    // tagged. With a name none of this happens and the window frame is merely updated.
    if (layoutName.isEmpty()) {
        KComPtr<IKSlide> first;
        getSlideAt(target, position + 1, first.put());
        if (first)
            first->select();
        refreshActiveSlidePane();
        tagGeneratedPictures(target, position + 1, aiType, reporterOr(report));
    } else {
        KComPtr<IKYexApplication> app = yexApp(mra::coreApplication());
        KComPtr<IKDocumentWindow> window;
        KComPtr<IKWindowFrame> frame;
        if (app && SUCCEEDED(app->getActiveWindow(window.put())) && window
            && SUCCEEDED(window->QueryInterface(mra_iidof<IKWindowFrame>(), (void **)frame.put())) && frame)
            frame->update(2, 0);
    }
    return hr;
}

bool isBlankSlide(IKSlide *slide)
{
    // An itemCount of -1 fails this test as well, so a slide whose list cannot be read is not
    // called blank.
    if (!slide || itemCount(slide) != 0)
        return false;
    KComPtr<IKContentLists> lists;
    KComPtr<IKTimeline> timeline;
    int main = -1;
    int interactive = -1;
    // Both animation sequences must be readable and empty; a single effect makes the slide count
    // as used.
    if (FAILED(slide->QueryInterface(mra_iidof<IKContentLists>(), (void **)lists.put())) || !lists
        || FAILED(lists->getTimeline(timeline.put())) || !timeline || FAILED(timeline->getMainSequenceCount(&main))
        || FAILED(timeline->getInteractiveSequenceCount(&interactive)) || main != 0 || interactive != 0)
        return false;
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (FAILED(slide->getShapes(shapes.put())) || !shapes || FAILED(shapes->getCount(&count)))
        return false;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape;
        int kind = 0;
        // One shape that is not a placeholder, or that cannot be read, settles the matter: the
        // slide is not blank.
        if (FAILED(shapes->getItem(VARIANT::fromI4(i), shape.put())) || !shape || FAILED(shape->getType(&kind))
            || kind != kShapePlaceholder)
            return false;
        int hasFrame = 0;
        KComPtr<IKTextFrame> frame;
        int hasText = 0;
        // A placeholder with no text frame, or with a frame that reports no text, counts as empty
        // and the loop goes on to the next shape.
        if (FAILED(shape->getHasTextFrame(&hasFrame)) || hasFrame != KTRUE
            || FAILED(shape->getTextFrame(frame.put())) || !frame || FAILED(frame->getHasText(&hasText))
            || hasText != KTRUE)
            continue;
        KComPtr<IKTextRange> range;
        QString text;
        if (FAILED(frame->getTextRange(range.put())) || !range || FAILED(range->getText(&text)))
            return false;
        // Line breaks alone do not count as text: "\r\n\r" becomes empty. Spaces do count, so "
        // \r" leaves " " and the slide is not blank.
        text.remove(QLatin1String("\r\n"));
        text.remove(QLatin1Char('\n'));
        text.remove(QLatin1Char('\r'));
        if (!text.isEmpty())
            return false;
    }
    return true;
}

bool isPresentationBlank(IKPresentation *presentation)
{
    KComPtr<IKSlides> slides;
    int count = 0;
    if (!presentation || FAILED(presentation->getSlides(slides.put())) || !slides || FAILED(slides->getCount(&count)))
        return false;
    // The presentation's own item list must be empty too, not just the lists of its slides.
    if (itemCount(presentation) != 0)
        return false;
    // With no slides the loop does not run, so a deck of zero slides is blank.
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKSlide> slide;
        if (FAILED(slides->getItem(VARIANT::fromI4(i), slide.put())) || !isBlankSlide(slide.get()))
            return false;
    }
    return true;
}

HRESULT removeBlankSlides(IKPresentation *presentation)
{
    KComPtr<IKSlides> slides;
    int count = 0;
    if (!presentation || FAILED(presentation->getSlides(slides.put())) || !slides || FAILED(slides->getCount(&count)))
        return E_FAIL;
    // S_OK is also the answer when the deck has content and nothing was deleted, so the result
    // does not tell whether slides were removed.
    if (!isPresentationBlank(presentation))
        return S_OK;
    // Deletes from the end because removing a slide shifts the later ones down. With 3 slides the
    // order is 3, 2, 1; counting upwards would skip slide 2 after deleting slide 1.
    for (int i = count; i >= 1; --i) {
        KComPtr<IKSlide> slide;
        if (SUCCEEDED(slides->getItem(VARIANT::fromI4(i), slide.put())) && slide)
            slide->deleteSlide();
    }
    return S_OK;
}
