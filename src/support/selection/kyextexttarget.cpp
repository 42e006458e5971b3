#include "support/selection/kyextexttarget.h"

#include "support/selection/kyexselectionwrite.h"
#include "support/slides/kyexslidehelpers.h"

#include "mra/kcomptr.h"

namespace {

KComPtr<IKSlide> slideById(IKPresentation *presentation, int32_t id)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    if (presentation && SUCCEEDED(presentation->getSlides(slides.put())) && slides)
        slides->findBySlideId(uint32_t(id), slide.put());
    return slide;
}

// The shapes of a slide and their count; false for a failing call or no shape.
bool slideShapes(IKSlide *slide, KComPtr<IKShapes> &shapes, int &count)
{
    count = 0;
    return slide && SUCCEEDED(slide->getShapes(shapes.put())) && shapes && SUCCEEDED(shapes->getCount(&count))
           && count >= 1;
}

// Runs f over the members of a group: the first success ends the walk.
template <class F> HRESULT eachGroupItem(IKShape *group, F f)
{
    KComPtr<IKShapes> items;
    HRESULT hr = group->getGroupItems(items.put());
    if (FAILED(hr) || !items)
        return FAILED(hr) ? hr : E_FAIL;
    int count = 0;
    hr = items->getCount(&count);
    if (FAILED(hr))
        return hr;
    if (count < 1)
        return E_FAIL;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> item;
        if (SUCCEEDED(items->getItem(VARIANT::fromI4(i), item.put())) && item && SUCCEEDED(f(item.get())))
            return S_OK;
    }
    return E_FAIL;
}

} // namespace

bool isCurrentSlide(IKPresentation *presentation, IKSlide *slide)
{
    KComPtr<IKSlide> current;
    uint32_t a = 0;
    uint32_t b = 0;
    return slide && windowCurrentSlide(presentation, current.put()) && current && SUCCEEDED(current->getSlideId(&a))
           && SUCCEEDED(slide->getSlideId(&b)) && a == b;
}

HRESULT verifyTextTarget(IKPresentation *presentation, const TextTarget &target)
{
    KComPtr<IKSlide> slide = slideById(presentation, target.slideId);
    if (!slide || !isCurrentSlide(presentation, slide.get()))
        return E_FAIL;
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (!slideShapes(slide.get(), shapes, count))
        return E_FAIL;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape;
        if (FAILED(shapes->getItem(VARIANT::fromI4(i), shape.put())) || !shape)
            return E_FAIL;
        if (SUCCEEDED(matchTextTarget(shape.get(), target)))
            return S_OK;
    }
    return E_FAIL;
}

HRESULT writeTextTarget(IKPresentation *presentation, const TextTarget &target)
{
    KComPtr<IKSlide> slide = slideById(presentation, target.slideId);
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (!slide || !slideShapes(slide.get(), shapes, count))
        return E_FAIL;
    HRESULT result = E_FAIL;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape;
        if (FAILED(shapes->getItem(VARIANT::fromI4(i), shape.put())) || !shape)
            break;
        // the first shape with the target's id is the one written
        uint32_t id = 0;
        int kind = 0;
        if (SUCCEEDED(shape->getType(&kind)) && kind != kShapeGroup && SUCCEEDED(shape->getId(&id))
            && id == target.shapeId)
            return writeTextToShapeById(shape.get(), target);
        result = writeTextToShapeById(shape.get(), target);
        if (SUCCEEDED(result))
            return result;
    }
    return result;
}

HRESULT matchTextTarget(IKShape *shape, const TextTarget &target)
{
    if (!shape)
        return E_FAIL;
    int kind = 0;
    HRESULT hr = shape->getType(&kind);
    if (FAILED(hr))
        return hr;
    if (kind == kShapeGroup)
        return eachGroupItem(shape, [&target](IKShape *item) { return matchTextTarget(item, target); });
    KComPtr<IKTextFrame> frame;
    hr = shape->getTextFrame(frame.put());
    if (FAILED(hr) || !frame)
        return FAILED(hr) ? hr : E_FAIL;
    int has = KFALSE;
    hr = frame->getHasText(&has);
    if (FAILED(hr))
        return hr;
    if (has != KTRUE)
        return E_FAIL;
    KComPtr<IKTextRange> range;
    hr = frame->getTextRange(range.put());
    if (FAILED(hr) || !range)
        return FAILED(hr) ? hr : E_FAIL;
    BSTR text;
    hr = range->getText(&text);
    if (FAILED(hr))
        return hr;
    uint32_t id = 0;
    if (FAILED(shape->getId(&id)) || id != target.shapeId || text != target.text)
        return E_FAIL;
    return S_OK;
}

HRESULT writeTextToShapeById(IKShape *shape, const TextTarget &target)
{
    if (!shape)
        return E_FAIL;
    int kind = 0;
    HRESULT hr = shape->getType(&kind);
    if (FAILED(hr))
        return hr;
    if (kind == kShapeGroup)
        return eachGroupItem(shape, [&target](IKShape *item) { return writeTextToShapeById(item, target); });
    uint32_t id = 0;
    hr = shape->getId(&id);
    if (FAILED(hr))
        return hr;
    if (id != target.shapeId)
        return E_FAIL;
    // the write's own result: a failed write is no success
    return setShapeText(shape, target.text);
}
