// Shapes, their text, tags, placeholders, tables and SmartArt nodes.
#include "yexcore/kyexmodel_p.h"

#include <QJsonArray>

namespace yexcore {

namespace {

// Writes an array of pairs instead of an object, so the list's own order survives; QJsonObject
// would sort the names. readTags accepts this form back.
QJsonValue tagsToJson(const drawing::TagList &tags)
{
    QJsonArray out;
    for (int i = 0; i < tags.count(); ++i)
        out.append(QJsonArray{tags.name(i), tags.value(i)});
    return out;
}

// An invalid colour gives a null string. Opaque colours come out as #rrggbb and others as
// #aarrggbb, so red at alpha 128 becomes "#80ff0000". QColor parses both forms when fromJson reads
// them back.
QString colorText(const QColor &c)
{
    return c.isValid() ? c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb) : QString();
}

// Empty text gives no paragraphs at all, not one empty paragraph. Otherwise there is one part more
// than there are breaks: "a\r\nb\n" gives "a", "b" and "".
QStringList splitParagraphs(const QString &text)
{
    if (text.isEmpty())
        return {};
    // One pass over the text: "\r\n", "\r" and "\n" each end a paragraph
    // (no pattern is compiled for every shape that a deck loads).
    QStringList parts;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        parts.append(text.mid(start, i - start));
        // Skips the second half of a "\r\n" pair, which would otherwise count as another break and
        // add an empty paragraph.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // The tail is appended even when it is empty, so a trailing break keeps its empty last
    // paragraph.
    parts.append(text.mid(start));
    return parts;
}

} // namespace

// Reads "tags" as an object or as an array of [name, value] pairs.
bool readTags(const QJsonValue &value, drawing::TagList *tags, QString *error)
{
    // A missing or null "tags" is not an error and leaves the list as it was.
    if (value.isUndefined() || value.isNull())
        return true;
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        // QJsonObject iterates in key order, so tags given as an object arrive sorted by name. A
        // value that isn't a string is stored as an empty string, because toString() doesn't
        // convert numbers or booleans.
        for (auto it = o.begin(); it != o.end(); ++it)
            tags->setQuiet(it.key(), it.value().toString());
        return true;
    }
    if (!value.isArray()) {
        *error = QStringLiteral("\"tags\" must be an object or an array of pairs");
        return false;
    }
    for (const QJsonValue &pair : value.toArray()) {
        const QJsonArray a = pair.toArray();
        // toArray() on anything but an array gives an empty one, so the size test also rejects
        // entries that aren't arrays. Only the name has to be a string.
        if (a.size() != 2 || !a.at(0).isString()) {
            *error = QStringLiteral("a tag must be a [name, value] pair");
            // Pairs before the bad one are already in the list at this point. fromJson drops the
            // whole shape on failure, so there the partial list goes with it.
            return false;
        }
        tags->setQuiet(a.at(0).toString(), a.at(1).toString());
    }
    return true;
}

QJsonValue writeTags(const drawing::TagList &tags)
{
    return tagsToJson(tags);
}

// ---------------------------------------------------------------- edit scope

KYexEditScope::KYexEditScope(KYexSlideObj *slide, const QString &call, const QString &detail)
    : m_presentation(slide ? slide->presentation() : nullptr)
{
    // Without a usable presentation the pointer is cleared and the result is E_FAIL. Callers
    // therefore need no null check of their own: a detached shape passes null and gets the error
    // from result().
    if (!m_presentation || m_presentation->closed()) {
        m_presentation = nullptr;
        m_hr = E_FAIL;
        return;
    }
    // When beginEdit refuses, it has put the reason in m_hr. Clearing the pointer keeps the
    // destructor from ending an edit that never began.
    if (!m_presentation->beginEdit(call, detail, &m_hr, slide))
        m_presentation = nullptr;
}

KYexEditScope::KYexEditScope(KYexPresentationObj *presentation, const QString &call,
                             const QString &detail)
    : m_presentation(presentation)
{
    if (!m_presentation || m_presentation->closed()) {
        m_presentation = nullptr;
        m_hr = E_FAIL;
        return;
    }
    // The same protocol as the slide constructor, but beginEdit is told of no particular slide.
    if (!m_presentation->beginEdit(call, detail, &m_hr))
        m_presentation = nullptr;
}

// Ends the edit only if this scope began it. Callers make their changes while the scope object is
// still in scope, so that they fall between beginEdit and endEdit.
KYexEditScope::~KYexEditScope()
{
    if (m_presentation)
        m_presentation->endEdit();
}

// ---------------------------------------------------------------- tags

KYexTagsObj::KYexTagsObj(IUnknown *owner, drawing::TagList *list, KYexPresentationObj *presentation)
    : m_owner(owner), m_list(list), m_presentation(presentation)
{
    // m_list points into memory that belongs to the owner, such as m_tags of a shape. The
    // reference keeps that memory valid for as long as a client holds the tags object.
    m_owner->AddRef();
}

KYexTagsObj::~KYexTagsObj()
{
    m_owner->Release();
}

HRESULT KYexTagsObj::getCount(int *count)
{
    return giveCount("IKTags::getCount", m_list->count(), count);
}

HRESULT KYexTagsObj::getName(int index, BSTR *name)
{
    KYEX_ENTER("IKTags::getName");
    if (!name)
        return E_POINTER;
    // Callers count from 1 and the list from 0, so with three tags the valid indexes are 1 to 3,
    // and index 3 reads entry 2.
    if (index < 1 || index > m_list->count())
        return E_INVALIDARG;
    *name = m_list->name(index - 1);
    return S_OK;
}

HRESULT KYexTagsObj::getValue(int index, BSTR *value)
{
    KYEX_ENTER("IKTags::getValue");
    if (!value)
        return E_POINTER;
    if (index < 1 || index > m_list->count())
        return E_INVALIDARG;
    *value = m_list->value(index - 1);
    return S_OK;
}

// An unknown name gives an empty string with S_FALSE, and a tag whose value is empty gives the
// same string with S_OK. Only the result tells the two apart.
HRESULT KYexTagsObj::getValueByName(const BSTR &name, BSTR *value)
{
    KYEX_ENTER("IKTags::getValueByName");
    if (!value)
        return E_POINTER;
    const int i = m_list->indexOf(name);
    *value = i < 0 ? QString() : m_list->value(i);
    return i < 0 ? S_FALSE : S_OK;
}

HRESULT KYexTagsObj::add(const BSTR &name, const BSTR &value)
{
    // The name is checked before the scope opens, so a rejected call starts no edit.
    if (name.isEmpty())
        return E_INVALIDARG;
    KYexEditScope edit(m_presentation, QStringLiteral("IKTags::add"), name + QLatin1Char('=') + value);
    if (!edit.ok())
        return edit.result();
    m_list->setQuiet(name, value);
    return S_OK;
}

HRESULT KYexTagsObj::remove(const BSTR &name)
{
    // Removing a name that isn't there returns S_FALSE without opening an edit.
    if (m_list->indexOf(name) < 0)
        return S_FALSE;
    KYexEditScope edit(m_presentation, QStringLiteral("IKTags::remove"), name);
    if (!edit.ok())
        return edit.result();
    m_list->removeQuiet(name);
    return S_OK;
}

// ---------------------------------------------------------------- text

