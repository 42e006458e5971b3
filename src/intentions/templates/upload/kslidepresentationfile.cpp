#include "intentions/templates/upload/kslidepresentationfile.h"


#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexlayoutapi.h"
#include "yexcore/kyexpresentationcopyapi.h"


#include <climits>
#include <cmath>

namespace aislidebeautify {
namespace {
HRESULT pageSetupOf(IKPresentation *presentation, IKPageSetup **pageSetup)
{
    KComPtr<IKPresentationEx> ex;
    const HRESULT hr = presentation->QueryInterface(mra_iidof<IKPresentationEx>(), ex.putVoid());
    if (FAILED(hr) || !ex)
        return FAILED(hr) ? hr : E_FAIL;
    return ex->getPageSetup(pageSetup);
}

HRESULT readPageSize(IKPresentation *presentation, KComPtr<IKPageSetup> &pageSetup, float &width, float &height)
{
    HRESULT hr = pageSetupOf(presentation, pageSetup.put());
    if (FAILED(hr))
        return hr;
    if (!pageSetup)
        return E_FAIL;
    hr = pageSetup->getSlideWidth(&width);
    if (FAILED(hr))
        return hr;
    return pageSetup->getSlideHeight(&height);
}

bool slideAt(IKSlides *slides, int index, KComPtr<IKSlide> &slide)
{
    return SUCCEEDED(slides->getItem(VARIANT::fromI4(index), slide.put())) && slide;
}

bool deleteSlideAt(IKSlides *slides, int index)
{
    KComPtr<IKSlide> slide;
    return slideAt(slides, index, slide) && SUCCEEDED(slide->deleteSlide());
}

bool slidesOf(IKPresentation *presentation, KComPtr<IKSlides> &slides, int &count)
{
    return SUCCEEDED(presentation->getSlides(slides.put())) && slides && SUCCEEDED(slides->getCount(&count));
}

// The source without slides: nothing to copy, and the target keeps none.
bool copyNothing(IKPresentation *source, IKPresentation *target)
{
    KComPtr<IKDesigns> designs;
    int count = 0;
    if (FAILED(source->getDesigns(designs.put())) || !designs || FAILED(designs->getCount(&count)) || count < 1)
        return false;
    KComPtr<IKDesign> first;
    KComPtr<IKDesign> again;
    if (FAILED(designs->getItem(VARIANT::fromI4(1), first.put()))
        || FAILED(designs->getItem(VARIANT::fromI4(1), again.put())))
        return false;
    KComPtr<IKSlides> slides;
    int slideCount = 0;
    if (!slidesOf(target, slides, slideCount))
        return false;
    return slideCount == 0 || deleteSlideAt(slides.get(), 1);
}

// The design of the source range goes onto the inserted one.
bool carryDesign(IUnknown *sourceRange, IUnknown *insertedRange)
{
    KComPtr<IKSlideRangeDesign> source;
    KComPtr<IKDesign> design;
    if (FAILED(sourceRange->QueryInterface(mra_iidof<IKSlideRangeDesign>(), source.putVoid())) || !source
        || FAILED(source->getDesign(design.put())))
        return false;
    if (!design)
        return true;
    KComPtr<IKSlideRangeDesign> inserted;
    return insertedRange
           && SUCCEEDED(insertedRange->QueryInterface(mra_iidof<IKSlideRangeDesign>(), inserted.putVoid()))
           && inserted && SUCCEEDED(inserted->setDesign(design.get()));
}

// Closes the bracket of the copy step and drops the extra reference, also
// when an exception passes.
class ScratchBracket
{
public:
    explicit ScratchBracket(IKPresentation *scratch)
        : m_scratch(scratch)
    {
        m_scratch->AddRef();
        if (SUCCEEDED(m_scratch->QueryInterface(mra_iidof<IKPresentationEx>(), m_ex.putVoid())) && m_ex)
            m_ex->lockUpdate();
    }
    ~ScratchBracket()
    {
        if (m_ex)
            m_ex->unlockUpdate();
        m_ex.reset();
        m_scratch->Release();
    }
    ScratchBracket(const ScratchBracket &) = delete;
    ScratchBracket &operator=(const ScratchBracket &) = delete;

private:
    IKPresentation *m_scratch;
    KComPtr<IKPresentationEx> m_ex;
};
} // namespace

bool nearlyEqual(float a, float b)
{
    return std::fabs(a - b) * 100000.f <= std::fmin(std::fabs(a), std::fabs(b));
}

HRESULT copyPageSize(IKPresentation *first, IKPresentation *second, int toSecond, int mode)
{
    if (!first || !second)
        return E_FAIL;
    KComPtr<IKPageSetup> firstSetup;
    KComPtr<IKPageSetup> secondSetup;
    float w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    HRESULT hr = readPageSize(first, firstSetup, w1, h1);
    if (FAILED(hr))
        return hr;
    hr = readPageSize(second, secondSetup, w2, h2);
    if (FAILED(hr))
        return hr;
    if (nearlyEqual(w1, w2) && nearlyEqual(h1, h2))
        return S_OK;
    IKPageSetup *changing = toSecond ? secondSetup.get() : firstSetup.get();
    KComPtr<IKPageSetupSize> size;
    if (FAILED(changing->QueryInterface(mra_iidof<IKPageSetupSize>(), size.putVoid())) || !size)
        return E_FAIL;
    size->setSizeMode(mode);
    if (toSecond)
        size->setSize(w1, h1);
    else
        size->setSize(w2, h2);
    return S_OK;
}

bool createScratchPresentation(IKPresentation **out)
{
    IKApplication *app = mra::coreApplication();
    if (!out || !app)
        return false;
    *out = nullptr;
    KComPtr<IKPresentations> presentations;
    KComPtr<IKDocument> document;
    KComPtr<IKPresentation> presentation;
    if (FAILED(app->QueryInterface(mra_iidof<IKPresentations>(), presentations.putVoid())) || !presentations
        || FAILED(presentations->add(0, document.put())) || !document
        || FAILED(document->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid())) || !presentation)
        return false;
    KComPtr<IKSlides> slides;
    int count = 0;
    if (!slidesOf(presentation.get(), slides, count))
        return false;
    // At most one slide stays, the last one.
    while (count >= 2) {
        --count;
        if (!deleteSlideAt(slides.get(), 1))
            return false;
    }
    *out = presentation.detach();
    return true;
}

