/*
 * Flags lines of text whose paragraph is set below single spacing and proposes a looser value, but
 * only where the looser text would still fit. checkDocument walks the slides of the range, and
 * checkParagraphLineSpacing measures one shape line by line against the font table from the remote
 * configuration. The proposals are then tried on a copy of the shape, and a finding is recorded
 * only when the copy passes. revalidateResult and highlightResult run the same measurement again
 * on the live shape, so a card follows later edits of the text.
 */
#include "check/rules/kchecklinespacing.h"

#include "check/controller/kslidestructurerecognizer.h"
#include "check/controller/kslidestructurerecognizer.h"
#include "check/rules/kcheckgeometry.h"
#include "support/config/kyexremoteconfig.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexcheckapi.h"

#include <QJsonArray>

namespace kyexnavimocheckppt {

namespace {

constexpr qint64 kFontSpacingProject = 69635;

// Font name -> proposed spacing, read once per process.
const QMap<QString, float> &parseFontSpacingConfig()
{
    // The static is filled on the first call and kept until the process ends. A missing item or
    // one of another kind is kept too, as an empty map, and with an empty map no line is flagged.
    static const QMap<QString, float> config = [] {
        QMap<QString, float> out;
        const RemoteConfigValuePtr item = remoteConfigItem(kFontSpacingProject, QStringLiteral("aiCheckFontSpaces"));
        if (!item || item->kind != RemoteConfigValue::Array)
            return out;
        QJsonArray list;
        configValueListToJsonArray(item->elements, list);
        for (const QJsonValue &v : list) {
            // An entry that is no object turns into an empty one here and is dropped by the key
            // test.
            const QJsonObject o = v.toObject();
            if (!o.contains(QStringLiteral("name")) || !o.contains(QStringLiteral("spacing")))
                continue;
            const QString name = o.value(QStringLiteral("name")).toString();
            // A spacing that is no number is stored as 0, and a later entry of the same name
            // replaces the earlier one.
            if (!name.isEmpty())
                out.insert(name, float(o.value(QStringLiteral("spacing")).toDouble(0.0)));
        }
        return out;
    }();
    return config;
}

// True for an empty string as well. Only the characters listed here count as blank, so a no-break
// space or an ideographic space counts as text.
bool allBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != QChar(0) && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QChar(0x0b)
            && c != QLatin1Char('\r') && c != QLatin1Char(' '))
            return false;
    }
    return true;
}

// Two parallel lists: spacings[i] is the proposal for ranges[i].
struct FlaggedLines
{
    QVector<TextRange> ranges;
    QVector<float> spacings;
    // Unequal sizes also mean no finding, so callers may index both lists with one counter once
    // this is true.
    bool any() const { return !ranges.isEmpty() && ranges.size() == spacings.size(); }
};

// Examines the shape as it is laid out now and changes nothing. The early returns give an empty
// record, which callers read as no finding.
FlaggedLines checkParagraphLineSpacing(IKShape *shape)
{
    FlaggedLines out;
    const drawing::AbstractShape *d = drawingOf(shape);
    if (!d)
        return out;
    // Date, slide number, footer and header placeholders.
    const int placeholder = drawing::placeholderKindOf(d);
    if (placeholder >= 4 && placeholder <= 7)
        return out;
    KComPtr<IKTextFrame> frame;
    int autoSize = 0;
    if (!hasText(d) || FAILED(shape->getTextFrame(frame.put())) || !frame || FAILED(frame->getAutoSize(&autoSize))
        || autoSize == 2)
        return out;
    const KTextViewHitBase view(d);
    const int lines = view.lineCount();
    if (lines < 2)
        return out;
    const QString text = d->text();
    // When there are as many lines as paragraphs, each line is taken as one whole paragraph and
    // its length comes from the paragraph.
    const bool linePerParagraph = lines == d->paragraphCount();
    const QMap<QString, float> &config = parseFontSpacingConfig();
    for (int i = 0; i < lines; ++i) {
        const int p = view.LocateLineFirstGcp(i);
        const int paragraph = d->paragraphIndexAt(p);
        if (paragraph < 0)
            continue;
        // Start of the paragraph in the whole text, counting one separator after each earlier
        // paragraph: after paragraphs of 5 and 3 characters the third starts at 6 + 4 = 10.
        int paragraphStart = 0;
        for (int k = 0; k < paragraph; ++k)
            paragraphStart += d->paragraph(k).text.size() + 1;
        const int paragraphLength = d->paragraph(paragraph).text.size();
        int length = 0;
        if (linePerParagraph) {
            length = paragraphLength;
        } else {
            // A line runs up to the start of the next one; a next start of 0 means there is none,
            // and the paragraph's end is used. With a line at 12 and the next at 30 the length is
            // 18; as the last line of a paragraph that starts at 10 and has 25 characters it is 10
            // + 25 - 12 = 23.
            const int next = view.LocateLineFirstGcp(i + 1);
            length = next != 0 ? next - p : paragraphStart + paragraphLength - p;
        }
        // Short tails of under four characters are passed over, but the first line is examined at
        // any length.
        if (i > 0 && length < 4)
            continue;
        if (allBlank(linePerParagraph ? text : text.mid(p, length)))
            continue;
        drawing::RunFormat run;
        if (!drawing::runAt(d, p, &run))
            continue;
        // A run without a positive language id is treated as language 2052. The language type then
        // picks which of the run's font names is looked up.
        const int language = run.languageId > 0 ? run.languageId : 2052;
        const int languageType = _TxGetLanguageType(language);
        const int kind = languageType == 0 ? 0 : languageType == 2 ? 4 : 1;
        const QString font = run.fontName(kind);
        // Only fonts named in the configuration are judged.
        if (font.isEmpty() || config.isEmpty() || !config.contains(font))
            continue;
        // Kind 0 takes the fixed 1.15 whatever value the configuration holds; the other kinds take
        // the configured one.
        const float proposed = kind == 0 ? 1.15f : config.value(font);
        const drawing::ParagraphFormat format = drawing::paragraphFormat(d, paragraph);
        // Paragraphs with their own space before or after are left alone.
        if (format.spaceBefore != 0.0 || format.spaceAfter != 0.0)
            continue;
        // Both limits must hold: 0.9 with a proposal of 1.15 is flagged, 0.9 with a proposal of
        // 0.85 is not, since that would tighten the text.
        if (format.lineSpacing < 1.0 && format.lineSpacing < proposed) {
            out.ranges.append(TextRange{p, length});
            out.spacings.append(proposed);
        }
    }
    // A single finding on the very first line is dropped. Emptying ranges is enough, because any()
    // then returns false.
    if (out.ranges.size() == 1 && out.ranges.first().start == 0)
        out.ranges.clear();
    return out;
}

} // namespace

