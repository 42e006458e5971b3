#pragma once
// Host-facing operations of the presentation core for examining and
// adjusting the text of shapes: character runs and paragraph formats (the
// layout that the slide renderer uses honours them), the laid-out lines
// with their bounds in twips, the text frame's direction, layout kind and
// anchors, the classification of languages and scripts, duplicates and
// parents of shapes, the shapes of a slide's animation effects, shape and
// multi-range text selection and the presentation's read-only state.
//
// Fixture members of a shape: "runs" [{"start", "length", "size" (points),
// "latin", "east_asian", "complex", "language", "script"}], "paragraph_formats"
// [{"before", "after" (points), "line_spacing" (a multiple of single
// spacing)}] by paragraph, "text_direction" (1 horizontal, default),
// "text_layout" (0 default), "anchor" {"vertical" (1 top, 3 middle, 4
// bottom), "horizontal" (1 none, 2 centred)}. Of a slide: "timeline"
// {"main_shapes": [ids], "interactive_shapes": [[ids], ...]}. Of the
// presentation: "read_only" (a number, 0 by default).
#include "yexcore/abstractshape.h"
#include "yexcore/kyexcoreapi.h"

#include <QImage>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QVector>

namespace drawing {

// A stretch of text with one character format. Font names by kind: 0 East
// Asian, 1 Latin, 4 complex script.
struct RunFormat
{
    int start = 0;
    int length = 0;
    double size = -1; // points; -1 when unknown
    QString latinFont;
    QString eastAsianFont;
    QString complexFont;
    int languageId = 0; // 0 when not set
    int script = 0;     // 0 Latin, 1 CJK, 2 complex
    QString fontName(int kind) const;
};

struct ParagraphFormat
{
    double spaceBefore = 0; // points
    double spaceAfter = 0;
    double lineSpacing = 1.0; // multiple of single spacing
};

struct TextFrameKinds
{
    int direction = 1;        // 1 and 6 horizontal; 4, 5, 7 vertical
    int layout = 0;           // 1 and 2 special layouts
    int verticalAnchor = 1;   // 1 top, 3 middle, 4 bottom
    int horizontalAnchor = 1; // 1 none, 2 centred
};

// Every run of the text in order, from position 0 to the end (stretches
// without a format of their own carry the shape's font); empty without text.
QVector<RunFormat> textRuns(const AbstractShape *shape);
// The run that holds the position; false outside the text.
bool runAt(const AbstractShape *shape, int position, RunFormat *run);
ParagraphFormat paragraphFormat(const AbstractShape *shape, int paragraph);
TextFrameKinds textFrameKinds(const AbstractShape *shape);
// Edits (undo steps, or part of the open transaction).
bool setRunSize(AbstractShape *shape, int start, int length, double points);
// The font name of kind 0, 1 or 4 (see RunFormat) over the range.
bool setRunFontName(AbstractShape *shape, int start, int length, int kind, const QString &name);
bool setParagraphLineSpacing(AbstractShape *shape, int start, int length, double spacing);
// The drawing layer's placeholder kind, in the order of the Office Open XML
// placeholder types: 0 title, 1 body, 2 centred title, 3 subtitle, 4 date,
// 5 slide number, 6 footer, 7 header, 8 object, 9 chart, 10 table, 11 clip
// art, 12 diagram, 13 media, 14 slide image, 15 picture; -1 for a shape that
// is no placeholder. (The placeholder format keeps the automation numbering.)
int placeholderKindOf(const AbstractShape *shape);
// The group that holds the shape; null on the slide's own shape list.
AbstractShape *parentShapeOf(const AbstractShape *shape);

} // namespace drawing

// The lines of a shape's text as the layout puts them; positions count
// characters of the shape's text ("\r" between paragraphs). Bounds are in
// slide twips.
class KTextViewHitBase
{
public:
    explicit KTextViewHitBase(const drawing::AbstractShape *shape);
    int lineCount() const { return m_lines.size(); }
    // The line holding the character position (the last line past the end); -1 without lines.
    int LocateLineIndex(int cp) const;
    // The first character position of the line; 0 for a line that does not exist.
    int LocateLineFirstGcp(int line) const;
    // The box of the characters [start, start + length) in twips; empty when none is laid out.
    QRectF rangeBounds(int start, int length) const;

    struct Line
    {
        int start = 0;
        int length = 0;
        QRectF rect;    // points: the line box
        QVector<double> x; // cursor positions from start to start + length, points
    };
    const QVector<Line> &lines() const { return m_lines; }

private:
    QVector<Line> m_lines;
};

// Whether a run's script value is a CJK script.
bool _IsCjk(int script);
// 0 for East Asian languages, 2 for complex scripts, 1 for the others.
int _TxGetLanguageType(int languageId);

// A copy of the shape on the same list, placed above it, with a new id.
HRESULT duplicateShape(IKShape *shape, IKShape **copy);
// The ids of the shapes of the slide's main animation sequence and of each
// interactive sequence.
HRESULT slideEffectShapeIds(IKSlide *slide, QVector<uint32_t> *mainSequence,
                            QVector<QVector<uint32_t>> *interactiveSequences);
// Selects the shape on its slide's window; add keeps what is selected.
HRESULT selectShape(IKShape *shape, BOOL add);
// Puts the shape into text editing with every range selected (one main
// selection each; ranges {start, length}).
HRESULT selectTextRanges(IKShape *shape, const QVector<QPair<int, int>> &ranges);
// Draws the slide as it stands into image: the page in points times dpi / 72 times scale pixels.
HRESULT renderSlideImage(IKSlide *slide, double scale, QImage *image);
// 0 when the presentation may be written.
HRESULT getPresentationReadOnly(IKPresentation *presentation, int *readOnly);

// Control side for tests and the demo (not host-facing).
class KYexCheckControl
{
public:
    struct Selection
    {
        uint32_t slideId = 0;
        QVector<uint32_t> shapeIds;
        uint32_t textShapeId = 0;
        QVector<QPair<int, int>> textRanges;
    };
    // What the check selected last in the presentation's window.
    static Selection selection(IKPresentation *presentation);
    static void clearSelection(IKPresentation *presentation);
    static void setReadOnly(IKPresentation *presentation, int readOnly);
};
