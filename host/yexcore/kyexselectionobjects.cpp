// Selections, shape ranges, text ranges with their bounds, fonts and
// colours, the second text frame, zoom and screen pixels, picture adding,
// fills, the object factory, the media manager and global memory blocks.
#include "yexcore/drawingpicture.h"
#include "yexcore/kyexmodel_p.h"
#include "yexcore/kyexselectioncontrol.h"
#include "yexcore/kyextextlayout_p.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTextLayout>

#include <cstring>

namespace yexcore {

namespace {

// ---------------------------------------------------------------- text layout

using textlayout::kMarginX;
using textlayout::kMarginY;

// The box of the characters [start, start + length) of the paragraphs laid
// out in the frame, as the slide renderer lays them out; a caret (length 0)
// gives a box of no width.
QRectF characterBounds(const QRectF &frame, const drawing::TextFont &tf,
                       const QVector<drawing::TextParagraph> &paragraphs, int start, int length)
{
    // Positions run through all paragraphs with one place for each break between them: for "ab"
    // and "cde" the b is at 1, the break at 2 and the c at 3. The range ends before the character
    // at start + length.
    const int end = start + length;
    int offset = 0;
    QRectF bounds;
    bool found = false;
    QVector<drawing::TextParagraph> list = paragraphs;
    // Text without paragraphs still gets one empty paragraph to lay out, so that a caret can find
    // a line and its height there.
    if (list.isEmpty())
        list.append(drawing::TextParagraph());
    textlayout::layOutParagraphs(
        frame, textlayout::fontOf(tf), list,
        [&](QTextLayout &layout, const QPointF &origin, const drawing::TextParagraph &p) {
            const int pEnd = offset + p.text.size();
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                const int ls = offset + line.textStart();
                // An empty paragraph covers no characters, whatever text its layout holds.
                // Otherwise the line is cut at the paragraph's end, so the break itself belongs to
                // no line.
                const int le = p.text.isEmpty() ? ls : qMin(pEnd, ls + line.textLength());
                const int a = qMax(start, ls);
                const int b = qMin(end, le);
                // Where a line wraps, one position is both the end of a line and the start of the
                // next. The test of found keeps the caret on the earlier line, and stops a second
                // box from being joined to the first.
                const bool caretHere = length == 0 && start >= ls && start <= le && !found;
                if (a < b || caretHere) {
                    // The layout knows just its own paragraph, so positions over the whole text
                    // are brought back by the paragraph's offset. A range from 3 to 5 in "ab",
                    // "cde" asks the second layout for 0 and 2.
                    const double x1 = line.cursorToX(a - offset);
                    const double x2 = line.cursorToX((caretHere ? a : b) - offset);
                    // In right-to-left text the end of the range lies left of its start; the
                    // smaller x and the absolute difference give a box with a width that is not
                    // negative either way.
                    const QRectF r(origin.x() + qMin(x1, x2), origin.y() + line.y(), qAbs(x2 - x1), line.height());
                    // A range over several lines gives the one rectangle around the pieces of
                    // those lines, which can also cover characters outside the range.
                    bounds = found ? bounds.united(r) : r;
                    found = true;
                }
            }
            // The extra position is the paragraph break, which the holder's text has as one '\r'.
            // Without it the boxes would slip by one character for each paragraph before them.
            offset = pEnd + 1;
        });
    // A range that meets no line, such as one behind the end of the text, gives a box of no size
    // at the frame's top left corner inside the margins.
    return found ? bounds : QRectF(frame.left() + kMarginX, frame.top() + kMarginY, 0, 0);
}

// ---------------------------------------------------------------- text targets

// What a text range works on: a shape's text, or one SmartArt node's text.
struct TextHolder
{
    // Holding the object does not keep the shape in its presentation, which is why valid() asks
    // alive() as well.
    KComPtr<KYexShapeObj> shape;
    int node = -1; // 0-based SmartArt node, -1 the shape's own text

    // The node is compared with the present number of nodes on every call, since nodes can go away
    // while a range still refers to them. Callers test this before they use shape, which may be
    // null.
    bool valid() const { return shape && shape->alive() && (node < 0 || node < shape->smartArtNodes().size()); }
    QString text() const
    {
        if (!valid())
            return QString();
        return node < 0 ? shape->text() : shape->smartArtNodes().at(node).text;
    }
    bool replace(int start, int length, const QString &with) const
    {
        if (!valid())
            return false;
        // The shape's own text is changed by the shape itself, which gets the name of the host
        // call the edit belongs to.
        if (node < 0)
            return shape->replaceText(start, length, with, QStringLiteral("IKTextRange::setText"));
        // A node's text can only be set as a whole, so the new text is put together from the part
        // before, the new characters and the part after. Replacing 2 characters from 1 in "abcd"
        // by "X" gives "aXd". Bounds outside the text are pulled in first.
        const QString old = text();
        start = qBound(0, start, old.size());
        length = qBound(0, length, old.size() - start);
        return shape->setSmartArtNodeText(node, old.left(start) + with + old.mid(start + length));
    }
    QVector<drawing::TextParagraph> paragraphs() const
    {
        // A node's text is wrapped in a single paragraph with default settings, so that
        // characterBounds() can take either kind of holder. There is no check here; the caller has
        // asked valid().
        if (node < 0)
            return shape->paragraphs();
        drawing::TextParagraph p;
        p.text = text();
        return {p};
    }
};

class KYexTextSpanObj;

// The colour of characters: their text colour, or the highlight behind them.
class KYexTextColorObj : public KUnknownImpl<KYexTextColorObj, IKTextColor>
{
public:
    KYexTextColorObj(const TextHolder &holder, int start, int length, bool highlight = false)
        : m_holder(holder), m_start(start), m_length(length), m_highlight(highlight)
    {
    }
    HRESULT getRGB(int *bgr) override
    {
        KYEX_ENTER("IKTextColor::getRGB");
        if (!bgr)
            return E_POINTER;
        if (!m_holder.valid())
            return E_FAIL;
        // The colour of the first character stands for the whole range; characters of other
        // colours behind it are not noticed.
        const QColor c = m_highlight ? m_holder.shape->characterHighlight(m_start) : m_holder.shape->characterColor(m_start);
        *bgr = c.isValid() ? c.red() | (c.green() << 8) | (c.blue() << 16) : 0;
        // A character without a colour of its own gives 0 together with S_FALSE. The value 0 is
        // also black, so only the result tells the two apart.
        return c.isValid() ? S_OK : S_FALSE;
    }
    HRESULT setRGB(int bgr) override
    {
        KYEX_ENTER("IKTextColor::setRGB");
        if (!m_holder.valid() || m_holder.node >= 0)
            return E_FAIL;
        // Red is in the lowest byte, then green, then blue: 0xFF8000 means red 0, green 128, blue
        // 255. Bits above the lowest 24 are ignored. getRGB() packs the bytes in the same order.
        const QColor c(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        if (m_highlight)
            return m_holder.shape->setCharacterHighlight(m_start, m_length, c, QStringLiteral("IKTextColor::setRGB")) ? S_OK
                                                                                                               : E_FAIL;
        return m_holder.shape->setCharacterColor(m_start, m_length, c) ? S_OK : E_FAIL;
    }

private:
    TextHolder m_holder;
    int m_start;
    int m_length;
    bool m_highlight;
};

// Start and length are plain numbers taken when the range gave out the font. Unlike the range they
// are not fitted to the text again, so a font kept over an edit still means the old positions.
class KYexTextFontObj : public KUnknownImpl<KYexTextFontObj, IKTextFont>
{
public:
    KYexTextFontObj(const TextHolder &holder, int start, int length)
        : m_holder(holder), m_start(start), m_length(length)
    {
    }
    HRESULT getColor(IKTextColor **color) override
    {
        KYEX_ENTER("IKTextFont::getColor");
        if (!color)
            return E_POINTER;
        *color = nullptr;
        // A SmartArt node's range does give out a font, but colours and highlights exist for a
        // shape's own text only; for a node the call fails and leaves null in the result.
        if (!m_holder.valid() || m_holder.node >= 0)
            return E_FAIL;
        *color = new KYexTextColorObj(m_holder, m_start, m_length);
        return S_OK;
    }
    HRESULT getHighlight(IKTextColor **color) override
    {
        KYEX_ENTER("IKTextFont::getHighlight");
        if (!color)
            return E_POINTER;
        *color = nullptr;
        if (!m_holder.valid() || m_holder.node >= 0)
            return E_FAIL;
        *color = new KYexTextColorObj(m_holder, m_start, m_length, true);
        return S_OK;
    }
    HRESULT clearHighlight() override
    {
        KYEX_ENTER("IKTextFont::clearHighlight");
        if (!m_holder.valid() || m_holder.node >= 0)
            return E_FAIL;
        // An invalid QColor stands for no highlight. It takes the same path as setting one, but
        // under this call's own name.
        return m_holder.shape->setCharacterHighlight(m_start, m_length, QColor(), QStringLiteral("IKTextFont::clearHighlight"))
                   ? S_OK
                   : E_FAIL;
    }

private:
    TextHolder m_holder;
    int m_start;
    int m_length;
};

// The frame and the range create each other: getTextRange() makes a range and the range's
// getParent() makes a frame. Two methods are therefore only declared here and defined after the
// range class.
class KYexTextFrame2Obj : public KUnknownImpl<KYexTextFrame2Obj, IKTextFrame>
{
public:
    explicit KYexTextFrame2Obj(const TextHolder &holder) : m_holder(holder) {}
    HRESULT getHasText(int *hasText) override;
    HRESULT getTextRange(IKTextRange **range) override;
    HRESULT getAutoSize(int *mode) override
    {
        KYEX_ENTER("IKTextFrame::getAutoSize");
        if (!mode)
            return E_POINTER;
        *mode = m_holder.shape->autoSize();
        return S_OK;
    }
    HRESULT setAutoSize(int mode) override
    {
        if (!m_holder.valid())
            return E_FAIL;
        // The edit is announced with the shape's id and the new mode before anything changes. When
        // the scope refuses it, its result goes back to the caller and the shape stays as it was.
        KYexEditScope edit(m_holder.shape->presentation(), QStringLiteral("IKTextFrame::setAutoSize"),
                           QStringLiteral("%1 %2").arg(m_holder.shape->id()).arg(mode));
        if (!edit.ok())
            return edit.result();
        m_holder.shape->setAutoSizeValue(mode);
        return S_OK;
    }

private:
    TextHolder m_holder;
};

// A range of a holder's text; length -1 is the whole text, whatever it
// becomes.
class KYexTextSpanObj : public KUnknownImpl<KYexTextSpanObj, IKTextRange, IKTextRangeEx>
{
public:
    // The numbers are stored as given, even if they lie outside the text; start() and length() fit
    // them to the text at each use.
    KYexTextSpanObj(const TextHolder &holder, int start, int length)
        : m_holder(holder), m_start(start), m_length(length)
    {
    }
    // Fitted to the text as it is now. A range 6+3 over a text that has shrunk to 4 characters
    // reports start 4 and length 0, so the calls to mid() below stay inside the text.
    int start() const { return m_length < 0 ? 0 : qMin(m_start, m_holder.text().size()); }
    int length() const
    {
        const int size = m_holder.text().size();
        return m_length < 0 ? size : qBound(0, m_length, size - start());
    }

