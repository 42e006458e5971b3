// The instruction input: its chip line (keys, input method, length limit,
// mouse), the container's clearing, height and buttons, and the chip's look.
#include "text2texttestenv.h"

#include "editor/objects/ktextobject.h"

#include "text2text/box/ktext2textaigcbox.h"
#include "text2text/box/ktext2texteditwidget.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "panels/widgets/kxgradientframetexteditex.h"
#include "panels/widgets/kxyexsendbutton.h"
#include "panels/widgets/kxyextextscenarios.h"
#include "panels/widgets/kyextextobjectedit.h"

#include "mralite/klitescrollbar.h"
#include "mralite/kstylecontrol.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QTextBlock>

#include <memory>

namespace {
// An object embedded in a text document takes up exactly one character. The chip is therefore
// position 0, and the typed text starts at position 1, which the cursor positions below rely on.
const QString kChip(QChar::ObjectReplacementCharacter);

// Chopping the final break avoids an empty extra line: 3 gives three lines with two breaks. The
// argument must be at least 1, because chopped(1) needs a character to remove.
QString lineText(int lines)
{
    return QStringLiteral("line\n").repeated(lines).chopped(1);
}

// No text gives an array without entries instead of an empty label, so the chip then stands alone
// in the line.
QJsonArray labelText(const QString &text)
{
    return text.isEmpty() ? QJsonArray() : QJsonArray{QJsonObject{{"type", "label"}, {"text", text}}};
}

// Drives a real input widget by sending events straight to it, which handles them before the call
// returns and needs no keyboard focus.
struct Input
{
    std::unique_ptr<KYexTextObjectEdit> widget = std::make_unique<KYexTextObjectEdit>();
    // Borrowed from the widget. It must stay declared after it, because members are initialised in
    // declaration order and this one reads the other.
    KText2TextTextEdit *edit = widget->getEdit();

    // A scenario is inserted even when no title is given, so an Input always starts with a chip;
    // the test of input without a chip builds its widget by hand.
    explicit Input(const QString &title = QString(), const QString &text = QString())
    {
        widget->show();
        widget->insertScenarios(title, labelText(text), [] { return QString(); }, false);
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) const
    {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(edit, &event);
    }
    // Without an anchor both calls go to the same position, which leaves a plain cursor. With one,
    // setCursor(4, 0) selects from 0 to 4 and setCursor(0, 6) selects backwards, as a drag to the
    // left would.
    void setCursor(int position, int anchor = -1) const
    {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }
    // Inserts through the editor, not by key presses, so it behaves like a paste. The text length
    // counts the chip as well and is thus the last cursor position.
    void typeEnd(const QString &text) const
    {
        setCursor(edit->textLength());
        edit->insertPlainText(text);
    }
    // An empty commit with a preedit text starts a composition, and a call with both empty ends
    // it.
    void commit(const QString &text, const QString &preedit = QString()) const
    {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(text);
        QApplication::sendEvent(edit, &event);
    }
    // Mouse events of a scroll area arrive at its viewport, so they are sent there. Following Qt's
    // convention, a release no longer lists its own button among those held down.
    void mouse(QEvent::Type type, const QPoint &at) const
    {
        QMouseEvent event(type, at, edit->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit->viewport(), &event);
    }
    // The raw text keeps the character that represents the chip, which getPlainText() on the
    // widget leaves out.
    QString raw() const { return edit->document()->toRawText(); }
    // A point on the chip, and one in the text after it.
    QPoint onChip() const { return QPoint(4, edit->cursorRect(QTextCursor(edit->document())).center().y()); }
    // Two pixels left of the end cursor lies within the last character, so the line needs some
    // text after the chip.
    QPoint inText() const
    {
        QTextCursor end(edit->document());
        end.movePosition(QTextCursor::End);
        return edit->cursorRect(end).center() - QPoint(2, 0);
    }
};
} // namespace

