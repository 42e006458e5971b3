#include "support/selection/kyexselectionwrite.h"

#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"
#include "support/selection/kyexshapetext.h"

#include "yexcore/abstractshape.h"
#include "yexcore/drawingpicture.h"

#include "mra/kcomptr.h"

using namespace kyexselection;

namespace {

// The range of the frame that owns the selection's text range: the frame's
// whole text.
HRESULT selectionFrameRange(IKTextRange **out)
{
    *out = nullptr;
    KComPtr<IKSelection> selection = activeWindowSelection();
    KComPtr<IKTextRange> text;
    HRESULT hr = selection ? selection->getTextRange(text.put()) : E_FAIL;
    KComPtr<IKTextRangeEx> ex = text.query<IKTextRangeEx>();
    if (FAILED(hr) || !ex)
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IUnknown> owner;
    hr = ex->getParent(owner.put());
    KComPtr<IKTextFrame> frame = owner.query<IKTextFrame>();
    if (FAILED(hr) || !frame)
        return E_FAIL;
    hr = frame->getTextRange(out);
    return SUCCEEDED(hr) && !*out ? E_FAIL : hr;
}

HRESULT insertAfter(IKTextRange *range, const QString &text)
{
    KComPtr<IKTextRangeEx> ex = KComPtr<IKTextRange>(range).query<IKTextRangeEx>();
    if (!ex)
        return E_NOINTERFACE;
    KComPtr<IKTextRange> inserted;
    return ex->insertAfter(text, inserted.put());
}

// What the selection's shape range is, for the write functions.
enum class Target { SmartArt, Table, Text };

// Shape range of the current selection (not the child range) and the kind
// of target; the host's result when the steps fail.
HRESULT selectionTarget(Target *target)
{
    KComPtr<IKSelection> selection = currentSelection();
    if (!selection)
        return E_FAIL;
    KComPtr<IKShapeRangeEx> range;
    HRESULT hr = selection->getShapeRange(range.put());
    if (FAILED(hr) || !range)
        return FAILED(hr) ? hr : E_FAIL;
    int kind = 0;
    hr = range->getType(&kind);
    if (FAILED(hr))
        return hr;
    *target = Target::Text;
    if (kind == kShapeSmartArt) {
        *target = Target::SmartArt;
        return S_OK;
    }
    if (kind == kShapeTable) {
        *target = Target::Table;
        return S_OK;
    }
    KComPtr<IKShape> item;
    hr = range->getItem(VARIANT::fromI4(1), item.put());
    if (FAILED(hr) || !item)
        return FAILED(hr) ? hr : E_FAIL;
    if (kind == kShapePlaceholder) {
        if (shapeHas(item.get(), &IKShape::getHasSmartArt))
            *target = Target::SmartArt;
        else if (shapeHas(item.get(), &IKShape::getHasTable))
            *target = Target::Table;
    }
    return S_OK;
}

// The selected characters while some are selected, else the text range of
// the native range's frame; the host's result, or E_FAIL without a range.
HRESULT selectedOrFrameRange(IKTextRange **out)
{
    KComPtr<IKTextRange> range;
    HRESULT hr = E_FAIL;
    if (!activeSelectionText().isEmpty()) {
        KComPtr<IKSelection> selection = activeWindowSelection();
        hr = selection ? selection->getSelectedTextRange(range.put()) : E_FAIL;
    } else {
        hr = shapeRangeTextRange(range.put());
    }
    if (FAILED(hr) || !range)
        return FAILED(hr) ? hr : E_FAIL;
    *out = range.detach();
    return hr;
}

} // namespace

HRESULT selectRange(IKTextRange *range)
{
    KComPtr<IKTextRangeEx> ex = KComPtr<IKTextRange>(range).query<IKTextRangeEx>();
    return ex ? ex->select() : E_NOINTERFACE;
}

HRESULT insertTextAfterSelection(const QString &text)
{
    Target target = Target::Text;
    HRESULT hr = selectionTarget(&target);
    if (FAILED(hr))
        return hr;
    if (target == Target::SmartArt)
        return insertTextAfterSmartArt(text);
    if (target == Target::Table)
        return insertTextAfterTableSelection(text);
    KComPtr<IKSelection> selection = activeWindowSelection();
    KComPtr<IKTextRange> range;
    hr = selection ? selection->getTextRange(range.put()) : E_FAIL;
    if (FAILED(hr) || !range)
        return FAILED(hr) ? hr : E_FAIL;
    if (!activeSelectionText().isEmpty())
        return insertAfter(range.get(), text);
    // No characters selected: the text goes after the frame's whole text
    // (its old runs stay as they are).
    KComPtr<IKTextRange> whole;
    hr = selectionFrameRange(whole.put());
    if (FAILED(hr))
        return hr;
    hr = insertAfter(whole.get(), text);
    KComPtr<IKShape> item;
    if (SUCCEEDED(firstSelectedItem(item.put())))
        updateShapeTextLayout(item.get());
    return hr;
}

HRESULT insertTextAfterSmartArt(const QString &text)
{
    KComPtr<IKTextRange> range;
    const HRESULT hr = selectedOrFrameRange(range.put());
    if (FAILED(hr))
        return hr;
    return insertAfter(range.get(), text);
}

HRESULT insertTextAfterTableSelection(const QString &text)
{
    KComPtr<IKSelection> selection = activeWindowSelection();
    KComPtr<IKTextRange> range;
    const HRESULT hr = selection ? selection->getTextRange(range.put()) : E_FAIL;
    if (FAILED(hr) || !range)
        return FAILED(hr) ? hr : E_FAIL;
    return insertAfter(range.get(), text);
}