    HRESULT getText(BSTR *text) override
    {
        KYEX_ENTER("IKTextRange::getText");
        if (!text)
            return E_POINTER;
        if (!m_holder.valid())
            return E_FAIL;
        *text = m_holder.text().mid(start(), length());
        return S_OK;
    }
    HRESULT setText(const BSTR &text) override
    {
        if (!m_holder.valid())
            return E_FAIL;
        // A test can have this call fail. It is asked before the text is touched, so an injected
        // failure leaves both text and range unchanged.
        const HRESULT injected = KYexHostControl::checkCall(QStringLiteral("IKTextRange::setText"));
        if (FAILED(injected))
            return injected;
        // The start is read before the replacement, because start() is fitted to the current text
        // and could give another value once the text has changed.
        const int s = start();
        if (!m_holder.replace(s, length(), text))
            return E_FAIL;
        // A range with fixed bounds then covers the new characters: 2+3 set to "hello" becomes
        // 2+5. A whole-text range keeps its -1 and follows the text by itself.
        if (m_length >= 0) {
            m_start = s;
            m_length = text.size();
        }
        return S_OK;
    }
    HRESULT getLength(int *out) override
    {
        KYEX_ENTER("IKTextRange::getLength");
        if (!out)
            return E_POINTER;
        *out = length();
        return S_OK;
    }
    HRESULT getParagraphCount(int *count) override
    {
        KYEX_ENTER("IKTextRange::getParagraphCount");
        if (!count)
            return E_POINTER;
        // Paragraphs are counted by their breaks: "a\rb" has two, and so has "a\r", whose last one
        // is empty. An empty range has none.
        const QString t = m_holder.text().mid(start(), length());
        *count = t.isEmpty() ? 0 : t.count(QLatin1Char('\r')) + 1;
        return S_OK;
    }
    HRESULT getStart(int *out) override
    {
        KYEX_ENTER("IKTextRangeEx::getStart");
        if (!out)
            return E_POINTER;
        *out = start();
        return S_OK;
    }
    HRESULT insertAfter(const BSTR &text, IKTextRange **inserted) override
    {
        if (inserted)
            *inserted = nullptr;
        if (!m_holder.valid())
            return E_FAIL;
        const HRESULT injected = KYexHostControl::checkCall(QStringLiteral("IKTextRangeEx::insertAfter"));
        if (FAILED(injected))
            return injected;
        // The insertion point is the end of the range. The range itself is not widened: one with
        // fixed bounds keeps its length, while a whole-text range takes in the new characters
        // because its length is worked out anew.
        const int at = start() + length();
        // The shape's own text is edited directly instead of through the holder's replace(), which
        // would report the edit under the name of setText.
        if (m_holder.node < 0) {
            if (!m_holder.shape->replaceText(at, 0, text, QStringLiteral("IKTextRangeEx::insertAfter")))
                return E_FAIL;
        } else if (!m_holder.replace(at, 0, text)) {
            return E_FAIL;
        }
        // The caller may pass null when it does not need the new range. The range covers just the
        // inserted characters and has fixed bounds, even if this one is a whole-text range.
        if (inserted)
            *inserted = new KYexTextSpanObj(m_holder, at, text.size());
        return S_OK;
    }
    HRESULT select() override;
    HRESULT getCharacters(int s, int l, IKTextRange **range) override
    {
        KYEX_ENTER("IKTextRangeEx::getCharacters");
        if (!range)
            return E_POINTER;
        *range = nullptr;
        if (!m_holder.valid())
            return E_FAIL;
        // The start s counts from 0 within this range, and both values are cut to it. From a range
        // 5+4, getCharacters(1, 10) gives start 6 and length 3. The result has fixed bounds and no
        // longer follows the text.
        const int len = length();
        const int ns = start() + qBound(0, s, len);
        const int nl = qBound(0, l, start() + len - ns);
        *range = new KYexTextSpanObj(m_holder, ns, nl);
        return S_OK;
    }
    HRESULT getBoundLeft(float *value) override { return bound(value, 0); }
    HRESULT getBoundTop(float *value) override { return bound(value, 1); }
    HRESULT getBoundWidth(float *value) override { return bound(value, 2); }
    HRESULT getBoundHeight(float *value) override { return bound(value, 3); }
    HRESULT getFont(IKTextFont **font) override
    {
        KYEX_ENTER("IKTextRangeEx::getFont");
        if (!font)
            return E_POINTER;
        *font = nullptr;
        if (!m_holder.valid())
            return E_FAIL;
        *font = new KYexTextFontObj(m_holder, start(), length());
        return S_OK;
    }
    // Each call makes a new frame object on the same holder, so two parents of one range are
    // different objects that work on the same text. The cast chooses which base the IUnknown
    // pointer comes from.
    HRESULT getParent(IUnknown **frame) override
    {
        KYEX_ENTER("IKTextRangeEx::getParent");
        if (!frame)
            return E_POINTER;
        *frame = nullptr;
        if (!m_holder.valid())
            return E_FAIL;
        *frame = static_cast<IKTextFrame *>(new KYexTextFrame2Obj(m_holder));
        return S_OK;
    }

private:
    HRESULT bound(float *value, int which)
    {
        KYEX_ENTER("IKTextRangeEx::getBounds");
        if (!value)
            return E_POINTER;
        if (!m_holder.valid())
            return E_FAIL;
        // The text is laid out anew at each call, so the box follows edits of text, font and
        // frame. A SmartArt node is measured in the frame and font of its whole shape.
        const QRectF r = characterBounds(m_holder.shape->frame(), m_holder.shape->font(), m_holder.paragraphs(),
                                         start(), length());
        *value = float(which == 0 ? r.left() : which == 1 ? r.top() : which == 2 ? r.width() : r.height());
        return S_OK;
    }
    TextHolder m_holder;
    int m_start;
    int m_length;
};

HRESULT KYexTextFrame2Obj::getHasText(int *hasText)
{
    KYEX_ENTER("IKTextFrame::getHasText");
    if (!hasText)
        return E_POINTER;
    if (!m_holder.valid())
        return E_FAIL;
    const QString t = m_holder.text();
    // Paragraph breaks alone do not count as text: "\r\r" gives KFALSE, while a single space gives
    // KTRUE.
    bool any = false;
    for (const QChar c : t)
        any = any || c != QLatin1Char('\r');
    *hasText = any ? KTRUE : KFALSE;
    return S_OK;
}

// The range is made with length -1, so a caller may keep it over edits and still reach the whole
// text.
HRESULT KYexTextFrame2Obj::getTextRange(IKTextRange **range)
{
    KYEX_ENTER("IKTextFrame::getTextRange");
    if (!range)
        return E_POINTER;
    *range = nullptr;
    if (!m_holder.valid())
        return E_FAIL;
    *range = new KYexTextSpanObj(m_holder, 0, -1);
    return S_OK;
}

// Selections are kept per window, and the presentation's first window stands for it throughout
// this code. Null comes back for a null shape, or one without a presentation or window.
KYexWindowObj *windowOf(const KYexShapeObj *shape)
{
    KYexPresentationObj *p = shape ? shape->presentation() : nullptr;
    return p ? p->firstWindow() : nullptr;
}

// The top-level shape (or the group member) that holds a shape, for a
// selection: a table cell belongs to its table.
KYexShapeObj *selectableShape(KYexShapeObj *shape)
{
    KYexShapeObj *s = shape;
    // The climb goes on only while the parent is a table. A cell leads to its table, but a table
    // inside a group stays the table, since the group above it has none.
    while (s && s->parentShape() && s->parentShape()->hasTable())
        s = s->parentShape();
    return s;
}

HRESULT KYexTextSpanObj::select()
{
    KYEX_ENTER("IKTextRangeEx::select");
    if (!m_holder.valid())
        return E_FAIL;
    KYexWindowObj *w = windowOf(m_holder.shape.get());
    KYexSlideObj *slide = m_holder.shape->slide();
    if (!w || !slide)
        return E_FAIL;
    KYexHostControl::record(QStringLiteral("IKTextRangeEx::select"),
                            QStringLiteral("%1 %2 %3").arg(m_holder.shape->id()).arg(start()).arg(length()));
    // A reference to the window's own state: zoom, origin and resolution in it must survive, so
    // only the selection's fields are set one by one.
    KYexSelectionState &st = w->selectionState;
    KYexShapeObj *cell = m_holder.shape.get();
    KYexShapeObj *owner = selectableShape(cell);
    if (owner != cell) {
        // a cell of a table: keep (or set) the caret's cell
        int row = 0, column = 0;
        // A cell does not tell its position here, so the table is searched by object. The break
        // leaves the inner loop only, and the test of row ends the outer one. If several positions
        // give the same cell, the first in row order counts.
        for (int r = 1; r <= owner->tableRows() && !row; ++r) {
            for (int c = 1; c <= owner->tableColumns(); ++c) {
                if (owner->cell(r, c) == cell) {
                    row = r;
                    column = c;
                    break;
                }
            }
        }
        // The block holds first row, last row, first column and last column, counted from 1. A
        // caret in row 2, column 3 is {2, 2, 3, 3}; zeros mean that there is no cell.
        st.cellBlock[0] = st.cellBlock[1] = row;
        st.cellBlock[2] = st.cellBlock[3] = column;
    } else {
        st.cellBlock[0] = st.cellBlock[1] = st.cellBlock[2] = st.cellBlock[3] = 0;
    }
    st.slideId = slide->id();
    // The selection names the table and not the cell; the cell is found again through cellBlock in
    // editedHolder().
    st.shapes = {owner->id()};
    st.group = owner->parentShape() ? owner->parentShape()->id() : 0;
    // The state counts nodes from 1 with 0 for none, while a TextHolder counts from 0 with -1 for
    // none. Node 2 of a holder is therefore stored as 3.
    st.smartArtNode = m_holder.node >= 0 ? m_holder.node + 1 : 0;
    st.textEdit = true;
    st.textStart = start();
    st.textLength = length();
    // This must be the first id in the state's shapes. currentSelection() compares the two and
    // takes the detailed state as out of date when they differ.
    w->selectedShape = owner->id();
    return S_OK;
}

// ---------------------------------------------------------------- selection resolution

KYexSlideObj *currentSlideOf(const KYexWindowObj *w)
{
    return w && w->presentation ? w->presentation->slideAt(w->currentSlide) : nullptr;
}

// The ids are looked up at each call, and those no longer on the slide are left out. The result
// keeps the order of the ids but can be shorter, or empty.
QVector<KComPtr<KYexShapeObj>> findShapes(KYexSlideObj *slide, const QVector<uint32_t> &ids)
{
    QVector<KComPtr<KYexShapeObj>> out;
    if (!slide)
        return out;
    for (uint32_t id : ids) {
        if (KYexShapeObj *s = slide->findShape(id))
            out.append(KComPtr<KYexShapeObj>(s));
    }
    return out;
}

// Selected shapes: the top-level range (a group when its members are selected).
QVector<KComPtr<KYexShapeObj>> topShapes(const KYexWindowObj *w)
{
    const KYexSelectionState st = w->currentSelection();
    KYexSlideObj *slide = currentSlideOf(w);
    // With members selected, the state's shapes hold the members, so the range outside is the
    // group alone: members 3 and 4 of group 10 give shape 10 here and 3 and 4 in childShapes().
    if (st.group)
        return findShapes(slide, {st.group});
    return findShapes(slide, st.shapes);
}

QVector<KComPtr<KYexShapeObj>> childShapes(const KYexWindowObj *w)
{
    const KYexSelectionState st = w->currentSelection();
    if (!st.group)
        return {};
    return findShapes(currentSlideOf(w), st.shapes);
}

// The shapes the selection points at: group members inside a group, else the top range.
QVector<KComPtr<KYexShapeObj>> innerShapes(const KYexWindowObj *w)
{
    return w->currentSelection().group ? childShapes(w) : topShapes(w);
}

// The text that is edited: a cell of a table, a SmartArt node or a shape.
bool editedHolder(const KYexWindowObj *w, TextHolder *holder)
{
    // Only the first selected shape is looked at. When the answer is false the holder has not been
    // changed.
    const KYexSelectionState st = w->currentSelection();
    const QVector<KComPtr<KYexShapeObj>> shapes = innerShapes(w);
    if (shapes.isEmpty())
        return false;
    KYexShapeObj *s = shapes.first().get();
    if (s->hasTable()) {
        // The caret is in the first cell of the block, so the row is entry 0 and the column is
        // entry 2; entries 1 and 3 are the last row and column. A table without a chosen cell has
        // no edited text.
        KYexShapeObj *cell = st.cellBlock[0] > 0 ? s->cell(st.cellBlock[0], st.cellBlock[2]) : nullptr;
        if (!cell)
            return false;
        holder->shape = KComPtr<KYexShapeObj>(cell);
        return true;
    }
    if (s->hasSmartArt()) {
        // The node is checked against the nodes there are now, since the selection may have been
        // made before some were removed.
        if (st.smartArtNode < 1 || st.smartArtNode > s->smartArtNodes().size())
            return false;
        holder->shape = shapes.first();
        holder->node = st.smartArtNode - 1;
        return true;
    }
    if (!s->hasTextBody())
        return false;
    holder->shape = shapes.first();
    return true;
}

// The range keeps the shapes it was made with and does not follow later selections. The exception
// is getTextFrame() for a table or SmartArt, which asks the window what is being edited at that
// moment.
class KYexShapeRangeObj : public KUnknownImpl<KYexShapeRangeObj, IKShapeRangeEx, IKShapeRange>
{
public:
    KYexShapeRangeObj(KYexWindowObj *window, QVector<KComPtr<KYexShapeObj>> shapes)
        : m_window(window), m_shapes(std::move(shapes))
    {
    }
    HRESULT getCount(int *count) override
    {
        return giveCount("IKShapeRangeEx::getCount", m_shapes.size(), count);
    }
    HRESULT getItem(const VARIANT &index, IKShape **shape) override
    {
        return giveItem<IKShape>("IKShapeRangeEx::getItem", m_shapes, index, shape);
    }
    HRESULT getType(int *kind) override
    {
        KYEX_ENTER("IKShapeRangeEx::getType");
        if (!kind)
            return E_POINTER;
        if (m_shapes.isEmpty())
            return E_FAIL;
        *kind = m_shapes.first()->kind();
        // The first shape's kind stands as long as the others share it; one that differs turns the
        // answer into -2 for a mixed range. A single shape gives its own kind.
        for (const KComPtr<KYexShapeObj> &s : m_shapes) {
            if (s->kind() != *kind)
                *kind = -2;
        }
        return S_OK;
    }
    HRESULT getContentType(int *kind) override
    {
        KYEX_ENTER("IKShapeRangeEx::getContentType");
        if (!kind)
            return E_POINTER;
        if (m_shapes.isEmpty())
            return E_FAIL;
        // Only the first shape is asked, and the order of the tests decides: a shape that shows a
        // picture counts as a picture before the table and SmartArt tests are reached. A shape
        // with none of these gives 0.
        const KYexShapeObj *s = m_shapes.first().get();
        *kind = s->isPicture() || !s->pictureName().isEmpty() ? int(kShapePicture)
                : s->hasTable()                                ? int(kShapeTable)
                : s->hasSmartArt()                             ? int(kShapeSmartArt)
                                                               : 0;
        return S_OK;
    }
    HRESULT getLeft(float *value) override { return box(value, 0); }
    HRESULT getTop(float *value) override { return box(value, 1); }
    HRESULT getWidth(float *value) override { return box(value, 2); }
    HRESULT getHeight(float *value) override { return box(value, 3); }
    HRESULT getTextFrame(IKTextFrame **frame) override
    {
        KYEX_ENTER("IKShapeRangeEx::getTextFrame");
        if (!frame)
            return E_POINTER;
        *frame = nullptr;
        if (m_shapes.isEmpty())
            return E_FAIL;
        KYexShapeObj *s = m_shapes.first().get();
        TextHolder holder;
        // A table or SmartArt has text only in its cells or nodes, so the frame is that of the
        // cell or node being edited. Without such an edit there is no frame to give.
        if (s->hasTable() || s->hasSmartArt()) {
            if (!m_window || !editedHolder(m_window.get(), &holder))
                return E_FAIL;
            // The text being edited may belong to another shape than this range's, as the
            // selection can have moved on. A cell is traced up to its table for the comparison; a
            // node's holder already has the SmartArt shape.
            KYexShapeObj *owner = holder.node >= 0 ? holder.shape.get() : selectableShape(holder.shape.get());
            if (owner != s)
                return E_FAIL;
        } else if (s->hasTextBody()) {
            holder.shape = m_shapes.first();
        } else {
            return E_FAIL;
        }
        *frame = new KYexTextFrame2Obj(holder);
        return S_OK;
    }
    HRESULT getTable(IKTable **table) override
    {
        KYEX_ENTER("IKShapeRangeEx::getTable");
        if (!table)
            return E_POINTER;
        *table = nullptr;
        int kind = 0;
        // getType() gives -2 for mixed shapes, so this passes only when all of them are tables.
        // With several tables the first one is returned.
        if (FAILED(getType(&kind)) || kind != kShapeTable)
            return E_FAIL;
        return m_shapes.first()->getTable(table);
    }

private:
    HRESULT box(float *value, int which)
    {
        KYEX_ENTER("IKShapeRangeEx::getBounds");
        if (!value)
            return E_POINTER;
        if (m_shapes.isEmpty())
            return E_FAIL;
        // The box encloses all frames: shapes from 10 to 30 and from 50 to 60 across give left 10
        // and width 50.
        QRectF r = m_shapes.first()->frame();
        for (const KComPtr<KYexShapeObj> &s : m_shapes)
            r = r.united(s->frame());
        *value = float(which == 0 ? r.left() : which == 1 ? r.top() : which == 2 ? r.width() : r.height());
        return S_OK;
    }
    KComPtr<KYexWindowObj> m_window;
    QVector<KComPtr<KYexShapeObj>> m_shapes;
};

// Holds the shapes as they were when it was made. It may be empty, in which case the count is 0;
// the ranges made by giveRange() are refused instead.
class KYexSelectedShapesObj : public KUnknownImpl<KYexSelectedShapesObj, IKSelectedShapes>
{
public:
    explicit KYexSelectedShapesObj(QVector<KComPtr<KYexShapeObj>> shapes) : m_shapes(std::move(shapes)) {}
    HRESULT getCount(int *count) override
    {
        return giveCount("IKSelectedShapes::getCount", m_shapes.size(), count);
    }
    HRESULT getItem(int index, IKInternalShape **shape) override
    {
        return giveItem<IKInternalShape>("IKSelectedShapes::getItem", m_shapes, index, shape);
    }

private:
    QVector<KComPtr<KYexShapeObj>> m_shapes;
};

// The slides of a selection: the window's current slide.
class KYexSelectedSlidesObj : public KUnknownImpl<KYexSelectedSlidesObj, IKSlideRange>
{
public:
    explicit KYexSelectedSlidesObj(KYexWindowObj *w) : m_w(w) {}
    HRESULT getCount(int *count) override
    {
        return giveCount("IKSlideRange::getCount", selected().size(), count);
    }
    // Gives the window's current slide even if other slides are chosen in the list, and -1 with
    // S_OK when there is no current slide.
    HRESULT getCurrentIndex(int *index) override
    {
        KYEX_ENTER("IKSlideRange::getCurrentIndex");
        if (!index)
            return E_POINTER;
        *index = currentSlideOf(m_w.get()) ? m_w->currentSlide : -1;
        return S_OK;
    }
    HRESULT getItem(const VARIANT &index, IKSlide **slide) override
    {
        KYEX_ENTER("IKSlideRange::getItem");
        if (!slide)
            return E_POINTER;
        *slide = nullptr;
        bool ok = false;
        const QVector<KYexSlideObj *> slides = selected();
        // Indexes count from 1 over the slides of selected(). Zero, a number behind the last slide
        // and a variant that gives no integer are all refused.
        const int64_t at = index.toInteger(&ok);
        if (!ok || at < 1 || at > slides.size())
            return E_INVALIDARG;
        return giveOut<IKSlide>(slides[int(at) - 1], slide);
    }
    HRESULT getShapes(IKShapes **shapes) override
    {
        KYEX_ENTER("IKSlideRange::getShapes");
        if (!shapes)
            return E_POINTER;
        *shapes = nullptr;
        KYexSlideObj *s = currentSlideOf(m_w.get());
        return s ? s->getShapes(shapes) : E_FAIL;
    }

private:
    QVector<KYexSlideObj *> selected() const
    {
        QVector<KYexSlideObj *> out;
        // Without a choice in the slide list the current slide is the selection. A choice of no
        // slides is different: slidesChosen is set and the result is empty.
        if (!m_w->slidesChosen) {
            if (KYexSlideObj *s = currentSlideOf(m_w.get()))
                out << s;
            return out;
        }
        if (!m_w->presentation)
            return out;
        // The outer loop runs over the chosen ids, so the slides come in the order of the choice
        // and not of the presentation. Ids of slides that have since been removed match nothing
        // and drop out.
        for (uint32_t id : m_w->chosenSlides) {
            for (const KComPtr<KYexSlideObj> &s : m_w->presentation->slides) {
                if (s->id() == id)
                    out << s.get();
            }
        }
        return out;
    }
    KComPtr<KYexWindowObj> m_w;
};

// Only the window is held, not the selection, so an object kept by the caller answers for whatever
// is selected at each call. The ranges and lists it gives out, however, hold the shapes of that
// moment.
class KYexSelectionObj : public KUnknownImpl<KYexSelectionObj, IKSelection, IKCurrentSelection,
                                             IKSelectionViewState, IKView>
{
public:
    explicit KYexSelectionObj(KYexWindowObj *w) : m_w(w) {}

    // IKSelection
    HRESULT getType(int *type) override
    {
        KYEX_ENTER("IKSelection::getType");
        if (!type)
            return E_POINTER;
        // Text counts only while its shape can still be found; otherwise the answer falls through
        // to the slide. The order matters, because an edited shape is also a selected one and a
        // selected shape also has a slide.
        const KYexSelectionState st = m_w->currentSelection();
        *type = st.textEdit && !topShapes(m_w.get()).isEmpty() ? int(kSelectionText)
                : !topShapes(m_w.get()).isEmpty()               ? int(kSelectionShapes)
                : currentSlideOf(m_w.get())                     ? int(kSelectionSlides)
                                                                : int(kSelectionNone);
        return S_OK;
    }
    HRESULT getShapeRange(IKShapeRangeEx **range) override
    {
        KYEX_ENTER("IKSelection::getShapeRange");
        return giveRange(topShapes(m_w.get()), range);
    }
    HRESULT getHasChildShapeRange(int *has) override
    {
        KYEX_ENTER("IKSelection::getHasChildShapeRange");
        if (!has)
            return E_POINTER;
        *has = childShapes(m_w.get()).isEmpty() ? KFALSE : KTRUE;
        return S_OK;
    }
    HRESULT getChildShapeRange(IKShapeRangeEx **range) override
    {
        KYEX_ENTER("IKSelection::getChildShapeRange");
        return giveRange(childShapes(m_w.get()), range);
    }
    HRESULT getTextRange(IKTextRange **range) override
    {
        KYEX_ENTER("IKSelection::getTextRange");
        if (!range)
            return E_POINTER;
        *range = nullptr;
        const KYexSelectionState st = m_w->currentSelection();
        TextHolder holder;
        // During text editing the range is the selected characters, and a failure to find their
        // holder ends the call. It does not fall back to the whole text below.
        if (st.textEdit) {
            if (!editedHolder(m_w.get(), &holder))
                return E_FAIL;
            *range = new KYexTextSpanObj(holder, st.textStart, st.textLength);
            return S_OK;
        }
        // With shapes selected but no text edit, the range is the whole text of the first shape, a
        // group member if members are selected.
        const QVector<KComPtr<KYexShapeObj>> shapes = innerShapes(m_w.get());
        if (shapes.isEmpty() || !shapes.first()->hasTextBody())
            return E_FAIL;
        holder.shape = shapes.first();
        *range = new KYexTextSpanObj(holder, 0, -1);
        return S_OK;
    }
    HRESULT getSelectedTextRange(IKTextRange **range) override
    {
        KYEX_ENTER("IKSelection::getSelectedTextRange");
        if (!range)
            return E_POINTER;
        *range = nullptr;
        const KYexSelectionState st = m_w->currentSelection();
        TextHolder holder;
        // In contrast to getTextRange() there is no fallback to a shape's whole text: without a
        // text edit the call fails.
        if (!st.textEdit || !editedHolder(m_w.get(), &holder))
            return E_FAIL;
        *range = new KYexTextSpanObj(holder, st.textStart, st.textLength);
        return S_OK;
    }
    HRESULT getSlideRange(IKSlideRange **range) override
    {
        // IKView's slide range (the presentation's slides).
        return m_w->view->getSlideRange(range);
    }

    // IKCurrentSelection
    HRESULT getSelectionFlag(int *flag) override
    {
        KYEX_ENTER("IKCurrentSelection::getSelectionFlag");
        if (!flag)
            return E_POINTER;
        *flag = m_w->currentSelection().textEdit ? 1 : 0;
        return S_OK;
    }
    HRESULT getSelectedShapes(IKSelectedShapes **shapes) override
    {
        KYEX_ENTER("IKCurrentSelection::getSelectedShapes");
        if (!shapes)
            return E_POINTER;
        *shapes = new KYexSelectedShapesObj(innerShapes(m_w.get()));
        return S_OK;
    }
    HRESULT getEditedShapes(IKSelectedShapes **shapes) override
    {
        KYEX_ENTER("IKCurrentSelection::getEditedShapes");
        if (!shapes)
            return E_POINTER;
        QVector<KComPtr<KYexShapeObj>> list = innerShapes(m_w.get());
        // At most one shape is reported, the first, and it is reported whether or not its text is
        // being edited.
        if (list.size() > 1)
            list.resize(1);
        *shapes = new KYexSelectedShapesObj(list);
        return S_OK;
    }

    // IKSelectionViewState
    HRESULT getViewState(int *state) override
    {
        KYEX_ENTER("IKSelectionViewState::getViewState");
        if (!state)
            return E_POINTER;
        const KYexSelectionState st = m_w->currentSelection();
        // currentSelection() carries viewState over even when it reports nothing selected, so a
        // value set by the control holds in that case too. When negative, the state is derived: 0
        // for nothing, 1 for shapes, 2 for text.
        if (st.viewState >= 0)
            *state = m_w->selectionState.viewState;
        else
            *state = topShapes(m_w.get()).isEmpty() ? 0 : st.textEdit ? 2 : 1;
        return S_OK;
    }
    HRESULT getSelection(IKSelection **selection) override
    {
        KYEX_ENTER("IKSelectionViewState::getSelection");
        return giveOut<IKSelection>(this, selection);
    }

    // IKView: the window's view.
    HRESULT activate() override { return m_w->view->activate(); }
    HRESULT goToSlide(int index) override { return m_w->view->goToSlide(index); }
    HRESULT getSlide(IKSlide **slide) override { return m_w->view->getSlide(slide); }
    HRESULT getActiveObject(IUnknown **object) override
    {
        KYEX_ENTER("IKView::getActiveObject");
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // A selected shape comes before the view's own active object. The cast to IKShape names
        // one of the bases through which the shape is an IUnknown.
        const QVector<KComPtr<KYexShapeObj>> shapes = innerShapes(m_w.get());
        if (!shapes.isEmpty())
            return giveOut<IUnknown>(static_cast<IKShape *>(shapes.first().get()), object);
        return m_w->view->getActiveObject(object);
    }

    HRESULT getSelectedSlides(IKSlideRange **range) override
    {
        KYEX_ENTER("IKSelection::getSelectedSlides");
        if (!range)
            return E_POINTER;
        *range = new KYexSelectedSlidesObj(m_w.get());
        return S_OK;
    }

private:
    // An empty selection is a failure with null in the result, so a range that was given out has
    // at least one shape when it is made.
    HRESULT giveRange(const QVector<KComPtr<KYexShapeObj>> &shapes, IKShapeRangeEx **range)
    {
        if (!range)
            return E_POINTER;
        *range = nullptr;
        if (shapes.isEmpty())
            return E_FAIL;
        *range = new KYexShapeRangeObj(m_w.get(), shapes);
        return S_OK;
    }
    KComPtr<KYexWindowObj> m_w;
};

// ---------------------------------------------------------------- media and global memory

struct GlobalBlock
{
    // A lock hands out a pointer into these bytes, so their size must not change while the block
    // exists.
    QByteArray data;
    int locks = 0;
};

// Handles are plain pointers. The functions that take one look it up in this set before they read
// through it, so a freed or foreign handle is refused without being followed. The set is made at
// first use.
QSet<GlobalBlock *> &liveBlocks()
{
    static QSet<GlobalBlock *> blocks;
    return blocks;
}

class KYexMediaObj : public KUnknownImpl<KYexMediaObj, IKMediaObject, IKPictureMediaInfo>
{
public:
    KYexMediaObj(int kind, const QByteArray &bytes) : kind(kind), bytes(bytes) {}
    HRESULT getPictureType(int *type) override
    {
        if (!type)
            return E_POINTER;
        *type = pictureTypeOf(bytes);
        return S_OK;
    }
    // Fails for bytes that Qt has no decoder for; the image is then a null image. getData() still
    // gives those bytes.
    HRESULT getImage(QImage *image) override
    {
        if (!image)
            return E_POINTER;
        *image = QImage::fromData(bytes);
        return image->isNull() ? E_FAIL : S_OK;
    }
    HRESULT getData(QByteArray *data) override
    {
        if (!data)
            return E_POINTER;
        *data = bytes;
        return S_OK;
    }
    HRESULT getMediaKind(int *out) override
    {
        if (!out)
            return E_POINTER;
        *out = kind;
        return S_OK;
    }
    HRESULT getByteCount(int *count) override
    {
        if (!count)
            return E_POINTER;
        *count = bytes.size();
        return S_OK;
    }
    int kind;
    QByteArray bytes;
};

class KYexMediaManageObj : public KUnknownImpl<KYexMediaManageObj, IKMediaManage>
{
public:
    HRESULT addMedia(int kind, HGLOBAL block, int ownership, IKMediaObject **media) override
    {
        KYEX_ENTER("IKMediaManage::addMedia");
        if (!media)
            return E_POINTER;
        *media = nullptr;
        auto *b = static_cast<GlobalBlock *>(block);
        // The handle must be a living block with content. The check comes before any use of
        // ownership, so after a refusal the block still belongs to the caller.
        if (!b || !liveBlocks().contains(b) || b->data.isEmpty())
            return E_INVALIDARG;
        KYexHostControl::record(QStringLiteral("IKMediaManage::addMedia"),
                                QStringLiteral("%1 %2 %3").arg(kind).arg(b->data.size()).arg(ownership));
        *media = new KYexMediaObj(kind, b->data);
        // With ownership 1 the block is freed here, after its bytes have gone to the media object;
        // the caller must not use the handle again. With other values the caller still has to free
        // it.
        if (ownership == 1)
            _XGblFree(block);
        return S_OK;
    }
};

// Gives null for null and for a media object of another implementation, so callers test the result
// instead of the argument.
KYexMediaObj *mediaOf(IKMediaObject *media)
{
    return dynamic_cast<KYexMediaObj *>(media);
}

QString suffixFor(const QByteArray &bytes)
{
    // SVG is text without a fixed beginning, so it is tried with the parser first; the other
    // formats are told by their first bytes. What matches nothing gets the suffix "bin".
    if (drawing::Svg(bytes).isValid())
        return QStringLiteral("svg");
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("png");
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("jpg");
    // The length 4 is given because each mark contains a zero byte. As a plain string it would end
    // there, and "MM" alone would already match.
    if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)))
        return QStringLiteral("tif");
    return QStringLiteral("bin");
}