TEST(Text2TextInput, KeysNeverReachBeforeTheChipAndBackspaceRemovesALoneNamedChip)
{
    // With the text ab the chip is at 0, a at 1 and b at 2, so position 1 is right behind the chip
    // and 3 is the end. Backspace at 1 does nothing while text remains; with no text left,
    // Backspace or Delete removes the chip's name.
    struct Case
    {
        const char *title;
        const char *text;
        int position;
        int key;
        const char *after;
        // One number serves three signals, as the editor's removal, its parameter reset and the
        // widget's deletion must occur together.
        int removals;
    } cases[] = {
        {"Shorten", "ab", 1, Qt::Key_Left, "ab", 0},      {"Shorten", "ab", 1, Qt::Key_Backspace, "ab", 0},
        {"Shorten", "ab", 1, Qt::Key_Delete, "b", 0},     {"Shorten", "ab", 3, Qt::Key_Backspace, "a", 0},
        {"", "ab", 1, Qt::Key_Delete, "b", 0},            {"", "ab", 1, Qt::Key_Backspace, "ab", 0},
        {"Shorten", "", 1, Qt::Key_Backspace, "", 1},     {"Shorten", "", 1, Qt::Key_Delete, "", 1},
        {"", "", 1, Qt::Key_Backspace, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\" at %3 key %4").arg(c.title, c.text).arg(c.position).arg(c.key).toStdString());
        Input in(c.title, c.text);
        QSignalSpy removed(in.edit, &KText2TextTextEdit::removeScenarios);
        QSignalSpy reset(in.edit, &KText2TextTextEdit::sigResetParam);
        QSignalSpy deleted(in.widget.get(), &KYexTextObjectEdit::deleteScenarios);
        in.setCursor(c.position);
        in.press(c.key);
        EXPECT_EQ(in.widget->getPlainText(), c.after);
        EXPECT_EQ(removed.count(), c.removals);
        EXPECT_EQ(reset.count(), c.removals);
        EXPECT_EQ(deleted.count(), c.removals);
        // Holds for every row, also after a removal: the name disappears, but the chip's character
        // stays at the start of the line.
        EXPECT_EQ(in.raw().left(1), kChip);
        if (c.key == Qt::Key_Left)
            EXPECT_EQ(in.edit->textCursor().position(), 1);
        if (c.removals) {
            EXPECT_FALSE(in.widget->hasScenario());
            EXPECT_FALSE(in.edit->hasScenarioText());
        }
    }
}

// The counterpart to the rule above: position 0 is blocked only when a chip occupies it. No
// scenario is inserted here, so Left from 1 must reach 0.
TEST(Text2TextInput, FreeInputWithoutChipKeepsItsFirstCharacterReachable)
{
    KYexTextObjectEdit widget;
    widget.show();
    KText2TextTextEdit *edit = widget.getEdit();
    edit->insertPlainText("ab cd");
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(1);
    edit->setTextCursor(cursor);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(edit, &left);
    EXPECT_EQ(edit->textCursor().position(), 0);
    EXPECT_EQ(widget.getPlainText(), "ab cd");
}

TEST(Text2TextInput, ReturnInAnyFormClicksAnEnabledSendButtonOnly)
{
    Input in("", "");
    QSignalSpy sends(in.widget.get(), &KYexTextObjectEdit::clickSendButton);
    in.press(Qt::Key_Return);
    EXPECT_EQ(sends.count(), 0); // nothing typed: the button is disabled
    in.typeEnd("go");
    in.press(Qt::Key_Return);
    // The modifiers make no difference, and none of the three presses may put a line break into
    // the text, which is still go at the end.
    in.press(Qt::Key_Return, Qt::ShiftModifier);
    in.press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(sends.count(), 3);
    EXPECT_EQ(in.widget->getPlainText(), "go");
}

