/*
 * Lays out plain-text blocks with extra line spacing and shifts line breaks so that an object's
 * markers and icon stay with the text beside them. documentChanged lays out a single edited block
 * at once; for wider edits it clears the layouts, and blockBoundingRect rebuilds each one when
 * asked. layoutBlock gathers the kinds and widths of the object characters, narrows lines as
 * widthToMove demands, and updates the record of the widest block, from which documentSize takes
 * its width.
 */
#include "editor/plaintext/qplaintextdocumentlayout.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <climits>
#include <cmath>
#include <vector>

namespace ktextobjectedit {

namespace {
constexpr qreal kTiny = 1e-12;

// Widest natural line of a block plus the fixed allowance used when the widest
// block shrinks and every block is measured again.
qreal measuredBlockWidth(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    // A cleared block has no lines and counts as 0 until it is laid out again.
    if (!layout || !layout->lineCount())
        return 0;
    qreal widest = 0;
    for (int i = 0; i < layout->lineCount(); ++i)
        widest = qMax(widest, layout->lineAt(i).naturalTextWidth() + 8);
    return widest;
}
// Qt keeps the layout width behind private members that only its own view
// calls; these two pointers reach them (an explicit instantiation may name
// private members).
using WidthGetter = qreal (::QPlainTextDocumentLayout::*)() const;
using WidthSetter = void (::QPlainTextDocumentLayout::*)(qreal);
struct WidthAccess
{
    static WidthGetter getter;
    static WidthSetter setter;
};
// Null is a constant initialiser, set before any constructor runs, so it cannot overwrite what
// instance stores.
WidthGetter WidthAccess::getter = nullptr;
WidthSetter WidthAccess::setter = nullptr;
template <WidthGetter G, WidthSetter S>
struct WidthAccessInit
{
    WidthAccessInit()
    {
        WidthAccess::getter = G;
        WidthAccess::setter = S;
    }
    static WidthAccessInit instance;
};
template <WidthGetter G, WidthSetter S>
WidthAccessInit<G, S> WidthAccessInit<G, S>::instance;
// Instantiates the static member instance as well; its constructor fills both pointers during
// static initialisation, so textWidth and setTextWidth must not be called earlier.
template struct WidthAccessInit<&::QPlainTextDocumentLayout::textWidth, &::QPlainTextDocumentLayout::setTextWidth>;
} // namespace

struct QPlainTextDocumentLayout::Private
{
    qreal lineSpacing = 0;
    qreal maximumWidth = 0;
    // Number of the block that set maximumWidth; documentChanged renumbers it when blocks come or
    // go above it.
    int maximumWidthBlockNumber = 0;
    // The count at the last report; the difference from the document's count tells how many blocks
    // an edit added or removed.
    int blockCount = 1;
    bool sizeSignalQueued = false;
};

// What the line breaking needs of one block: its text, the kind of each
// character and the width of each object character.
struct BlockCharacters
{
    QString text;
    std::vector<QPlainTextDocumentLayout::CharacterKind> kinds;
    // Empty together with kinds, so index it only where kind is not Ordinary.
    std::vector<qreal> widths;
    QPlainTextDocumentLayout::CharacterKind kind(int i) const
    {
        return kinds.empty() ? QPlainTextDocumentLayout::Ordinary : kinds[size_t(i)];
    }
    bool isObject(int i) const { return kind(i) != QPlainTextDocumentLayout::Ordinary; }
};

QPlainTextDocumentLayout::QPlainTextDocumentLayout(QTextDocument *document)
    : ::QPlainTextDocumentLayout(document), m(new Private)
{
    m->blockCount = document->blockCount();
}

QPlainTextDocumentLayout::~QPlainTextDocumentLayout() = default;

qreal QPlainTextDocumentLayout::textWidth() const
{
    return (this->*WidthAccess::getter)();
}

void QPlainTextDocumentLayout::setTextWidth(qreal width)
{
    (this->*WidthAccess::setter)(width);
}

qreal QPlainTextDocumentLayout::lineSpacing() const
{
    return m->lineSpacing;
}

void QPlainTextDocumentLayout::setLineSpacing(qreal spacing)
{
    if (spacing == m->lineSpacing)
        return;
    m->lineSpacing = spacing;
    relayoutAll();
}

void QPlainTextDocumentLayout::relayoutAll()
{
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        block.clearLayout();
        // One line stands in for the real count until blockBoundingRect lays the block out; a
        // hidden block counts none.
        block.setLineCount(block.isVisible() ? 1 : 0);
    }
    emit update(QRectF(0., 0., 1000000000., 1000000000.));
}

