#include "support/selection/kyexselectiontext.h"

#include "transport/shared/kyexhostqueries.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexshapetext.h"

#include "yexcore/abstractshape.h"

#include "mra/kcomptr.h"

using namespace kyexselection;

namespace {

const char kPresetTextTag[] = "MRA_WM_UNIT_PRESET_TEXT";

HRESULT appendRangeText(IKTextRange *range, QString &out)
{
    BSTR text;
    const HRESULT hr = range->getText(&text);
    if (SUCCEEDED(hr))
        out += text;
    return hr;
}

HRESULT frameText(IKTextFrame *frame, QString &out)
{
    KComPtr<IKTextRange> range;
    const HRESULT hr = frame->getTextRange(range.put());
    if (FAILED(hr) || !range)
        return FAILED(hr) ? hr : E_FAIL;
    return appendRangeText(range.get(), out);
}

HRESULT rangeFrameText(IKShapeRangeEx *range, QString &out)
{
    KComPtr<IKTextFrame> frame;
    const HRESULT hr = range->getTextFrame(frame.put());
    if (FAILED(hr) || !frame)
        return FAILED(hr) ? hr : E_FAIL;
    return frameText(frame.get(), out);
}

// The text of a shape of a range: its text frame when it reports text.
QString shapeFrameText(IKShape *shape)
{
    QString out;
    KComPtr<IKTextFrame> frame;
    int has = KFALSE;
    if (shape && SUCCEEDED(shape->getTextFrame(frame.put())) && frame && SUCCEEDED(frame->getHasText(&has))
        && has == KTRUE)
        frameText(frame.get(), out);
    return out;
}

QString selectedShapeText(IKShape *shape)
{
    int kind = 0;
    if (!shape || FAILED(shape->getType(&kind)))
        return QString();
    if (kind != kShapeGroup)
        return shapeFrameText(shape);
    KComPtr<IKShapes> items;
    int count = 0;
    if (FAILED(shape->getGroupItems(items.put())) || !items || FAILED(items->getCount(&count)))
        return QString();
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> member;
        if (SUCCEEDED(items->getItem(VARIANT::fromI4(i), member.put())) && member)
            return selectedShapeText(member.get());
    }
    return QString();
}

} // namespace

namespace kyexselection {

QString selectedCharacters(IKSelection *selection)
{
    QString out;
    KComPtr<IKTextRange> range;
    if (selection && SUCCEEDED(selection->getSelectedTextRange(range.put())) && range)
        appendRangeText(range.get(), out);
    return out;
}

HRESULT nativeRangeText(IKSelection *selection, QString &out)
{
    KComPtr<IKShapeRangeEx> range = effectiveRange(selection);
    return range ? rangeFrameText(range.get(), out) : E_FAIL;
}

HRESULT frameTextOf(IKSelection *selection, QString &out)
{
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
    if (kind == kShapeSmartArt)
        return nativeRangeText(selection, out);
    KComPtr<IKShape> item;
    hr = range->getItem(VARIANT::fromI4(1), item.put());
    if (FAILED(hr) || !item)
        return FAILED(hr) ? hr : E_FAIL;
    if (kind == kShapePlaceholder) {
        KComPtr<IKPlaceholderFormat> format;
        hr = item->getPlaceholderFormat(format.put());
        if (FAILED(hr) || !format)
            return FAILED(hr) ? hr : E_FAIL;
        if (shapeHas(item.get(), &IKShape::getHasSmartArt))
            return nativeRangeText(selection, out);
    }
    KComPtr<IKTextRange> text;
    hr = selection->getTextRange(text.put());
    KComPtr<IKTextRangeEx> ex = text.query<IKTextRangeEx>();
    if (FAILED(hr) || !ex)
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IUnknown> owner;
    hr = ex->getParent(owner.put());
    KComPtr<IKTextFrame> frame = owner.query<IKTextFrame>();
    if (FAILED(hr) || !frame)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    return frameText(frame.get(), out);
}

bool isPresetTextOf(IKShape *shape, const QString &text)
{
    const QString simplified = text.simplified();
    if (simplified.isEmpty() || !shape)
        return false;
    // the tag is read only for shapes with text
    KComPtr<IKShapeEx> ex = KComPtr<IKShape>(shape).query<IKShapeEx>();
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    if (!ex || FAILED(ex->getTextFrame2(frame.put())) || !frame || FAILED(frame->getTextRange(range.put())) || !range)
        return false;
    const drawing::AbstractShape *d = drawingShapeOf(shape);
    const drawing::TagList *tags = d ? d->tagList() : nullptr;
    if (!tags)
        return false;
    return tags->value(QString::fromLatin1(kPresetTextTag)).simplified() == simplified;
}

} // namespace kyexselection

