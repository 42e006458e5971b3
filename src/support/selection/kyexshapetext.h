#pragma once
// Finding shapes and reading the text of shapes, slides and notes pages
// through the host object model, and reaching the drawing layer behind a
// shape. Nothing here reports to the user: texts come back empty and
// searches return E_FAIL.
#include "support/selection/kyexdrawingshape.h"

#include "yexcore/kyexcoreapi.h"

#include "mra/kcomptr.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace drawing {
class AbstractShape;
}

// The shape whose whole text equals `text`; matchShapeText writes its id.
struct ShapeTextRecord
{
    int32_t shapeId = 0;
    QString text;
};

// A shape with its position truncated toward zero; sorted by top, then left.
struct ReadingOrderEntry
{
    int top = 0;
    int left = 0;
    KComPtr<IKShape> shape;
};

HRESULT findShapeById(IKSlide *slide, uint32_t id, IKShape **out);
// The holder's reference moves to *out when the holder itself matches.
HRESULT findShapeInGroup(KComPtr<IKShape> holder, uint32_t id, IKShape **out);
// Runs matchShapeText on item 1 of the range.
HRESULT findInShapeTree(IKShapeRange *range, ShapeTextRecord *record);
HRESULT matchShapeText(IKShape *shape, ShapeTextRecord *record);
HRESULT appendShapeText(IKShape *shape, QString &out);
HRESULT smartArtText(IKShape *shape, QString &out);
HRESULT tableText(IKShape *shape, QString &out);
QString shapeLeadText(IKShape *shape);
HRESULT shapesInReadingOrder(IKShapes *shapes, QVector<ReadingOrderEntry> &out);
QString slideText(IKSlide *slide);
QString slideShapesText(IKSlide *slide);
QString slideTextAt(IKPresentation *presentation, int index);
QString currentSlideText();
// The texts of every slide of the active presentation joined by line feeds;
// empty on failure.
void activePresentationText(QString &out);
bool nextSlideText(IKPresentation *presentation, int from, int &index, QString &text);
// Words of the slide's texts (each CJK character counts as a word).
int slideTextCount(IKSlide *slide);
bool slideHasNotes(IKPresentation *presentation, int index);
bool notesPageHasText(IKNotesPage *notes);
void notesPlaceholderAt(IKSlide *slide, int index, IKShape **out);
// Paragraph i goes one indent level deeper when items[i] begins with a tab.
HRESULT applyTabIndents(IKShape *shape, const QStringList &items);