namespace {

// Stands for the whole text of one shape and keeps no copy of it. Each call reads or writes the
// shape, so several ranges on the same shape see each other's changes. The setters test alive()
// and their arguments first, then open an edit scope, and only then touch the shape.
class KYexTextRangeObj : public KUnknownImpl<KYexTextRangeObj, IKTextRange, IKTextFontName, IKTextRangeFormat>
{
public:
    explicit KYexTextRangeObj(KYexShapeObj *shape) : m_shape(shape) {}
    HRESULT setFontSize(float size) override
    {
        // A size of zero or less is refused with E_FAIL, the same result as for a shape that is no
        // longer alive.
        if (!m_shape->alive() || size <= 0)
            return E_FAIL;
        KYexEditScope edit(m_shape->presentation(), QStringLiteral("IKTextRangeFormat::setFontSize"),
                           QStringLiteral("%1 %2").arg(m_shape->id()).arg(double(size)));
        if (!edit.ok())
            return edit.result();
        m_shape->setFontSizeValue(size);
        return S_OK;
    }
    HRESULT getFontSize(float *size) override
    {
        KYEX_ENTER("IKTextRangeFormat::getFontSize");
        if (!size)
            return E_POINTER;
        *size = float(m_shape->fontSizeValue());
        return S_OK;
    }
    HRESULT setAlignment(int alignment) override
    {
        // Only alignments 1 to 4 are accepted. 1 is also the default that fromJson assumes and
        // toJson leaves out.
        if (!m_shape->alive() || alignment < 1 || alignment > 4)
            return E_FAIL;
        KYexEditScope edit(m_shape->presentation(), QStringLiteral("IKTextRangeFormat::setAlignment"),
                           QStringLiteral("%1 %2").arg(m_shape->id()).arg(alignment));
        if (!edit.ok())
            return edit.result();
        m_shape->setAlignmentValue(alignment);
        return S_OK;
    }
    HRESULT getAlignment(int *alignment) override
    {
        KYEX_ENTER("IKTextRangeFormat::getAlignment");
        if (!alignment)
            return E_POINTER;
        // The first paragraph answers for the whole range, even if later ones differ. A shape
        // without paragraphs reports the default, 1.
        const auto &paragraphs = m_shape->paragraphs();
        *alignment = paragraphs.isEmpty() ? 1 : paragraphs.first().alignment;
        return S_OK;
    }
    // The script number goes into the edit's detail text only. The shape has a single font family,
    // so the name applies whichever script is given.
    HRESULT setFontName(int script, const BSTR &name) override
    {
        if (!m_shape->alive() || name.isEmpty())
            return E_FAIL;
        KYexEditScope edit(m_shape->presentation(), QStringLiteral("IKTextFontName::setFontName"),
                           QStringLiteral("%1 %2 %3").arg(m_shape->id()).arg(script).arg(name));
        if (!edit.ok())
            return edit.result();
        m_shape->setFontFamilyValue(name);
        return S_OK;
    }
    HRESULT getText(BSTR *text) override
    {
        KYEX_ENTER("IKTextRange::getText");
        if (!text)
            return E_POINTER;
        if (!m_shape->alive())
            return E_FAIL;
        *text = m_shape->text();
        return S_OK;
    }
    HRESULT setText(const BSTR &text) override
    {
        if (!m_shape->alive())
            return E_FAIL;
        KYexEditScope edit(m_shape->presentation(), QStringLiteral("IKTextRange::setText"),
                           QStringLiteral("%1 %2").arg(m_shape->id()).arg(text));
        if (!edit.ok())
            return edit.result();
        // Replaces the whole text. setTextValue splits it at line breaks and keeps each
        // paragraph's level and alignment by position.
        m_shape->setTextValue(text);
        return S_OK;
    }
    HRESULT getLength(int *length) override
    {
        KYEX_ENTER("IKTextRange::getLength");
        if (!length)
            return E_POINTER;
        *length = m_shape->text().size();
        return S_OK;
    }
    HRESULT getParagraphCount(int *count) override
    {
        return giveCount("IKTextRange::getParagraphCount", m_shape->paragraphCount(), count);
    }

private:
    KComPtr<KYexShapeObj> m_shape;
};

// A thin view on the shape's text body. KYexShapeObj::getTextFrame hands one out only when the
// shape has a text body, and the view holds a counted reference to the shape.
class KYexTextFrameObj : public KUnknownImpl<KYexTextFrameObj, IKTextFrame>
{
public:
    explicit KYexTextFrameObj(KYexShapeObj *shape) : m_shape(shape) {}
    HRESULT getHasText(int *hasText) override
    {
        KYEX_ENTER("IKTextFrame::getHasText");
        if (!hasText)
            return E_POINTER;
        if (!m_shape->alive())
            return E_FAIL;
        // Paragraphs alone don't count as text: a shape whose paragraphs are all empty reports
        // KFALSE.
        bool any = false;
        for (const drawing::TextParagraph &p : m_shape->paragraphs())
            any = any || !p.text.isEmpty();
        *hasText = any ? KTRUE : KFALSE;
        return S_OK;
    }
    HRESULT getTextRange(IKTextRange **range) override
    {
        KYEX_ENTER("IKTextFrame::getTextRange");
        if (!range)
            return E_POINTER;
        *range = new KYexTextRangeObj(m_shape.get());
        return S_OK;
    }
    HRESULT getAutoSize(int *mode) override
    {
        KYEX_ENTER("IKTextFrame::getAutoSize");
        if (!mode)
            return E_POINTER;
        *mode = m_shape->autoSize();
        return S_OK;
    }
    HRESULT setAutoSize(int mode) override
    {
        // There is no alive() test before this. A detached shape has no presentation, and the
        // scope turns that null into E_FAIL.
        KYexEditScope edit(m_shape->presentation(), QStringLiteral("IKTextFrame::setAutoSize"),
                           QStringLiteral("%1 %2").arg(m_shape->id()).arg(mode));
        if (!edit.ok())
            return edit.result();
        m_shape->setAutoSizeValue(mode);
        return S_OK;
    }

private:
    KComPtr<KYexShapeObj> m_shape;
};

class KYexPlaceholderFormatObj : public KUnknownImpl<KYexPlaceholderFormatObj, IKPlaceholderFormat>
{
public:
    explicit KYexPlaceholderFormatObj(KYexShapeObj *shape) : m_shape(shape) {}
    HRESULT getType(int *kind) override
    {
        KYEX_ENTER("IKPlaceholderFormat::getType");
        if (!kind)
            return E_POINTER;
        *kind = m_shape->placeholderType();
        return S_OK;
    }
    // The first match wins: an explicit "contained" value, then a table, then SmartArt, then a
    // picture, and 0 if there is none of these. "contained" is not a key that fromJson knows,
    // which is why it is looked up among the extras.
    HRESULT getContainedType(int *kind) override
    {
        KYEX_ENTER("IKPlaceholderFormat::getContainedType");
        if (!kind)
            return E_POINTER;
        // "contained" of the fixture names what else a placeholder holds (3 chart, 7 embedded object, 16 media)
        *kind = m_shape->extra().contains(QStringLiteral("contained"))
                    ? m_shape->extra().value(QStringLiteral("contained")).toInt()
                : m_shape->hasTable()      ? int(kShapeTable)
                : m_shape->hasSmartArt()   ? int(kShapeSmartArt)
                : !m_shape->pictureName().isEmpty() ? int(kShapePicture)
                                                    : 0;
        return S_OK;
    }

private:
    KComPtr<KYexShapeObj> m_shape;
};

// Refers to a node by shape and index and copies nothing, so a handle a client keeps shows the
// node's current text and level.
class KYexSmartArtNodeObj : public KUnknownImpl<KYexSmartArtNodeObj, IKSmartArtNode, IKSmartArtNodeShape>
{
public:
    KYexSmartArtNodeObj(KYexShapeObj *shape, int index) : m_shape(shape), m_index(index) {}
    HRESULT getShape(IKShape **shape) override
    {
        KYEX_ENTER("IKSmartArtNode::getShape");
        if (!shape)
            return E_POINTER;
        *shape = nullptr;
        // The node shape carries the formats, while the entry in smartArtNodes() holds the text
        // that counts. The shape is brought up to date just before it is handed out; toJson gives
        // the node's text the same precedence.
        KYexShapeObj *text = m_shape->nodeShape(m_index);
        if (!text)
            return E_FAIL;
        // The node's text is the node's own; its shape follows it.
        if (text->text() != node().text)
            text->setTextValue(node().text);
        return giveOut<IKShape>(text, shape);
    }
    HRESULT getHasText(int *hasText) override
    {
        KYEX_ENTER("IKSmartArtNode::getHasText");
        if (!hasText)
            return E_POINTER;
        *hasText = node().text.isEmpty() ? KFALSE : KTRUE;
        return S_OK;
    }
    HRESULT getText(BSTR *text) override
    {
        KYEX_ENTER("IKSmartArtNode::getText");
        if (!text)
            return E_POINTER;
        *text = node().text;
        return S_OK;
    }
    HRESULT getLevel(int *level) override
    {
        KYEX_ENTER("IKSmartArtNode::getLevel");
        if (!level)
            return E_POINTER;
        *level = node().level;
        return S_OK;
    }

private:
    // value() returns a default node when the index is past the end. A handle that outlives its
    // node then reads default values instead of running off the list.
    drawing::SmartArtNode node() const { return m_shape->smartArtNodes().value(m_index); }
    KComPtr<KYexShapeObj> m_shape;
    int m_index;
};

// Gives access to the chart's title, which is a text-holding shape owned by the chart's shape. It
// exists only if the JSON had a "title" for the chart.
class KYexChartObj : public KUnknownImpl<KYexChartObj, IKChart>
{
public:
    explicit KYexChartObj(KYexShapeObj *shape) : m_shape(shape) {}
    HRESULT getHasTitle(int *hasTitle) override
    {
        KYEX_ENTER("IKChart::getHasTitle");
        if (!hasTitle)
            return E_POINTER;
        *hasTitle = m_shape->chartTitle() ? KTRUE : KFALSE;
        return S_OK;
    }
    HRESULT getChartTitle(IKShape **title) override
    {
        KYEX_ENTER("IKChart::getChartTitle");
        if (!title)
            return E_POINTER;
        *title = nullptr;
        KYexShapeObj *text = m_shape->chartTitle();
        // A chart without a title returns E_FAIL with the out pointer already null. Clients can
        // ask getHasTitle first.
        if (!text)
            return E_FAIL;
        return giveOut<IKShape>(text, title);
    }

private:
    KComPtr<KYexShapeObj> m_shape;
};

class KYexSmartArtNodesObj : public KUnknownImpl<KYexSmartArtNodesObj, IKSmartArtNodes>
{
public:
    explicit KYexSmartArtNodesObj(KYexShapeObj *shape) : m_shape(shape) {}
    HRESULT getCount(int *count) override
    {
        return giveCount("IKSmartArtNodes::getCount", m_shape->smartArtNodes().size(), count);
    }
    // Takes indexes from 1 and builds a new node object for each call, so asking twice for node 1
    // gives two objects that both read entry 0 of the same shape.
    HRESULT getItem(int index, IKSmartArtNode **node) override
    {
        KYEX_ENTER("IKSmartArtNodes::getItem");
        if (!node)
            return E_POINTER;
        *node = nullptr;
        if (index < 1 || index > m_shape->smartArtNodes().size())
            return E_INVALIDARG;
        *node = new KYexSmartArtNodeObj(m_shape.get(), index - 1);
        return S_OK;
    }

private:
    KComPtr<KYexShapeObj> m_shape;
};

// Presents the shape's cells as a table. The cells belong to the shape, so this object needs only
// a reference to it and can be created afresh for each getTable call.
class KYexTableObj : public KUnknownImpl<KYexTableObj, IKTable, IKTableCellBlock>
{
public:
    explicit KYexTableObj(KYexShapeObj *shape) : m_shape(shape) {}
    HRESULT getSelectedCells(int *firstRow, int *lastRow, int *firstColumn, int *lastColumn) override
    {
        KYEX_ENTER("IKTableCellBlock::getSelectedCells");
        return tableSelectedCells(m_shape.get(), firstRow, lastRow, firstColumn, lastColumn);
    }
    HRESULT getRowCount(int *rows) override
    {
        KYEX_ENTER("IKTable::getRowCount");
        if (!rows)
            return E_POINTER;
        *rows = m_shape->tableRows();
        return S_OK;
    }
    HRESULT getColumnCount(int *columns) override
    {
        KYEX_ENTER("IKTable::getColumnCount");
        if (!columns)
            return E_POINTER;
        *columns = m_shape->tableColumns();
        return S_OK;
    }
    HRESULT getCellShape(int row, int column, IKShape **cell) override
    {
        KYEX_ENTER("IKTable::getCellShape");
        if (!cell)
            return E_POINTER;
        *cell = nullptr;
        // cell() does the range check on the 1-based row and column, and its null becomes
        // E_INVALIDARG.
        KYexShapeObj *c = m_shape->cell(row, column);
        if (!c)
            return E_INVALIDARG;
        return giveOut<IKShape>(c, cell);
    }

private:
    KComPtr<KYexShapeObj> m_shape;
};

// Shows only the placeholders among the owner's direct shapes. The selection is made again on each
// call, so counts and positions follow the list as it changes.
class KYexPlaceholdersObj : public KUnknownImpl<KYexPlaceholdersObj, IKPlaceholders>
{
public:
    // m_owner is a plain pointer and keeps nothing alive. m_keep is the owner's IUnknown, and the
    // reference taken on it is what keeps m_owner valid until the destructor releases it.
    KYexPlaceholdersObj(KYexShapeListOwner *owner) : m_owner(owner), m_keep(owner->ownerUnknown())
    {
        m_keep->AddRef();
    }
    ~KYexPlaceholdersObj() override { m_keep->Release(); }
    HRESULT getCount(int *count) override
    {
        return giveCount("IKPlaceholders::getCount", items().size(), count);
    }
    HRESULT getItem(int index, IKShape **shape) override
    {
        return giveItem<IKShape>("IKPlaceholders::getItem", items(), index, shape);
    }

private:
    // Doesn't look inside groups. With a picture, a title and a body placeholder on the slide, the
    // result has two entries, title first. The pointers are not counted, so use them before the
    // shape list changes.
    QVector<KYexShapeObj *> items() const
    {
        QVector<KYexShapeObj *> out;
        for (const KComPtr<KYexShapeObj> &s : m_owner->shapeList()) {
            if (s->isPlaceholder())
                out.append(s.get());
        }
        return out;
    }
    KYexShapeListOwner *m_owner;
    IUnknown *m_keep;
};

} // namespace