QString activeSelectionText()
{
    return selectedCharacters(activeWindowSelection().get());
}

QString windowSelectionText(IUnknown *view)
{
    KComPtr<IKSelection> selection;
    if (!view || FAILED(queryDocumentObject(view, selection.put())))
        return QString();
    return selectedCharacters(selection.get());
}

HRESULT selectedContentText(QString &out)
{
    return frameTextOf(currentSelection().get(), out);
}

HRESULT selectedShapesText(QString &out)
{
    KComPtr<IKShapeRangeEx> range;
    const HRESULT hr = fmt_helper::GetShapeRange(range.put());
    if (FAILED(hr) || !range)
        return FAILED(hr) ? hr : E_FAIL;
    return rangeFrameText(range.get(), out);
}

QString selectionRangeText()
{
    KComPtr<IKShapeRangeEx> range;
    int count = 0;
    if (FAILED(activeSelectionShapeRange(range.put())) || FAILED(range->getCount(&count)))
        return QString();
    QString out;
    for (int i = 1; i <= count; ++i)
        out += selectedShapeText(rangeItem(range.get(), i).get());
    return out;
}

HRESULT selectionPlainText(IUnknown *view, QString &out)
{
    KComPtr<IKSelection> viewSelection;
    if (!view || FAILED(queryDocumentObject(view, viewSelection.put())) || !viewSelection)
        return E_FAIL;
    KComPtr<IKSelection> appSelection = currentSelection();
    if (!appSelection)
        return E_FAIL;
    KComPtr<IKShapeRangeEx> appRange = shapeRange(appSelection.get());
    bool ok = false;
    const int kind = rangeKind(appRange.get(), &ok);
    if (!appRange || !ok)
        return E_FAIL;
    if (kind == kShapeSmartArt)
        return selectedShapesText(out);
    KComPtr<IKShape> appItem = rangeItem(appRange.get(), 1);
    if (!appItem)
        return E_FAIL;
    if (kind == kShapePlaceholder && shapeHas(appItem.get(), &IKShape::getHasSmartArt))
        return selectedShapesText(out);

    KComPtr<IKShapeRangeEx> range = effectiveRange(viewSelection.get());
    int count = 0;
    if (!range || FAILED(range->getCount(&count)) || count == 0)
        return E_FAIL;
    KComPtr<IKShape> item = rangeItem(range.get(), 1);
    if (!item)
        return E_FAIL;
    KComPtr<IKTextFrame> frame;
    if (shapeHas(item.get(), &IKShape::getHasTable)) {
        KComPtr<IKTable> table;
        int block[4] = {0, 0, 0, 0};
        KComPtr<IKShape> cell;
        if (FAILED(item->getTable(table.put())) || !table || !readCellBlock(table.get(), block)
            || FAILED(table->getCellShape(block[0], block[2], cell.put())) || !cell)
            return E_FAIL;
        cell->getTextFrame(frame.put());
    } else {
        item->getTextFrame(frame.put());
    }
    KComPtr<IKTextRange> text;
    if (!frame || FAILED(frame->getTextRange(text.put())) || !text)
        return E_FAIL;
    QString value;
    if (FAILED(appendRangeText(text.get(), value)))
        return E_FAIL;
    out += value;
    return S_OK;
}

bool readSelectedShapeUnitTag(const QString &name, QString &value)
{
    KComPtr<IKShape> item;
    if (FAILED(firstSelectedItem(item.put())) || !item)
        return false;
    KComPtr<IKShapeEx> ex = item.query<IKShapeEx>();
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    if (!ex || FAILED(ex->getTextFrame2(frame.put())) || !frame || FAILED(frame->getTextRange(range.put())) || !range)
        return false;
    KComPtr<IKDrawingShape> drawing;
    if (FAILED(queryDrawingShape(item.get(), drawing.put())) || !drawing || !drawing->drawingShape())
        return false;
    const drawing::TagList *tags = static_cast<const drawing::AbstractShape *>(drawing->drawingShape())->tagList();
    if (!tags)
        return false;
    value = tags->value(name);
    return true;
}

bool isPresetPlaceholderText(const QString &text)
{
    const QString simplified = text.simplified();
    if (simplified.isEmpty())
        return false;
    QString tag;
    if (!readSelectedShapeUnitTag(QString::fromLatin1(kPresetTextTag), tag))
        return false;
    return tag.simplified() == simplified;
}

void selectionTextWithoutPreset(QString &out)
{
    QString text = activeSelectionText();
    if (text.isEmpty()) {
        // No characters selected: the frame's whole text, unless the
        // placeholder only shows its prompt.
        selectedContentText(text);
    }
    if (isPresetPlaceholderText(text))
        text.clear();
    out += text;
}