TEST(Text2TextInput, LengthLimitCutsPastesAndInputMethodCommits)
{
    Input in("", "");
    const int max = in.edit->maxLength();
    // The sums below are worked out from the limit, so the test stops here if it changes.
    ASSERT_EQ(max, 4000);
    // Removes through a separate cursor on the document and then moves the editor's own cursor to
    // the end, where the next commit or paste has to land.
    const auto dropLast = [&](int n) {
        QTextCursor cursor(in.edit->document());
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, n);
        cursor.removeSelectedText();
        in.setCursor(in.edit->textLength());
    };
    // The chip counts towards the limit: 1 plus 3989 characters makes 3990, which leaves room for
    // exactly 10 of the 20 pasted next.
    in.typeEnd(QString(max - 11, 'a'));
    // A paste beyond the limit loses its excess just before the cursor.
    in.typeEnd(QString(20, 'b'));
    EXPECT_EQ(in.edit->textLength(), max);
    EXPECT_EQ(in.widget->getPlainText().count('b'), 10);
    // A commit is cut to the room that is left; at the limit input-method events are dropped.
    dropLast(3);
    // Three places are free, so xyz fits and w is cut. That fills the line again, and the single q
    // that follows is dropped.
    in.commit("xyzw");
    EXPECT_EQ(in.edit->textLength(), max);
    EXPECT_TRUE(in.widget->getPlainText().endsWith("xyz"));
    in.commit("q");
    EXPECT_FALSE(in.widget->getPlainText().contains('q'));
    // After input-method typing, a paste is still held to the limit.
    dropLast(2);
    // Starts a composition and then ends it without committing anything. The two free places must
    // still be counted correctly afterwards, so only 12 of the paste remains.
    in.commit(QString(), "pre");
    in.commit(QString(), QString());
    in.typeEnd("12345");
    EXPECT_EQ(in.edit->textLength(), max);
    EXPECT_TRUE(in.widget->getPlainText().endsWith("12"));
}

TEST(Text2TextInput, CursorSelectionsAndDoubleClicksStartBehindTheChip)
{
    Input in("Shorten", "hello world");
    in.setCursor(0);
    EXPECT_EQ(in.edit->textCursor().position(), 1);
    // Only the end of the selection that lies on the chip is moved. Here the anchor goes from 0 to
    // 1 and the position stays at 4; in the backward case it is the other way round.
    in.setCursor(4, 0);
    EXPECT_EQ(in.edit->textCursor().anchor(), 1);
    EXPECT_EQ(in.edit->textCursor().position(), 4);
    in.setCursor(0, 6); // dragging back towards the chip
    EXPECT_EQ(in.edit->textCursor().position(), 1);
    EXPECT_EQ(in.edit->textCursor().anchor(), 6);
    in.setCursor(3);
    // A double click selects the whole text behind the chip and not just the word under the mouse.
    in.mouse(QEvent::MouseButtonDblClick, in.inText());
    EXPECT_EQ(in.edit->textCursor().selectionStart(), 1);
    EXPECT_EQ(in.edit->textCursor().selectionEnd(), in.edit->textLength());
}

TEST(Text2TextInput, ChipClickAnimatesAndAnnouncesAReleaseElsewhereDoesNot)
{
    Input in("Shorten", "ab");
    QSignalSpy hits(in.edit, &KText2TextTextEdit::sigHitScenarios);
    QSignalSpy clicks(in.edit, &KText2TextTextEdit::sigMouseClicked);
    QSignalSpy hovers(in.edit, &KText2TextTextEdit::sigHoverScenarios);
    // The rest of the test depends on these two points, so it first makes sure that they lie where
    // their names say.
    ASSERT_TRUE(in.edit->isOnScenarioChip(in.onChip()));
    ASSERT_FALSE(in.edit->isOnScenarioChip(in.inText()));
    // Entering the chip reports its object type and leaving it reports -1, one signal for each
    // change.
    in.mouse(QEvent::MouseMove, in.onChip());
    in.mouse(QEvent::MouseMove, in.inText());
    ASSERT_EQ(hovers.count(), 2);
    EXPECT_EQ(hovers[0][0].toInt(), int(KText2TextTextEdit::ScenarioObjectType));
    EXPECT_EQ(hovers[1][0].toInt(), -1);

    // A click on the chip needs both press and release on it. This pair still counts as an
    // ordinary mouse click, which is why two clicks but one hit are expected further down.
    in.mouse(QEvent::MouseButtonPress, in.onChip());
    in.mouse(QEvent::MouseButtonRelease, in.inText());
    EXPECT_EQ(hits.count(), 0);
    EXPECT_FALSE(in.edit->isChipAnimating());

    in.mouse(QEvent::MouseButtonPress, in.onChip());
    in.mouse(QEvent::MouseButtonRelease, in.onChip());
    EXPECT_EQ(hits.count(), 1);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_TRUE(in.edit->isChipAnimating());
    EXPECT_EQ(in.edit->chipAnimation()->state(), QAbstractAnimation::Running);
    // The animation runs on the event loop, so the test has to wait for it. The values checked
    // next are those it must leave behind when it is done.
    ASSERT_TRUE(kyextest::waitFor([&] { return !in.edit->isChipAnimating(); }));
    EXPECT_DOUBLE_EQ(in.edit->scenariosOpacity(), 0.0);
    EXPECT_DOUBLE_EQ(in.edit->scenariosScale(), 1.0);
    // A double click on the chip counts as one more hit without a release.
    in.mouse(QEvent::MouseButtonDblClick, in.onChip());
    EXPECT_EQ(hits.count(), 2);
}