// ---------------------------------------------------------------- shapes collection

KYexShapesObj::KYexShapesObj(KYexShapeListOwner *owner) : m_owner(owner), m_keep(owner->ownerUnknown())
{
    // As with the placeholders, this reference keeps the plain m_owner pointer valid. The owner
    // may be a slide or a group shape.
    m_keep->AddRef();
}

KYexShapesObj::~KYexShapesObj()
{
    m_keep->Release();
}

HRESULT KYexShapesObj::getCount(int *count)
{
    return giveCount("IKShapes::getCount", m_owner->shapeList().size(), count);
}

HRESULT KYexShapesObj::getItem(const VARIANT &index, IKShape **shape)
{
    return giveItem<IKShape>("IKShapes::getItem", m_owner->shapeList(), index, shape);
}

// Returns the first shape in list order that has one of the three title types, or null. Shapes
// inside groups are not searched. The pointer is not counted, so getTitle passes it through
// giveOut.
KYexShapeObj *KYexShapesObj::titleShape() const
{
    for (const KComPtr<KYexShapeObj> &s : m_owner->shapeList()) {
        const int ph = s->placeholderType();
        if (ph == kPhTitle || ph == kPhCenterTitle || ph == kPhVerticalTitle)
            return s.get();
    }
    return nullptr;
}

