/*
 * Checks that a text shape is found again by slide id and shape id, and that a check or a write
 * fails when it no longer is. verifyTextTarget also needs the slide to be the current one and the
 * text to be equal, while writeTextTarget goes by the ids alone. The text in a TextTarget
 * therefore has two roles: the expected text for a check, the new text for a write. The writes
 * build on each other, since a test keeps one document throughout.
 */
#include "docfixtures/selectionfixture.h"

#include "support/selection/kyextexttarget.h"

TEST(TextTarget, VerifyFailsClosed)
{
    KComPtr<IKPresentation> p = openSelectionFixture(2);
    struct Case
    {
        uint32_t shape;
        // The slide's id, not its position: 257 belongs to the slide at position 2.
        int32_t slide;
        const char *text;
        HRESULT hr;
    };
    const Case cases[] = {
        {2, 257, "same", S_OK},
        {3, 257, "same", S_OK},       // the same text elsewhere: matched by id
        {7, 257, "deep", S_OK},       // inside a group inside a group
        {2, 257, "same ", E_FAIL},    // exact comparison
        {2, 257, "other", E_FAIL},
        {9, 257, "same", E_FAIL},     // no such shape
        {8, 257, "", E_FAIL},         // a shape without text
        {2, 999, "same", E_FAIL},     // no such slide
    };
    for (const Case &c : cases)
        EXPECT_EQ(verifyTextTarget(p.get(), TextTarget{c.shape, c.slide, QString::fromUtf8(c.text)}), c.hr)
            << c.shape << " " << c.text;
    EXPECT_EQ(verifyTextTarget(nullptr, TextTarget{2, 257, QStringLiteral("same")}), E_FAIL);
    EXPECT_TRUE(isCurrentSlide(p.get(), slideAt(p.get(), 2).get()));
    EXPECT_FALSE(isCurrentSlide(p.get(), slideAt(p.get(), 1).get()));
    EXPECT_FALSE(isCurrentSlide(p.get(), nullptr));
    // the user moved to another slide
    KYexHostControl::setCurrentSlide(p.get(), 1);
    EXPECT_EQ(verifyTextTarget(p.get(), TextTarget{2, 257, QStringLiteral("same")}), E_FAIL);
    // a shape that cannot be obtained ends the check
    KYexHostControl::setCurrentSlide(p.get(), 2);
    KYexHostControl::failCall(QStringLiteral("IKShapes::getItem"), E_FAIL, 1);
    // The table above found this same target; now one failed getItem gives E_FAIL instead of the
    // search going on without that shape.
    EXPECT_EQ(verifyTextTarget(p.get(), TextTarget{3, 257, QStringLiteral("same")}), E_FAIL);
}

TEST(TextTarget, WriteTheShapeWithTheId)
{
    KComPtr<IKPresentation> p = openSelectionFixture(2);
    EXPECT_EQ(writeTextTarget(p.get(), TextTarget{3, 257, QStringLiteral("rewritten")}), S_OK);
    EXPECT_EQ(shapeTextOf(p.get(), 2, 3), QStringLiteral("rewritten"));
    EXPECT_EQ(shapeTextOf(p.get(), 2, 2), QStringLiteral("same"));
    EXPECT_EQ(writeTextTarget(p.get(), TextTarget{7, 257, QStringLiteral("DEEP")}), S_OK);
    EXPECT_EQ(shapeTextOf(p.get(), 2, 7), QStringLiteral("DEEP"));
    // no current-slide check on the write
    KYexHostControl::setCurrentSlide(p.get(), 1);
    EXPECT_EQ(writeTextTarget(p.get(), TextTarget{2, 257, QStringLiteral("moved")}), S_OK);
    EXPECT_EQ(shapeTextOf(p.get(), 2, 2), QStringLiteral("moved"));
    // a refused write is reported, not taken for success
    KYexHostControl::failCall(QStringLiteral("IKTextRange::setText"), E_FAIL, 1);
    EXPECT_EQ(writeTextTarget(p.get(), TextTarget{2, 257, QStringLiteral("lost")}), E_FAIL);
    EXPECT_EQ(shapeTextOf(p.get(), 2, 2), QStringLiteral("moved"));
    KYexHostControl::failCall(QStringLiteral("IKTextRange::setText"), E_FAIL, 1);
    // A refusal deep inside the group has to come back up through the nested search.
    EXPECT_EQ(writeTextToShapeById(shapeAt(p.get(), 2, 4).get(), TextTarget{7, 257, QStringLiteral("x")}), E_FAIL);
    EXPECT_EQ(writeTextTarget(p.get(), TextTarget{99, 257, QStringLiteral("x")}), E_FAIL);
    // DEEP survived the refused write, so the match still holds from the outer shape down.
    EXPECT_EQ(matchTextTarget(shapeAt(p.get(), 2, 4).get(), TextTarget{7, 257, QStringLiteral("DEEP")}), S_OK);

    // the slide was deleted after the request
    KYexHostControl::setCurrentSlide(p.get(), 2);
    KComPtr<IKSlide> slide = slideAt(p.get(), 2);
    ASSERT_EQ(slide->deleteSlide(), S_OK);
    EXPECT_EQ(verifyTextTarget(p.get(), TextTarget{3, 257, QStringLiteral("rewritten")}), E_FAIL);
    // Earlier writes recorded setText calls, so the record is emptied before zero is expected.
    KYexHostControl::clearCalls();
    EXPECT_EQ(writeTextTarget(p.get(), TextTarget{3, 257, QStringLiteral("gone")}), E_FAIL);
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKTextRange::setText")), 0);
    EXPECT_EQ(writeTextTarget(nullptr, TextTarget{3, 257, QStringLiteral("gone")}), E_FAIL);
}