QPlainTextDocumentLayout::CharacterKind QPlainTextDocumentLayout::kindOf(const QTextFormat &format)
{
    if (format.type() != QTextFormat::CharFormat)
        return Ordinary;
    const int type = format.intProperty(QTextFormat::ObjectType);
    // A marker needs an integer side, 0 for start and 1 for end; with any other value the
    // character breaks like ordinary text.
    if (type == MarkerObjectType && format.hasProperty(MarkerSideProperty)) {
        const QVariant side = format.property(MarkerSideProperty);
        if (side.type() == QVariant::Int) {
            if (side.toInt() == 0)
                return StartMarker;
            if (side.toInt() == 1)
                return EndMarker;
        }
        return Ordinary;
    }
    if (type == IconObjectType && format.hasProperty(OwnerProperty))
        return Icon;
    return Ordinary;
}

QSizeF QPlainTextDocumentLayout::documentSize() const
{
    // The height is a number of lines, not pixels, as in Qt's own plain-text layout.
    return QSizeF(m->maximumWidth, document()->lineCount());
}

QRectF QPlainTextDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid())
        return QRectF();
    QTextLayout *layout = block.layout();
    // Lays out on demand. The size signal is deferred because a view may be walking the blocks at
    // this moment.
    if (!layout->lineCount())
        const_cast<QPlainTextDocumentLayout *>(this)->layoutBlock(block, true);
    if (!block.isVisible())
        return QRectF();
    // Measured from the origin, so the left margin given to each line is part of the width.
    QRectF rect(QPointF(0, 0), layout->boundingRect().bottomRight());
    if (layout->lineCount() == 1)
        rect.setWidth(qMax(rect.width(), layout->lineAt(0).naturalTextWidth()));
    const qreal margin = document()->documentMargin();
    rect.adjust(0, 0, margin, 0);
    // The layout's rectangle ends at the bottom of the last line, so the spacing below it is added
    // here; the last block gets the document margin instead.
    rect.adjust(0, 0, 0, block.next().isValid() ? m->lineSpacing : margin);
    return rect;
}

void QPlainTextDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const int newBlockCount = doc->blockCount();
    const QTextBlock first = doc->findBlock(from);
    // The last character the edit can have touched: typing one character at 5 gives 5. The lower
    // bound keeps an empty change at 0 from giving -1.
    const QTextBlock last = doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
    bool visibilityChanged = false;

    if (first == last && newBlockCount == m->blockCount) {
        // An edit inside one block: lay it out now; when its height stayed,
        // repainting that block is enough.
        if (first.isValid() && first.length()) {
            // Taken before layoutBlock replaces the old lines. If the height differs afterwards,
            // the blocks below move and the full update at the end is needed.
            const QRectF before = blockBoundingRect(first);
            layoutBlock(first, false);
            if (blockBoundingRect(first).height() == before.height()) {
                emit updateBlock(first);
                return;
            }
        }
    } else {
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            block.clearLayout();
            const int lines = block.isVisible() ? 1 : 0;
            // Compared before setLineCount overwrites the old count, which is the only sign that
            // the block was shown or hidden.
            if ((lines == 1) != (block.lineCount() > 0))
                visibilityChanged = true;
            block.setLineCount(lines);
            if (block == last)
                break;
        }
    }

    if (newBlockCount != m->blockCount || visibilityChanged) {
        const int changeEnd = last.blockNumber();
        const int diff = newBlockCount - m->blockCount;
        // Keeps the number on the same block: with the change ending in block 3 and one block
        // added, 5 becomes 6 while 2 stays.
        if (m->maximumWidthBlockNumber > changeEnd - diff)
            m->maximumWidthBlockNumber += diff;
        m->blockCount = newBlockCount;
        // The remaining block was cleared above, so this gives 0 and the next layoutBlock raises
        // it.
        if (m->blockCount == 1)
            m->maximumWidth = measuredBlockWidth(doc->firstBlock());
        emit documentSizeChanged(documentSize());
        if (diff == 1 && changeEnd == newBlockCount - 1)
            return; // one block appended at the end: nothing above it moved
    }
    emit update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
}