bool KCheckLineSpacing::checkDocument()
{
    const QMap<int, QSet<int>> classes = m_recognizer->slideClasses();
    return forEachSlide(
        m_presentation.get(),
        [&](IKSlide *slide) {
            const int slideId = slideIdOf(slide);
            // Slides that the recognizer puts in class 0 or 4 are not examined.
            if (slideId < 0 || classes.value(0).contains(slideId) || classes.value(4).contains(slideId))
                return true;
            // The text shapes of the slide are collected before any shape is tried, so that each
            // trial is compared with all of them.
            QVector<drawing::AbstractShape *> others;
            forEachShape(slide, [&](IKShape *shape) {
                if (drawing::AbstractShape *d = drawingOf(shape); hasText(d))
                    others.append(d);
                return true;
            });
            forEachShape(slide, [&](IKShape *shape) {
                drawing::AbstractShape *d = drawingOf(shape);
                uint32_t shapeId = 0;
                if (!d || FAILED(shape->getId(&shapeId)))
                    return true;
                const FlaggedLines lines = checkParagraphLineSpacing(shape);
                if (!lines.any())
                    return true;
                auto result = std::make_shared<CheckLineSpacingResult>();
                result->checkType = CheckLineSpacing;
                result->targets.append(shapeRefOf(slideId, int32_t(shapeId), shape));
                for (int i = 0; i < lines.ranges.size(); ++i) {
                    // Two ranges are the same key when start and end agree; the first proposal for
                    // a key is kept.
                    if (!result->spacings.contains(lines.ranges.at(i)))
                        result->spacings.insert(lines.ranges.at(i), lines.spacings.at(i));
                }
                bool outside = false;
                // The proposals are applied to the copy only. The callback also tests the safe
                // area there and hands the answer out through outside, because the copy is gone
                // after the call.
                const bool hits = simulateShapeChange(
                    shape, others,
                    [&](IKShape *, drawing::AbstractShape *copy) {
                        if (!hasText(copy))
                            return;
                        for (auto it = result->spacings.cbegin(); it != result->spacings.cend(); ++it)
                            drawing::setParagraphLineSpacing(copy, it.key().start, it.key().length, it.value());
                        outside = textOutsideSafeArea(copy, m_presentation.get());
                    },
                    m_presentation.get());
                // A proposal that would make the text collide or leave its area is not reported at
                // all.
                if (!hits && !outside)
                    results.append(result);
                return true;
            });
            return true;
        },
        slideFirst, slideLast);
}

// False means the card was not examined and its status is unchanged: another type, not open, no
// results, or the recorded drawing shape is gone. The trial on a copy is not repeated here.
bool KCheckLineSpacing::revalidateResult(CheckCard &card)
{
    if (card.type != CheckLineSpacing || card.status != 0 || card.results.isEmpty())
        return false;
    const CheckResultPtr &r = card.results.first();
    KComPtr<IKShape> shape;
    if (!findResultShape(m_presentation.get(), *r, true, shape))
        return false;
    if (!checkParagraphLineSpacing(shape.get()).any())
        card.status = 3;
    return true;
}

void KCheckLineSpacing::highlightResult(const CheckCard &card, IKSlide *slide)
{
    if (card.type != CheckLineSpacing || card.status == 3 || card.results.size() != 1 || !slide)
        return;
    // The slide is selected for any card that gets this far, the text only for an open one.
    slide->select();
    if (card.status != 0)
        return;
    const CheckResultPtr &r = card.results.first();
    KComPtr<IKShape> shape;
    if (!findResultShapeOnSlide(slide, *r, true, shape))
        return;
    // The whole text is selected, not just the flagged lines. A finding implies that drawingOf
    // gave a shape, so its result can be used directly.
    if (checkParagraphLineSpacing(shape.get()).any())
        selectTextRanges(shape.get(), {TextRange{0, int32_t(drawingOf(shape.get())->text().size())}});
}

} // namespace kyexnavimocheckppt