HRESULT KYexShapesObj::getHasTitle(int *hasTitle)
{
    KYEX_ENTER("IKShapes::getHasTitle");
    if (!hasTitle)
        return E_POINTER;
    *hasTitle = titleShape() ? KTRUE : KFALSE;
    return S_OK;
}

HRESULT KYexShapesObj::getTitle(IKShape **title)
{
    KYEX_ENTER("IKShapes::getTitle");
    if (!title)
        return E_POINTER;
    *title = nullptr;
    return giveOut<IKShape>(titleShape(), title);
}

HRESULT KYexShapesObj::getPlaceholders(IKPlaceholders **placeholders)
{
    KYEX_ENTER("IKShapes::getPlaceholders");
    if (!placeholders)
        return E_POINTER;
    *placeholders = new KYexPlaceholdersObj(m_owner);
    return S_OK;
}

HRESULT KYexShapesObj::addTextBox(int orientation, float left, float top, float width, float height,
                                  IKShape **shape)
{
    if (!shape)
        return E_POINTER;
    *shape = nullptr;
    // The box needs a live slide for the edit and for its id, even when the owner is a group.
    KYexSlideObj *slide = m_owner->ownerSlide();
    if (!slide || !slide->alive())
        return E_FAIL;
    // The orientation is recorded in the edit's detail but not stored in the box.
    KYexEditScope edit(slide->presentation(), QStringLiteral("IKShapes::addTextBox"),
                       QStringLiteral("%1 %2 %3 %4 %5").arg(orientation).arg(left).arg(top).arg(width).arg(height));
    if (!edit.ok())
        return edit.result();
    KComPtr<KYexShapeObj> box = KComPtr<KYexShapeObj>::adopt(new KYexShapeObj);
    box->setKindValue(kShapeTextBox);
    box->setTextBodyValue(true);
    box->setFrameValue(QRectF(left, top, width, height));
    box->setIdValue(slide->nextShapeId());
    // The cast gives the group when the owner is a shape and null when it is a slide. deleteShape
    // relies on that parent to find the list that holds the box.
    box->attach(slide, dynamic_cast<KYexShapeObj *>(m_owner));
    // The list takes its own reference, so the box stays on the slide after the local pointer and
    // the client's pointer are gone.
    m_owner->shapeList().append(box);
    return giveOut<IKShape>(box.get(), shape);
}

// ---------------------------------------------------------------- shape

KYexShapeObj::KYexShapeObj()
{
    // Makes this object the receiver of change notices from the shape base. Copying the base part
    // overwrites this, so adoptState sets it again.
    setChangeSink(this);
}

KYexShapeObj::~KYexShapeObj() = default;

// Replaces the text but keeps formats by position. If the levels were 0, 1, 1 and the text becomes
// "A\nB", the two paragraphs keep levels 0 and 1 and the third is dropped. Opens no edit, so
// callers that act for a client do that first.
void KYexShapeObj::setTextValue(const QString &text)
{
    const QStringList parts = splitParagraphs(text);
    QVector<drawing::TextParagraph> paragraphs;
    paragraphs.reserve(parts.size());
    for (int i = 0; i < parts.size(); ++i) {
        // Starts from the old paragraph at this position, or from a default one when the new text
        // has more paragraphs than the old.
        drawing::TextParagraph p = i < m_paragraphs.size() ? m_paragraphs.at(i) : drawing::TextParagraph();
        p.text = parts.at(i);
        paragraphs.append(p);
    }
    m_paragraphs = paragraphs;
    // Giving a shape text gives it a text body too, even if the text is empty.
    m_hasTextBody = true;
}

// Builds the shape behind a table cell, a SmartArt node or a chart title. The JSON is taken by
// value because its "kind" is overwritten: the forced kind keeps fromJson from working one out
// from the other keys. The holder starts with its owner's frame, which the table code then narrows
// to the cell.
KComPtr<KYexShapeObj> KYexShapeObj::textHolderFromJson(QJsonObject json, KYexShapeObj *owner, QString *error)
{
    json.insert(QStringLiteral("kind"), int(kShapeAuto));
    KComPtr<KYexShapeObj> text = fromJson(json, error);
    if (!text)
        return {};
    text->m_hasTextBody = true;
    text->m_frame = owner->m_frame;
    text->m_parent = owner;
    return text;
}

// The counterpart of textHolderFromJson. It drops the keys which that method or its caller sets
// again on loading: the kind, the frame and the text body flag. Id, name, font and paragraphs
// stay.
QJsonObject KYexShapeObj::textHolderJson(const KYexShapeObj *holder)
{
    QJsonObject o = holder->toJson();
    for (const char *k : {"kind", "left", "top", "width", "height", "text_frame"})
        o.remove(QLatin1String(k));
    return o;
}

