// How the instruction editor draws: objects on themed rounded backgrounds
// with a focus ring, selections that never cover markers or icons, the hint
// text and the cursor around objects.
#include "editor/ktextobjectedit.h"

#include "editor/keditorscale.h"
#include "editor/ktextobjectedit_p.h"

#include "mralite/kdrawhelper.h"

#include <QtWidgets/private/qwidgettextcontrol_p.h>

#include <QAbstractTextDocumentLayout>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>

using Private = KTextObjectEditPrivate;

namespace {
// The theme value and the fallback are both unscaled; scaling and rounding happen here, so callers
// pass plain numbers such as 4 and must not scale the result again.
int themeNumber(const QString &themeClass, const QString &key, int fallback)
{
    return qRound(keditor::dpiScaled(KDrawHelper::getHintFromTheme(themeClass, key, fallback).toInt()));
}
} // namespace

std::vector<Private::ObjectSegment> Private::segmentsOfLine(const QTextBlock &block, const QTextLine &line) const
{
    std::vector<ObjectSegment> segments;
    const QTextLayout *layout = block.layout();
    const int preeditPos = layout->preeditAreaPosition();
    const int preeditLength = layout->preeditAreaText().size();
    const int lineStart = line.textStart();
    const int lineEnd = lineStart + line.textLength();
    for (KTextObject *object : objects) {
        int start = object->position() - block.position();
        // objectEnd is one past the object, so last is its final position. Both values are
        // relative to the block and may lie outside it.
        int last = objectEnd(object) - 1 - block.position();
        if (last < 0 || start >= block.length())
            continue;
        // Line positions count the text an input method is composing, document positions do not.
        // An object at 8 with three composed characters at 6 is therefore looked up at 11.
        if (preeditPos >= 0 && preeditPos <= start) {
            start += preeditLength;
            last += preeditLength;
        }
        const bool startsInside = start >= lineStart && start < lineEnd;
        // The test accepts lineEnd itself, although that position opens the next line, because
        // covers is strict: an object that began earlier and has last equal to lineEnd would
        // otherwise get no segment here.
        const bool endsInside = last >= lineStart && last <= lineEnd;
        const bool covers = start < lineStart && last > lineEnd;
        if (!startsInside && !endsInside && !covers)
            continue;
        ObjectSegment segment;
        segment.object = object;
        const QRectF natural = line.naturalTextRect();
        const qreal x1 = start >= lineStart ? line.cursorToX(start) : natural.left();
        const qreal x2 = last < lineEnd ? line.cursorToX(last + 1) : natural.right();
        segment.rect = QRectF(QPointF(x1, natural.top()), QPointF(x2, natural.bottom()));
        if (start < lineStart)
            segment.edges |= StartsBefore;
        if (last >= lineEnd)
            segment.edges |= ContinuesAfter;
        segments.push_back(segment);
    }
    return segments;
}

// Covers only the line the cursor stands on, not the whole of a wrapped object. The result is
// empty for a null object, a missing line or an object with no part on that line.
QRectF KTextObjectEdit::objectRect(const QTextCursor &cursor, KTextObject *object) const
{
    if (!object)
        return QRectF();
    const QTextBlock block = cursor.block();
    const QTextLayout *layout = block.layout();
    if (!layout)
        return QRectF();
    const QTextLine line = layout->lineForTextPosition(cursor.position() - block.position());
    if (!line.isValid())
        return QRectF();
    for (const Private::ObjectSegment &segment : d->segmentsOfLine(block, line)) {
        if (segment.object != object)
            continue;
        QRectF r = segment.rect.translated(layout->position());
        r.translate(contentOffset());
        // Line rectangles start at their own block, so the heights of the blocks from the first
        // visible one down to this one are added to reach viewport coordinates.
        for (QTextBlock b = firstVisibleBlock(); b.isValid() && b != block; b = b.next())
            r.translate(0, blockBoundingRect(b).height());
        const qreal margin = keditor::dpiScaled(4);
        // The margin is taken off only where the object really begins or ends; an end that
        // continues on another line stays flush with the text. The background and the focus ring
        // use the same inset.
        r.adjust(segment.edges & Private::StartsBefore ? 0 : margin, 0,
                 segment.edges & Private::ContinuesAfter ? 0 : -margin, 0);
        return r;
    }
    return QRectF();
}