// Steps in order: createObject() makes it with presentation and kind, setMedia() gives it the
// media, insertObject() builds the shape on the slide and stores it here. Until that last step
// getShape() has no shape to give.
class KYexNewObjectObj : public KUnknownImpl<KYexNewObjectObj, IKNewObject>
{
public:
    KYexNewObjectObj(KYexPresentationObj *p, int kind) : presentation(p), kind(kind) {}
    HRESULT getObjectKind(int *out) override
    {
        if (!out)
            return E_POINTER;
        *out = kind;
        return S_OK;
    }
    HRESULT setMedia(IKMediaObject *m) override
    {
        KYEX_ENTER("IKNewObject::setMedia");
        if (!mediaOf(m))
            return E_INVALIDARG;
        media = KComPtr<IKMediaObject>(m);
        return S_OK;
    }
    HRESULT getShape(IKShape **out) override
    {
        return giveOut<IKShape>(shape.get(), out);
    }
    KComPtr<KYexPresentationObj> presentation;
    int kind;
    KComPtr<IKMediaObject> media;
    KComPtr<KYexShapeObj> shape;
};

// The list a shape sits in, with the shape whose place new objects take.
class KYexInsertionObj : public KUnknownImpl<KYexInsertionObj, IKObjectInsertion>
{
public:
    explicit KYexInsertionObj(KYexShapeObj *place) : m_place(place) {}
    HRESULT insertObject(IKNewObject *object) override
    {
        auto *o = dynamic_cast<KYexNewObjectObj *>(object);
        if (!o)
            return E_INVALIDARG;
        // The object has to be complete and from the same presentation: the media bytes are added
        // to that presentation's store, where the picture looks them up by name. Kind 7 is the one
        // createObject() makes.
        if (!m_place->alive() || o->kind != 7 || !o->media || o->presentation.get() != m_place->presentation())
            return E_FAIL;
        KYexSlideObj *slide = m_place->slide();
        KYexEditScope edit(m_place->presentation(), QStringLiteral("IKObjectInsertion::insertObject"),
                           QStringLiteral("%1 %2").arg(o->kind).arg(m_place->id()));
        if (!edit.ok())
            return edit.result();
        const QByteArray bytes = mediaOf(o->media.get())->bytes;
        // The counted pointer takes over the reference that a new object starts with; it does not
        // add a second one.
        KComPtr<KYexShapeObj> picture = KComPtr<KYexShapeObj>::adopt(new KYexShapeObj);
        picture->setKindValue(kShapePicture);
        picture->setFrameValue(m_place->frame());
        picture->setIdValue(slide->nextShapeId());
        picture->setPictureValue(m_place->presentation()->addMediaBytes(bytes, suffixFor(bytes)));
        // The picture goes into the same list as the shape it is placed by, be it a group, the
        // notes or the slide itself. It is appended at the end, and the shape at that place is not
        // removed.
        KYexShapeListOwner *owner = m_place->listOwner();
        picture->attach(slide, m_place->parentShape());
        owner->shapeList().append(picture);
        o->shape = picture;
        return S_OK;
    }

private:
    KComPtr<KYexShapeObj> m_place;
};

} // namespace