namespace {

BlockCharacters charactersOf(const QTextBlock &block, QAbstractTextDocumentLayout *layout,
                             QTextObjectInterface *(*handler)(QAbstractTextDocumentLayout *, int))
{
    BlockCharacters chars;
    chars.text = block.text();
    // Most of the work is skipped for text without objects; the empty kinds make every character
    // Ordinary.
    if (!chars.text.contains(QChar::ObjectReplacementCharacter))
        return chars; // kinds stay empty: no object characters
    chars.kinds.assign(size_t(chars.text.size()), QPlainTextDocumentLayout::Ordinary);
    chars.widths.assign(size_t(chars.text.size()), 0.0);
    const int base = block.position();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const QPlainTextDocumentLayout::CharacterKind kind = QPlainTextDocumentLayout::kindOf(format);
        if (kind == QPlainTextDocumentLayout::Ordinary)
            continue;
        QTextObjectInterface *iface = handler(layout, format.objectType());
        // Fragments count from the start of the document, the text from the start of the block.
        const int first = fragment.position() - base;
        for (int k = 0; k < fragment.length(); ++k) {
            const int index = first + k;
            // A format may also cover normal letters; only replacement characters count as
            // objects.
            if (index < 0 || index >= chars.text.size() || chars.text.at(index) != QChar::ObjectReplacementCharacter)
                continue;
            chars.kinds[size_t(index)] = kind;
            // Without a registered handler the width stays 0.
            if (iface)
                chars.widths[size_t(index)] =
                    iface->intrinsicSize(layout->document(), fragment.position() + k, format).width();
        }
    }
    return chars;
}

// Width of the characters just before pos that must travel with the
// character at pos (at most two, never index 0).
qreal tailWidth(const BlockCharacters &chars, const QTextLine &line, int pos)
{
    int i = pos - 1;
    if (i < 1)
        return 0;
    // A line may break after an end marker, so nothing moves; a start marker or icon has to travel
    // along.
    if (chars.isObject(i))
        return chars.kind(i) == QPlainTextDocumentLayout::EndMarker ? 0 : chars.widths[size_t(i)];
    qreal sum = 0;
    // The character's drawn width comes from its glyphs; without glyphs there is nothing to move.
    const QList<QGlyphRun> runs = line.glyphRuns(i, 1);
    if (runs.isEmpty())
        return sum;
    sum += runs.first().boundingRect().width();
    i = pos - 2;
    if (i < 1)
        return sum;
    // With a start marker 10 wide and a letter 7 wide before an end marker, 17 moves and the three
    // stay together.
    if (chars.isObject(i)) {
        if (chars.kind(i) == QPlainTextDocumentLayout::EndMarker)
            return 0;
        sum += chars.widths[size_t(i)];
    }
    return sum;
}

// The width at the end of the line that must move to the next line, 0 when
// the break may stay.
qreal widthToMove(const BlockCharacters &chars, const QTextLine &line, const QTextLayout *layout)
{
    const QString &text = chars.text;
    if (text.isEmpty())
        return 0;
    // Index of the first character after the line.
    int end = line.textStart() + line.textLength();
    // Layout positions include the pre-edit text, while the block's text does not, so its length
    // is taken off before indexing.
    if (layout->preeditAreaPosition() != -1 && layout->preeditAreaPosition() < end)
        end -= layout->preeditAreaText().size();
    // The last line of the block has no break to correct.
    if (end < 1 || end >= text.size())
        return 0;
    using Kind = QPlainTextDocumentLayout::CharacterKind;
    const Kind before = chars.kind(end - 1);
    if (before != QPlainTextDocumentLayout::Ordinary) {
        if (before == QPlainTextDocumentLayout::EndMarker)
            return 0;
        // An icon at the line's end would part from its end marker, so it moves with what precedes
        // it, unless it stands too near the start of the block.
        if (before == QPlainTextDocumentLayout::Icon)
            return end - 2 < 1 ? 0 : chars.widths[size_t(end - 1)] + tailWidth(chars, line, end - 1);
        // A start marker must not end a line, away from the text it opens.
        return chars.widths[size_t(end - 1)];
    }
    const Kind after = chars.kind(end);
    // An end marker or icon must not begin a line, so the characters before it are pulled down to
    // it.
    if (after == QPlainTextDocumentLayout::EndMarker || after == QPlainTextDocumentLayout::Icon)
        return tailWidth(chars, line, end);
    return 0;
}