TEST(Text2TextInput, ClearingForgetsTheScenarioAnnouncingItOnceAndKeepsAnEmptyChip)
{
    // Whichever way the input was reset before, a later clearing has to announce the deletion, so
    // a quiet reset must not silence what follows it.
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "announced");
        Input in;
        in.widget->resetInput(quiet);
        in.widget->insertScenarios("Shorten", labelText("make it short"), [] { return QString(); }, false);
        // Created after the reset and the insert, so the spy counts just what the clear button
        // causes.
        QSignalSpy deleted(in.widget.get(), &KYexTextObjectEdit::deleteScenarios);
        in.widget->clearButton()->click();
        EXPECT_EQ(deleted.count(), 1);
        EXPECT_EQ(in.raw(), kChip);
        EXPECT_FALSE(in.widget->hasScenario());
        // Clearing also drops the undo history; otherwise an undo could bring back the text of a
        // scenario that has been forgotten.
        EXPECT_FALSE(in.edit->document()->isUndoAvailable());
        EXPECT_TRUE(in.edit->textCursor().position() == 1);
    }
    // Everything removed at once, the chip too: the name goes, an empty chip comes back.
    Input in("Shorten", "text");
    QSignalSpy deleted(in.widget.get(), &KYexTextObjectEdit::deleteScenarios);
    // A cursor made on the document is not subject to the editor's rule that keeps its own cursor
    // behind the chip, so this selection includes the chip's character.
    QTextCursor all(in.edit->document());
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(in.raw(), kChip);
    EXPECT_EQ(in.widget->scenarioText(), "");
    // The name is stored as a property in the format of the chip's character, so the character
    // that comes back must not carry the old one.
    EXPECT_EQ(in.edit->document()->begin().begin().fragment().charFormat().property(
                  KText2TextTextEdit::ScenarioTitleProperty),
              QString());
}

// Both buttons depend on the typed text; a named chip without text leaves the send button disabled
// and the clear button hidden.
TEST(Text2TextInput, SendAndClearButtonsFollowTheText)
{
    Input in("Shorten", "");
    KxYexSendButton *send = in.widget->sendButton();
    KxYexSendButton *clear = in.widget->clearButton();
    EXPECT_EQ(send->themeClassName(), "KYexSendBtn");
    EXPECT_EQ(send->sizeType(), 2);
    EXPECT_EQ(send->size(), QSize(24, 24));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(clear->isVisible());
    in.typeEnd("x");
    EXPECT_TRUE(send->isEnabled());
    EXPECT_TRUE(clear->isVisible());
    in.press(Qt::Key_Backspace);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(clear->isVisible());
    // Switching sending off outranks the text: what is typed next shows the clear button but does
    // not enable sending.
    in.widget->setSendEnable(false);
    in.typeEnd("typed");
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(clear->isVisible());
}

TEST(Text2TextInput, DisabledSendButtonShowsItsNormalIconFaded)
{
    // A 16 pixel icon centred in a 24 pixel button covers 4 to 19, so the pixel at 12, 12 lies on
    // the icon and the one at 0, 0 on the background.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    KxYexSendButton button;
    button.setIcon(QIcon(red));
    button.setIconSize(QSize(16, 16));
    button.setFixedSize(24, 24);
    button.show();
    const QImage enabled = button.grab().toImage();
    // Qt would by default turn a disabled icon grey. The same red pixmap has to appear here, only
    // fainter.
    button.setEnabled(false);
    const QImage disabled = button.grab().toImage();
    const QColor background = enabled.pixelColor(0, 0);
    const QColor icon = enabled.pixelColor(12, 12);
    const QColor faded = disabled.pixelColor(12, 12);
    EXPECT_EQ(icon, QColor(Qt::red));
    // The icon is drawn at 40 percent over the background. On white, for example, green becomes
    // 0.4 * 0 + 0.6 * 255 = 153. The tolerance of 3 allows for rounding.
    const auto blend = [](int fore, int back) { return int(0.4 * fore + 0.6 * back); };
    EXPECT_NEAR(faded.red(), blend(255, background.red()), 3);
    EXPECT_NEAR(faded.green(), blend(0, background.green()), 3);
    EXPECT_NEAR(faded.blue(), blend(0, background.blue()), 3);
}

