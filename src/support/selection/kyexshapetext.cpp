#include "support/selection/kyexshapetext.h"

#include "support/slides/kyexslidehelpers.h"
#include "support/text/kyextextutils.h"

#include "yexcore/abstractshape.h"

#include <algorithm>

namespace {

bool frameText(IKShape *shape, QString *text)
{
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    int hasText = 0;
    if (!shape || FAILED(shape->getTextFrame(frame.put())) || !frame || FAILED(frame->getHasText(&hasText))
        || hasText != KTRUE)
        return false;
    return SUCCEEDED(frame->getTextRange(range.put())) && range && SUCCEEDED(range->getText(text));
}

KComPtr<IKShape> itemOf(IKShapes *shapes, int index, HRESULT *hr = nullptr)
{
    KComPtr<IKShape> shape;
    const HRESULT r = shapes->getItem(VARIANT::fromI4(index), shape.put());
    if (hr)
        *hr = r;
    return SUCCEEDED(r) ? shape : KComPtr<IKShape>();
}

QString readingOrderText(IKSlide *slide)
{
    QString text;
    KComPtr<IKShapes> shapes;
    if (!slide || FAILED(slide->getShapes(shapes.put())) || !shapes)
        return text;
    QVector<ReadingOrderEntry> entries;
    shapesInReadingOrder(shapes.get(), entries);
    for (const ReadingOrderEntry &e : entries) {
        QString one;
        if (SUCCEEDED(appendShapeText(e.shape.get(), one)))
            text += one + QLatin1Char('\n');
    }
    return text;
}

KComPtr<IKShapes> notesShapes(IKSlide *slide)
{
    KComPtr<IKNotesPage> notes;
    KComPtr<IKShapes> shapes;
    if (slide && SUCCEEDED(slide->getNotesPage(notes.put())) && notes)
        notes->getShapes(shapes.put());
    return shapes;
}

} // namespace

HRESULT findShapeInGroup(KComPtr<IKShape> holder, uint32_t id, IKShape **out)
{
    if (!holder || !out)
        return E_FAIL;
    uint32_t shapeId = 0;
    HRESULT hr = holder->getId(&shapeId);
    if (FAILED(hr))
        return hr;
    if (shapeId == id) {
        *out = holder.detach();
        return S_OK;
    }
    int kind = 0;
    if (FAILED(holder->getType(&kind)) || kind != kShapeGroup)
        return E_FAIL;
    KComPtr<IKShapes> members;
    int count = 0;
    if (FAILED(holder->getGroupItems(members.put())) || !members || FAILED(members->getCount(&count)))
        return E_FAIL;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> member = itemOf(members.get(), i, &hr);
        if (!member)
            return FAILED(hr) ? hr : E_FAIL;
        if (SUCCEEDED(findShapeInGroup(member, id, out)))
            return S_OK;
    }
    return E_FAIL;
}

HRESULT findShapeById(IKSlide *slide, uint32_t id, IKShape **out)
{
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (!slide || !out || FAILED(slide->getShapes(shapes.put())) || !shapes || FAILED(shapes->getCount(&count))
        || count < 1)
        return E_FAIL;
    for (int i = 1; i <= count; ++i) {
        HRESULT hr = S_OK;
        KComPtr<IKShape> shape = itemOf(shapes.get(), i, &hr);
        if (!shape)
            return FAILED(hr) ? hr : E_FAIL;
        uint32_t shapeId = 0;
        hr = shape->getId(&shapeId);
        if (FAILED(hr))
            return hr;
        if (SUCCEEDED(findShapeInGroup(shape, id, out)))
            return S_OK;
    }
    return E_FAIL;
}

HRESULT findInShapeTree(IKShapeRange *range, ShapeTextRecord *record)
{
    KComPtr<IKShape> first;
    if (!range || !record || FAILED(range->getItem(VARIANT::fromI4(1), first.put())) || !first)
        return E_FAIL;
    return matchShapeText(first.get(), record);
}

HRESULT matchShapeText(IKShape *shape, ShapeTextRecord *record)
{
    if (!shape || !record)
        return E_FAIL;
    int kind = 0;
    if (FAILED(shape->getType(&kind)))
        return E_FAIL;
    if (kind == kShapeGroup) {
        KComPtr<IKShapes> members;
        int count = 0;
        if (FAILED(shape->getGroupItems(members.put())) || !members || FAILED(members->getCount(&count)))
            return E_FAIL;
        for (int i = 1; i <= count; ++i) {
            KComPtr<IKShape> member = itemOf(members.get(), i);
            if (member && SUCCEEDED(matchShapeText(member.get(), record)))
                return S_OK;
        }
        return E_FAIL;
    }
    QString text;
    uint32_t id = 0;
    if (!frameText(shape, &text) || text != record->text || FAILED(shape->getId(&id)))
        return E_FAIL;
    record->shapeId = int32_t(id);
    return S_OK;
}

