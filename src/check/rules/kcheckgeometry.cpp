/*
 * Lookup, measuring and trial helpers that the slide checks share. Slides and shapes are found by
 * id or walked with callbacks, and text is measured in twips (1/20 point) on the drawing shape
 * behind an IKShape. textLineRectPath turns text into tight boxes per line, and both
 * textOverlapPath and simulateShapeChange intersect these to detect collisions. The finders write
 * their output argument only on success, so a caller's earlier value survives a failure.
 */
#include "check/rules/kcheckgeometry.h"

#include "support/system/kyexfileattributes.h"
#include "support/selection/kyexshapetext.h"
#include "mralite/kuserappdatapath.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexcheckapi.h"
#include "yexcore/kyexpaneapi.h"
#include "yexcore/kyexselectionapi.h"

#include <QDir>
#include <QTransform>

#include <cmath>

namespace kyexnavimocheckppt {

bool readSlideCount(IKPresentation *presentation, int &count)
{
    KComPtr<IKSlides> slides;
    int n = 0;
    if (!presentation || FAILED(presentation->getSlides(slides.put())) || !slides || FAILED(slides->getCount(&n)))
        return false;
    count = n;
    return true;
}

// Negative ids are refused before the cast, because -1 would turn into 4294967295 as an unsigned
// id.
bool findSlideById(IKPresentation *presentation, int slideId, KComPtr<IKSlide> &slide)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> found;
    if (!presentation || slideId < 0 || FAILED(presentation->getSlides(slides.put())) || !slides
        || FAILED(slides->findBySlideId(uint32_t(slideId), found.put())) || !found)
        return false;
    slide = found;
    return true;
}

bool slideIndexOfSlideId(IKPresentation *presentation, int slideId, int &index)
{
    if (slideId == -1)
        return false;
    KComPtr<IKSlide> slide;
    int i = 0;
    if (!findSlideById(presentation, slideId, slide) || FAILED(slide->getSlideIndex(&i)))
        return false;
    index = i;
    return true;
}

bool findShapeOnSlide(IKSlide *slide, int shapeId, KComPtr<IKShape> &shape)
{
    KComPtr<IKShape> found;
    if (!slide || FAILED(findShapeById(slide, uint32_t(shapeId), found.put())) || !found)
        return false;
    shape = found;
    return true;
}

bool findShapeInPresentation(IKPresentation *presentation, int slideId, int shapeId, KComPtr<IKShape> &shape)
{
    KComPtr<IKSlide> slide;
    return findSlideById(presentation, slideId, slide) && findShapeOnSlide(slide.get(), shapeId, shape);
}

// The leading :: picks the global function. The one of the same name in this namespace returns the
// address as an integer, for comparing with a stored shapeKey.
drawing::AbstractShape *drawingOf(IKShape *shape)
{
    return shape ? ::drawingShapeOf(shape) : nullptr;
}

quintptr drawingShapeOf(IKShape *shape)
{
    return reinterpret_cast<quintptr>(drawingOf(shape));
}

// The ref keeps a counted reference to the drawing interface beside the address taken from it.
// With a null shape or a failed query the key stays 0 and only the ids are filled in.
CheckShapeRef shapeRefOf(int slideId, int shapeId, IKShape *shape)
{
    CheckShapeRef ref{slideId, shapeId, 0, {}};
    KComPtr<IKDrawingShape> drawing;
    if (shape && SUCCEEDED(queryDrawingShape(shape, drawing.put())) && drawing) {
        ref.shapeKey = reinterpret_cast<quintptr>(drawing->drawingShape());
        ref.drawingHold = KComPtr<IUnknown>(static_cast<IUnknown *>(drawing.get()));
    }
    return ref;
}

int slideIdOf(IKSlide *slide)
{
    uint32_t id = 0;
    if (!slide || FAILED(slide->getSlideId(&id)))
        return -1;
    return int(id);
}

// A range applies only when first and last are both positive; otherwise all slides are visited.
// With 10 slides, 3 to 20 visits 3 to 10, while 12 to 20 returns false. The callback's result is
// ignored, so returning false from it does not end the walk.
bool forEachSlide(IKPresentation *presentation, const std::function<bool(IKSlide *)> &callback, int first, int last)
{
    KComPtr<IKSlides> slides;
    int count = 0;
    if (!presentation || FAILED(presentation->getSlides(slides.put())) || !slides || FAILED(slides->getCount(&count))
        || count == 0)
        return false;
    int from = 1, to = count;
    if (first > 0 && last > 0) {
        if (first > last || first > count)
            return false;
        from = first;
        to = qMin(last, count);
    }
    for (int i = from; i <= to; ++i) {
        KComPtr<IKSlide> slide;
        if (SUCCEEDED(slides->getItem(VARIANT::fromI4(i), slide.put())) && slide)
            callback(slide.get());
    }
    return true;
}