bool insertSlideCopy(IKPresentation *source, int slideIndex, IKPresentation *target, IKSlide **copied)
{
    if (!source || !target || !copied)
        return false;
    KComPtr<IKSlides> sourceSlides;
    int n = 0;
    if (!slidesOf(source, sourceSlides, n))
        return false;
    if (n == 0)
        return copyNothing(source, target);

    KComPtr<IKSlides> targetSlides;
    int m = 0;
    if (!slidesOf(target, targetSlides, m))
        return false;
    KComPtr<IKSlideRanges> ranges;
    KComPtr<IUnknown> range;
    KComPtr<IKSlideRangeCopy> insert;
    KComPtr<IUnknown> inserted;
    // The host's range of one slide; its 0 would name every slide.
    if (slideIndex < 1 || FAILED(sourceSlides->QueryInterface(mra_iidof<IKSlideRanges>(), ranges.putVoid())) || !ranges
        || FAILED(ranges->getRange(slideIndex, slideIndex, range.put())) || !range
        || FAILED(range->QueryInterface(mra_iidof<IKSlideRangeCopy>(), insert.putVoid())) || !insert
        || FAILED(insert->copyTo(target, m, 1, inserted.put())))
        return false;
    KComPtr<IKSlide> copy;
    int count = 0;
    if (!slideAt(targetSlides.get(), m + 1, copy) || FAILED(targetSlides->getCount(&count)))
        return false;
    if (count > 1 && !deleteSlideAt(targetSlides.get(), 1))
        return false;
    if (!carryDesign(range.get(), inserted.get()))
        return false;
    *copied = copy.detach();
    return true;
}

bool copySlideToNewPresentation(IKPresentation *source, int slideIndex, IKPresentation **scratch,
                                IKSlide **copied)
{
    if (!source || !scratch || !copied)
        return false;
    *scratch = nullptr;
    *copied = nullptr;
    KComPtr<IKPresentation> created;
    if (!createScratchPresentation(created.put()))
        return false;
    KComPtr<IKSlide> slide;
    bool ok = false;
    {
        ScratchBracket bracket(created.get());
        // A page size that cannot be copied leaves the scratch presentation's own.
        copyPageSize(source, created.get(), 1, 0);
        ok = insertSlideCopy(source, slideIndex, created.get(), slide.put());
    }
    if (!ok)
        return false; // the copied slide and the scratch presentation go with their holders
    *copied = slide.detach();
    *scratch = created.detach();
    return true;
}

bool readWholeStream(IKFastStream *stream, QByteArray &bytes)
{
    if (!stream)
        return false;
    uint64_t position = 0;
    KStreamStat stat;
    if (FAILED(stream->seek(0, kSeekSet, &position)) || FAILED(stream->stat(&stat, kStatNoName))
        || stat.size > uint64_t(INT_MAX))
        return false;
    QByteArray buffer(int(stat.size), Qt::Uninitialized);
    uint32_t read = 0;
    // A short read would hand over a truncated file.
    if (FAILED(stream->read(buffer.data(), uint32_t(stat.size), &read)) || read != stat.size)
        return false;
    bytes = buffer;
    return true;
}

bool savePresentationToMemory(IKPresentation *presentation, QByteArray &bytes)
{
    KComPtr<IKPresentationEx> ex;
    KComPtr<IKFastStream> stream;
    if (!presentation || FAILED(_XCreateFastStreamSpecial(stream.put())) || !stream
        || FAILED(presentation->QueryInterface(mra_iidof<IKPresentationEx>(), ex.putVoid())) || !ex)
        return false;
    KPresentationSaveOptions options;
    options.targetKind = 4;
    options.target = stream.get();
    options.fileFormat = 24;
    if (FAILED(ex->saveToStream(options)))
        return false;
    if (!readWholeStream(stream.get(), bytes)) {
        bytes.clear();
        return false;
    }
    stream.reset();
    ex->setSaved(KTRUE);
    return true;
}

} // namespace aislidebeautify
