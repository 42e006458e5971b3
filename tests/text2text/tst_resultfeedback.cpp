// Likes, dislikes and copies of the results of the result panel.
#include "text2texttestenv.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class ResultFeedback : public t2ttest::Text2TextFixture
{
protected:
    void SetUp() override
    {
        Text2TextFixture::SetUp();
        panel = std::make_unique<KText2TextContentWidget>(nullptr, QVariantMap{});
        panel->show();
        comments = std::make_unique<QSignalSpy>(panel.get(), &KText2TextContentWidget::sigComment);
    }
    void TearDown() override
    {
        panel.reset();
        Text2TextFixture::TearDown();
    }
    std::unique_ptr<KText2TextContentWidget> panel;
    std::unique_ptr<QSignalSpy> comments;
};

TEST_F(ResultFeedback, LikesStayWithTheirResultAcrossNavigation)
{
    ASSERT_TRUE(t2ttest::finishAnswer(*panel, QStringLiteral("first")));
    panel->onLikeClicked();
    panel->resetForGeneration(true);
    ASSERT_TRUE(t2ttest::finishAnswer(*panel, QStringLiteral("second")));
    EXPECT_EQ(panel->commentState(), 0);
    panel->onDislikeClicked();
    panel->showPreviousResult();
    EXPECT_EQ(panel->commentState(), 1);
    panel->showNextResult();
    EXPECT_EQ(panel->commentState(), 2);
    ASSERT_EQ(comments->count(), 2);
    EXPECT_TRUE(comments->at(0).at(0).toBool());
    EXPECT_FALSE(comments->at(1).at(0).toBool());
}

TEST_F(ResultFeedback, AnEmptyAnswerBringsTheShownResultBack)
{
    ASSERT_TRUE(t2ttest::finishAnswer(*panel, QStringLiteral("kept")));
    panel->onLikeClicked();
    panel->resetForGeneration(true);
    ASSERT_TRUE(t2ttest::finishAnswer(*panel, QString()));
    EXPECT_EQ(panel->historyCount(), 1);
    EXPECT_EQ(panel->textView()->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(panel->commentState(), 1);
}

TEST_F(ResultFeedback, ASecondLikeTakesTheLikeBackSilently)
{
    ASSERT_TRUE(t2ttest::finishAnswer(*panel, QStringLiteral("answer")));
    panel->onLikeClicked();
    panel->onLikeClicked();
    EXPECT_EQ(panel->commentState(), 0);
    EXPECT_EQ(comments->count(), 1);
    // a comment from outside is stored and reported
    panel->onComment(2);
    EXPECT_EQ(panel->commentState(), 2);
    ASSERT_EQ(comments->count(), 2);
    EXPECT_FALSE(comments->at(1).at(0).toBool());
}

TEST_F(ResultFeedback, CopyingTwiceSetsTheClipboardTwiceAndShowsOneToast)
{
    ASSERT_TRUE(t2ttest::finishAnswer(*panel, QStringLiteral("copied text")));
    QSignalSpy clipboard(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    QSignalSpy decisions(panel.get(), &KText2TextContentWidget::sigMakeDecison);
    panel->onCopyClicked();
    ASSERT_TRUE(panel->copyToast());
    EXPECT_TRUE(panel->copyToast()->isVisible());
    EXPECT_EQ(panel->copyToast()->text(), QStringLiteral("copy success"));
    QPointer<KLiteToastWidget> first = panel->copyToast();
    panel->onCopyClicked();
    EXPECT_EQ(panel->copyToast(), first.data());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied text"));
    EXPECT_GE(clipboard.count(), 2);
    EXPECT_EQ(decisions.count(), 2);
}

} // namespace