HRESULT smartArtText(IKShape *shape, QString &out)
{
    KComPtr<IKSmartArtNodes> nodes;
    int count = 0;
    if (!shape || FAILED(shape->getSmartArtNodes(nodes.put())) || !nodes || FAILED(nodes->getCount(&count))
        || count < 1)
        return E_FAIL;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKSmartArtNode> node;
        int hasText = 0;
        QString text;
        if (SUCCEEDED(nodes->getItem(i, node.put())) && node && SUCCEEDED(node->getHasText(&hasText))
            && hasText == KTRUE && SUCCEEDED(node->getText(&text)))
            out += text;
    }
    return out.isEmpty() ? E_FAIL : S_OK;
}

HRESULT tableText(IKShape *shape, QString &out)
{
    if (!shape)
        return E_FAIL;
    int hasTable = 0;
    HRESULT hr = shape->getHasTable(&hasTable);
    if (FAILED(hr))
        return hr;
    if (hasTable != KTRUE)
        return S_OK;
    KComPtr<IKTable> table;
    hr = shape->getTable(table.put());
    if (FAILED(hr) || !table)
        return FAILED(hr) ? hr : E_FAIL;
    int rows = 0, columns = 0;
    if (FAILED(hr = table->getRowCount(&rows)) || FAILED(hr = table->getColumnCount(&columns)))
        return hr;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            KComPtr<IKShape> cell;
            hr = table->getCellShape(r, c, cell.put());
            if (FAILED(hr))
                return hr;
            QString text;
            if (frameText(cell.get(), &text) && !text.isEmpty())
                out += QLatin1Char('\n') + text;
        }
    }
    return S_OK;
}

HRESULT appendShapeText(IKShape *shape, QString &out)
{
    if (!shape)
        return E_FAIL;
    int kind = 0, hasSmartArt = 0, hasTable = 0;
    HRESULT hr = shape->getType(&kind);
    if (SUCCEEDED(hr))
        hr = shape->getHasSmartArt(&hasSmartArt);
    if (SUCCEEDED(hr))
        hr = shape->getHasTable(&hasTable);
    if (FAILED(hr))
        return hr;
    switch (kind) {
    case kShapeGroup: {
        KComPtr<IKShapes> members;
        int count = 0;
        if (SUCCEEDED(shape->getGroupItems(members.put())) && members && SUCCEEDED(members->getCount(&count))) {
            for (int i = 1; i <= count; ++i) {
                QString text;
                KComPtr<IKShape> member = itemOf(members.get(), i);
                if (member && SUCCEEDED(appendShapeText(member.get(), text)))
                    out += text;
            }
        }
        return S_OK;
    }
    case kShapeSmartArt:
        return smartArtText(shape, out);
    case kShapeTable:
        return tableText(shape, out);
    case kShapePlaceholder:
        if (hasSmartArt == KTRUE)
            return smartArtText(shape, out);
        if (hasTable == KTRUE)
            return tableText(shape, out);
        break;
    default:
        break;
    }
    QString text;
    if (!frameText(shape, &text))
        return E_FAIL;
    out += text;
    return S_OK;
}

QString shapeLeadText(IKShape *shape)
{
    QString text;
    if (!shape)
        return text;
    if (frameText(shape, &text))
        return text;
    int kind = 0;
    KComPtr<IKShapes> members;
    int count = 0;
    if (FAILED(shape->getType(&kind)) || kind != kShapeGroup || FAILED(shape->getGroupItems(members.put()))
        || !members || FAILED(members->getCount(&count)))
        return QString();
    for (int i = 1; i <= count; ++i) {
        if (KComPtr<IKShape> member = itemOf(members.get(), i))
            return shapeLeadText(member.get());
    }
    return QString();
}