TEST(Text2TextInput, SendButtonTakesTheColoursOfItsThemeClass)
{
    kstylecontrol::setThemeValue("KYexSendBtn", "background", QColor(10, 200, 10));
    kstylecontrol::setThemeValue("KYexSendBtn", "background-disabled", QColor(200, 10, 10));
    Input in;
    KxYexSendButton *send = in.widget->sendButton();
    for (bool enabled : {true, false}) {
        send->setEnabled(enabled);
        // The pixel near the top edge shows the button's background, which must follow the enabled
        // state.
        EXPECT_EQ(send->grab().toImage().pixelColor(12, 2), enabled ? QColor(10, 200, 10) : QColor(200, 10, 10));
    }
    // Theme values are global and would otherwise colour the widgets of later tests.
    kstylecontrol::clearTheme();
}

TEST(Text2TextInput, HeightFollowsTheLinesUpToSixAndAHalf)
{
    Input in("", "");
    KYexTextObjectEdit *w = in.widget.get();
    // One short line: the buttons sit beside it, vertically centred.
    in.typeEnd("short");
    // A reserve of 0 means that the buttons take no height of their own, so the widget is exactly
    // as tall as the editor.
    EXPECT_EQ(w->toolAreaReserve(), 0);
    EXPECT_EQ(w->height(), in.edit->height());
    EXPECT_NEAR(w->toolArea()->geometry().center().y(), w->rect().center().y(), 1);
    // A line that reaches the buttons moves them below the text.
    const int oneLine = in.edit->height();
    // Adds one letter at a time until the line comes within 22 pixels of the buttons. The loop
    // also ends if the line wraps, so the ASSERT after it makes sure that reaching the buttons was
    // the cause.
    while (in.edit->document()->lineCount() == 1
           && in.edit->document()->firstBlock().layout()->lineAt(0).naturalTextWidth() < w->toolArea()->x() - 22)
        in.typeEnd("w");
    ASSERT_EQ(in.edit->document()->lineCount(), 1);
    EXPECT_EQ(w->toolAreaReserve(), w->toolArea()->height());
    EXPECT_EQ(w->height(), oneLine + w->toolArea()->height());
    EXPECT_GE(w->toolArea()->y(), in.edit->geometry().bottom());

    // Clears first so that each height comes from its own number of lines and not from the text
    // before.
    const auto heightFor = [&](int lines) {
        in.widget->clearInput();
        in.typeEnd(lineText(lines));
        return in.edit->height();
    };
    const int six = heightFor(6);
    EXPECT_FALSE(w->scrollBar()->isVisible());
    EXPECT_EQ(in.edit->verticalScrollBar()->maximum(), 0);
    // Measured on the last line because the chip could make the first one taller.
    const qreal lineHeight = in.edit->document()->lastBlock().layout()->lineAt(0).height(); // no chip on it
    const int spacing = int(in.edit->lineSpacing());
    const int eight = heightFor(8);
    EXPECT_TRUE(w->scrollBar()->isVisible());
    EXPECT_EQ(in.edit->verticalScrollBar(), w->scrollBar());
    // Six lines fit in full; beyond that, one more spacing and half a line are shown. With a line
    // of 20 and a spacing of 4 the difference would be 14 pixels.
    EXPECT_NEAR(eight - six, spacing + lineHeight / 2, 1.0);
    // The height is capped from here on: a ninth line scrolls instead of making the input grow.
    EXPECT_EQ(heightFor(9), eight);
    EXPECT_EQ(w->height(), eight + w->toolAreaReserve());
    // With several lines the reserve is larger than the buttons themselves, unlike the single long
    // line above, where the two are equal.
    EXPECT_GT(w->toolAreaReserve(), w->toolArea()->height());
}

