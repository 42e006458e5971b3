// Character runs, paragraph formats and the text layout that honours them,
// laid-out lines, frame kinds, language classes, duplicates, animation
// effect shapes, selections made for the slide check and the read-only state.
#include "yexcore/kyexcheckapi.h"

#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexmodel_p.h"
#include "yexcore/kyextextlayout_p.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QJsonArray>
#include <QTextLayout>

#include <algorithm>
#include <functional>

using namespace yexcore;

namespace drawing {

// A kind other than 0, 1 or 4 gives a null string, which callers see as empty, so a wrong kind
// does not fall back to one of the three fonts.
QString RunFormat::fontName(int kind) const
{
    switch (kind) {
    case 0:
        return eastAsianFont;
    case 1:
        return latinFont;
    case 4:
        return complexFont;
    default:
        return QString();
    }
}

namespace {

// The stretch takes the shape's own font: its family stands for all three font kinds, and a size
// that is not positive becomes 18 points. Language and script stay 0, as for a run that sets
// neither.
RunFormat defaultRun(const AbstractShape *shape, int start, int length)
{
    RunFormat r;
    r.start = start;
    r.length = length;
    const TextFont f = shape->font();
    r.size = f.size > 0 ? f.size : 18;
    r.latinFont = f.family;
    r.eastAsianFont = f.family;
    r.complexFont = f.family;
    return r;
}

} // namespace

// The runs the fixture sets, sorted, cut to the text and without overlaps.
QVector<RunFormat> explicitRunsOf(const AbstractShape *shape)
{
    // Starting from a default run means that a member missing from the fixture keeps the shape's
    // font.
    const int textLength = shape->text().size();
    QVector<RunFormat> out;
    for (const QJsonValue &v : shape->extra().value(QStringLiteral("runs")).toArray()) {
        const QJsonObject o = v.toObject();
        RunFormat r = defaultRun(shape, o.value(QStringLiteral("start")).toInt(), o.value(QStringLiteral("length")).toInt());
        if (r.start < 0 || r.length <= 0 || r.start >= textLength)
            continue;
        // A run reaching past the text is cut. With 10 characters, a run at 7 of length 8 keeps
        // length 3.
        r.length = qMin(r.length, textLength - r.start);
        // A missing size keeps the shape's size, while a size that is not a number becomes -1. The
        // layout takes that as no size and draws with the shape's font size.
        if (o.contains(QStringLiteral("size")))
            r.size = o.value(QStringLiteral("size")).toDouble(-1);
        r.latinFont = o.value(QStringLiteral("latin")).toString(r.latinFont);
        r.eastAsianFont = o.value(QStringLiteral("east_asian")).toString(r.eastAsianFont);
        r.complexFont = o.value(QStringLiteral("complex")).toString(r.complexFont);
        r.languageId = o.value(QStringLiteral("language")).toInt(0);
        r.script = o.value(QStringLiteral("script")).toInt(0);
        out.append(r);
    }
    std::sort(out.begin(), out.end(), [](const RunFormat &a, const RunFormat &b) { return a.start < b.start; });
    QVector<RunFormat> clean;
    int end = 0;
    for (RunFormat r : out) {
        // The run that starts earlier keeps the shared characters. After 0+5, a run 3+6 becomes
        // 5+4, and a run 1+2 ends with length -2 and is dropped below. The sort above is needed
        // for this, since a single running end is compared.
        if (r.start < end) {
            r.length -= end - r.start;
            r.start = end;
        }
        if (r.length > 0) {
            clean.append(r);
            end = r.start + r.length;
        }
    }
    return clean;
}

namespace {

// Writes the member names that explicitRunsOf reads, so a stored run comes back with the same
// values. Keep the two in step. Language and script are left out when 0 because reading a missing
// one gives 0.
QJsonObject runJson(const RunFormat &r)
{
    QJsonObject o{{"start", r.start}, {"length", r.length}, {"size", r.size}, {"latin", r.latinFont},
                  {"east_asian", r.eastAsianFont}, {"complex", r.complexFont}};
    if (r.languageId)
        o.insert(QStringLiteral("language"), r.languageId);
    if (r.script)
        o.insert(QStringLiteral("script"), r.script);
    return o;
}

} // namespace

// Fills the gaps between the explicit runs with default runs, relying on those being sorted and
// free of overlaps. For 10 characters and one explicit run 3+4, the result is 0+3 default, 3+4
// explicit and 7+3 default.
QVector<RunFormat> textRuns(const AbstractShape *shape)
{
    QVector<RunFormat> out;
    if (!shape || !shape->hasTextBody())
        return out;
    const int textLength = shape->text().size();
    int at = 0;
    for (const RunFormat &r : explicitRunsOf(shape)) {
        if (r.start > at)
            out.append(defaultRun(shape, at, r.start - at));
        out.append(r);
        at = r.start + r.length;
    }
    if (at < textLength)
        out.append(defaultRun(shape, at, textLength - at));
    return out;
}

// The end of a run is exclusive, so the position just after the last character lies in no run and
// gives false, as does a null shape. The run argument may be null when just the answer matters,
// and it is left untouched on false.
bool runAt(const AbstractShape *shape, int position, RunFormat *run)
{
    for (const RunFormat &r : textRuns(shape)) {
        if (position >= r.start && position < r.start + r.length) {
            if (run)
                *run = r;
            return true;
        }
    }
    return false;
}

ParagraphFormat paragraphFormat(const AbstractShape *shape, int paragraph)
{
    ParagraphFormat f;
    if (!shape)
        return f;
    // An index outside the array yields an undefined value and then an empty object, so a
    // paragraph without an entry reads as the defaults.
    const QJsonObject o = shape->extra().value(QStringLiteral("paragraph_formats")).toArray().at(paragraph).toObject();
    f.spaceBefore = o.value(QStringLiteral("before")).toDouble(0);
    f.spaceAfter = o.value(QStringLiteral("after")).toDouble(0);
    f.lineSpacing = o.value(QStringLiteral("line_spacing")).toDouble(1.0);
    // A multiple of zero or less would collapse or reverse the line heights, so it counts as
    // single spacing.
    if (f.lineSpacing <= 0)
        f.lineSpacing = 1.0;
    return f;
}

TextFrameKinds textFrameKinds(const AbstractShape *shape)
{
    TextFrameKinds k;
    if (!shape)
        return k;
    const QJsonObject x = shape->extra();
    k.direction = x.value(QStringLiteral("text_direction")).toInt(1);
    k.layout = x.value(QStringLiteral("text_layout")).toInt(0);
    const QJsonObject anchor = x.value(QStringLiteral("anchor")).toObject();
    k.verticalAnchor = anchor.value(QStringLiteral("vertical")).toInt(1);
    k.horizontalAnchor = anchor.value(QStringLiteral("horizontal")).toInt(1);
    return k;
}

namespace {

// Splits the runs at the range's ends and changes the format of the runs inside.
bool editRuns(AbstractShape *shape, int start, int length, const std::function<void(RunFormat &)> &edit,
              const QString &call)
{
    if (!shape || length <= 0)
        return false;
    // These runs cover the whole text, so characters without a run of their own can be edited too.
    // All of them are stored afterwards. From then on the parts outside the range carry the
    // shape's font of this moment as explicit runs.
    const QVector<RunFormat> runs = textRuns(shape);
    const int end = start + length;
    QVector<RunFormat> out;
    for (const RunFormat &r : runs) {
        const int rEnd = r.start + r.length;
        if (rEnd <= start || r.start >= end) {
            out.append(r);
            continue;
        }
        // A run that straddles the range is split in up to three. Run 0+10 with range 3+4 becomes
        // 0+3 unchanged, 3+4 edited and 7+3 unchanged. The outer pieces are copies taken from r,
        // which the edit does not touch.
        if (r.start < start) {
            RunFormat left = r;
            left.length = start - r.start;
            out.append(left);
        }
        RunFormat mid = r;
        mid.start = qMax(start, r.start);
        mid.length = qMin(end, rEnd) - mid.start;
        edit(mid);
        out.append(mid);
        if (rEnd > end) {
            RunFormat right = r;
            right.start = end;
            right.length = rEnd - end;
            out.append(right);
        }
    }
    QJsonArray all;
    for (const RunFormat &r : out)
        all.append(runJson(r));
    // The full list replaces the old one in a single call, so splitting runs and changing them
    // make one edit under the caller's name for it.
    return shape->setExtraValue(QStringLiteral("runs"), all, call);
}

} // namespace

// Changes the size alone. Fonts, language and script of each run in the range stay, even where the
// range spans several runs with different ones.
bool setRunSize(AbstractShape *shape, int start, int length, double points)
{
    return editRuns(shape, start, length, [points](RunFormat &r) { r.size = points; },
                    QStringLiteral("drawing::TextRun::setSize"));
}

bool setRunFontName(AbstractShape *shape, int start, int length, int kind, const QString &name)
{
    // An empty name is refused because the layout reads an empty Latin font as none set. Checking
    // the kind here also lets the last branch of the choice below stand for kind 4 alone.
    if (name.isEmpty() || (kind != 0 && kind != 1 && kind != 4))
        return false;
    // The lambda holds name by reference, which works because editRuns calls it before returning
    // and does not keep it.
    return editRuns(shape, start, length,
                    [kind, &name](RunFormat &r) {
                        (kind == 0 ? r.eastAsianFont : kind == 1 ? r.latinFont : r.complexFont) = name;
                    },
                    QStringLiteral("drawing::TextRun::setFontName"));
}

bool setParagraphLineSpacing(AbstractShape *shape, int start, int length, double spacing)
{
    if (!shape || spacing <= 0)
        return false;
    const int first = shape->paragraphIndexAt(start);
    // The last character of the range decides, not the position after it, so a range that ends
    // with a paragraph does not reach into the next one. Start 4 with length 3 looks at position
    // 6; length 0 looks at the start itself.
    const int last = shape->paragraphIndexAt(qMax(start, start + length - 1));
    if (first < 0 || last < 0)
        return false;
    QJsonArray all = shape->extra().value(QStringLiteral("paragraph_formats")).toArray();
    // The array may be shorter than the paragraph count. Padding it with empty objects, which read
    // as the default format, gives each index used below an entry.
    while (all.size() < shape->paragraphCount())
        all.append(QJsonObject());
    for (int i = first; i <= last; ++i) {
        // The object is changed and put back, so spaces before and after the paragraph survive.
        QJsonObject o = all.at(i).toObject();
        o.insert(QStringLiteral("line_spacing"), spacing);
        all[i] = o;
    }
    return shape->setExtraValue(QStringLiteral("paragraph_formats"), all,
                                QStringLiteral("drawing::ParagraphFormat::setLineSpacing"));
}

// Several automation numbers can share one kind: 1 and 5 both give 0, 2 and 6 both give 1. A
// placeholder whose number is not in the table counts as 8, an object, so -1 is kept for shapes
// that are no placeholder.
int placeholderKindOf(const AbstractShape *shape)
{
    if (!shape || !shape->isPlaceholder())
        return -1;
    // Automation numbering -> drawing layer numbering.
    static const QHash<int, int> kinds = {{1, 0},  {2, 1},   {3, 2},   {4, 3},   {16, 4},  {13, 5},
                                          {15, 6}, {14, 7},  {7, 8},   {8, 9},   {12, 10}, {10, 11},
                                          {11, 12}, {6, 1},  {5, 0},   {9, 13},  {17, 14}, {18, 15}};
    return kinds.value(shape->placeholderType(), 8);
}

AbstractShape *parentShapeOf(const AbstractShape *shape)
{
    const auto *obj = dynamic_cast<const KYexShapeObj *>(shape);
    return obj ? obj->parentShape() : nullptr;
}

} // namespace drawing