// Builds a shape with everything below it. On failure it returns null with *error set, and one bad
// part discards the whole shape. The result belongs to no slide until attach() is called, and its
// id stays 0 if the JSON has none, until assignIds() fills it.
KComPtr<KYexShapeObj> KYexShapeObj::fromJson(const QJsonObject &json, QString *error)
{
    // The keys this method reads itself. Any other key goes to m_extra and is written back by
    // toJson. A newly supported key must be added to this list too, or its old value would stay
    // among the extras beside the field.
    static const QStringList known = {
        QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("kind"), QStringLiteral("placeholder"),
        QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("width"), QStringLiteral("height"),
        QStringLiteral("visible"), QStringLiteral("text"), QStringLiteral("paragraphs"), QStringLiteral("font"),
        QStringLiteral("autosize"), QStringLiteral("text_frame"), QStringLiteral("tags"),
        QStringLiteral("shapes"), QStringLiteral("table"), QStringLiteral("smartart"),
        QStringLiteral("picture"), QStringLiteral("fill"), QStringLiteral("line"), QStringLiteral("chart")};
    KComPtr<KYexShapeObj> s = KComPtr<KYexShapeObj>::adopt(new KYexShapeObj);
    // Read as a double because toInt() falls back to its default for numbers above the int range.
    // An id such as 3000000000 fits in uint32_t but would come out as 0.
    s->m_id = uint32_t(json.value(QStringLiteral("id")).toDouble(0));
    s->m_name = json.value(QStringLiteral("name")).toString();
    s->m_placeholderType = json.value(QStringLiteral("placeholder")).toInt(0);
    int kind = json.value(QStringLiteral("kind")).toInt(0);
    // Without an explicit kind, the first matching key decides. The placeholder test comes before
    // the content tests, so a placeholder that holds a table gets the placeholder kind, and
    // getContainedType reports the table.
    if (kind == 0) {
        kind = json.contains(QStringLiteral("shapes"))     ? int(kShapeGroup)
               : s->m_placeholderType != 0                 ? int(kShapePlaceholder)
               : json.contains(QStringLiteral("table"))    ? int(kShapeTable)
               : json.contains(QStringLiteral("smartart")) ? int(kShapeSmartArt)
               : json.contains(QStringLiteral("chart"))    ? int(kShapeChart)
               : json.contains(QStringLiteral("picture"))  ? int(kShapePicture)
                                                           : int(kShapeAuto);
    }
    s->m_kind = kind;
    s->m_frame = QRectF(json.value(QStringLiteral("left")).toDouble(0), json.value(QStringLiteral("top")).toDouble(0),
                        json.value(QStringLiteral("width")).toDouble(100),
                        json.value(QStringLiteral("height")).toDouble(50));
    s->m_visible = json.value(QStringLiteral("visible")).toBool(true);
    s->m_autoSize = json.value(QStringLiteral("autosize")).toInt(0);
    const bool textual = kind != kShapeGroup && kind != kShapeTable && kind != kShapeSmartArt
                         && kind != kShapePicture && kind != kShapeChart;
    // An explicit "text_frame" decides. Without it, a shape gets a text body if its kind normally
    // has one or if the JSON gives it text, so a picture with a "text" key has one too.
    s->m_hasTextBody = json.value(QStringLiteral("text_frame")).toBool(
        textual || json.contains(QStringLiteral("text")) || json.contains(QStringLiteral("paragraphs")));
    const QJsonObject font = json.value(QStringLiteral("font")).toObject();
    // Missing family, size and colour keep the font's defaults, while missing bold and italic mean
    // false.
    if (!font.isEmpty()) {
        s->m_font.family = font.value(QStringLiteral("family")).toString(s->m_font.family);
        s->m_font.size = font.value(QStringLiteral("size")).toDouble(s->m_font.size);
        s->m_font.bold = font.value(QStringLiteral("bold")).toBool(false);
        s->m_font.italic = font.value(QStringLiteral("italic")).toBool(false);
        if (font.contains(QStringLiteral("color")))
            s->m_font.color = QColor(font.value(QStringLiteral("color")).toString());
    }
    // "paragraphs" takes precedence: "text" is read only when this key is absent.
    if (json.contains(QStringLiteral("paragraphs"))) {
        const QJsonValue pv = json.value(QStringLiteral("paragraphs"));
        if (!pv.isArray()) {
            *error = QStringLiteral("\"paragraphs\" must be an array");
            return {};
        }
        for (const QJsonValue &v : pv.toArray()) {
            drawing::TextParagraph p;
            // A plain string is shorthand for a paragraph with default level and alignment.
            if (v.isString()) {
                p.text = v.toString();
            } else {
                const QJsonObject o = v.toObject();
                p.text = o.value(QStringLiteral("text")).toString();
                p.level = o.value(QStringLiteral("level")).toInt(0);
                p.alignment = o.value(QStringLiteral("alignment")).toInt(1);
            }
            s->m_paragraphs.append(p);
        }
    } else if (json.contains(QStringLiteral("text"))) {
        s->setTextValue(json.value(QStringLiteral("text")).toString());
        // setTextValue has just switched the text body on, so an explicit "text_frame": false must
        // be applied again.
        s->m_hasTextBody = json.value(QStringLiteral("text_frame")).toBool(true);
    }
    if (json.contains(QStringLiteral("tags"))) {
        // The flag records that a tag list exists even when it is empty. toJson then writes it
        // back, and getTagList can tell an empty list from none.
        s->m_hasTags = true;
        if (!readTags(json.value(QStringLiteral("tags")), &s->m_tags, error))
            return {};
    }
    if (json.contains(QStringLiteral("shapes"))) {
        const QJsonValue members = json.value(QStringLiteral("shapes"));
        if (!members.isArray()) {
            *error = QStringLiteral("\"shapes\" of a group must be an array");
            return {};
        }
        for (const QJsonValue &m : members.toArray()) {
            KComPtr<KYexShapeObj> member = fromJson(m.toObject(), error);
            if (!member)
                return {};
            // The parent set now is provisional in the sense that attach() sets it again, together
            // with the slide.
            member->m_parent = s.get();
            s->m_shapes.append(member);
        }
    }
    if (json.contains(QStringLiteral("table"))) {
        const QJsonArray rows = json.value(QStringLiteral("table")).toObject().value(QStringLiteral("rows")).toArray();
        // The widest row sets the column count. Rows with 2 and 3 cells make a table of 3 columns,
        // and the short row is filled up with an empty cell.
        int columns = 0;
        for (const QJsonValue &r : rows)
            columns = qMax(columns, r.toArray().size());
        // If no row has a cell, the row count is 0 as well. The loops below then don't run, and
        // neither count is ever used as a zero divisor.
        s->m_tableRows = columns > 0 ? rows.size() : 0;
        s->m_tableColumns = columns;
        for (int r = 0; r < s->m_tableRows; ++r) {
            const QJsonArray row = rows.at(r).toArray();
            for (int c = 0; c < columns; ++c) {
                // Past the end of a short row, at() gives an undefined value, whose toString() is
                // empty. That is how the filler cells come about.
                const QJsonValue cv = row.at(c);
                const QJsonObject cellJson = cv.isObject() ? cv.toObject() : QJsonObject{{QStringLiteral("text"), cv.toString()}};
                KComPtr<KYexShapeObj> cell = textHolderFromJson(cellJson, s.get(), error);
                if (!cell)
                    return {};
                // Divides the table's frame evenly. With left 10, width 300 and 3 columns, the
                // cell at c = 1 starts at 110 and is 100 wide.
                cell->m_frame = QRectF(s->m_frame.left() + s->m_frame.width() * c / columns,
                                       s->m_frame.top() + s->m_frame.height() * r / s->m_tableRows,
                                       s->m_frame.width() / columns, s->m_frame.height() / s->m_tableRows);
                // Cells are stored row after row, so the cell at r, c has index r * columns + c.
                // cell() and toJson depend on this order.
                s->m_cells.append(cell);
            }
        }
    }
    if (json.contains(QStringLiteral("smartart"))) {
        s->m_hasSmartArt = true;
        for (const QJsonValue &n : json.value(QStringLiteral("smartart")).toObject().value(QStringLiteral("nodes")).toArray()) {
            drawing::SmartArtNode node;
            if (n.isString()) {
                node.text = n.toString();
            } else {
                node.text = n.toObject().value(QStringLiteral("text")).toString();
                node.level = n.toObject().value(QStringLiteral("level")).toInt(0);
            }
            s->m_smartArt.append(node);
            // The node's text in a shape of its own, with the node's formats.
            QJsonObject textJson = n.isObject() ? n.toObject() : QJsonObject();
            // The level belongs to the node. Left in, it would land among the text shape's extras,
            // since it is not a known shape key.
            textJson.remove(QStringLiteral("level"));
            textJson.insert(QStringLiteral("text"), node.text);
            KComPtr<KYexShapeObj> text = textHolderFromJson(textJson, s.get(), error);
            if (!text)
                return {};
            // One text shape is added for each node, so m_nodeShapes and m_smartArt share their
            // indexes. nodeShape lookups and toJson depend on that.
            s->m_nodeShapes.append(text);
        }
    }
    if (json.contains(QStringLiteral("chart"))) {
        s->m_hasChart = true;
        const QJsonObject chart = json.value(QStringLiteral("chart")).toObject();
        // Without a "title" key m_chartTitle stays null, and that is what getHasTitle reports.
        if (chart.contains(QStringLiteral("title"))) {
            const QJsonValue title = chart.value(QStringLiteral("title"));
            s->m_chartTitle = textHolderFromJson(
                title.isObject() ? title.toObject() : QJsonObject{{QStringLiteral("text"), title.toString()}}, s.get(), error);
            if (!s->m_chartTitle)
                return {};
        }
    }
    s->m_picture = json.value(QStringLiteral("picture")).toString();
    // Without the key the colour is left alone. toJson writes fill and line only when they are
    // valid colours.
    if (json.contains(QStringLiteral("fill")))
        s->m_fill = QColor(json.value(QStringLiteral("fill")).toString());
    if (json.contains(QStringLiteral("line")))
        s->m_line = QColor(json.value(QStringLiteral("line")).toString());
    // Keeps unknown keys, so that loading and saving doesn't lose them.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!known.contains(it.key()))
            s->m_extra.insert(it.key(), it.value());
    }
    return s;
}