QByteArray newObjectMediaBytes(IKNewObject *object)
{
    // Gives no bytes for an object of another implementation and for one whose media has not been
    // set yet.
    auto *o = dynamic_cast<KYexNewObjectObj *>(object);
    KYexMediaObj *m = o ? mediaOf(o->media.get()) : nullptr;
    return m ? m->bytes : QByteArray();
}

QString mediaSuffixFor(const QByteArray &bytes)
{
    return suffixFor(bytes);
}

// ---------------------------------------------------------------- the model's objects

KYexSelectionState KYexWindowObj::currentSelection() const
{
    // The state holds while it is the window's selection: made on the current
    // slide, and its first shape is the one the window reports as selected
    // (going to another slide or selecting through the host control resets that).
    KYexSlideObj *slide = currentSlideOf(this);
    // Starts as a copy so that zoom, origin, resolution and view state stay as they are; only the
    // fields that describe a selection are reset.
    KYexSelectionState none = selectionState;
    none.slideId = 0;
    none.shapes.clear();
    none.group = 0;
    none.textEdit = false;
    none.smartArtNode = 0;
    none.cellBlock[0] = none.cellBlock[1] = none.cellBlock[2] = none.cellBlock[3] = 0;
    // When the reported shape matches, the slide decides: a state made on another slide counts as
    // no selection, even if that slide has a shape with the same id.
    if (slide && !selectionState.shapes.isEmpty() && selectedShape == selectionState.shapes.first())
        return selectionState.slideId == slide->id() ? selectionState : none;
    if (slide && selectedShape && slide->findShape(selectedShape)) {
        // a shape selected through the host control's single selection
        none.slideId = slide->id();
        // A cell's id is turned into its table's, as in a selection made through a text range. No
        // cell block is set, so the table has no edited cell.
        KYexShapeObj *s = selectableShape(slide->findShape(selectedShape));
        none.shapes = {s->id()};
        none.group = s->parentShape() ? s->parentShape()->id() : 0;
    }
    return none;
}