// Visits direct members only; a nested group is passed on as one shape. With three members,
// lastFirst gives the order 3, 2, 1.
bool forEachGroupMember(IKShape *group, bool lastFirst, const std::function<void(IKShape *)> &callback)
{
    KComPtr<IKShapes> members;
    int count = 0;
    if (!group || FAILED(group->getGroupItems(members.put())) || !members || FAILED(members->getCount(&count)))
        return false;
    for (int n = 0; n < count; ++n) {
        KComPtr<IKShape> member;
        if (SUCCEEDED(members->getItem(VARIANT::fromI4(lastFirst ? count - n : n + 1), member.put())) && member)
            callback(member.get());
    }
    return true;
}

// Ids alone decide unless sameShape is set; then the drawing address must also equal the one
// stored with the result, which rules out a shape whose drawing object has been replaced.
bool findResultShape(IKPresentation *presentation, const CheckResultBase &result, bool sameShape, KComPtr<IKShape> &shape)
{
    KComPtr<IKShape> found;
    if (!findShapeInPresentation(presentation, result.slideId(), result.shapeId(), found)
        || (sameShape && kyexnavimocheckppt::drawingShapeOf(found.get()) != result.shapeKey()))
        return false;
    shape = found;
    return true;
}

bool findResultShapeOnSlide(IKSlide *slide, const CheckResultBase &result, bool sameShape, KComPtr<IKShape> &shape)
{
    KComPtr<IKShape> found;
    if (!findShapeOnSlide(slide, result.shapeId(), found) || (sameShape && kyexnavimocheckppt::drawingShapeOf(found.get()) != result.shapeKey()))
        return false;
    shape = found;
    return true;
}

namespace {
// Groups are opened recursively and never handed to the callback themselves, so callers see only
// the shapes inside. A shape that cannot be read is skipped and the walk continues; the callback's
// result has no effect.
void walkShapes(IKShapes *shapes, const std::function<bool(IKShape *)> &callback)
{
    int count = 0;
    if (!shapes || FAILED(shapes->getCount(&count)))
        return;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape;
        int kind = 0;
        if (FAILED(shapes->getItem(VARIANT::fromI4(i), shape.put())) || !shape || FAILED(shape->getType(&kind)))
            continue;
        if (kind == kShapeGroup) {
            KComPtr<IKShapes> members;
            if (SUCCEEDED(shape->getGroupItems(members.put())))
                walkShapes(members.get(), callback);
        } else {
            callback(shape.get());
        }
    }
}
} // namespace

bool forEachShape(IKSlide *slide, const std::function<bool(IKShape *)> &callback)
{
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (!slide || FAILED(slide->getShapes(shapes.put())) || !shapes || FAILED(shapes->getCount(&count)) || count == 0)
        return false;
    walkShapes(shapes.get(), callback);
    return true;
}

bool hasText(const drawing::AbstractShape *shape)
{
    return shape && shape->hasTextBody() && !shape->text().isEmpty();
}

QRectF textBoundsRect(const drawing::AbstractShape *shape, TextRange range)
{
    if (!hasText(shape))
        return QRectF();
    // Our text carries no closing paragraph mark: length 0 is all of it.
    if (range.length == 0)
        range = TextRange{0, int32_t(shape->text().size())};
    return KTextViewHitBase(shape).rangeBounds(range.start, range.length);
}