// A selection gives focus when it holds the whole content or lies within it, but not when it cuts
// across one end. For content 10-15, selections 8-20 and 11-13 count and 8-12 does not. A bare
// cursor counts at both ends, 10 and 15 included. The object must not be null.
bool KTextObjectEdit::isObjectFocused(KTextObject *object, const QTextCursor &cursor) const
{
    const int cs = Private::contentStart(object);
    const int ce = cs + object->displayText().size();
    if (cursor.hasSelection()) {
        const int s = cursor.selectionStart(), e = cursor.selectionEnd();
        return (cs >= s && ce <= e) || (s >= cs && e <= ce);
    }
    return cs <= cursor.position() && cursor.position() <= ce;
}

// Cuts each range so that only plain text and display text keep the format. For an object at 5
// with three characters of text and an end of 10, the range 2-12 becomes 2-5, 6-9 and 10-12. The
// loop moves start past each object, so it relies on the objects coming in document order.
QVector<QTextLayout::FormatRange> KTextObjectEdit::splitFormatRanges(
    const QTextBlock &block, const QVector<QTextLayout::FormatRange> &ranges) const
{
    QVector<QTextLayout::FormatRange> out;
    for (const QTextLayout::FormatRange &range : ranges) {
        int start = range.start;
        const int end = range.start + range.length;
        for (KTextObject *object : d->objects) {
            const int p = object->position() - block.position();
            const int objectEnd = Private::objectEnd(object) - block.position();
            if (!(p < end && objectEnd > start))
                continue;
            if (p > start)
                out.append({start, p - start, range.format});
            // The first position of an object is its marker, hence p + 1. What follows the display
            // text up to objectEnd is left out as well.
            const int textStart = qMax(start, p + 1);
            const int textEnd = qMin(end, p + 1 + object->displayText().size());
            if (textEnd > textStart)
                out.append({textStart, textEnd - textStart, range.format});
            start = objectEnd;
            if (start >= end)
                break;
        }
        if (start < end)
            out.append({start, end - start, range.format});
    }
    return out;
}

namespace {
// The rounded shape of a segment: square at the ends that continue on
// another line.
QPainterPath segmentPath(QRectF r, int edges, qreal radius, qreal leftGrow, qreal rightGrow)
{
    const bool before = edges & KTextObjectEditPrivate::StartsBefore;
    const bool after = edges & KTextObjectEditPrivate::ContinuesAfter;
    int corners = KDrawHelper::AllCorners;
    // The caller passes a leftGrow of 0 for a segment that started earlier, so one that continues
    // on both sides gets no rounded corners.
    if (before && after)
        corners = leftGrow > 0 ? KDrawHelper::AllCorners : 0;
    else if (before)
        corners = 10;
    else if (after)
        corners = 5;
    // Negative growth shrinks the shape: with -4 on both sides, each end moves in by 4.
    r.adjust(-leftGrow, 0, rightGrow, 0);
    return KDrawHelper::getBoundPathF(r, radius, corners);
}

void drawObjectBackground(KTextObjectEdit *edit, QPainter *painter, const KTextObjectEditPrivate::ObjectSegment &segment)
{
    KTextObject *object = segment.object;
    const QString themeClass = object->themeClassName();
    // The theme key is built from the state: a filled object holding the cursor asks for
    // "object-background-inputed-focus". Focus is tested before hover, so a focused object looks
    // the same under the mouse.
    QString property = QStringLiteral("object-background");
    if (!object->isEmpty())
        property += QStringLiteral("-inputed");
    QColor fallback = QColor::fromRgba(0x0D0D0D0F);
    if (edit->isObjectFocused(object, edit->textCursor())) {
        property += QStringLiteral("-focus");
        fallback = QColor(0xFF, 0xFF, 0xFF);
    } else if (object->isHovered()) {
        property += QStringLiteral("-hover");
        fallback = QColor::fromRgba(0x0D0D0D1A);
    }
    const QColor color = KDrawHelper::getColorFromTheme(themeClass, property, fallback, true);
    const qreal radius = themeNumber(themeClass, QStringLiteral("object-border-radius"), 4);
    const qreal margin = keditor::dpiScaled(4);
    const bool before = segment.edges & KTextObjectEditPrivate::StartsBefore;
    const bool after = segment.edges & KTextObjectEditPrivate::ContinuesAfter;
    const QPainterPath path =
        segmentPath(segment.rect, segment.edges, radius, before ? 0 : -margin, after ? 0 : -margin);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, color);
    painter->restore();
}