// Writes what fromJson reads. The extras go in first, so a real field replaces an extra of the
// same name. Most values equal to their loading default are left out, while kind, frame and
// text_frame are written regardless.
QJsonObject KYexShapeObj::toJson() const
{
    QJsonObject o = m_extra;
    // Id 0 means that none has been assigned, so it is not written. The cast is needed because
    // QJsonValue has no unsigned type, and a double holds each 32-bit value exactly.
    if (m_id)
        o.insert(QStringLiteral("id"), double(m_id));
    if (!m_name.isEmpty())
        o.insert(QStringLiteral("name"), m_name);
    o.insert(QStringLiteral("kind"), m_kind);
    if (m_placeholderType)
        o.insert(QStringLiteral("placeholder"), m_placeholderType);
    o.insert(QStringLiteral("left"), m_frame.left());
    o.insert(QStringLiteral("top"), m_frame.top());
    o.insert(QStringLiteral("width"), m_frame.width());
    o.insert(QStringLiteral("height"), m_frame.height());
    if (!m_visible)
        o.insert(QStringLiteral("visible"), false);
    if (m_autoSize)
        o.insert(QStringLiteral("autosize"), m_autoSize);
    // Written even when false, because fromJson would otherwise derive it from the kind and from
    // the presence of text.
    o.insert(QStringLiteral("text_frame"), m_hasTextBody);
    if (!m_paragraphs.isEmpty()) {
        QJsonArray ps;
        for (const drawing::TextParagraph &p : m_paragraphs) {
            QJsonObject po{{QStringLiteral("text"), p.text}};
            if (p.level)
                po.insert(QStringLiteral("level"), p.level);
            if (p.alignment != 1)
                po.insert(QStringLiteral("alignment"), p.alignment);
            ps.append(po);
        }
        o.insert(QStringLiteral("paragraphs"), ps);
    }
    const drawing::TextFont def;
    // If anything differs from the default font, the whole font is written, not just the part that
    // differs.
    if (m_font.family != def.family || m_font.size != def.size || m_font.bold || m_font.italic
        || m_font.color != def.color) {
        o.insert(QStringLiteral("font"), QJsonObject{{QStringLiteral("family"), m_font.family},
                                                     {QStringLiteral("size"), m_font.size},
                                                     {QStringLiteral("bold"), m_font.bold},
                                                     {QStringLiteral("italic"), m_font.italic},
                                                     {QStringLiteral("color"), colorText(m_font.color)}});
    }
    if (m_hasTags)
        o.insert(QStringLiteral("tags"), tagsToJson(m_tags));
    // A group writes "shapes" even when it is empty. Other kinds write it only if they have
    // members.
    if (m_kind == kShapeGroup || !m_shapes.isEmpty()) {
        QJsonArray members;
        for (const KComPtr<KYexShapeObj> &m : m_shapes)
            members.append(m->toJson());
        o.insert(QStringLiteral("shapes"), members);
    }
    if (hasTable()) {
        QJsonArray rows;
        for (int r = 0; r < m_tableRows; ++r) {
            QJsonArray row;
            for (int c = 0; c < m_tableColumns; ++c) {
                // The row-major index again: in a table of 3 columns, r = 1 and c = 2 give cell 5.
                row.append(textHolderJson(m_cells.at(r * m_tableColumns + c).get()));
            }
            rows.append(row);
        }
        o.insert(QStringLiteral("table"), QJsonObject{{QStringLiteral("rows"), rows}});
    }
    if (m_hasSmartArt) {
        QJsonArray nodes;
        for (int i = 0; i < m_smartArt.size(); ++i) {
            // If a node has no text shape, it is written with its text and level only.
            QJsonObject node = i < m_nodeShapes.size() ? textHolderJson(m_nodeShapes.at(i).get()) : QJsonObject();
            node.remove(QStringLiteral("paragraphs")); // the node's own text is the text
            node.insert(QStringLiteral("text"), m_smartArt.at(i).text);
            node.insert(QStringLiteral("level"), m_smartArt.at(i).level);
            nodes.append(node);
        }
        o.insert(QStringLiteral("smartart"), QJsonObject{{QStringLiteral("nodes"), nodes}});
    }
    // A chart without a title is written as an empty object, so the shape is still a chart after
    // loading.
    if (m_hasChart) {
        QJsonObject chart;
        if (m_chartTitle)
            chart.insert(QStringLiteral("title"), textHolderJson(m_chartTitle.get()));
        o.insert(QStringLiteral("chart"), chart);
    }
    if (!m_picture.isEmpty())
        o.insert(QStringLiteral("picture"), m_picture);
    if (m_fill.isValid())
        o.insert(QStringLiteral("fill"), colorText(m_fill));
    if (m_line.isValid())
        o.insert(QStringLiteral("line"), colorText(m_line));
    return o;
}

// Sets slide and parent for the whole subtree, including cells, node texts and the chart title.
// Until then presentation() returns null, and edits through the shape fail.
void KYexShapeObj::attach(KYexSlideObj *slide, KYexShapeObj *parent)
{
    m_slide = slide;
    m_parent = parent;
    for (const KComPtr<KYexShapeObj> &m : m_shapes)
        m->attach(slide, this);
    for (const KComPtr<KYexShapeObj> &c : ownedTextShapes())
        c->attach(slide, this);
}

// Collects the text shapes that are part of this shape but not members of m_shapes. The result is
// a new vector of counted pointers: changing the vector doesn't change the shape, but changing the
// shapes in it does.
QVector<KComPtr<KYexShapeObj>> KYexShapeObj::ownedTextShapes() const
{
    QVector<KComPtr<KYexShapeObj>> all = m_cells;
    all += m_nodeShapes;
    if (m_chartTitle)
        all.append(m_chartTitle);
    return all;
}

// Takes over the state of a freshly loaded shape while this object stays the same one, so
// interface pointers that clients hold keep working and show the new state. It doesn't set the
// slide or the members' parents; attach() does that for the tree.
void KYexShapeObj::adoptState(KYexShapeObj *fresh, ShapePool &pool)
{
    // Copies only the base part of the shape. Members declared outside it, such as the child list
    // and the cells, are handled one by one below.
    static_cast<drawing::AbstractShape &>(*this) = static_cast<const drawing::AbstractShape &>(*fresh);
    // The copied base state may name the fresh object as its sink, so notices must be pointed back
    // at this one.
    setChangeSink(this);
    m_shapes = mergeShapes(pool, fresh->m_shapes);
    // With the same number of cells, the existing cell objects are kept and updated by position,
    // so pointers to cells stay useful. Otherwise the fresh cells replace them.
    if (m_cells.size() == fresh->m_cells.size()) {
        for (int i = 0; i < m_cells.size(); ++i)
            m_cells[i]->adoptState(fresh->m_cells.at(i).get(), pool);
    } else {
        m_cells = fresh->m_cells;
    }
    // Node texts and the chart title are not matched with the old ones. Pointers to the old title
    // or node shapes no longer refer to what this shape shows.
    m_nodeShapes = fresh->m_nodeShapes;
    m_hasChart = fresh->m_hasChart;
    m_chartTitle = fresh->m_chartTitle;
    // Shapes taken from the fresh object still name it as their parent. deleteShape uses the
    // parent to recognise these owned shapes, so it must be this object.
    for (const KComPtr<KYexShapeObj> &t : ownedTextShapes())
        t->m_parent = this;
}

// Indexes shapes by id through all group levels, so a shape that has moved into or out of a group
// is still found. The first shape with an id wins. A shape without an id is skipped, but its
// members are still visited.
void KYexShapeObj::addToPool(const QVector<KComPtr<KYexShapeObj>> &shapes, ShapePool &pool)
{
    for (const KComPtr<KYexShapeObj> &s : shapes) {
        if (s->id() && !pool.contains(s->id()))
            pool.insert(s->id(), s);
        addToPool(s->m_shapes, pool);
    }
}

