/*
 * Builds new slides from a title, a list of body items and, for the two-column kind, a picture
 * file. Both slide builders take the same path: find a design master, get its layouts, pick or
 * create one, add the slide, then fill the title and the body. The body items travel in two forms,
 * as one joined string without tabs for the text and as the raw list for applyTabIndents. Text has
 * to be in a shape before its indents are applied, since the indents belong to paragraphs.
 */
#include "support/slides/kyexslidelayouts.h"

#include "support/slides/kyexpictures.h"
#include "support/selection/kyexselectionwrite.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyextaghelpers.h"

#include "mra/kcomptr.h"
#include "yexcore/kyexlayoutapi.h"

#include <QHash>
#include <QImage>

namespace {
constexpr int kAutoSizeShrink = 2;

// The name-to-type table of the default layouts, built once.
const QHash<QString, int> &layoutTypes()
{
    static const QHash<QString, int> types{{kyexlayouts::titleAndContent(), 2},
                                           {kyexlayouts::titleOnly(), 11},
                                           {kyexlayouts::twoContents(), 3}};
    return types;
}

// Best effort: a null shape or one without a text frame is passed over, and callers get no result
// to check.
void setShrinkToFit(IKShape *shape)
{
    KComPtr<IKTextFrame> frame;
    if (shape && SUCCEEDED(shape->getTextFrame(frame.put())) && frame)
        frame->setAutoSize(kAutoSizeShrink);
}

// Joins the items with a carriage return, so each starts a new paragraph, and drops all tabs, also
// those inside an item. {"A", "\tB"} becomes "A\rB". The level of "B" is then gone from the
// string, which is why callers hand the untouched items to applyTabIndents as well.
QString bodyText(const QStringList &items)
{
    QString text = items.join(QLatin1Char('\r'));
    text.remove(QLatin1Char('\t'));
    return text;
}

// Folds every failure into 0, so a loop over placeholders can skip a shape it can't read instead
// of stopping.
int placeholderKind(IKShape *shape)
{
    KComPtr<IKPlaceholderFormat> format;
    int kind = 0;
    if (!shape || FAILED(shape->getPlaceholderFormat(format.put())) || !format || FAILED(format->getType(&kind)))
        return 0;
    return kind;
}

bool isBodyKind(int kind)
{
    return kind == kPhBody || kind == kPhObject;
}

// The title must not be null; both callers check it first. Tags are optional here: if the shape
// gives no tag list, the text is still written, and the returned result is that of the text alone.
HRESULT markTitle(IKShape *title, const QString &text)
{
    KComPtr<IKTags> tags;
    if (SUCCEEDED(title->getTags(tags.put())) && tags) {
        tags->add(kyextags::unitType(), QStringLiteral("a"));
        tags->add(kyextags::unitIndex(), QStringLiteral("1"));
    }
    const HRESULT hr = setShapeText(title, text);
    setShrinkToFit(title);
    return hr;
}

HRESULT layoutsOf(IKDesign *design, IKCustomLayouts **out)
{
    if (!design)
        return E_FAIL;
    return design->getCustomLayouts(out);
}

// Adding a layout needs the edit interface, which is queried from the collection. A query that
// succeeds but yields no pointer is turned into E_FAIL, so success is not reported without an
// attempt to add.
HRESULT addLayoutOfType(IKCustomLayouts *layouts, int type, IKCustomLayout **out)
{
    KComPtr<IKCustomLayoutsEdit> edit;
    HRESULT hr = layouts->QueryInterface(mra_iidof<IKCustomLayoutsEdit>(), (void **)edit.put());
    if (FAILED(hr) || !edit)
        return FAILED(hr) ? hr : E_FAIL;
    return edit->addLayout(type, -1, out);
}
} // namespace

int kyexlayouts::builtInType(const QString &name)
{
    return layoutTypes().value(name, 0);
}