HRESULT KYexWindowObj::getSelection(IKSelection **selection)
{
    KYEX_ENTER("IKDocumentWindowEx::getSelection");
    if (!selection)
        return E_POINTER;
    *selection = nullptr;
    if (!presentation)
        return E_FAIL;
    *selection = new KYexSelectionObj(this);
    return S_OK;
}

HRESULT KYexWindowObj::getScreenDpi(double *dpiX, double *dpiY)
{
    KYEX_ENTER("IKDocumentWindowEx::getScreenDpi");
    if (!dpiX || !dpiY)
        return E_POINTER;
    // Fixed values count only when both are above 0. Otherwise both come from a screen: the one at
    // the slide's origin, or the primary screen if the origin lies on none.
    if (selectionState.dpiX > 0 && selectionState.dpiY > 0) {
        *dpiX = selectionState.dpiX;
        *dpiY = selectionState.dpiY;
        return S_OK;
    }
    QScreen *screen = QGuiApplication::screenAt(selectionState.origin);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return E_FAIL;
    *dpiX = screen->logicalDotsPerInchX();
    *dpiY = screen->logicalDotsPerInchY();
    return S_OK;
}

HRESULT KYexWindowObj::pointsToScreenPixelsX(float points, int *pixels)
{
    KYEX_ENTER("IKDocumentWindowEx::pointsToScreenPixelsX");
    // Points become pixels by dpi / 72 and the zoom in percent, and the origin is added after
    // rounding. With 96 dpi, zoom 150 and origin 100, 36 points give 48 pixels at full size, 72
    // zoomed and 172 on the screen.
    double dx = 0, dy = 0;
    if (!pixels || FAILED(getScreenDpi(&dx, &dy)))
        return E_FAIL;
    *pixels = selectionState.origin.x() + qRound(points * dx / 72.0 * selectionState.zoom / 100.0);
    return S_OK;
}