// Returns the shapes in the fresh order, using the pooled object wherever the id matches. With 5
// and 7 in the pool and 7 and 9 in the fresh list, the result is the old object for 7, updated,
// followed by the fresh 9; 5 stays in the pool.
QVector<KComPtr<KYexShapeObj>> KYexShapeObj::mergeShapes(ShapePool &pool, const QVector<KComPtr<KYexShapeObj>> &fresh)
{
    QVector<KComPtr<KYexShapeObj>> out;
    out.reserve(fresh.size());
    for (const KComPtr<KYexShapeObj> &f : fresh) {
        // A shape without an id can't be matched and is taken as new.
        const auto it = f->id() ? pool.find(f->id()) : pool.end();
        if (it == pool.end()) {
            out.append(f);
            continue;
        }
        // The counted copy must be made before erase(), which destroys the pool's own pointer.
        KComPtr<KYexShapeObj> match = it.value();
        // Erased before adoptState, which calls back into mergeShapes for the members and changes
        // the same pool. It also means an object is reused only once: a second fresh shape with
        // the same id stays a separate object.
        pool.erase(it);
        match->adoptState(f.get(), pool);
        out.append(match);
    }
    return out;
}

// Cuts the subtree off from its slide. Objects that clients still hold stay valid, but
// presentation() is null from now on, so edits are refused.
void KYexShapeObj::detach()
{
    m_slide = nullptr;
    m_parent = nullptr;
    for (const KComPtr<KYexShapeObj> &m : m_shapes)
        m->detach();
    for (const KComPtr<KYexShapeObj> &c : ownedTextShapes())
        c->detach();
}

// Ids of cells, node texts and chart titles are not included, only those of this shape and its
// members at each level. 0 means no id and is left out.
void KYexShapeObj::collectIds(QVector<uint32_t> &ids) const
{
    if (m_id)
        ids.append(m_id);
    for (const KComPtr<KYexShapeObj> &m : m_shapes)
        m->collectIds(ids);
}

// Fills in only what is missing and leaves existing ids and names alone. The caller must start
// next above the ids in use, because nothing is checked for duplicates. An unnamed table without
// an id and next at 7 becomes "Table 7", and next moves on to 8.
void KYexShapeObj::assignIds(uint32_t &next)
{
    if (!m_id)
        m_id = next++;
    // Comes after the id step because the name contains the id.
    if (m_name.isEmpty()) {
        m_name = QStringLiteral("%1 %2")
                     .arg(m_kind == kShapeGroup       ? QStringLiteral("Group")
                          : m_kind == kShapeTable     ? QStringLiteral("Table")
                          : m_kind == kShapeTextBox   ? QStringLiteral("TextBox")
                          : m_placeholderType != 0    ? QStringLiteral("Placeholder")
                          : m_kind == kShapePicture   ? QStringLiteral("Picture")
                                                      : QStringLiteral("Shape"))
                     .arg(m_id);
    }
    for (const KComPtr<KYexShapeObj> &m : m_shapes)
        m->assignIds(next);
}

// Null for a shape that is not on a slide. The setters pass the result straight to KYexEditScope,
// which answers null with E_FAIL.
KYexPresentationObj *KYexShapeObj::presentation() const
{
    return m_slide ? m_slide->presentation() : nullptr;
}

// Plain pointers to the direct members, in list order. They hold no references, so they are valid
// only while the shapes are kept elsewhere.
QVector<drawing::AbstractShape *> KYexShapeObj::memberShapes() const
{
    QVector<drawing::AbstractShape *> out;
    for (const KComPtr<KYexShapeObj> &m : m_shapes)
        out.append(m.get());
    return out;
}

// Row and column count from 1. In a table of 3 columns, row 2 and column 3 give index 1 * 3 + 2 =
// 5. Outside the table the result is null.
KYexShapeObj *KYexShapeObj::cell(int row, int column) const
{
    if (row < 1 || column < 1 || row > m_tableRows || column > m_tableColumns)
        return nullptr;
    return m_cells.value((row - 1) * m_tableColumns + column - 1).get();
}

// Returns from the method that uses it. The do-while makes it a single statement, so it also works
// in an if without braces. The getters below don't use it: a detached shape can still be read but
// not changed.
#define KYEX_ALIVE()                                                                                  \
    do {                                                                                              \
        if (!alive())                                                                                 \
            return E_FAIL;                                                                            \
    } while (0)

HRESULT KYexShapeObj::getId(uint32_t *id)
{
    KYEX_ENTER("IKShape::getId");
    if (!id)
        return E_POINTER;
    *id = m_id;
    return S_OK;
}

HRESULT KYexShapeObj::getName(BSTR *name)
{
    KYEX_ENTER("IKShape::getName");
    if (!name)
        return E_POINTER;
    *name = m_name;
    return S_OK;
}

HRESULT KYexShapeObj::getType(int *kind)
{
    KYEX_ENTER("IKShape::getType");
    if (!kind)
        return E_POINTER;
    *kind = m_kind;
    return S_OK;
}

// The frame is kept in doubles, and the interface deals in floats, so geometry values are narrowed
// on the way out.
HRESULT KYexShapeObj::getLeft(float *value)
{
    KYEX_ENTER("IKShape::getLeft");
    if (!value)
        return E_POINTER;
    *value = float(m_frame.left());
    return S_OK;
}

HRESULT KYexShapeObj::getTop(float *value)
{
    KYEX_ENTER("IKShape::getTop");
    if (!value)
        return E_POINTER;
    *value = float(m_frame.top());
    return S_OK;
}

HRESULT KYexShapeObj::getWidth(float *value)
{
    KYEX_ENTER("IKShape::getWidth");
    if (!value)
        return E_POINTER;
    *value = float(m_frame.width());
    return S_OK;
}

HRESULT KYexShapeObj::getHeight(float *value)
{
    KYEX_ENTER("IKShape::getHeight");
    if (!value)
        return E_POINTER;
    *value = float(m_frame.height());
    return S_OK;
}

// Shared by the four geometry setters; which is 0 for left, 1 for top, 2 for width and anything
// else for height. call is the name under which the edit is begun.
HRESULT KYexShapeObj::setGeometry(const char *call, int which, float value)
{
    KYEX_ALIVE();
    KYexEditScope edit(m_slide, QString::fromLatin1(call), QStringLiteral("%1 %2").arg(m_id).arg(value));
    if (!edit.ok())
        return edit.result();
    switch (which) {
    // moveLeft shifts the frame and keeps its width. QRectF::setLeft would hold the right edge
    // instead: a frame at 10 with width 100, set to 30, would shrink to 80.
    case 0: m_frame.moveLeft(value); break;
    case 1: m_frame.moveTop(value); break;
    case 2: m_frame.setWidth(value); break;
    default: m_frame.setHeight(value); break;
    }
    return S_OK;
}

HRESULT KYexShapeObj::setLeft(float value)
{
    return setGeometry("IKShape::setLeft", 0, value);
}

HRESULT KYexShapeObj::setTop(float value)
{
    return setGeometry("IKShape::setTop", 1, value);
}

HRESULT KYexShapeObj::setWidth(float value)
{
    return setGeometry("IKShape::setWidth", 2, value);
}

HRESULT KYexShapeObj::setHeight(float value)
{
    return setGeometry("IKShape::setHeight", 3, value);
}

HRESULT KYexShapeObj::getVisible(int *visible)
{
    KYEX_ENTER("IKShape::getVisible");
    if (!visible)
        return E_POINTER;
    *visible = m_visible ? KTRUE : KFALSE;
    return S_OK;
}

HRESULT KYexShapeObj::setVisible(int visible)
{
    KYEX_ALIVE();
    KYexEditScope edit(presentation(), QStringLiteral("IKShape::setVisible"), QStringLiteral("%1 %2").arg(m_id).arg(visible));
    if (!edit.ok())
        return edit.result();
    // Any nonzero value shows the shape, though the edit's detail holds the number as given.
    m_visible = visible != 0;
    return S_OK;
}

