// Putting the answer of the result panel into the presentation.
#include "text2texttestenv.h"

#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectionwrite.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"

#include "yexcore/abstractshape.h"
#include "yexcore/kformattransguard.h"

namespace {

class ResultInsertion : public t2ttest::Text2TextFixture
{
protected:
    void TearDown() override
    {
        panel.reset();
        KFormatStaticTransGuard::instance()->setActive(false);
        Text2TextFixture::TearDown();
    }
    // A panel showing the finished answer.
    void makePanel(const QString &answer, const QVariantMap &params = {})
    {
        panel = std::make_unique<KText2TextContentWidget>(nullptr, params);
        drops = std::make_unique<QSignalSpy>(panel.get(), &KText2TextContentWidget::sigDropOut);
        decisions = std::make_unique<QSignalSpy>(panel.get(), &KText2TextContentWidget::sigMakeDecison);
        ASSERT_TRUE(t2ttest::finishAnswer(*panel, answer));
    }
    QString tagOf(uint32_t id)
    {
        const drawing::TagList *tags = drawingShapeOf(shape(id).get())->tagList();
        return tags ? tags->value(QStringLiteral("yex_generatetext")) : QString();
    }
    QStringList undo() const { return KYexHostControl::undoStack(presentation.get()); }

    std::unique_ptr<KText2TextContentWidget> panel;
    std::unique_ptr<QSignalSpy> drops;
    std::unique_ptr<QSignalSpy> decisions;
};

TEST_F(ResultInsertion, InsertReplacesOrAppendsByTheSendParameter)
{
    struct Case
    {
        const char *name;
        bool send;
        int start;
        int length;
        const char *expected;
    };
    const Case cases[] = {
        {"send false replaces the selected characters, line feeds kept", false, 4, 4, "Our Line one\nline two shipped the release on time."},
        {"send true with a caret appends after the text", true, 3, 0, "Our team shipped the release on time.\nLine one\nline two"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openDeck();
        ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, c.start, c.length));
        const QStringList before = undo();
        makePanel(QStringLiteral("Line one\nline two"), {{"send", c.send}});
        panel->onMergeContent();
        // paragraphs compared by line feeds
        EXPECT_EQ(textOf(3).replace(QLatin1Char('\r'), QLatin1Char('\n')), QString::fromUtf8(c.expected));
        EXPECT_EQ(tagOf(3), QStringLiteral("1"));
        EXPECT_EQ(drops->count(), 1);
        ASSERT_EQ(decisions->count(), 1);
        EXPECT_EQ(decisions->at(0).at(0).toString(), QStringLiteral("insert"));
        EXPECT_EQ(undo().size(), before.size() + 1);
        EXPECT_EQ(undo().last(), QStringLiteral("Typing"));
    }
}

TEST_F(ResultInsertion, ReplaceOfASelectedRangeIsOneUndoStep)
{
    openDeck();
    ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 0, 3));
    const QString original = textOf(3);
    const QStringList before = undo();
    makePanel(QStringLiteral("A\nB"));
    panel->onReplaceContent();
    EXPECT_EQ(textOf(3), QStringLiteral("A\rB team shipped the release on time."));
    EXPECT_EQ(tagOf(3), QStringLiteral("1"));
    EXPECT_EQ(drops->count(), 1);
    EXPECT_EQ(decisions->at(0).at(0).toString(), QStringLiteral("replace"));
    // text, levels and tag in one step: one undo brings the text back
    ASSERT_EQ(undo().size(), before.size() + 1);
    EXPECT_EQ(undo().last(), QStringLiteral("Typing"));
    ASSERT_EQ(presentation->undo(1), S_OK);
    EXPECT_EQ(textOf(3), original);
    EXPECT_EQ(tagOf(3), QString());
}

TEST_F(ResultInsertion, NewTextBoxFillsTheEmptyTitlePlaceholder)
{
    openDeck();
    // an empty title on the shown slide
    setShapeText(shape(2).get(), QString());
    KYexSelectionControl::clearSelection(presentation.get());
    const QStringList before = undo();
    makePanel(QStringLiteral("New title"), {{"addTextFramePolicy", 0}});
    panel->onNewlyAdd();
    EXPECT_EQ(textOf(2), QStringLiteral("New title"));
    EXPECT_EQ(tagOf(2), QStringLiteral("1"));
    EXPECT_EQ(tagOf(3), QString());
    EXPECT_EQ(undo().size(), before.size() + 1);
    EXPECT_EQ(undo().last(), QStringLiteral("Insert Text Box"));
}