namespace yexcore {
namespace textlayout {

// Gives the family to draw with: the asked one when it is installed, otherwise its twin when that
// is installed, otherwise the asked name unchanged.
QString drawnFamily(const QString &family)
{
    if (family.isEmpty())
        return family;
    // Families made to the metrics of another, by the name they stand in for.
    static const QHash<QString, QString> kTwins{
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")}};
    static QMutex lock;
    static QHash<QString, QString> drawn;
    // The lock is held through the font query as well, since the lookup and the insertion work on
    // one shared cache. An answer stays for the life of the process, so a font installed later
    // does not change a name already looked up.
    QMutexLocker locked(&lock);
    const auto known = drawn.constFind(family);
    if (known != drawn.constEnd())
        return known.value();
    const QStringList installed = QFontDatabase().families();
    QString face = family;
    if (!installed.contains(family, Qt::CaseInsensitive)) {
        const QString twin = kTwins.value(family.toLower());
        if (!twin.isEmpty() && installed.contains(twin, Qt::CaseInsensitive))
            face = twin;
    }
    drawn.insert(family, face);
    return face;
}

namespace {
// Lays the shape's text out with its font sizes and paragraph spaces times
// scale; the height the text takes from the frame's top margin on.
double layOutScaled(const drawing::AbstractShape &shape, double scale, const ShapeLayoutVisitor &visit)
{
    const QRectF frame = shape.frame();
    QFont base = fontOf(shape.font());
    base.setPointSizeF(base.pointSizeF() * scale);
    const QVector<drawing::RunFormat> runs = drawing::explicitRunsOf(&shape);
    const double width = qMax(1.0, frame.width() - 2 * kMarginX);
    const double top = frame.top() + kMarginY;
    double y = top;
    // Counts characters of the shape's whole text, which is what run positions refer to. In
    // "ab\rcde" the paragraphs start at 0 and 3.
    int offset = 0;
    const QVector<drawing::TextParagraph> paragraphs = shape.paragraphs();
    for (int i = 0; i < paragraphs.size(); ++i) {
        const drawing::TextParagraph &p = paragraphs.at(i);
        const drawing::ParagraphFormat format = drawing::paragraphFormat(&shape, i);
        y += format.spaceBefore * scale;
        // An empty paragraph is laid out as one space so that it still gets a line with a height.
        // The hit-test class below reports such a line with length 0.
        QTextLayout layout(p.text.isEmpty() ? QStringLiteral(" ") : p.text, base, pointsDevice());
        QVector<QTextLayout::FormatRange> ranges;
        const int pEnd = offset + p.text.size();
        for (const drawing::RunFormat &r : runs) {
            // Cuts the run to this paragraph and makes it relative to the paragraph's start. In
            // "ab\rcde" a run 1+4 gives range 1+1 in the first paragraph and 0+2 in the second;
            // the break itself gets no format.
            const int a = qMax(offset, r.start);
            const int b = qMin(pEnd, r.start + r.length);
            if (a >= b)
                continue;
            QFont f = base;
            if (r.size > 0)
                f.setPointSizeF(r.size * scale);
            // Of the three font names just the Latin one sets the family here. The fallback is
            // added for the family actually drawn, which may be a twin of the stored name.
            if (!r.latinFont.isEmpty()) {
                const QString family = drawnFamily(r.latinFont);
                addEastAsianFallback(family);
                f.setFamily(family);
            }
            QTextLayout::FormatRange range;
            range.start = a - offset;
            range.length = b - a;
            range.format.setFont(f);
            ranges.append(range);
        }
        layout.setFormats(ranges);
        const double lineY = breakParagraph(layout, p, width, format.lineSpacing);
        // The layout object ends with this turn of the loop, so a visitor must copy what it wants
        // to keep. Measuring passes hand in an empty visitor. Each paragraph level indents by 18
        // points.
        if (visit)
            visit(layout, QPointF(frame.left() + kMarginX + p.level * 18.0, y), p, offset, format.lineSpacing);
        // Paragraph spaces are scaled like the fonts, but line spacing is not, being a multiple of
        // a height that has already shrunk.
        y += lineY + format.spaceAfter * scale;
        // The extra one steps over the "\r" between paragraphs. Without it, each later paragraph
        // would take its formats one character off.
        offset = pEnd + 1;
    }
    return y - top;
}
} // namespace

void layOutShape(const drawing::AbstractShape &shape, const ShapeLayoutVisitor &visit)
{
    // A frame set to shrink its text on overflow draws the text smaller,
    // a tenth at a time, until it fits between the frame's margins.
    double scale = 1.0;
    // The margins are taken off here because layOutScaled measures from below the top margin.
    if (shape.autoSize() == 2) {
        const double room = shape.frame().height() - 2 * kMarginY;
        // Scales run 1, 0.9, 0.81 and so on. After 20 steps, at about 0.12, the search stops and
        // the text is drawn at that size even if it still overflows.
        for (int step = 0; step < 20 && layOutScaled(shape, scale, {}) > room; ++step)
            scale *= 0.9;
    }
    layOutScaled(shape, scale, visit);
}

} // namespace textlayout
} // namespace yexcore

// ---------------------------------------------------------------- lines

KTextViewHitBase::KTextViewHitBase(const drawing::AbstractShape *shape)
{
    // Without text the line list stays empty, and the lookups below then answer -1, 0 or an empty
    // box.
    if (!shape || !shape->hasTextBody() || shape->paragraphCount() == 0)
        return;
    // Using the same layout call as other users of layOutShape includes its shrinking, so lines
    // match the scaled text. Paragraphs come in order, which keeps m_lines sorted by start, as
    // LocateLineIndex needs.
    textlayout::layOutShape(*shape, [&](QTextLayout &layout, const QPointF &origin, const drawing::TextParagraph &p,
                                        int offset, double spacing) {
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            Line l;
            l.start = offset + line.textStart();
            l.length = p.text.isEmpty() ? 0 : qMin(int(p.text.size()) - line.textStart(), line.textLength());
            l.rect = QRectF(origin.x() + line.x(), origin.y() + line.y(), line.width(), line.height() * spacing);
            // Stores length + 1 positions: the left edge of each character and the end of the last
            // one, so that rangeBounds can look up both ends of a range.
            for (int c = 0; c <= l.length; ++c)
                l.x.append(origin.x() + line.cursorToX(line.textStart() + c));
            m_lines.append(l);
        }
    });
}