HRESULT KYexShapeObj::getHasTextFrame(int *has)
{
    KYEX_ENTER("IKShape::getHasTextFrame");
    if (!has)
        return E_POINTER;
    *has = m_hasTextBody ? KTRUE : KFALSE;
    return S_OK;
}

HRESULT KYexShapeObj::getTextFrame(IKTextFrame **frame)
{
    KYEX_ENTER("IKShape::getTextFrame");
    if (!frame)
        return E_POINTER;
    *frame = nullptr;
    // The out pointer is already null, so a client that ignores E_FAIL doesn't find a stale frame
    // in it.
    if (!m_hasTextBody)
        return E_FAIL;
    *frame = new KYexTextFrameObj(this);
    return S_OK;
}

HRESULT KYexShapeObj::getGroupItems(IKShapes **items)
{
    KYEX_ENTER("IKShape::getGroupItems");
    if (!items)
        return E_POINTER;
    *items = nullptr;
    // The kind decides, not the presence of members: an empty group gives an empty collection, and
    // other kinds fail. The collection uses this shape as its list owner.
    if (m_kind != kShapeGroup)
        return E_FAIL;
    *items = new KYexShapesObj(this);
    return S_OK;
}

HRESULT KYexShapeObj::getHasSmartArt(int *has)
{
    KYEX_ENTER("IKShape::getHasSmartArt");
    if (!has)
        return E_POINTER;
    *has = m_hasSmartArt ? KTRUE : KFALSE;
    return S_OK;
}

HRESULT KYexShapeObj::getSmartArtNodes(IKSmartArtNodes **nodes)
{
    KYEX_ENTER("IKShape::getSmartArtNodes");
    if (!nodes)
        return E_POINTER;
    *nodes = nullptr;
    if (!m_hasSmartArt)
        return E_FAIL;
    *nodes = new KYexSmartArtNodesObj(this);
    return S_OK;
}

HRESULT KYexShapeObj::getHasChart(int *hasChart)
{
    KYEX_ENTER("IKChartShape::getHasChart");
    if (!hasChart)
        return E_POINTER;
    *hasChart = m_hasChart ? KTRUE : KFALSE;
    return S_OK;
}

HRESULT KYexShapeObj::getChart(IKChart **chart)
{
    KYEX_ENTER("IKChartShape::getChart");
    if (!chart)
        return E_POINTER;
    *chart = nullptr;
    if (!m_hasChart)
        return E_FAIL;
    *chart = new KYexChartObj(this);
    return S_OK;
}

HRESULT KYexShapeObj::getHasTable(int *has)
{
    KYEX_ENTER("IKShape::getHasTable");
    if (!has)
        return E_POINTER;
    *has = hasTable() ? KTRUE : KFALSE;
    return S_OK;
}

HRESULT KYexShapeObj::getTable(IKTable **table)
{
    KYEX_ENTER("IKShape::getTable");
    if (!table)
        return E_POINTER;
    *table = nullptr;
    if (!hasTable())
        return E_FAIL;
    *table = new KYexTableObj(this);
    return S_OK;
}

HRESULT KYexShapeObj::getPlaceholderFormat(IKPlaceholderFormat **format)
{
    KYEX_ENTER("IKShape::getPlaceholderFormat");
    if (!format)
        return E_POINTER;
    *format = nullptr;
    // Depends on the placeholder type, not on the kind, so a shape with an explicit picture kind
    // can still be a placeholder.
    if (!m_placeholderType)
        return E_FAIL;
    *format = new KYexPlaceholderFormatObj(this);
    return S_OK;
}

// Asks for the list to be created, so a shape without tags gains an empty list. Use getTagList
// with create 0 to look without changing the shape.
HRESULT KYexShapeObj::getTags(IKTags **tags)
{
    return getTagList(1, tags);
}

HRESULT KYexShapeObj::getTagList(BOOL create, IKTags **tags)
{
    KYEX_ENTER("IKTagOwner::getTagList");
    if (!tags)
        return E_POINTER;
    *tags = nullptr;
    // S_FALSE with a null pointer says that the shape has no tag list and that none was made.
    if (!m_hasTags && !create)
        return S_FALSE;
    // Creating the list is a change in itself, since toJson then writes "tags". The notice has to
    // go out before the flag changes, and only when it does change.
    if (!m_hasTags)
        aboutToChange();
    // The tags object gets a pointer to m_tags and a reference to this shape. The cast to IKShape
    // picks one of the shape's several interface bases for the conversion to IUnknown.
    m_hasTags = true;
    *tags = new KYexTagsObj(static_cast<IKShape *>(this), &m_tags, presentation());
    return S_OK;
}

HRESULT KYexShapeObj::deleteShape()
{
    KYEX_ALIVE();
    KYexEditScope edit(presentation(), QStringLiteral("IKShape::deleteShape"), QString::number(m_id));
    if (!edit.ok())
        return edit.result();
    // Compares object identity. Such shapes are not in any shape list, so there would be nothing
    // to take them out of.
    if (m_parent && m_parent->ownedTextShapes().contains(KComPtr<KYexShapeObj>(this)))
        return E_FAIL; // a table cell, node text or chart title goes with its shape
    // Removing the shape from its list drops a reference, so this one guarantees that the object
    // lives to the end of the method. removedShapes holds another for the slide.
    KComPtr<KYexShapeObj> keep(this);
    m_slide->removedShapes.append(keep);
    // A shape without a parent sits directly on the slide, otherwise it is in its group's list.
    KYexShapeListOwner *owner = m_parent ? static_cast<KYexShapeListOwner *>(m_parent)
                                         : static_cast<KYexShapeListOwner *>(m_slide);
    auto &list = owner->shapeList();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).get() == this) {
            list.remove(i);
            break;
        }
    }
    // A shape on the notes page has no parent either, so the search above looks in the slide's
    // list and doesn't find it. The notes list is searched as well.
    if (m_slide->notes()) {
        auto &notes = m_slide->notes()->shapeList();
        for (int i = 0; i < notes.size(); ++i) {
            if (notes.at(i).get() == this) {
                notes.remove(i);
                break;
            }
        }
    }
    // Must come last, since it clears m_slide and m_parent, which the steps above use.
    detach();
    return S_OK;
}

HRESULT KYexShapeObj::queryDrawingShape(REFIID riid, void **drawingShape)
{
    KYEX_ENTER("IKInternalShape::queryDrawingShape");
    if (!drawingShape)
        return E_POINTER;
    *drawingShape = nullptr;
    if (riid != mra_iidof<IKDrawingShape>())
        return E_NOINTERFACE;
    // Converts to the interface before storing in the void pointer. With several base classes the
    // address can differ from this, and the client will use it as an IKDrawingShape. The added
    // reference belongs to the client.
    IKDrawingShape *d = this;
    d->AddRef();
    *drawingShape = d;
    return S_OK;
}

// Opens an edit that stays open after the call returns, which is why the scope is on the heap.
// When it returns false nothing is pushed, and the caller must not call endChange, as that would
// close an outer change if there is one.
bool KYexShapeObj::beginChange(const QString &call, const QString &detail)
{
    auto *scope = new KYexEditScope(m_slide, call, QStringLiteral("%1 %2").arg(m_id).arg(detail));
    if (!scope->ok()) {
        delete scope;
        return false;
    }
    m_changes.append(scope);
    return true;
}

// Reports a coming change without opening an edit. A shape that is not on a slide has nobody to
// tell, so nothing happens.
void KYexShapeObj::aboutToChange()
{
    if (m_slide && m_slide->presentation())
        m_slide->presentation()->noteChange(m_slide);
}

// Closes the most recent change first, so nested changes end in reverse order. Deleting the scope
// is what ends the edit. With no open change the call does nothing.
void KYexShapeObj::endChange()
{
    if (!m_changes.isEmpty())
        delete m_changes.takeLast();
}

} // namespace yexcore