TEST_F(ResultInsertion, WithoutAnEmptyPlaceholderTheViewMakesANewTextBox)
{
    struct Case
    {
        const char *name;
        int policy;
        bool boxMade;
    };
    const Case cases[] = {{"title policy", 0, true}, {"body policy", 1, true}, {"other policy", 5, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openDeck();
        ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 0, 3));
        KComPtr<IKSlide> s;
        getSlideAt(presentation.get(), 2, s.put());
        KComPtr<IKShapes> shapes;
        s->getShapes(shapes.put());
        int before = 0;
        shapes->getCount(&before);
        makePanel(QStringLiteral("Fresh\ntext"), {{"addTextFramePolicy", c.policy}});
        panel->onNewlyAdd();
        int after = 0;
        shapes->getCount(&after);
        EXPECT_EQ(after, before + (c.boxMade ? 1 : 0));
        // the receiver is the selection: the new box, else the body
        KComPtr<IKShape> receiver;
        ASSERT_EQ(firstSelectedItem(receiver.put()), S_OK);
        uint32_t id = 0;
        receiver->getId(&id);
        EXPECT_EQ(id != 3, c.boxMade);
        const drawing::AbstractShape *drawn = drawingShapeOf(receiver.get());
        EXPECT_TRUE(drawn->text().startsWith(QStringLiteral("Fresh\rtext")));
        EXPECT_EQ(drawn->tagList() ? drawn->tagList()->value(QStringLiteral("yex_generatetext")) : QString(),
                  QStringLiteral("1"));
        EXPECT_EQ(undo().last(), QStringLiteral("Insert Text Box"));
    }
}

TEST_F(ResultInsertion, WithoutATextSelectionInsertGoesToANewTextBox)
{
    openDeck();
    setShapeText(shape(2).get(), QString());
    KYexSelectionControl::clearSelection(presentation.get());
    makePanel(QStringLiteral("Moved here"));
    panel->onMergeContent();
    // the panel drops out once
    EXPECT_EQ(drops->count(), 1);
    EXPECT_EQ(textOf(2), QStringLiteral("Moved here"));
}

TEST_F(ResultInsertion, TitlesGoInFrontOfTheSelectedNonBlankParagraphs)
{
    struct Case
    {
        const char *name;
        const char *answer;
        const char *expected;
    };
    // the body's paragraphs: "one", a blank one, "two", "three"
    const Case cases[] = {
        {"two lines on three paragraphs", "A\nB", "A：one\r\rB：two\rthree"},
        {"empty lines are skipped", "A\n\n \nB", "A：one\r\rB：two\rthree"},
        {"lines left over follow the titled text", "A\nB\nC\nD", "A：one\r\rB：two\rC：three\rD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openDeck(QStringLiteral("one\r\rtwo\rthree"));
        ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 0, 15));
        const QStringList before = undo();
        makePanel(QString::fromUtf8(c.answer));
        panel->onInsertTitle();
        EXPECT_EQ(textOf(3), QString::fromUtf8(c.expected));
        EXPECT_EQ(drops->count(), 1);
        EXPECT_EQ(undo().size(), before.size() + 1);
        EXPECT_EQ(undo().last(), QStringLiteral("Add Text"));
    }
}

TEST_F(ResultInsertion, AnEmptyAnswerChangesNothing)
{
    openDeck();
    ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 0, 3));
    const QStringList before = undo();
    makePanel(QStringLiteral(" \n "));
    panel->onMergeContent();
    panel->onReplaceContent();
    panel->onNewlyAdd();
    EXPECT_EQ(drops->count(), 3);
    EXPECT_EQ(decisions->count(), 2);
    EXPECT_EQ(textOf(3), QStringLiteral("Our team shipped the release on time."));
    EXPECT_EQ(undo(), before);
}

TEST_F(ResultInsertion, AnOuterHostCommandOnlyTakesTheDescription)
{
    openDeck();
    ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 0, 3));
    KFormatStaticTransGuard::instance()->setActive(true);
    const QStringList before = undo();
    KYexHostControl::clearCalls();
    makePanel(QStringLiteral("We"), {{"send", false}});
    panel->onMergeContent();
    EXPECT_EQ(textOf(3), QStringLiteral("We team shipped the release on time."));
    EXPECT_EQ(KFormatStaticTransGuard::instance()->description(), QStringLiteral("Typing"));
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("KFormatTransGuard::start")), 0);
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("KFormatTransGuard::commit")), 0);
}

} // namespace
