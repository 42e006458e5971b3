#pragma once
// Lookups and geometry of the slide check over the host's presentation:
// slides and shapes by id, slide indexes, the identity key of a shape, the
// slide and shape walks, text bounds and the areas where glyphs stand (in
// slide twips), the safe-area and overlap tests, trying a change on a copy
// of a shape, text range selection, shape positions in pixels and the
// folder of downloaded fonts.
#include "check/rules/kcheckresults.h"
#include "yexcore/kyexcoreapi.h"

#include "mra/kcomptr.h"

#include <QJsonObject>
#include <QPainterPath>
#include <QRectF>

#include <functional>

namespace drawing {
class AbstractShape;
}

namespace kyexnavimocheckppt {

bool readSlideCount(IKPresentation *presentation, int &count);
bool findSlideById(IKPresentation *presentation, int slideId, KComPtr<IKSlide> &slide);
bool slideIndexOfSlideId(IKPresentation *presentation, int slideId, int &index);
bool findShapeOnSlide(IKSlide *slide, int shapeId, KComPtr<IKShape> &shape);
bool findShapeInPresentation(IKPresentation *presentation, int slideId, int shapeId, KComPtr<IKShape> &shape);
drawing::AbstractShape *drawingOf(IKShape *shape);
quintptr drawingShapeOf(IKShape *shape);
int slideIdOf(IKSlide *slide); // -1 when it cannot be read
// The reference of a shape of a finding, holding its drawing shape.
CheckShapeRef shapeRefOf(int slideId, int shapeId, IKShape *shape);

// Slides first..min(last, count) when both are above 0 (none when first is
// past last or the count), else every slide; false when the slides cannot
// be read or the range is refused.
bool forEachSlide(IKPresentation *presentation, const std::function<bool(IKSlide *)> &callback, int first, int last);
// Every shape of the slide, the members of groups in place of the groups.
bool forEachShape(IKSlide *slide, const std::function<bool(IKShape *)> &callback);

// The members of a group, first to last (or last to first); false for a shape that is no group.
bool forEachGroupMember(IKShape *group, bool lastFirst, const std::function<void(IKShape *)> &callback);
// The shape of the result's first target in the presentation, or on the
// slide by its shape id; with sameShape only while it is the recorded drawing shape.
bool findResultShape(IKPresentation *presentation, const CheckResultBase &result, bool sameShape, KComPtr<IKShape> &shape);
bool findResultShapeOnSlide(IKSlide *slide, const CheckResultBase &result, bool sameShape, KComPtr<IKShape> &shape);

// The shape has a text body holding text.
bool hasText(const drawing::AbstractShape *shape);
// Bounds of the range as laid out, in slide twips; length 0 is the whole text.
QRectF textBoundsRect(const drawing::AbstractShape *shape, TextRange range);
// The bands where the glyphs of the text stand, one rectangle per run piece of a line.
QPainterPath textLineRectPath(const drawing::AbstractShape *shape);
HRESULT textOverlapPath(const drawing::AbstractShape *a, const drawing::AbstractShape *b, QPainterPath &out);
// Slide width and height in twips; false when the page setup cannot be read.
bool slideSizeTwips(IKPresentation *presentation, double &width, double &height);
bool textOutsideSafeArea(const drawing::AbstractShape *shape, IKPresentation *presentation);
// Makes change on a copy of the shape inside a cancelled transaction: true
// when the copy's glyphs leave the slide or meet those of another shape.
bool simulateShapeChange(IKShape *shape, const QVector<drawing::AbstractShape *> &others,
                         const std::function<void(IKShape *copy, drawing::AbstractShape *drawing)> &change,
                         IKPresentation *presentation);
void selectTextRanges(IKShape *shape, const QVector<TextRange> &ranges);
int roundedDpiX();
int roundedDpiY();
// {"shapePos": {"x", "y", "width", "height"}} of the result's first shape, in pixels times scale.
bool shapePositionJson(QJsonObject &out, const CheckResultBase &result, IKPresentation *presentation, float scale);
// The hidden folder of the fonts downloaded for previews and fixes (with a
// closing "/"), made with the hidden attribute when it is not there yet.
QString makeHiddenCacheDir();

} // namespace kyexnavimocheckppt