// Draws nothing for an object without focus or when the theme sets the border width to 0.
void drawObjectFocusBorder(KTextObjectEdit *edit, QPainter *painter, const KTextObjectEditPrivate::ObjectSegment &segment)
{
    KTextObject *object = segment.object;
    if (!edit->isObjectFocused(object, edit->textCursor()))
        return;
    const QString themeClass = object->themeClassName();
    const int w = themeNumber(themeClass, QStringLiteral("object-border-width"), 1);
    if (w <= 0)
        return;
    const QColor color = KDrawHelper::getColorFromTheme(themeClass, QStringLiteral("object-border-focus"),
                                                        QColor::fromRgba(0x002453DE), true);
    const qreal radius = themeNumber(themeClass, QStringLiteral("object-border-radius"), 4);
    const qreal margin = keditor::dpiScaled(4);
    const bool before = segment.edges & KTextObjectEditPrivate::StartsBefore;
    const bool after = segment.edges & KTextObjectEditPrivate::ContinuesAfter;
    QRectF shape = segment.rect;
    // On a continuing end the shape reaches past the segment by the radius, so its side stroke and
    // corners fall outside the clip set below and the ring looks open there. This is also why a
    // segment open on both sides can keep all corners.
    shape.adjust(before ? -radius : margin, 0, after ? radius : -margin, 0);
    int corners = KDrawHelper::AllCorners;
    if (before && !after)
        corners = 10;
    else if (after && !before)
        corners = 5;
    // Two nested outlines in one path fill only the band between them, w wide. The inner radius is
    // reduced by w to keep the band even and is held at 0 when the border is wider than the
    // radius.
    QPainterPath ring = KDrawHelper::getBoundPathF(shape, radius, corners);
    ring.addPath(KDrawHelper::getBoundPathF(shape.adjusted(w, w, -w, -w), qMax<qreal>(0, radius - w), corners));
    painter->save();
    QRectF clip = segment.rect;
    if (painter->paintEngine() && painter->paintEngine()->type() != QPaintEngine::Raster)
        clip &= QRectF(edit->viewport()->rect());
    // Intersecting keeps the clip of the paint event in force; replacing it would let the ring
    // draw outside the area being repainted.
    painter->setClipRect(clip, Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(ring, color);
    painter->restore();
}

// The order of the three passes matters: backgrounds lie under the text and selections, and focus
// rings come last so that a selection cannot paint over them. Without objects the layout draws
// alone.
void drawBlock(KTextObjectEdit *edit, KTextObjectEditPrivate *d, QPainter *painter, const QTextBlock &block,
               const QPointF &offset, const QVector<QTextLayout::FormatRange> &selections, const QRectF &clip)
{
    QTextLayout *layout = block.layout();
    if (d->objects.empty()) {
        layout->draw(painter, offset, selections, clip);
        return;
    }
    std::vector<KTextObjectEditPrivate::ObjectSegment> segments;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QRectF lineRect = line.naturalTextRect().translated(offset + layout->position());
        // Lines outside the clip are skipped before their segments are worked out, which saves a
        // walk over all objects for each of them.
        if (lineRect.bottom() < clip.top() || lineRect.top() > clip.bottom())
            continue;
        for (KTextObjectEditPrivate::ObjectSegment segment : d->segmentsOfLine(block, line)) {
            segment.rect.translate(offset + layout->position());
            segments.push_back(segment);
        }
    }
    for (const auto &segment : segments)
        drawObjectBackground(edit, painter, segment);
    layout->draw(painter, offset, selections, clip);
    for (const auto &segment : segments)
        drawObjectFocusBorder(edit, painter, segment);
}