// Builds one box for each stretch of a run on a line. Boxes on the first and last line are trimmed
// to the letters, so that empty line spacing at the outer edges does not count as a collision.
// Text without a body or lines gives an empty path.
QPainterPath textLineRectPath(const drawing::AbstractShape *shape)
{
    QPainterPath path;
    if (!hasText(shape))
        return path;
    const KTextViewHitBase view(shape);
    const int lines = view.lineCount();
    if (lines == 0)
        return path;
    const QVector<drawing::RunFormat> runs = drawing::textRuns(shape);
    // Largest font size on a line in twips, or -1 when no run there has a known size. Both ends
    // are half-open: for a line covering 5 to 12, a run ending at 5 does not count.
    auto largestOnLine = [&](int line) {
        double best = -1;
        const int a = view.LocateLineFirstGcp(line);
        const int b = line + 1 < lines ? view.LocateLineFirstGcp(line + 1) : shape->text().size();
        for (const drawing::RunFormat &r : runs) {
            if (r.start < b && r.start + r.length > a)
                best = qMax(best, r.size * 20);
        }
        return best;
    };
    const double m1 = largestOnLine(0);
    const double ml = largestOnLine(lines - 1);
    const drawing::TextFrameKinds kinds = drawing::textFrameKinds(shape);
    const bool horizontal = kinds.direction == 1 || kinds.direction == 6;
    const bool vertical = kinds.direction == 4 || kinds.direction == 5 || kinds.direction == 7;
    for (const drawing::RunFormat &r : runs) {
        const int end = r.start + r.length;
        int at = r.start;
        while (at < end) {
            const int line = view.LocateLineIndex(at);
            const int lineEnd = line + 1 < lines ? view.LocateLineFirstGcp(line + 1) : end;
            // Each piece takes at least one character, so the loop advances even if the next
            // line's start is not beyond the current position.
            const int pieceEnd = qMin(end, qMax(lineEnd, at + 1));
            QRectF rect = textBoundsRect(shape, TextRange{at, pieceEnd - at});
            const double s = r.size * 20;
            // Moved forward before the skip below; otherwise a skipped piece would be measured
            // again forever.
            at = pieceEnd;
            if (r.size < 0 || r.size * 20 < 3 || rect.isEmpty())
                continue;
            const double k = drawing::paragraphFormat(shape, shape->paragraphIndexAt(rect.isEmpty() ? 0 : r.start)).lineSpacing;
            const double h = horizontal ? rect.height() : rect.width();
            if ((horizontal || vertical) && h > s) {
                const double start = horizontal ? rect.top() : rect.left();
                double newStart = start, newEnd = horizontal ? rect.bottom() : rect.right();
                // Shifts the start past the extra line height, the gap to the line's largest font
                // and a third of the own size. With start 1000, height 576, spacing 1 and all text
                // at 480 twips, f is 1.2 and the start becomes 1000 + 0 + 96 + 160 = 1256.
                if (line == 0 && m1 > 0) {
                    const double f = float(h / k / m1);
                    newStart = std::trunc(start) + (m1 - s) + std::trunc((f - 1.0) * m1) + int(s) / 3;
                }
                // The end is also counted from the original start, with two thirds of the size:
                // the same numbers give 1000 + 0 + 96 + 320 = 1416. Text on a single line gets
                // both cuts and keeps 1256 to 1416.
                if (line == lines - 1 && ml > 0) {
                    const double f = float(h / k / ml);
                    newEnd = std::trunc(start) + (ml - s) + std::trunc((f - 1.0) * ml) + (2 * int(s)) / 3;
                }
                if (horizontal) {
                    rect.setTop(newStart);
                    rect.setBottom(newEnd);
                } else {
                    rect.setLeft(newStart);
                    rect.setRight(newEnd);
                }
            }
            path.addRect(rect);
        }
    }
    return path;
}

// S_OK means only that both shapes were given. Texts that do not touch also return S_OK, with an
// empty path, so test the path and not just the code.
HRESULT textOverlapPath(const drawing::AbstractShape *a, const drawing::AbstractShape *b, QPainterPath &out)
{
    if (!a || !b)
        return E_FAIL;
    out = textLineRectPath(a).intersected(textLineRectPath(b));
    return S_OK;
}

bool slideSizeTwips(IKPresentation *presentation, double &width, double &height)
{
    const KComPtr<IKInternalObject> internal = KComPtr<IKPresentation>(presentation).query<IKInternalObject>();
    int w = 0, h = 0;
    if (!internal || FAILED(internal->getPageSize(&w, &h)))
        return false;
    width = w;
    height = h;
    return true;
}

// The margin is 5% of the width on all four sides: a slide of 19200 by 10800 twips has margins of
// 960, leaving 960 to 18240 across and 960 to 9840 down. An unknown slide size or empty text
// bounds count as outside.
bool textOutsideSafeArea(const drawing::AbstractShape *shape, IKPresentation *presentation)
{
    double w = 0, h = 0;
    if (!slideSizeTwips(presentation, w, h))
        return true;
    const float m = float(0.05 * w);
    const QRectF safe(m, m, w - 2 * m, h - 2 * m);
    const QRectF bounds = textBoundsRect(shape, TextRange{0, 0});
    return bounds.isEmpty() || !safe.contains(bounds);
}