TEST(Text2TextInput, WheelOverTheInputMovesItsScrollBarByOneStep)
{
    Input in("", lineText(9));
    ASSERT_TRUE(kyextest::waitFor([&] { return in.widget->scrollBar()->isVisible(); }));
    QScrollBar *bar = in.edit->verticalScrollBar();
    ASSERT_TRUE(qobject_cast<KLiteScrollBar *>(bar));
    // Starting at 1 leaves room to move up as well as down.
    bar->setValue(1);
    const QPoint at = in.edit->viewport()->rect().center();
    // The smallest possible deltas show that a wheel event moves one step whatever its size: from
    // 1 down to 2, then back to 1 and 0. The expected value is clamped, so a bar with a maximum of
    // 1 would pass as well.
    for (int delta : {-1, 1, 1}) {
        const int before = bar->value();
        QWheelEvent wheel(at, in.edit->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(in.edit->viewport(), &wheel);
        EXPECT_EQ(bar->value(), qBound(bar->minimum(), before + (delta <= 0 ? 1 : -1), bar->maximum()));
    }
}

TEST(Text2TextInput, ScrollingAnnouncesWhenTheFirstLineLeavesAndReturns)
{
    Input in("", lineText(12));
    QScrollBar *bar = in.edit->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The bar is put at the top before the spy exists, so the two signals counted below come from
    // the two jumps alone.
    bar->setValue(0);
    ASSERT_TRUE(in.edit->isFirstBlockVisible());
    QSignalSpy visible(in.edit, &KText2TextTextEdit::sigFirstBlockVisible);
    bar->setValue(bar->maximum());
    bar->setValue(0);
    ASSERT_EQ(visible.count(), 2);
    EXPECT_FALSE(visible[0][0].toBool());
    EXPECT_TRUE(visible[1][0].toBool());
}

TEST(Text2TextInput, GradientFrameDrawsTheColoursOfItsThemeClass)
{
    kstylecontrol::setThemeValue("KxGradientFrameTextEdit", "background", QColor(0, 0, 200));
    kstylecontrol::setThemeValue("NotesFrame", "background", QColor(0, 200, 0));
    // Both theme classes are given their own colour beforehand, so the pixel shows which of them
    // the frame used.
    for (const char *themeClass : {"", "NotesFrame"}) {
        KxGradientFrameTextEditEx frame;
        frame.setThemeClassName(themeClass);
        frame.resize(100, 40);
        EXPECT_EQ(frame.grab().toImage().pixelColor(50, 10), *themeClass ? QColor(0, 200, 0) : QColor(0, 0, 200));
    }
    kstylecontrol::clearTheme();
}

TEST(Text2TextInput, SkinChangeReThemesTheEditor)
{
    Input in;
    // The editor already exists when the colours are set, so it has to pick them up on the skin
    // change that follows.
    kstylecontrol::setThemeValue("KYexTextObjectEdit", "text", QColor(1, 2, 3));
    kstylecontrol::setThemeValue("KYexTextObjectEdit", "highlight", QColor(4, 5, 6));
    kstylecontrol::setDarkSkin(true);
    EXPECT_EQ(in.edit->palette().color(QPalette::Text), QColor(1, 2, 3));
    EXPECT_EQ(in.edit->palette().color(QPalette::Active, QPalette::Highlight), QColor(4, 5, 6));
    // The highlight of an inactive window is a fixed grey and does not follow the theme value.
    EXPECT_EQ(in.edit->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0xC8, 0xC8, 0xC8));
    // A fully transparent base lets whatever is painted behind the editor show through.
    EXPECT_EQ(in.edit->palette().color(QPalette::Base).alpha(), 0);
    // Skin and theme are shared by the whole process, so both are put back for the tests that
    // follow.
    kstylecontrol::setDarkSkin(false);
    kstylecontrol::clearTheme();
}