// Gives the protected handler lookup to the free functions above.
struct HandlerAccess : QAbstractTextDocumentLayout
{
    static QTextObjectInterface *lookup(QAbstractTextDocumentLayout *layout, int type)
    {
        // Naming the protected member through the derived class is allowed, and the resulting
        // pointer works on any layout.
        return (layout->*(&HandlerAccess::handlerForObject))(type);
    }
};

} // namespace

void QPlainTextDocumentLayout::layoutBlock(const QTextBlock &block, bool deferSizeSignal)
{
    QTextDocument *doc = document();
    const qreal margin = doc->documentMargin();
    QTextLayout *layout = block.layout();
    const QTextOption option = doc->defaultTextOption();
    layout->setTextOption(option);

    // A width of 0 or less means no wrapping, so lines get a practically unlimited width.
    qreal available = textWidth() > 0 ? textWidth() : qreal(INT_MAX);
    available -= 2 * margin;
    // Keeps room for the visible return sign, which would otherwise fall outside the line.
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        available -= QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));

    const BlockCharacters chars = charactersOf(block, this, &HandlerAccess::lookup);
    qreal y = 0;
    qreal blockWidth = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(available);
        // A narrower line may break next to another object character: narrow
        // again until the break is right, at most once per character of the
        // line, and stop when narrowing no longer shortens it.
        for (int rounds = line.textLength(); rounds > 0; --rounds) {
            const qreal move = widthToMove(chars, line, layout);
            if (std::abs(move) <= kTiny)
                break;
            // Equals the natural width less what must move: width 100, natural width 90 and move
            // 17 give 73.
            const qreal narrowed = line.width() - (move + (line.width() - line.naturalTextWidth()));
            // The line holds nothing but the characters to move, so it stays as it is instead of
            // shrinking to no width.
            if (std::abs(narrowed) <= kTiny)
                break;
            const int before = line.textLength();
            line.setLineWidth(narrowed);
            if (line.textLength() >= before)
                break;
        }
        line.setPosition(QPointF(margin, y));
        y += line.height() + m->lineSpacing;
        blockWidth = qMax(blockWidth, line.naturalTextWidth() + 2 * margin);
    }
    layout->endLayout();

    // Read first, because setLineCount changes the document's total.
    const int linesBefore = doc->lineCount();
    // The parameter is const, so a copy is used; it is a handle to the same block.
    QTextBlock(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    bool sizeChanged = linesBefore != doc->lineCount();
    // A wider block takes over the record at once. When the recorded block itself shrinks, another
    // may now be widest, so all blocks are measured again.
    if (blockWidth > m->maximumWidth) {
        m->maximumWidth = blockWidth;
        m->maximumWidthBlockNumber = block.blockNumber();
        sizeChanged = true;
    } else if (block.blockNumber() == m->maximumWidthBlockNumber && blockWidth < m->maximumWidth) {
        m->maximumWidth = 0;
        QTextBlock widest;
        for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
            const qreal w = measuredBlockWidth(b);
            if (w > m->maximumWidth) {
                m->maximumWidth = w;
                widest = b;
            }
        }
        if (widest.isValid()) {
            m->maximumWidthBlockNumber = widest.blockNumber();
            sizeChanged = true;
        }
    }
    if (!sizeChanged)
        return;
    if (!deferSizeSignal) {
        emit documentSizeChanged(documentSize());
        return;
    }
    // Laid out on demand while a view walks the blocks (its scroll bars are
    // being measured): one size report after the walk, not one per block.
    if (m->sizeSignalQueued)
        return;
    m->sizeSignalQueued = true;
    // Runs when control returns to the event loop, and not at all if this layout is gone by then.
    QTimer::singleShot(0, this, [this] {
        // Reset before the signal, so layouts caused by its receivers can queue another report.
        m->sizeSignalQueued = false;
        emit documentSizeChanged(documentSize());
    });
}

} // namespace ktextobjectedit