HRESULT KYexWindowObj::pointsToScreenPixelsY(float points, int *pixels)
{
    KYEX_ENTER("IKDocumentWindowEx::pointsToScreenPixelsY");
    // Only dy is used, but getScreenDpi() refuses a null pointer for either value, so both are
    // passed.
    double dx = 0, dy = 0;
    if (!pixels || FAILED(getScreenDpi(&dx, &dy)))
        return E_FAIL;
    *pixels = selectionState.origin.y() + qRound(points * dy / 72.0 * selectionState.zoom / 100.0);
    return S_OK;
}

HRESULT KYexWindowObj::sendNotification(int code)
{
    KYEX_ENTER("IKDocumentWindowEx::sendNotification");
    KYexHostControl::record(QStringLiteral("IKDocumentWindowEx::sendNotification"), QString::number(code));
    return S_OK;
}

HRESULT KYexViewObj::getWindowObject(IUnknown **out)
{
    KYEX_ENTER("IKCoreView::getWindowObject");
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!window)
        return E_FAIL;
    return giveOut<IUnknown>(static_cast<IKDocumentWindow *>(window), out);
}

HRESULT KYexViewObj::insertTextBox(BOOL editText, int kind)
{
    KYEX_ENTER("IKViewEditing::insertTextBox");
    // Kinds 0 and 2 are the two that have a place on the slide below; others are refused before
    // anything is added.
    if (!window || !window->presentation || (kind != 0 && kind != 2))
        return E_INVALIDARG;
    KComPtr<IKSlide> slide;
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> box;
    if (FAILED(getSlide(slide.put())) || !slide || FAILED(slide->getShapes(shapes.put())) || !shapes)
        return E_FAIL;
    // In points: kind 0 is a flat box of 50 near the top, and kind 2 a tall one of 380 that starts
    // 20 below it. Both are 860 wide from the same left edge.
    const QRectF frame = kind == 0 ? QRectF(50, 40, 860, 50) : QRectF(50, 110, 860, 380);
    HRESULT hr = shapes->addTextBox(1, frame.left(), frame.top(), frame.width(), frame.height(), box.put());
    if (FAILED(hr) || !box)
        return FAILED(hr) ? hr : E_FAIL;
    uint32_t id = 0;
    box->getId(&id);
    // Selecting through the control also tells the document's filters. With editText the new box
    // gets a caret at its start; without it the box is selected as a shape.
    const bool selected = editText ? KYexSelectionControl::selectText(window->presentation, id, 0, 0)
                                   : KYexSelectionControl::selectShapes(window->presentation, {id});
    return selected ? S_OK : E_FAIL;
}

HRESULT KYexViewObj::getZoom(float *zoom)
{
    KYEX_ENTER("IKZoomHolder::getZoom");
    if (!zoom)
        return E_POINTER;
    if (!window)
        return E_FAIL;
    *zoom = window->selectionState.zoom;
    return S_OK;
}

HRESULT KYexApplicationObj::getCurrentSelection(IKCurrentSelection **selection)
{
    KYEX_ENTER("IKSelectionApp::getCurrentSelection");
    if (!selection)
        return E_POINTER;
    *selection = nullptr;
    KYexPresentationObj *p = activePresentation();
    // S_FALSE passes a SUCCEEDED test, so a caller has to look at the pointer as well; it is null
    // here.
    if (!p || !p->firstWindow())
        return S_FALSE;
    *selection = new KYexSelectionObj(p->firstWindow());
    return S_OK;
}

HRESULT KYexApplicationObj::getViewStateObject(IKSelectionViewState **state)
{
    KYEX_ENTER("IKSelectionApp::getViewStateObject");
    if (!state)
        return E_POINTER;
    *state = nullptr;
    KYexPresentationObj *p = activePresentation();
    if (!p || !p->firstWindow())
        return S_FALSE;
    *state = new KYexSelectionObj(p->firstWindow());
    return S_OK;
}

HRESULT tableSelectedCells(KYexShapeObj *table, int *firstRow, int *lastRow, int *firstColumn, int *lastColumn)
{
    if (!firstRow || !lastRow || !firstColumn || !lastColumn)
        return E_POINTER;
    KYexWindowObj *w = windowOf(table);
    if (!w)
        return E_FAIL;
    const KYexSelectionState st = w->currentSelection();
    // The block belongs to the first selected shape, so it is given only when that is the asked
    // table. A table selected as a shape has 0 in its block and fails, and the four results are
    // not written.
    if (st.shapes.isEmpty() || st.shapes.first() != table->id() || st.cellBlock[0] < 1)
        return E_FAIL;
    *firstRow = st.cellBlock[0];
    *lastRow = st.cellBlock[1];
    *firstColumn = st.cellBlock[2];
    *lastColumn = st.cellBlock[3];
    return S_OK;
}

KYexShapeListOwner *KYexShapeObj::listOwner() const
{
    if (m_parent)
        return m_parent;
    if (m_slide && m_slide->notes()) {
        // A shape of the notes page has the same slide as a shape on the slide, so the slide alone
        // does not tell them apart. The notes' list is searched for the object itself; a shape not
        // found there is in the slide's list.
        for (const KComPtr<KYexShapeObj> &s : m_slide->notes()->shapeList()) {
            if (s.get() == this)
                return m_slide->notes();
        }
    }
    return m_slide;
}