TEST(Text2TextInput, ChipSizeFollowsItsNameElidedToElevenWideCharacters)
{
    Input in;
    KxYexTextScenarios *chip = in.edit->scenarios();
    const QSizeF logoOnly = chip->intrinsicSize(in.edit->document(), 0, KText2TextTextEdit::chipFormat(QString()));
    EXPECT_EQ(logoOnly, QSizeF(28, 22));
    const QString name = QString::fromUtf8("润色");
    const QSizeF named = chip->intrinsicSize(in.edit->document(), 0, KText2TextTextEdit::chipFormat(name));
    // The width is made of the 28 pixels of the bare chip, the name as measured in the chip's
    // font, and 6 pixels more.
    EXPECT_DOUBLE_EQ(named.width(), 28 + QFontMetricsF(chip->font()).horizontalAdvance(name) + 6);
    // Twenty wide characters are far beyond the limit of eleven, so the name must end in an
    // ellipsis. If one character were 14 pixels wide, the text could take at most 11 * 14 + 6 =
    // 160 pixels.
    const QString longName(20, QChar(0x4E2D));
    EXPECT_TRUE(chip->elidedName(longName).endsWith(QChar(0x2026)));
    EXPECT_LE(chip->textWidth(longName), 11 * QFontMetricsF(chip->font()).horizontalAdvance(QChar(0x4E2D)) + 6);
    EXPECT_EQ(chip->elidedName(name), name);
    EXPECT_FALSE(chip->logo().isNull());
}

TEST(Text2TextInput, EditWidgetHandsOutItsContentInThreeForms)
{
    KText2TextEditWidget input;
    input.show();
    EXPECT_EQ(input.objectEdit()->getEdit()->width(), 571);
    // Focus given to the outer widget goes on to the editor, so callers need not know the inner
    // parts.
    EXPECT_EQ(input.focusProxy(), input.objectEdit()->getEdit());
    input.insertScenarios("Shorten",
                          QJsonArray{QJsonObject{{"type", "label"}, {"text", "Shorten "}},
                                     QJsonObject{{"type", "text"}, {"placeholder", "what"}, {"text", "this"}}},
                          [] { return QString(); });
    const QVariantMap content = input.contentData();
    EXPECT_EQ(content.value("scenariosText"), "Shorten");
    // The plain text joins the label and the field in order; the field's placeholder is left out
    // because the field has a text of its own.
    EXPECT_EQ(content.value("plainText"), "Shorten this");
    const QJsonArray json = content.value("textData").toJsonArray();
    ASSERT_EQ(json.size(), 2);
    EXPECT_EQ(json[1].toObject().value("text"), "this");
    EXPECT_TRUE(input.hasScenario());
    EXPECT_FALSE(input.isEmpty());
    // The cursor went into the first field that takes text.
    KTextObject *field = input.objectEdit()->getEdit()->textObjectAt(0);
    ASSERT_TRUE(field);
    // Strictly greater, because a cursor at the field's own position would still stand in front of
    // it.
    EXPECT_GT(input.objectEdit()->getEdit()->textCursor().position(), field->position());
}

using t2ttest::Text2TextFixture;

TEST_F(Text2TextFixture, ClickingTheBoxChipTogglesItsPopup)
{
    openDeck();
    // This local box hides the fixture's member of the same name, so the fixture's own box plays
    // no part in the test.
    KText2TextAIGCBox box(window.get(),
                          {{"TextData", QVariantList{QVariantMap{{"item_content", "Make it shorter"}}}},
                           {"Title", "Shorten"}},
                          nullptr);
    box.show();
    KText2TextTextEdit *edit = box.input()->objectEdit()->getEdit();
    const QPoint chip(4, edit->cursorRect(QTextCursor(edit->document())).center().y());
    // Press and release go to the same point on the chip, since a release elsewhere would not
    // count as a hit.
    const auto click = [&] {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, chip, edit->viewport()->mapToGlobal(chip), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(edit->viewport(), &event);
        }
    };
    click();
    ASSERT_TRUE(box.popup());
    EXPECT_TRUE(box.popup()->isVisible());
    // The second click hides the popup but keeps the object, which is why it can still be asked
    // for its visibility.
    click();
    EXPECT_FALSE(box.popup()->isVisible());
    // Opening and closing the popup must leave the chip's name in the input untouched.
    EXPECT_EQ(box.contentData().value("scenariosText"), "Shorten");
}