int KTextViewHitBase::LocateLineIndex(int cp) const
{
    if (m_lines.isEmpty())
        return -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines.at(i);
        const int next = i + 1 < m_lines.size() ? m_lines.at(i + 1).start : INT_MAX;
        if (cp < next)
            return i;
        Q_UNUSED(l)
    }
    return m_lines.size() - 1;
}

int KTextViewHitBase::LocateLineFirstGcp(int line) const
{
    // The -1 that LocateLineIndex gives without lines may be passed straight in and yields 0.
    return line >= 0 && line < m_lines.size() ? m_lines.at(line).start : 0;
}

QRectF KTextViewHitBase::rangeBounds(int start, int length) const
{
    const int end = start + length;
    QRectF bounds;
    for (const Line &l : m_lines) {
        // Takes the part of the range on this line. A range holding just a paragraph break meets
        // no line, as line lengths leave the break out, and the result is empty.
        const int a = qMax(start, l.start);
        const int b = qMin(end, l.start + l.length);
        if (a >= b)
            continue;
        const double x1 = l.x.value(a - l.start);
        const double x2 = l.x.value(b - l.start);
        // In right-to-left text the later character lies further left, so the smaller x is the
        // left edge and the width is made positive.
        const QRectF r(qMin(x1, x2), l.rect.top(), qAbs(x2 - x1), l.rect.height());
        bounds = bounds.isNull() ? r : bounds.united(r);
    }
    // A point is 20 twips, so a box 36 points wide comes back as 720.
    return QRectF(bounds.x() * 20, bounds.y() * 20, bounds.width() * 20, bounds.height() * 20);
}

