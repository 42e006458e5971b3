// The streamed answer view: typing behind a pending buffer, line feeds that
// meet across chunks, "#" indentation per result, stopping and the lock.
#include "text2text/widgets/customcursortexteditor.h"
#include "text2text/widgets/ktextcontentwidget.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace {
// Streams the chunks (the last one finished) and waits for the end of typing.
void stream(KTextContentWidget &view, const QStringList &chunks, bool waitTyped = false)
{
    QSignalSpy finished(&view, &KTextContentWidget::sigFinish);
    view.startStreaming();
    for (int i = 0; i < chunks.size(); ++i) {
        view.appendText(chunks[i], i + 1 == chunks.size());
        if (waitTyped)
            ASSERT_TRUE(kyextest::waitFor([&] { return view.pendingText().isEmpty(); }));
    }
    ASSERT_TRUE(finished.wait(15000));
    EXPECT_EQ(finished.first().first(), false);
}
} // namespace

TEST(TextContentWidget, TypesChunksWithLineFeedsAndIndents)
{
    const struct
    {
        QStringList chunks;
        bool typedBetween;
        QString text;
        QVector<int> levels;
    } cases[] = {
        {{"a\n", "\nb"}, false, "a\nb", {0, 0}},
        {{"a\n", "\nb"}, true, "a\n\nb", {0, 0, 0}},
        {{"x\r\ny\vz"}, false, "x\ny\nz", {0, 0, 0}},
        {{"one\n####two\nthree"}, false, "one\ntwo\nthree", {0, 1, 0}},
        {{"###a", "b"}, false, "ab", {0}},
        {{"keep##"}, false, "keep", {0}},
        // A run after one ending in "##": the count starts anew.
        {{"##c"}, false, "c", {0}},
        {{"tail", ""}, false, "tail", {0}},
    };
    for (const auto &c : cases) {
        KTextContentWidget view;
        view.show();
        QSignalSpy shown(&view, &KTextContentWidget::sigFuncShow);
        if (c.chunks.first() == "##c") {
            stream(view, {"keep##"});
            view.editor()->clear();
        }
        stream(view, c.chunks, c.typedBetween);
        EXPECT_EQ(view.toPlainText(), c.text) << c.chunks.join('|').toStdString();
        EXPECT_EQ(view.paragraphLevels(), c.levels) << c.chunks.join('|').toStdString();
        EXPECT_GE(shown.size(), 1);
        EXPECT_FALSE(view.editor()->isLocked());
        EXPECT_FALSE(view.editor()->isCursorBlinking());
    }
}

TEST(TextContentWidget, StopFinishesFirstAndDropsWhatIsPending)
{
    KTextContentWidget view;
    QStringList order;
    QObject::connect(&view, &KTextContentWidget::sigFinish, [&](bool stopped) { order << (stopped ? "finish:stopped" : "finish"); });
    QObject::connect(&view, &KTextContentWidget::sigStopGenerate, [&] { order << "stop"; });
    view.startStreaming();
    view.appendText(QString(200, QLatin1Char('x')), true);
    ASSERT_TRUE(kyextest::waitFor([&] { return !view.toPlainText().isEmpty(); }));
    view.onStopGenerate();
    EXPECT_EQ(order, (QStringList{"finish:stopped", "stop"}));
    EXPECT_TRUE(view.pendingText().isEmpty());
    const int typed = view.toPlainText().size();
    EXPECT_LT(typed, 200);
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(view.toPlainText().size(), typed);
    EXPECT_FALSE(view.isStreaming());
}

TEST(TextContentWidget, TheLockedEditorLetsOnlyEscapeThrough)
{
    KTextContentWidget view;
    view.show();
    QTextEdit *inner = view.editor()->textEdit();
    int keys = 0;
    struct Counter : QObject
    {
        int *keys;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress)
                ++*keys;
            return false;
        }
    } counter;
    counter.keys = &keys;
    view.startStreaming();
    inner->installEventFilter(&counter); // sees what reaches the inner edit
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(inner, &a);
    EXPECT_EQ(keys, 0);
    QApplication::sendEvent(inner, &esc);
    EXPECT_EQ(keys, 1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(view.editor()->eventFilter(inner->viewport(), &press));
    view.finishStreaming();
    QApplication::sendEvent(inner, &a);
    EXPECT_EQ(keys, 2);
}

TEST(TextContentWidget, AHistoryResultBringsItsLevelsAndTheHeightIsCapped)
{
    KTextContentWidget view;
    view.show();
    view.showText("a\nb\nc", {0, 1, 0});
    EXPECT_EQ(view.paragraphLevels(), (QVector<int>{0, 1, 0}));
    EXPECT_EQ(view.editor()->document()->findBlockByNumber(1).blockFormat().indent(), 1);
    const int small = view.sizeHint().height();
    view.showText(QString("line\n").repeated(12), {});
    EXPECT_GT(view.sizeHint().height(), small);
    EXPECT_LE(view.sizeHint().height(), 186);
    EXPECT_EQ(view.minimumSizeHint(), QSize(576, 32));
}

TEST(TextContentWidget, AContinuationKeepsTheRetainedTextWithItsLevels)
{
    KTextContentWidget view;
    view.show();
    stream(view, {"a\n####b\nextra"});
    ASSERT_EQ(view.paragraphLevels(), (QVector<int>{0, 1, 0}));
    view.setRetainedText("a\nb");
    view.resetForGeneration(false);
    EXPECT_EQ(view.toPlainText(), "a\nb");
    EXPECT_TRUE(view.editor()->isLocked());
    stream(view, {" more\nc"});
    EXPECT_EQ(view.toPlainText(), "a\nb more\nc");
    EXPECT_EQ(view.paragraphLevels(), (QVector<int>{0, 1, 0}));
    view.resetForGeneration(true);
    EXPECT_TRUE(view.toPlainText().isEmpty());
    EXPECT_EQ(view.paragraphLevels(), (QVector<int>{0}));
}

// A run taken back (its answer failed) leaves the view as the run found it:
// empty for a first answer, the retained text with its levels for a
// continuation; what was still pending is not typed later.
TEST(TextContentWidget, ATakenBackRunLeavesTheTextItFound)
{
    const struct
    {
        const char *name;
        bool continuation;
        QString text;
        QVector<int> levels;
    } cases[] = {
        {"a first answer", false, "", {0}},
        {"a continuation", true, "a\nb", {0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KTextContentWidget view;
        view.show();
        if (c.continuation) {
            stream(view, {"a\n####b\nextra"});
            view.setRetainedText("a\nb");
            view.resetForGeneration(false);
        }
        view.startStreaming();
        view.appendText(QStringLiteral(" more\n####typed") + QString(200, QLatin1Char('x')), false);
        ASSERT_TRUE(kyextest::waitFor([&] { return view.toPlainText().contains(QLatin1String("typed")); }));
        view.discardStreamed();
        EXPECT_TRUE(view.pendingText().isEmpty());
        EXPECT_EQ(view.toPlainText().toStdString(), c.text.toStdString());
        EXPECT_EQ(view.paragraphLevels(), c.levels);
        view.finishStreaming();
        EXPECT_TRUE(kyextest::waitUntilIdle());
        EXPECT_EQ(view.toPlainText().toStdString(), c.text.toStdString());
    }
}