HRESULT appendSelectionText(const QString &text)
{
    Target target = Target::Text;
    HRESULT hr = selectionTarget(&target);
    if (FAILED(hr))
        return hr;
    QString combined;
    selectedContentText(combined);
    combined += QLatin1Char('\n') + text;
    if (target == Target::SmartArt) {
        KComPtr<IKTextRange> range;
        hr = shapeRangeTextRange(range.put());
        return FAILED(hr) ? hr : range->setText(combined);
    }
    if (target == Target::Table)
        return setSelectionTextFrameText(combined);
    // The combination replaces the frame's whole text, never only the
    // selected characters (which would write the old text a second time).
    return setSelectionTextFrameText(combined);
}

HRESULT setSelectionText(const QString &text)
{
    KComPtr<IKTextRange> range;
    const HRESULT hr = selectedOrFrameRange(range.put());
    if (FAILED(hr))
        return hr;
    return range->setText(text);
}

HRESULT setSelectionTextFrameText(const QString &text)
{
    KComPtr<IKTextRange> whole;
    if (FAILED(selectionFrameRange(whole.put())))
        return E_FAIL;
    return whole->setText(text);
}

HRESULT replaceSelectionTextRange(const QString &text)
{
    KComPtr<IKTextRange> range;
    const HRESULT hr = selectionTextRange(range.put());
    if (FAILED(hr) || !range)
        return FAILED(hr) ? hr : E_FAIL;
    return range->setText(text);
}

HRESULT setShapeText(IKShape *shape, const QString &text)
{
    if (!shape)
        return E_FAIL;
    KComPtr<IKTextFrame> frame;
    HRESULT hr = shape->getTextFrame(frame.put());
    if (FAILED(hr) || !frame)
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IKTextRange> range;
    hr = frame->getTextRange(range.put());
    if (FAILED(hr) || !range)
        return FAILED(hr) ? hr : E_FAIL;
    return FAILED(range->setText(text)) ? E_FAIL : S_OK;
}

HRESULT selectWholeShapesText()
{
    KComPtr<IKTextRange> range;
    const HRESULT hr = shapeRangeTextRange(range.put());
    return FAILED(hr) ? hr : selectRange(range.get());
}

HRESULT selectWholeSelectedText()
{
    KComPtr<IKTextRange> whole;
    if (FAILED(selectionFrameRange(whole.put())))
        return E_FAIL;
    return selectRange(whole.get());
}

void updateShapeTextLayout(IKShape *shape)
{
    if (drawing::AbstractShape *d = shape ? drawingShapeOf(shape) : nullptr)
        d->updateTextLayout();
}

int paragraphIndexAt(IKShape *shape, int position)
{
    const drawing::AbstractShape *d = shape ? drawingShapeOf(shape) : nullptr;
    return d ? d->paragraphIndexAt(position) : -1;
}

void setParagraphValues(IKShape *shape, int position, const QVector<int> &values)
{
    drawing::AbstractShape *d = shape ? drawingShapeOf(shape) : nullptr;
    if (!d || !d->hasTextBody())
        return;
    const int first = d->paragraphIndexAt(position);
    for (int i = qMax(0, first); i < d->paragraphCount() && i < values.size(); ++i) {
        drawing::ParagraphProperties properties = d->paragraphProperties(i);
        properties.set(kParagraphValueAttribute, values.at(i));
        if (!d->applyParagraphProperties(i, properties))
            break;
    }
}

HRESULT fillEmptyPlaceholder(IKSlide *slide, const QVector<int> &kinds, const QString &text, IKShape **out)
{
    if (out)
        *out = nullptr;
    KComPtr<IKShapes> shapes;
    KComPtr<IKPlaceholders> placeholders;
    int count = 0;
    if (!slide || FAILED(slide->getShapes(shapes.put())) || !shapes || FAILED(shapes->getPlaceholders(placeholders.put()))
        || !placeholders || FAILED(placeholders->getCount(&count)) || count < 1)
        return E_FAIL;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape;
        if (FAILED(placeholders->getItem(i, shape.put())) || !shape)
            continue;
        QString current;
        appendShapeText(shape.get(), current);
        if (!current.isEmpty())
            continue;
        KComPtr<IKPlaceholderFormat> format;
        int contained = 0;
        int type = 0;
        if (FAILED(shape->getPlaceholderFormat(format.put())) || !format || FAILED(format->getContainedType(&contained))
            || contained == 3 || contained == kShapePicture || contained == 16 || contained == kShapeTable)
            continue;
        const drawing::AbstractShape *d = drawingShapeOf(shape.get());
        if (!d || d->isDecorativePlaceholderExt() || FAILED(format->getType(&type)) || !kinds.contains(type))
            continue;
        const HRESULT hr = setShapeText(shape.get(), text);
        if (out)
            *out = shape.detach();
        return hr;
    }
    return E_FAIL;
}

bool setBodyPlaceholderText(IKShapes *shapes, const QString &text, const QStringList &items)
{
    KComPtr<IKPlaceholders> placeholders;
    int count = 0;
    if (!shapes || FAILED(shapes->getPlaceholders(placeholders.put())) || !placeholders
        || FAILED(placeholders->getCount(&count)) || count < 1)
        return false;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape;
        KComPtr<IKPlaceholderFormat> format;
        int type = 0;
        if (FAILED(placeholders->getItem(i, shape.put())) || !shape || FAILED(shape->getPlaceholderFormat(format.put()))
            || !format || FAILED(format->getType(&type)) || (type != kPhBody && type != kPhObject))
            continue;
        const HRESULT hr = setShapeText(shape.get(), text);
        applyTabIndents(shape.get(), items);
        KComPtr<IKTextFrame> frame;
        if (SUCCEEDED(shape->getTextFrame(frame.put())) && frame)
            frame->setAutoSize(2);
        if (SUCCEEDED(hr))
            return true;
    }
    return false;
}