// Compares names exactly, case included, and the first match in the master's order wins. Layouts
// that can't be read are skipped. *out is written on success only, and the caller then owns that
// reference.
HRESULT findLayoutByName(IKCustomLayouts *layouts, const QString &name, IKCustomLayout **out)
{
    int count = 0;
    if (!layouts || !out || FAILED(layouts->getCount(&count)) || count < 1)
        return E_FAIL;
    // Host collections count from 1, so the last valid index is count itself.
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKCustomLayout> layout;
        QString layoutName;
        if (FAILED(layouts->getItem(VARIANT::fromI4(i), layout.put())) || !layout
            || FAILED(layout->getName(&layoutName)))
            continue;
        if (layoutName == name) {
            *out = layout.detach();
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT findOrCreateLayout(IKCustomLayouts *layouts, const QString &name, IKCustomLayout **out)
{
    if (SUCCEEDED(findLayoutByName(layouts, name, out)))
        return S_OK;
    // Reached when no layout has this name. A name outside the built-in table gives type 0 and
    // ends in E_FAIL, so a custom layout can be found here but not created.
    const int type = kyexlayouts::builtInType(name);
    if (!layouts || !out || !type)
        return E_FAIL;
    KComPtr<IKCustomLayout> layout;
    if (FAILED(addLayoutOfType(layouts, type, layout.put())) || !layout)
        return E_FAIL;
    // The new layout must carry the requested name, or the next findLayoutByName would miss it and
    // another one would be added.
    if (FAILED(layout->setName(name)))
        return E_FAIL;
    *out = layout.detach();
    return S_OK;
}

// Last resort when no layout is found by name. It takes whatever layout comes first, without
// looking at its name or type, and adds one of type 1 only to an empty collection.
HRESULT firstLayoutOrCreate(IKCustomLayouts *layouts, IKCustomLayout **out)
{
    if (!layouts || !out)
        return E_FAIL;
    int count = 0;
    HRESULT hr = layouts->getCount(&count);
    if (FAILED(hr))
        return hr;
    if (count > 0)
        return layouts->getItem(VARIANT::fromI4(1), out);
    return addLayoutOfType(layouts, 1, out);
}

HRESULT slideMasterAt(IKPresentation *presentation, int index, IKDesign **out)
{
    // With 5 slides, index 3 asks slide 3 for its design, while 0 or 6 goes to the first design. A
    // slide in range that can't be fetched also falls back to the first design.
    if (!out || !presentation)
        return E_FAIL;
    KComPtr<IKDesign> design;
    HRESULT hr = E_FAIL;
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    int count = 0;
    // Only an index of an existing slide is asked of the host.
    if (index >= 1 && SUCCEEDED(presentation->getSlides(slides.put())) && slides
        && SUCCEEDED(slides->getCount(&count)) && index <= count
        && SUCCEEDED(slides->getItem(VARIANT::fromI4(index), slide.put())) && slide) {
        // Once the slide is in hand there is no further fallback: if its design can't be read,
        // that failure is returned.
        hr = slide->getDesign(design.put());
    } else {
        KComPtr<IKDesigns> designs;
        int designCount = 0;
        hr = presentation->getDesigns(designs.put());
        if (SUCCEEDED(hr) && designs && SUCCEEDED(designs->getCount(&designCount)) && designCount >= 1)
            hr = designs->getItem(VARIANT::fromI4(1), design.put());
        else if (SUCCEEDED(hr))
            hr = E_FAIL;
    }
    // Callers may rely on success meaning a usable design, so a null one is reported as E_FAIL.
    if (SUCCEEDED(hr) && !design)
        hr = E_FAIL;
    if (design)
        *out = design.detach();
    return hr;
}

HRESULT addTitleBodySlide(IKPresentation *presentation, const QString &title, const QStringList &items, int index)
{
    if (!presentation)
        return E_FAIL;
    KComPtr<IKSlides> slides;
    HRESULT hr = presentation->getSlides(slides.put());
    if (FAILED(hr) || !slides)
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IKDesign> master;
    KComPtr<IKCustomLayouts> layouts;
    hr = slideMasterAt(presentation, index, master.put());
    if (FAILED(hr))
        return hr;
    hr = layoutsOf(master.get(), layouts.put());
    if (FAILED(hr) || !layouts)
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IKCustomLayout> layout;
    // The second search runs only if the first fails, so title-and-content is preferred to
    // title-only. A layout without a usable body is acceptable, because the body text can go into
    // a text box further down.
    if (FAILED(findLayoutByName(layouts.get(), kyexlayouts::titleAndContent(), layout.put()))
        && FAILED(findLayoutByName(layouts.get(), kyexlayouts::titleOnly(), layout.put()))) {
        hr = firstLayoutOrCreate(layouts.get(), layout.put());
        if (FAILED(hr) || !layout)
            return FAILED(hr) ? hr : E_FAIL;
    }
    KComPtr<IKSlide> slide;
    // The new slide goes right behind slide index: index 2 makes it slide 3, and index 0 makes it
    // slide 1, with the master then taken from the first design.
    hr = slides->addSlide(index + 1, layout.get(), slide.put());
    if (FAILED(hr) || !slide)
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IKShapes> shapes;
    hr = slide->getShapes(shapes.put());
    if (FAILED(hr) || !shapes)
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IKShape> titleShape;
    int hasTitle = 0;
    // The conditions run left to right, so getTitle is called only after the slide has said it has
    // a title. Any miss leads to a text box that stands in for the title and is tagged like one.
    if (FAILED(shapes->getHasTitle(&hasTitle)) || hasTitle != KTRUE
        || FAILED(shapes->getTitle(titleShape.put())) || !titleShape) {
        titleShape.reset();
        hr = shapes->addTextBox(1, 50, 40, 860, 50, titleShape.put());
        if (FAILED(hr) || !titleShape)
            return FAILED(hr) ? hr : E_FAIL;
    }
    hr = markTitle(titleShape.get(), title);
    if (FAILED(hr))
        return hr;
    const QString body = bodyText(items);
    // A true answer means the body is done. Otherwise the same text goes into a text box, with
    // indents and shrinking applied here.
    if (setBodyPlaceholderText(shapes.get(), body, items))
        return S_OK;
    KComPtr<IKShape> box;
    hr = shapes->addTextBox(1, 50, 110, 860, 380, box.put());
    if (FAILED(hr) || !box)
        return FAILED(hr) ? hr : E_FAIL;
    hr = setShapeText(box.get(), body);
    if (FAILED(hr))
        return hr;
    applyTabIndents(box.get(), items);
    setShrinkToFit(box.get());
    return S_OK;
}

HRESULT appendSlideWithLayout(IKPresentation *presentation, IKSlide *source, const QString &title,
                              const QStringList &items, const QString &picturePath, int slideCount,
                              IKSlide **out)
{
    if (!presentation)
        return E_FAIL;
    KComPtr<IKDesign> master;
    // A source slide passes on its own master. Without one, the last slide's master is used:
    // slideCount 3 asks slide 3 and the new slide becomes number 4, while slideCount 0 falls to
    // the first design.
    HRESULT hr = source ? source->getDesign(master.put()) : slideMasterAt(presentation, slideCount, master.put());
    if (FAILED(hr) || !master)
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IKCustomLayouts> layouts;
    hr = layoutsOf(master.get(), layouts.put());
    if (FAILED(hr) || !layouts)
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IKCustomLayout> layout;
    // Unlike addTitleBodySlide, this needs one particular layout, because two body columns are
    // required below. A master that lacks it gets it added.
    hr = findOrCreateLayout(layouts.get(), kyexlayouts::twoContents(), layout.put());
    if (FAILED(hr))
        return hr;
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    hr = presentation->getSlides(slides.put());
    if (FAILED(hr) || !slides)
        return FAILED(hr) ? hr : E_FAIL;
    hr = slides->addSlide(slideCount + 1, layout.get(), slide.put());
    if (FAILED(hr) || !slide)
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> titleShape;
    hr = slide->getShapes(shapes.put());
    if (FAILED(hr) || !shapes)
        return FAILED(hr) ? hr : E_FAIL;
    // No text box stands in for a missing title here; the function fails instead.
    hr = shapes->getTitle(titleShape.put());
    if (FAILED(hr) || !titleShape)
        return FAILED(hr) ? hr : E_FAIL;
    hr = markTitle(titleShape.get(), title);
    if (FAILED(hr))
        return hr;
    KComPtr<IKPlaceholders> placeholders;
    int count = 0;
    hr = shapes->getPlaceholders(placeholders.put());
    if (FAILED(hr) || !placeholders || FAILED(placeholders->getCount(&count)))
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IKShape> pictureColumn;
    KComPtr<IKShape> textColumn;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape;
        if (FAILED(placeholders->getItem(i, shape.put())) || !shape || !isBodyKind(placeholderKind(shape.get())))
            continue;
        // The first body placeholder takes the picture and the last one the text. With three of
        // them, the middle one is left untouched, since textColumn is overwritten on each later
        // match.
        if (!pictureColumn)
            pictureColumn = shape;
        else
            textColumn = shape;
    }
    if (!pictureColumn || !textColumn)
        return E_FAIL;
    hr = setShapeText(textColumn.get(), bodyText(items));
    if (FAILED(hr))
        return hr;
    applyTabIndents(textColumn.get(), items);
    setShrinkToFit(textColumn.get());
    // The frame is read while the column still exists, as it is deleted further down. A getter
    // that fails leaves its value at 0.
    float left = 0, top = 0, width = 0, height = 0;
    pictureColumn->getLeft(&left);
    pictureColumn->getTop(&top);
    pictureColumn->getWidth(&width);
    pictureColumn->getHeight(&height);
    KComPtr<IKPictureFromFile> adder;
    hr = slide->QueryInterface(mra_iidof<IKPictureFromFile>(), (void **)adder.put());
    if (FAILED(hr) || !adder)
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IKShape> picture;
    hr = adder->addPictureFromFile(picturePath, -1, -1, left, top, width, height, picture.put());
    if (FAILED(hr) || !picture)
        return FAILED(hr) ? hr : E_FAIL;
    // The column goes only after the picture is on the slide, so a picture that can't be added
    // leaves the placeholder in place.
    pictureColumn->deleteShape();
    fitPictureToFrame(drawingShapeOf(picture.get()));
    // The caller receives the reference to the slide and must release it. Passing null for out is
    // allowed, and the slide stays in the presentation either way.
    if (out)
        *out = slide.detach();
    return S_OK;
}