HRESULT shapesInReadingOrder(IKShapes *shapes, QVector<ReadingOrderEntry> &out)
{
    out.clear();
    int count = 0;
    if (!shapes || FAILED(shapes->getCount(&count)))
        return E_FAIL;
    out.reserve(count);
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape = itemOf(shapes, i);
        float top = 0, left = 0;
        if (!shape || FAILED(shape->getTop(&top)) || FAILED(shape->getLeft(&left)))
            continue;
        out.append(ReadingOrderEntry{int(top), int(left), shape});
    }
    std::stable_sort(out.begin(), out.end(), [](const ReadingOrderEntry &a, const ReadingOrderEntry &b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return S_OK;
}

QString slideText(IKSlide *slide)
{
    KComPtr<IKShapes> shapes;
    if (!slide || FAILED(slide->getShapes(shapes.put())) || !shapes)
        return QString();
    int hasTitle = 0;
    if (SUCCEEDED(shapes->getHasTitle(&hasTitle)) && hasTitle == KTRUE) {
        KComPtr<IKShape> title;
        KComPtr<IKTextFrame> frame;
        KComPtr<IKTextRange> range;
        QString text;
        if (FAILED(shapes->getTitle(title.put())) || !title || FAILED(title->getTextFrame(frame.put())) || !frame
            || FAILED(frame->getTextRange(range.put())) || !range || FAILED(range->getText(&text)))
            return QString();
        if (!text.isEmpty())
            return text;
    }
    return readingOrderText(slide);
}

QString slideShapesText(IKSlide *slide)
{
    return readingOrderText(slide);
}

QString slideTextAt(IKPresentation *presentation, int index)
{
    KComPtr<IKSlide> slide;
    getSlideAt(presentation, index, slide.put());
    return slide ? slideShapesText(slide.get()) : QString();
}

QString currentSlideText()
{
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (FAILED(viewSlideShapes(shapes.put())) || !shapes || FAILED(shapes->getCount(&count)))
        return QString();
    QString text;
    for (int i = 1; i <= count; ++i) {
        QString one;
        KComPtr<IKShape> shape = itemOf(shapes.get(), i);
        if (shape && SUCCEEDED(appendShapeText(shape.get(), one)))
            text += one + QLatin1Char('\n');
    }
    return text;
}

void activePresentationText(QString &out)
{
    out.clear();
    KComPtr<IKPresentation> presentation;
    if (FAILED(activePresentation(presentation.put())) || !presentation)
        return;
    const int count = slideCount(presentation.get());
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts.append(slideTextAt(presentation.get(), i));
    out = texts.join(QLatin1Char('\n'));
}

bool nextSlideText(IKPresentation *presentation, int from, int &index, QString &text)
{
    index = nextContentSlideIndex(presentation, from);
    if (index == -1)
        return false;
    text = slideTextAt(presentation, index);
    return true;
}

int slideTextCount(IKSlide *slide)
{
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (!slide || FAILED(slide->getShapes(shapes.put())) || !shapes || FAILED(shapes->getCount(&count)))
        return 0;
    int words = 0;
    for (int i = 1; i <= count; ++i) {
        QString text;
        KComPtr<IKShape> shape = itemOf(shapes.get(), i);
        if (!shape || FAILED(appendShapeText(shape.get(), text)))
            continue;
        words += textWordCount(text);
    }
    return words;
}

bool notesPageHasText(IKNotesPage *notes)
{
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (!notes || FAILED(notes->getShapes(shapes.put())) || !shapes || FAILED(shapes->getCount(&count)) || count < 1)
        return false;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape = itemOf(shapes.get(), i);
        drawing::AbstractShape *d = shape ? drawingShapeOf(shape.get()) : nullptr;
        if (!d || !d->isPlaceholder())
            continue;
        KComPtr<IKPlaceholderFormat> format;
        int type = 0;
        KComPtr<IKTextFrame> frame;
        int hasText = 0;
        if (SUCCEEDED(shape->getPlaceholderFormat(format.put())) && format && SUCCEEDED(format->getType(&type))
            && type == kPhBody && SUCCEEDED(shape->getTextFrame(frame.put())) && frame
            && SUCCEEDED(frame->getHasText(&hasText)) && hasText == KTRUE)
            return true;
    }
    return false;
}

bool slideHasNotes(IKPresentation *presentation, int index)
{
    KComPtr<IKSlide> slide;
    getSlideAt(presentation, index, slide.put());
    KComPtr<IKNotesPage> notes;
    if (!slide || FAILED(slide->getNotesPage(notes.put())) || !notes)
        return false;
    return notesPageHasText(notes.get());
}

void notesPlaceholderAt(IKSlide *slide, int index, IKShape **out)
{
    KComPtr<IKShapes> shapes = notesShapes(slide);
    int count = 0;
    if (!out || !shapes || FAILED(shapes->getCount(&count)) || count < 1 || index < 1 || index > count)
        return;
    if (KComPtr<IKShape> shape = itemOf(shapes.get(), index))
        *out = shape.detach();
}

HRESULT applyTabIndents(IKShape *shape, const QStringList &items)
{
    drawing::AbstractShape *d = drawingShapeOf(shape);
    if (!d || !d->hasTextBody())
        return E_FAIL;
    for (int i = 0; i < d->paragraphCount() && i < items.size(); ++i) {
        if (items.at(i).startsWith(QLatin1Char('\t')) && !d->setParagraphLevel(i, d->paragraph(i).level + 1))
            break;
    }
    return S_OK;
}

