/*
 * Checks how text is appended to a slide's notes or put in their place, and what the call reports
 * back. Each test opens its own document, writes through writeSlideNotes or writeNotesText, then
 * looks at the notes shapes and at the calls the host recorded. The options map goes both ways: it
 * carries the request in and, when a highlight is asked for, brings out begin, end and shapeIndex.
 * The call record is static, so it is cleared before the part whose calls are counted.
 */
#include "docfixtures/selectionfixture.h"

#include "support/slides/kyexslidenotes.h"

namespace {
// Null when the slide has no notes placeholder at index, which counts from 1. The pointer holds no
// reference of its own, so use it while the presentation is open.
const drawing::AbstractShape *notesShape(IKPresentation *p, int slide, int index)
{
    KComPtr<IKShape> shape;
    notesPlaceholderAt(slideAt(p, slide).get(), index, shape.put());
    return shape ? drawingShapeOf(shape.get()) : nullptr;
}

int notifications(int code)
{
    int n = 0;
    // The host records the code as decimal text, so a call counts when its detail is exactly that
    // number.
    for (const KYexCall &c : KYexHostControl::calls())
        n += c.name == QLatin1String("IKDocumentWindowEx::sendNotification") && c.detail == QString::number(code);
    return n;
}
} // namespace

TEST(SlideNotes, AppendWithHighlight)
{
    KComPtr<IKPresentation> p = openSelectionFixture(1);
    KYexHostControl::clearCalls();
    QVariantMap options{{QStringLiteral("hightLight"), true}, {QStringLiteral("brightness"), qint64(0xFF0000)}};
    writeSlideNotes(p.get(), QStringLiteral("new"), 2, options);
    EXPECT_EQ(KYexHostControl::currentSlide(p.get()), 2); // the slide was selected
    EXPECT_EQ(notesShape(p.get(), 2, 2)->text(), QStringLiteral("old line\rnew"));
    // "old line" has 8 characters and the inserted "\rnew" has 4, so the range is 8 to 12: end is
    // exclusive, and begin sits on the separator, not on the n.
    EXPECT_EQ(options.value(QStringLiteral("begin")).toInt(), 8);
    EXPECT_EQ(options.value(QStringLiteral("end")).toInt(), 12);
    EXPECT_EQ(options.value(QStringLiteral("shapeIndex")).toInt(), 2);
    // a red highlight behind the new text (the host was given 0x0000FF);
    // the text keeps its own colour, the old line has no highlight
    EXPECT_EQ(notesShape(p.get(), 2, 2)->characterHighlight(10), QColor(255, 0, 0));
    EXPECT_EQ(notesShape(p.get(), 2, 2)->characterColor(10), QColor(0, 0, 0));
    EXPECT_FALSE(notesShape(p.get(), 2, 2)->characterHighlight(2).isValid());
    EXPECT_EQ(notesShape(p.get(), 2, 2)->characterColor(2), QColor(0, 0, 0));
    // only the first body placeholder, the title untouched
    EXPECT_EQ(notesShape(p.get(), 2, 3)->text(), QStringLiteral("other body"));
    EXPECT_EQ(notesShape(p.get(), 2, 1)->text(), QStringLiteral("slide image"));
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKNotesPagePreparer::prepareNotesPage")), 1);
    EXPECT_EQ(notifications(kNotesChangedNotification), 1);
}

TEST(SlideNotes, ReplaceEmptyAndNothing)
{
    KComPtr<IKPresentation> p = openSelectionFixture(1);
    // replace, without highlight: no option written, only the first body
    QVariantMap options{{QStringLiteral("replaceOldText"), true}};
    writeSlideNotes(p.get(), QStringLiteral("fresh"), 2, options);
    EXPECT_EQ(notesShape(p.get(), 2, 2)->text(), QStringLiteral("fresh"));
    EXPECT_EQ(notesShape(p.get(), 2, 3)->text(), QStringLiteral("other body"));
    EXPECT_FALSE(options.contains(QStringLiteral("begin")));

    // empty notes are replaced without a leading line feed
    QVariantMap highlight{{QStringLiteral("hightLight"), true}, {QStringLiteral("brightness"), qint64(0x00FF00)}};
    writeNotesText(p.get(), slideAt(p.get(), 3).get(), QStringLiteral("first words"), highlight);
    EXPECT_EQ(notesShape(p.get(), 3, 1)->text(), QStringLiteral("first words"));
    // Nothing precedes the text, so the range starts at 0 and ends at 11, the length of "first
    // words".
    EXPECT_EQ(highlight.value(QStringLiteral("begin")).toInt(), 0);
    EXPECT_EQ(highlight.value(QStringLiteral("end")).toInt(), 11);
    EXPECT_EQ(highlight.value(QStringLiteral("shapeIndex")).toInt(), 1);
    EXPECT_EQ(notesShape(p.get(), 3, 1)->characterHighlight(0), QColor(0, 255, 0));

    // an empty text, a missing slide: nothing changes, nothing is written, no notification
    KYexHostControl::clearCalls();
    QVariantMap untouched{{QStringLiteral("hightLight"), true}};
    writeSlideNotes(p.get(), QString(), 2, untouched);
    writeSlideNotes(p.get(), QStringLiteral("x"), 9, untouched);
    writeNotesText(p.get(), nullptr, QStringLiteral("x"), untouched);
    writeSlideNotes(nullptr, QStringLiteral("x"), 2, untouched);
    // Still just hightLight: none of the four calls above added begin, end or shapeIndex.
    EXPECT_EQ(untouched.size(), 1);
    EXPECT_EQ(notesShape(p.get(), 2, 2)->text(), QStringLiteral("fresh"));
    EXPECT_EQ(notifications(kNotesChangedNotification), 0);
    // a refused write sends no notification
    KYexHostControl::failCall(QStringLiteral("IKTextRangeEx::insertAfter"), E_FAIL, 1);
    writeSlideNotes(p.get(), QStringLiteral("x"), 2, untouched);
    EXPECT_EQ(notesShape(p.get(), 2, 2)->text(), QStringLiteral("fresh"));
    // A refusal at the first body does not make the write move on to the next one.
    EXPECT_EQ(notesShape(p.get(), 2, 3)->text(), QStringLiteral("other body"));
    EXPECT_EQ(notifications(kNotesChangedNotification), 0);
}