// ---------------------------------------------------------------- classes

bool _IsCjk(int script)
{
    return script == 1;
}

int _TxGetLanguageType(int languageId)
{
    // The low ten bits hold the primary language, so regional variants fall together: 0x0804 and
    // 0x0404 both reduce to 0x04 and give 0. An unset language, 0, gives 1. These results are
    // numbered differently from RunFormat's script, where 0 is Latin and 1 is CJK.
    switch (languageId & 0x3ff) {
    case 0x04: // Chinese
    case 0x11: // Japanese
    case 0x12: // Korean
        return 0;
    case 0x01: // Arabic
    case 0x0d: // Hebrew
    case 0x1e: // Thai
    case 0x29: // Persian
        return 2;
    default:
        return 1;
    }
}

// ---------------------------------------------------------------- shapes

HRESULT duplicateShape(IKShape *shape, IKShape **copy)
{
    if (!copy)
        return E_POINTER;
    *copy = nullptr;
    auto *obj = dynamic_cast<KYexShapeObj *>(shape);
    KYexSlideObj *slide = obj ? obj->slide() : nullptr;
    // Groups are refused, as is a shape that is on no slide or on one no longer alive. The result
    // pointer is already null by then, so each failure from here on leaves it null.
    if (!slide || !slide->alive() || obj->isGroup())
        return E_FAIL;
    // Opened before anything changes and held until the return, so the insertion falls inside the
    // edit. A refusal is passed on with the scope's own result.
    KYexEditScope edit(slide, QStringLiteral("IKShape::duplicate"), QString::number(obj->id()));
    if (!edit.ok())
        return edit.result();
    QString error;
    KComPtr<KYexShapeObj> dup = KYexShapeObj::fromJson(obj->toJson(), &error);
    if (!dup)
        return E_FAIL;
    // The id is replaced before the copy joins the list, so the list does not hold it under any
    // earlier id.
    dup->setIdValue(slide->nextShapeId());
    KYexShapeListOwner *owner = obj->listOwner();
    // The original's parent is used, so the copy of a shape inside a group stays in that group.
    dup->attach(slide, obj->parentShape());
    auto &list = owner->shapeList();
    // The copy goes right behind the original: an original at index 2 puts it at 3, and later
    // shapes move up by one. The end of the list is the fallback if the original is not found.
    int at = list.size();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).get() == obj)
            at = i + 1;
    }
    list.insert(at, dup);
    return giveOut<IKShape>(dup.get(), copy);
}