HRESULT KYexShapeObj::getTextFrame2(IKTextFrame **frame)
{
    KYEX_ENTER("IKShapeEx::getTextFrame2");
    if (!frame)
        return E_POINTER;
    *frame = nullptr;
    if (!alive() || !m_hasTextBody)
        return E_FAIL;
    // The holder's node stays at -1, so the frame works on the shape's own text.
    TextHolder holder;
    holder.shape = KComPtr<KYexShapeObj>(this);
    *frame = new KYexTextFrame2Obj(holder);
    return S_OK;
}

HRESULT KYexShapeObj::getInsertionContainer(IUnknown **container)
{
    KYEX_ENTER("IKShapeEx::getInsertionContainer");
    if (!container)
        return E_POINTER;
    *container = nullptr;
    if (!alive())
        return E_FAIL;
    *container = static_cast<IKObjectInsertion *>(new KYexInsertionObj(this));
    return S_OK;
}

// The order decides where tests overlap: a group is 2 first, then a table or SmartArt is 3, a
// picture 4, and everything else 1.
HRESULT KYexShapeObj::getInternalKind(int *kind)
{
    KYEX_ENTER("IKInternalShapeInfo::getInternalKind");
    if (!kind)
        return E_POINTER;
    *kind = m_kind == kShapeGroup                          ? 2
            : (hasTable() || hasSmartArt())                ? 3
            : m_kind == kShapePicture                      ? 4
                                                           : 1;
    return S_OK;
}

HRESULT KYexShapeObj::getExclusionFlag(int *flag)
{
    KYEX_ENTER("IKInternalShapeInfo::getExclusionFlag");
    if (!flag)
        return E_POINTER;
    *flag = m_extra.value(QStringLiteral("exclude_fill")).toBool(false) ? KTRUE : KFALSE;
    return S_OK;
}

HRESULT KYexShapeObj::userPicture(IKMediaObject *media)
{
    KYexMediaObj *m = mediaOf(media);
    if (!m)
        return E_INVALIDARG;
    // A picture takes the new picture as its own; other shapes that refuse
    // a picture fill fail.
    const bool replacesPicture = isPicture() && !m_extra.value(QStringLiteral("refuse_fill")).toBool(false);
    if (!alive() || (refusesPictureFill() && !replacesPicture))
        return E_FAIL;
    const HRESULT injected = KYexHostControl::checkCall(QStringLiteral("IKFillFormat::userPicture"));
    if (FAILED(injected))
        return injected;
    // The image is decoded only for its proportions. Bytes that cannot be decoded are still stored
    // and used as the picture; the frame then keeps its shape.
    const QImage image = QImage::fromData(m->bytes);
    KYexEditScope edit(presentation(), QStringLiteral("IKFillFormat::userPicture"), QString::number(m_id));
    if (!edit.ok())
        return edit.result();
    const QString name = presentation()->addMediaBytes(m->bytes, suffixFor(m->bytes));
    // The bytes are stored first because the shape refers to them by name only. That name becomes
    // either the picture itself or the picture of the fill.
    if (replacesPicture ? !setPictureName(name) : !setFillPicture(name))
        return E_FAIL;
    if (!image.isNull() && image.width() > 0) {
        // the picture's own aspect ratio, as wide as the frame, same centre
        const QRectF f = m_frame;
        // A frame at (50, 50) of 200 x 100 and an image of 400 x 300 give height 150. Around the
        // centre (150, 100) the new top is 25, and left and width stay. The test of the width
        // above keeps out a division by zero.
        const double h = f.width() * image.height() / image.width();
        setGeometryRect(QRectF(f.center().x() - f.width() / 2, f.center().y() - h / 2, f.width(), h));
    }
    return S_OK;
}

QByteArray KYexShapeObj::pictureData() const
{
    KYexPresentationObj *p = presentation();
    if (!p)
        return QByteArray();
    // The shape's own picture comes before a picture fill. A name that is not in the store gives
    // an empty array.
    if (!m_picture.isEmpty())
        return p->media.value(m_picture);
    return p->media.value(fillPictureName());
}

HRESULT KYexSlideObj::prepareNotesPage()
{
    KYEX_ENTER("IKNotesPagePreparer::prepareNotesPage");
    if (!alive())
        return E_FAIL;
    KYexHostControl::record(QStringLiteral("IKNotesPagePreparer::prepareNotesPage"), QString::number(m_id));
    return S_OK;
}

QString KYexPresentationObj::addMediaBytes(const QByteArray &bytes, const QString &suffix)
{
    // Counting starts behind the number of entries and goes on until a name is free, since removed
    // entries leave gaps. With image2.png and image3.png in the store, n starts at 3, that name is
    // taken, and the new one is image4.png. Equal bytes added twice get two names.
    int n = media.size() + 1;
    QString name;
    do {
        name = QStringLiteral("image%1.%2").arg(n++).arg(suffix);
    } while (media.contains(name));
    media.insert(name, bytes);
    return name;
}

HRESULT KYexPresentationObj::createObject(int kind, IKNewObject **object)
{
    KYEX_ENTER("IKObjectFactory::createObject");
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (m_closed || kind != 7)
        return E_INVALIDARG;
    *object = new KYexNewObjectObj(this, kind);
    return S_OK;
}

HRESULT KYexShapesObj::addPicture(const QImage &image, int format, float left, float top, float width,
                                  float height, IKShape **shape)
{
    if (!shape)
        return E_POINTER;
    *shape = nullptr;
    KYexSlideObj *slide = m_owner->ownerSlide();
    // Only format 5 is taken, and a null image is refused here, before the edit is announced.
    if (!slide || !slide->alive() || image.isNull() || format != 5)
        return E_FAIL;
    KYexEditScope edit(slide->presentation(), QStringLiteral("IKPictureAdder::addPicture"),
                       QStringLiteral("%1 %2 %3 %4 %5").arg(format).arg(left).arg(top).arg(width).arg(height));
    if (!edit.ok())
        return edit.result();
    // The image comes decoded, so it is written as PNG into memory to have bytes for the media
    // store, and the suffix is fixed to match.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    KComPtr<KYexShapeObj> picture = KComPtr<KYexShapeObj>::adopt(new KYexShapeObj);
    picture->setKindValue(kShapePicture);
    picture->setFrameValue(QRectF(left, top, width, height));
    picture->setIdValue(slide->nextShapeId());
    picture->setPictureValue(slide->presentation()->addMediaBytes(png, QStringLiteral("png")));
    // The owner of this list is either a shape, as for a group, or something else such as a slide.
    // The cast gives the parent in the first case and null in the second, which makes the picture
    // a top-level shape.
    picture->attach(slide, dynamic_cast<KYexShapeObj *>(m_owner));
    m_owner->shapeList().append(picture);
    return giveOut<IKShape>(picture.get(), shape);
}

} // namespace yexcore

using namespace yexcore;

// ---------------------------------------------------------------- global functions

HGLOBAL _XGblAlloc(unsigned flags, size_t bytes)
{
    // More than 256 MiB is refused. The limit also keeps the size within the int that QByteArray
    // takes below.
    if (FAILED(KYexHostControl::checkCall(QStringLiteral("_XGblAlloc"))) || bytes > size_t(256) * 1024 * 1024)
        return nullptr;
    auto *b = new GlobalBlock;
    // Without the zero flag the block is filled with 0xCD, so code that reads before it writes
    // does not find zeros by chance.
    b->data = QByteArray(int(bytes), (flags & kGmemZeroInit) ? '\0' : '\xCD');
    liveBlocks().insert(b);
    return b;
}

void *_XGblLock(HGLOBAL block)
{
    auto *b = static_cast<GlobalBlock *>(block);
    if (!b || !liveBlocks().contains(b))
        return nullptr;
    ++b->locks;
    return b->data.data();
}

bool _XGblUnlock(HGLOBAL block)
{
    auto *b = static_cast<GlobalBlock *>(block);
    if (!b || !liveBlocks().contains(b) || b->locks == 0)
        return false;
    // True means that the block is still locked: the first unlock after two locks gives true, the
    // second false. False is also the answer for an unknown handle or a block that has no lock.
    return --b->locks > 0;
}

size_t _XGblSize(HGLOBAL block)
{
    auto *b = static_cast<GlobalBlock *>(block);
    return b && liveBlocks().contains(b) ? size_t(b->data.size()) : 0;
}

HGLOBAL _XGblFree(HGLOBAL block)
{
    auto *b = static_cast<GlobalBlock *>(block);
    // As with the Windows function, the handle itself comes back when it could not be freed, and
    // null when it was. Locks do not prevent freeing.
    if (!b || !liveBlocks().contains(b))
        return block;
    // The pointer leaves the set before the block is deleted, so the set never holds a handle that
    // would lead to freed memory.
    liveBlocks().remove(b);
    delete b;
    return nullptr;
}

IKMediaManage *_dg_GetMediaManage()
{
    if (FAILED(KYexHostControl::checkCall(QStringLiteral("_dg_GetMediaManage"))))
        return nullptr;
    static KYexMediaManageObj *manager = new KYexMediaManageObj; // lives with the process
    return manager;
}

namespace {
// Zero means not set, and the primary screen is asked at each call. The getters test for != 0 and
// not > 0, so that negative values pass through to the caller.
double s_logicalDpiX = 0;
double s_logicalDpiY = 0;

double primaryDpi(bool x)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    return x ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}
} // namespace

double vrx::logicalDpiX()
{
    return s_logicalDpiX != 0 ? s_logicalDpiX : primaryDpi(true);
}