// Applies a change to a duplicate and tells whether its text then leaves the slide or meets the
// text of another shape. False also covers the cases where no trial took place, such as a shape
// without text or no undo transaction. The pointers in others must stay valid throughout the call.
bool simulateShapeChange(IKShape *shape, const QVector<drawing::AbstractShape *> &others,
                         const std::function<void(IKShape *, drawing::AbstractShape *)> &change,
                         IKPresentation *presentation)
{
    drawing::AbstractShape *own = drawingOf(shape);
    if (!hasText(own) || !presentation)
        return false;
    KComPtr<IKUndoTransaction> undo;
    if (FAILED(presentation->getUndoTransaction(0, undo.put())) || !undo)
        return false;
    bool result = false;
    try {
        // Begun before the duplicate is made, so that the cancel at the end takes back both the
        // copy and whatever the change did to it.
        undo->begin(KFALSE);
    } catch (...) {
        return false;
    }
    KComPtr<IKShape> copy;
    if (SUCCEEDED(duplicateShape(shape, copy.put())) && copy) {
        drawing::AbstractShape *dup = drawingOf(copy.get());
        change(copy.get(), dup);
        double w = 0, h = 0;
        slideSizeTwips(presentation, w, h);
        const QPainterPath path = textLineRectPath(dup);
        if (!QRectF(0, 0, w, h).contains(path.boundingRect())) {
            result = true;
        } else {
            for (drawing::AbstractShape *other : others) {
                // The original still lies where its copy is, so without this test its own text
                // could be reported as a collision.
                if (!other || other == own || other == dup || !hasText(other))
                    continue;
                if (!path.intersected(textLineRectPath(other)).isEmpty()) {
                    result = true;
                    break;
                }
            }
        }
    }
    try {
        undo->cancel();
    } catch (...) {
    }
    return result;
}

void selectTextRanges(IKShape *shape, const QVector<TextRange> &ranges)
{
    if (ranges.isEmpty())
        return;
    QVector<QPair<int, int>> list;
    // The end is held at 1 or more, so {0, 0} selects one character as (0, 1), while {4, 3} stays
    // (4, 3).
    for (const TextRange &r : ranges)
        list.append({r.start, qMax(1, r.start + r.length) - r.start});
    ::selectTextRanges(shape, list);
}

int roundedDpiX()
{
    return qRound(vrx::logicalDpiX());
}

int roundedDpiY()
{
    return qRound(vrx::logicalDpiY());
}

// Gives the bounds of the first target's text, not of its frame, in scaled pixels. A shape without
// text yields a zero rectangle and still returns true; when no shape is found, nothing is
// inserted.
bool shapePositionJson(QJsonObject &out, const CheckResultBase &result, IKPresentation *presentation, float scale)
{
    if (result.targets.isEmpty())
        return false;
    KComPtr<IKShape> shape;
    if (!findShapeInPresentation(presentation, result.slideId(), result.targets.first().shapeId, shape))
        return false;
    drawing::AbstractShape *d = drawingOf(shape.get());
    if (!d)
        return false;
    const QRectF r = textBoundsRect(d, TextRange{0, 0});
    const int dx = roundedDpiX(), dy = roundedDpiY();
    // An inch has 1440 twips: at 96 dpi, 720 twips become 48 pixels, and a scale of 2 then makes
    // 96.
    QRectF px(dx * r.x() / 1440, dy * r.y() / 1440, dx * r.width() / 1440, dy * r.height() / 1440);
    px = QTransform::fromScale(scale, scale).mapRect(px);
    out.insert(QStringLiteral("shapePos"), QJsonObject{{"x", px.x()}, {"y", px.y()}, {"width", px.width()},
                                                       {"height", px.height()}});
    return true;
}

// The hidden attribute is set only when the folder has just been created; an existing one is left
// as it is. The path comes back even if creation failed, so it does not prove that the folder
// exists.
QString makeHiddenCacheDir()
{
    const QString path = _XGetOSUserAppDataPath() + QStringLiteral("/Bremolta/hiddenfonts/");
    if (QDir(path).exists())
        return path;
    if (QDir().mkpath(path))
        setFileHidden(path);
    return path;
}

} // namespace kyexnavimocheckppt