HRESULT slideEffectShapeIds(IKSlide *slide, QVector<uint32_t> *mainSequence,
                            QVector<QVector<uint32_t>> *interactiveSequences)
{
    KYEX_ENTER("IKTimeline::getEffectShapes");
    auto *obj = dynamic_cast<KYexSlideObj *>(slide);
    if (!obj || !obj->alive())
        return E_FAIL;
    // A slide without a timeline reads as an empty object, so the call succeeds with empty lists.
    const QJsonObject t = obj->extraJson().value(QStringLiteral("timeline")).toObject();
    auto ids = [](const QJsonValue &v) {
        QVector<uint32_t> out;
        for (const QJsonValue &id : v.toArray())
            out.append(uint32_t(id.toInt()));
        return out;
    };
    // Either output may be null when the caller does not need it. On failure neither is touched.
    if (mainSequence)
        *mainSequence = ids(t.value(QStringLiteral("main_shapes")));
    if (interactiveSequences) {
        interactiveSequences->clear();
        for (const QJsonValue &seq : t.value(QStringLiteral("interactive_shapes")).toArray())
            interactiveSequences->append(ids(seq));
    }
    return S_OK;
}

namespace {

// One selection for each presentation. The pointers serve as keys alone and are not followed
// through this table.
struct CheckSelectionState
{
    QHash<KYexPresentationObj *, KYexCheckControl::Selection> selections;
};

CheckSelectionState &selectionState()
{
    // Allocated once and not deleted, so the table can still be used while other static objects
    // are being destroyed at exit.
    static auto *state = new CheckSelectionState;
    return *state;
}

} // namespace