double vrx::logicalDpiY()
{
    return s_logicalDpiY != 0 ? s_logicalDpiY : primaryDpi(false);
}

void KYexSelectionControl::setLogicalDpi(double dpiX, double dpiY)
{
    s_logicalDpiX = dpiX;
    s_logicalDpiY = dpiY;
}

HRESULT fmt_helper::GetShapeRange(IKShapeRangeEx **range)
{
    if (!range)
        return E_POINTER;
    *range = nullptr;
    const HRESULT injected = KYexHostControl::checkCall(QStringLiteral("fmt_helper::GetShapeRange"));
    if (FAILED(injected))
        return injected;
    KYexApplicationObj *app = applicationObject();
    KYexPresentationObj *p = app ? app->activePresentation() : nullptr;
    if (!p || !p->firstWindow())
        return E_FAIL;
    KComPtr<IKSelection> selection;
    if (FAILED(p->firstWindow()->getSelection(selection.put())) || !selection)
        return E_FAIL;
    // Selected group members come before the group that holds them. KYexSelectionObj derives both
    // answers from the same state, so after KTRUE the child range has shapes.
    int child = 0;
    if (SUCCEEDED(selection->getHasChildShapeRange(&child)) && child == KTRUE)
        return selection->getChildShapeRange(range);
    return selection->getShapeRange(range);
}

// ---------------------------------------------------------------- control

namespace {

KYexWindowObj *controlWindow(IKPresentation *presentation)
{
    // Null and a presentation of another implementation both end as a null window, which the
    // control's methods take as nothing to do.
    auto *p = dynamic_cast<KYexPresentationObj *>(presentation);
    return p ? p->firstWindow() : nullptr;
}

} // namespace

namespace {
bool chooseShapes(IKPresentation *presentation, const QVector<uint32_t> &ids);

// What a change of the window's selection tells the host's filters.
bool selectionChanged(IKPresentation *presentation, bool changed)
{
    // The filters hear only of changes that took place. The result is passed through, so a caller
    // can report and return in one statement.
    if (changed)
        fireSelectionChanged(controlWindow(presentation));
    return changed;
}
} // namespace

bool KYexSelectionControl::selectShapes(IKPresentation *presentation, const QVector<uint32_t> &ids)
{
    return selectionChanged(presentation, chooseShapes(presentation, ids));
}

namespace {
bool chooseShapes(IKPresentation *presentation, const QVector<uint32_t> &ids)
{
    KYexWindowObj *w = controlWindow(presentation);
    KYexSlideObj *slide = currentSlideOf(w);
    if (!slide)
        return false;
    // The new state is built aside and stored only after every id has passed, so a refused choice
    // leaves the old selection as it was. The view's settings are copied over first, as they do
    // not depend on what is selected.
    KYexSelectionState st;
    st.zoom = w->selectionState.zoom;
    st.origin = w->selectionState.origin;
    st.dpiX = w->selectionState.dpiX;
    st.dpiY = w->selectionState.dpiY;
    st.viewState = w->selectionState.viewState;
    st.slideId = slide->id();
    KYexShapeObj *parent = nullptr;
    for (int i = 0; i < ids.size(); ++i) {
        KYexShapeObj *s = slide->findShape(ids.at(i));
        // Cells of a table are refused here, since for them selectableShape() gives the table;
        // they are chosen through selectTableCells().
        if (!s || selectableShape(s) != s)
            return false;
        // The first shape sets the parent and the others must share it. Shapes 3 and 4 of group 10
        // pass and give group 10, while 3 with a top-level shape fails.
        if (i > 0 && s->parentShape() != parent)
            return false; // one group's members, or top-level shapes
        parent = s->parentShape();
        st.shapes.append(s->id());
    }
    st.group = parent ? parent->id() : 0;
    w->selectionState = st;
    // Kept equal to the first id so that currentSelection() accepts the state. An empty list is a
    // valid choice: nothing is selected and the result is true.
    w->selectedShape = st.shapes.isEmpty() ? 0 : st.shapes.first();
    return true;
}
} // namespace

bool KYexSelectionControl::selectText(IKPresentation *presentation, uint32_t shapeId, int start, int length)
{
    // chooseShapes() is used and not selectShapes(), so that the filters are told once, after the
    // text fields have been set.
    if (!chooseShapes(presentation, {shapeId}))
        return selectionChanged(presentation, false);
    KYexSelectionState &st = controlWindow(presentation)->selectionState;
    st.textEdit = true;
    // The bounds are stored unchecked; the text range made from them fits them to the text when it
    // is read.
    st.textStart = start;
    st.textLength = length;
    return selectionChanged(presentation, true);
}

bool KYexSelectionControl::selectTableCells(IKPresentation *presentation, uint32_t tableId, int firstRow,
                                            int lastRow, int firstColumn, int lastColumn, int start, int length)
{
    if (!chooseShapes(presentation, {tableId}))
        return selectionChanged(presentation, false);
    KYexWindowObj *w = controlWindow(presentation);
    KYexShapeObj *table = currentSlideOf(w)->findShape(tableId);
    if (!table->cell(firstRow, firstColumn))
        return selectionChanged(presentation, false);
    KYexSelectionState &st = w->selectionState;
    // Rows 2 to 3 and columns 1 to 4 are stored as {2, 3, 1, 4}. The edited text is then that of
    // the cell in row 2, column 1.
    st.cellBlock[0] = firstRow;
    st.cellBlock[1] = lastRow;
    st.cellBlock[2] = firstColumn;
    st.cellBlock[3] = lastColumn;
    st.textEdit = true;
    st.textStart = start;
    st.textLength = length;
    return selectionChanged(presentation, true);
}

bool KYexSelectionControl::selectSmartArtNode(IKPresentation *presentation, uint32_t shapeId, int node, int start,
                                              int length)
{
    if (!chooseShapes(presentation, {shapeId}))
        return selectionChanged(presentation, false);
    KYexWindowObj *w = controlWindow(presentation);
    KYexShapeObj *s = currentSlideOf(w)->findShape(shapeId);
    // Nodes count from 1 here and are stored that way; editedHolder() takes one off for the
    // holder.
    if (node < 1 || node > s->smartArtNodes().size())
        return selectionChanged(presentation, false);
    KYexSelectionState &st = w->selectionState;
    st.smartArtNode = node;
    st.textEdit = true;
    st.textStart = start;
    st.textLength = length;
    return selectionChanged(presentation, true);
}

void KYexWindowObj::clearSelection()
{
    // Group, node and cell block stay in the state, but currentSelection() reports them as 0 once
    // there is neither a shape in the list nor a selected one.
    selectionState.shapes.clear();
    selectionState.slideId = 0;
    selectionState.textEdit = false;
    selectedShape = 0;
}

void KYexSelectionControl::clearSelection(IKPresentation *presentation)
{
    if (KYexWindowObj *w = controlWindow(presentation)) {
        w->clearSelection();
        fireSelectionChanged(w);
    }
}

QString KYexSelectionControl::selectionText(IKPresentation *presentation)
{
    KYexWindowObj *w = controlWindow(presentation);
    if (!w)
        return QString();
    // Reads what currentSelection() accepts and not the stored fields, so a selection left on
    // another slide shows as "shapes " with no ids.
    const KYexSelectionState st = w->currentSelection();
    QStringList ids;
    for (uint32_t id : st.shapes)
        ids.append(QString::number(id));
    QString out = QStringLiteral("shapes %1").arg(ids.join(QLatin1Char(',')));
    if (st.group)
        out += QStringLiteral(" in %1").arg(st.group);
    if (st.textEdit)
        out += QStringLiteral(" text %1+%2").arg(st.textStart).arg(st.textLength);
    return out;
}

void KYexSelectionControl::setViewState(IKPresentation *presentation, int state)
{
    // Set directly in the window's state and without notice to the filters. Later selections keep
    // the value, because chooseShapes() copies it over; the same goes for zoom, origin and
    // resolution below.
    if (KYexWindowObj *w = controlWindow(presentation))
        w->selectionState.viewState = state;
}

void KYexSelectionControl::setZoom(IKPresentation *presentation, float zoom)
{
    if (KYexWindowObj *w = controlWindow(presentation))
        w->selectionState.zoom = zoom;
}

void KYexSelectionControl::setScreenOrigin(IKPresentation *presentation, const QPoint &origin)
{
    if (KYexWindowObj *w = controlWindow(presentation))
        w->selectionState.origin = origin;
}

void KYexSelectionControl::setScreenDpi(IKPresentation *presentation, double dpiX, double dpiY)
{
    if (KYexWindowObj *w = controlWindow(presentation)) {
        w->selectionState.dpiX = dpiX;
        w->selectionState.dpiY = dpiY;
    }
}

int KYexSelectionControl::liveMemoryBlocks()
{
    // Blocks that addMedia() took over with ownership 1 are already gone from this count.
    return liveBlocks().size();
}

QRectF KYexSelectionControl::textBounds(IKShape *shape, int start, int length)
{
    auto *s = dynamic_cast<KYexShapeObj *>(shape);
    if (!s)
        return QRectF();
    // The length up to the end is worked out here because characterBounds() knows no -1. From 2 in
    // a text of 7 characters it becomes 5.
    if (length < 0)
        length = s->text().size() - start;
    return characterBounds(s->frame(), s->font(), s->paragraphs(), start, length);
}