// The position counts within the layout, composed text included, and not within the document.
// Nothing is drawn for a width of 0 or a position without a line.
void drawCursorOf(QPainter *painter, const QTextBlock &block, const QPointF &offset, int position, int width)
{
    if (width <= 0)
        return;
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout->lineForTextPosition(position);
    if (!line.isValid())
        return;
    const qreal x = offset.x() + layout->position().x() + line.cursorToX(position);
    const qreal top = offset.y() + layout->position().y() + line.y() + keditor::dpiScaled(1);
    const QRectF r(x, top, width, line.height() - 2 * keditor::dpiScaled(1));
    painter->save();
    const QTransform::TransformationType kind = painter->transform().type();
    if (!(painter->renderHints() & QPainter::Antialiasing) && kind >= QTransform::TxScale)
        painter->setRenderHint(QPainter::Antialiasing);
    // Where the paint engine supports it, the caret inverts the pixels below it and so stands out
    // on object backgrounds too; elsewhere it takes the colour of the pen.
    if (painter->paintEngine() && painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter->fillRect(r, painter->pen().brush());
    painter->restore();
}
} // namespace

// Walks the blocks from the first visible one and moves offset down by each height, also for
// blocks outside the clip, since the place of every later block depends on it. The loop ends once
// offset is below the viewport.
void KTextObjectEdit::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    QPointF offset = contentOffset();
    QRect clip = event->rect();
    const QRect viewRect = viewport()->rect();
    const QTextDocument *doc = document();
    const qreal widest = doc->documentLayout()->documentSize().width();
    painter.setBrushOrigin(offset);
    // Keeps the right document margin free of drawing. With an x offset of 0, a viewport of 400, a
    // document width of 380 and a margin of 4, the clip ends at 396.
    clip.setRight(qMin(clip.right(), int(offset.x() + qMax(qreal(viewRect.width()), widest) - doc->documentMargin())));
    painter.setClipRect(clip);

    // The hint text of the editor.
    const bool docEmpty = doc->isEmpty();
    if (!placeholderText().isEmpty() && (docEmpty || d->inlinePlaceholder)) {
        QRectF hintRect = viewRect.adjusted(int(doc->documentMargin()), int(doc->documentMargin()), 0, 0);
        const QTextBlock first = doc->firstBlock();
        // The inline hint follows the text of the first line, so it starts after that line's
        // advance.
        if (d->inlinePlaceholder && first.layout() && first.layout()->lineCount() > 0)
            hintRect.setLeft(hintRect.left() + first.layout()->lineAt(0).horizontalAdvance());
        painter.save();
        painter.setPen(palette().placeholderText().color());
        // This replaces the narrower clip set above, so the hint may run into the right margin;
        // restore brings the old clip back.
        painter.setClipRect(event->rect());
        painter.drawText(hintRect, docEmpty ? 0x1020 : 0x1080, placeholderText());
        painter.restore();
    }

    QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    painter.setPen(context.palette.text().color());
    const QTextCursor cursor = textCursor();
    KTextObject *atCursor = d->objectAt(cursor.position());
    // The caret is hidden inside an object that cannot be edited. Exactly at the object's position
    // and without a selection it stands in front of the object and is still drawn.
    const bool cursorInLockedObject = atCursor && !atCursor->isEditable() &&
                                      (cursor.position() != atCursor->position() || cursor.hasSelection());
    const bool editable = !isReadOnly();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF r = blockBoundingRect(block).translated(offset);
        if (!block.isVisible()) {
            offset.ry() += r.height();
            continue;
        }
        QTextLayout *layout = block.layout();
        if (r.bottom() >= clip.top() && r.top() <= clip.bottom()) {
            const QBrush background = block.blockFormat().background();
            if (background != Qt::NoBrush) {
                QRectF full = r;
                // Uses the document width if that is larger, so the background stays unbroken when
                // the view is scrolled sideways.
                full.setWidth(qMax(r.width(), widest));
                painter.fillRect(full, background);
            }
            const int blockPos = block.position(), blockLength = block.length();
            QVector<QTextLayout::FormatRange> selections;
            for (const QAbstractTextDocumentLayout::Selection &selection : context.selections) {
                // Selections are made relative to the block and may reach beyond it: for a block
                // at 100, a selection 90-105 becomes start -10 with length 15.
                const int s = selection.cursor.selectionStart() - blockPos;
                const int e = selection.cursor.selectionEnd() - blockPos;
                if (s < blockLength && e > 0 && e > s) {
                    selections.append({s, e - s, selection.format});
                } else if (!selection.cursor.hasSelection() &&
                           selection.format.hasProperty(QTextFormat::FullWidthSelection) &&
                           block.contains(selection.cursor.position())) {
                    const QTextLine line = layout->lineForTextPosition(selection.cursor.position() - blockPos);
                    int length = line.textLength();
                    // On the last line of a block the paragraph end is included. For "hello" the
                    // block length is 6 and the line length 5, so the range grows to 6.
                    if (line.textStart() + length == blockLength - 1)
                        ++length;
                    selections.append({line.textStart(), length, selection.format});
                }
            }
            const bool drawCursor = (editable || (textInteractionFlags() & Qt::TextSelectableByKeyboard)) &&
                                    context.cursorPosition >= blockPos &&
                                    context.cursorPosition < blockPos + blockLength && !cursorInLockedObject;
            // In overwrite mode the caret is a one-character range with text and base colours
            // swapped, drawn along with the selections instead of as a bar.
            const bool asBlock = drawCursor && overwriteMode();
            if (asBlock) {
                const int at = context.cursorPosition - blockPos;
                QTextLayout::FormatRange cursorRange{at, 1, QTextCharFormat()};
                cursorRange.format.setForeground(palette().base());
                cursorRange.format.setBackground(palette().text());
                selections.append(cursorRange);
            }
            drawBlock(this, d, &painter, block, offset, splitFormatRanges(block, selections), clip);
            // A cursor position below -1 stands for a place in the composed text. Only the block
            // that holds such text draws it.
            const bool preeditCursor = editable && context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty();
            if ((drawCursor && !asBlock) || preeditCursor) {
                int at = context.cursorPosition;
                // Undoes that encoding: with composed text at 7 and a cursor position of -5, the
                // caret goes to 7 - (-3) = 10, three characters into it.
                at = at < -1 ? layout->preeditAreaPosition() - (at + 2) : at - blockPos;
                drawCursorOf(&painter, block, offset, at, textControl()->cursorWidth());
            }
        }
        offset.ry() += r.height();
        if (offset.y() > viewRect.height())
            break;
    }
    // Fills the space below the last block, which can only show when there is nothing to scroll or
    // the view may scroll past the end.
    if (backgroundVisible() && offset.y() <= clip.bottom() &&
        (centerOnScroll() || verticalScrollBar()->maximum() == verticalScrollBar()->minimum()))
        painter.fillRect(QRect(QPoint(clip.left(), int(offset.y())), clip.bottomRight()), palette().window());
}