HRESULT selectShape(IKShape *shape, BOOL add)
{
    KYEX_ENTER("IKShape::select");
    auto *obj = dynamic_cast<KYexShapeObj *>(shape);
    KYexSlideObj *slide = obj ? obj->slide() : nullptr;
    if (!slide || !slide->alive())
        return E_FAIL;
    KYexHostControl::record(QStringLiteral("IKShape::select"), QStringLiteral("%1 %2").arg(obj->id()).arg(add));
    // A reference into the table, created empty on first use, so the changes below are stored
    // directly.
    KYexCheckControl::Selection &s = selectionState().selections[slide->presentation()];
    // A selection belongs to one slide. Adding shape 9 on slide 2 while shape 5 on slide 1 is
    // selected leaves 9 alone. When adding on the same slide, a text selection made earlier stays
    // as well.
    if (!add || s.slideId != slide->id())
        s = KYexCheckControl::Selection();
    s.slideId = slide->id();
    // Selecting a shape twice keeps one entry at its first place.
    if (!s.shapeIds.contains(obj->id()))
        s.shapeIds.append(obj->id());
    return S_OK;
}

HRESULT selectTextRanges(IKShape *shape, const QVector<QPair<int, int>> &ranges)
{
    KYEX_ENTER("IKTextSelection::selectRanges");
    auto *obj = dynamic_cast<KYexShapeObj *>(shape);
    KYexSlideObj *slide = obj ? obj->slide() : nullptr;
    if (!slide || !slide->alive())
        return E_FAIL;
    QStringList detail;
    for (const auto &r : ranges)
        detail.append(QStringLiteral("%1+%2").arg(r.first).arg(r.second));
    KYexHostControl::record(QStringLiteral("IKTextSelection::selectRanges"),
                            QStringLiteral("%1 %2").arg(obj->id()).arg(detail.join(QLatin1Char(' '))));
    // Starting from a new value empties the list of selected shapes, so a text selection replaces
    // a shape selection.
    KYexCheckControl::Selection s;
    s.slideId = slide->id();
    s.textShapeId = obj->id();
    s.textRanges = ranges;
    selectionState().selections[slide->presentation()] = s;
    return S_OK;
}

HRESULT getPresentationReadOnly(IKPresentation *presentation, int *readOnly)
{
    KYEX_ENTER("IKPresentation::getReadOnly");
    if (!readOnly)
        return E_POINTER;
    auto *p = dynamic_cast<KYexPresentationObj *>(presentation);
    // A closed presentation is an error and leaves the output unchanged, so callers must check the
    // result before reading the number. A presentation without the member counts as writable.
    if (!p || p->closed())
        return E_FAIL;
    *readOnly = p->extraJson().value(QStringLiteral("read_only")).toInt(0);
    return S_OK;
}

KYexCheckControl::Selection KYexCheckControl::selection(IKPresentation *presentation)
{
    // Asking for a presentation with no entry gives an empty selection and, unlike the index
    // operator, adds nothing to the table.
    return selectionState().selections.value(dynamic_cast<KYexPresentationObj *>(presentation));
}

void KYexCheckControl::clearSelection(IKPresentation *presentation)
{
    selectionState().selections.remove(dynamic_cast<KYexPresentationObj *>(presentation));
}

void KYexCheckControl::setReadOnly(IKPresentation *presentation, int readOnly)
{
    // Stores the member that getPresentationReadOnly reads, so the next query sees it. An object
    // of another class, or null, is ignored.
    if (auto *p = dynamic_cast<KYexPresentationObj *>(presentation))
        p->setExtraMember(QStringLiteral("read_only"), readOnly);
}
