/*
 * Runs a plain text editor whose first character may be a chip, an inline object that sits at
 * document position 0 with the text from position 1 on. Cursor and selection signals push the
 * caret and the anchor from 0 to 1, and the key handler guards the chip against Backspace. A click
 * on the chip starts its animation and emits a signal. Length is limited in two places: input
 * method commits are cut before they reach the document, other changes afterwards in
 * onTextChanged. An application-wide event filter turns wheel events into single scroll steps.
 */
#include "panels/widgets/ktext2texttextedit.h"

#include "panels/widgets/kxyextextscenarios.h"

#include "mralite/kapplication.h"
#include "mralite/klitescrollbar.h"
#include "mralite/klitestyle.h"

#include <QtWidgets/private/qplaintextedit_p.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCursor>
#include <QEasingCurve>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSequentialAnimationGroup>
#include <QTextBlock>

namespace {
int scaled(qreal value)
{
    return int(KLiteStyle::dpiScaled(value));
}
} // namespace

KText2TextTextEdit::KText2TextTextEdit(QWidget *parent) : KTextObjectEdit(parent)
{
    setMouseTracking(true);
    setFixedWidth(scaled(536));
    setAcceptDrops(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_scenarios = new KxYexTextScenarios(this);
    // The layout calls this handler to measure and draw characters whose format has
    // ScenarioObjectType.
    document()->documentLayout()->registerHandler(ScenarioObjectType, m_scenarios);
    setFixedHeight(scaled(24));
    connect(this, &QPlainTextEdit::selectionChanged, this, &KText2TextTextEdit::onSelectionChanged);
    if (KAppSkin *skin = KApplication::skin())
        connect(skin, &KAppSkin::skinChanged, this, &KTextObjectEdit::onSkinChanged);
    connect(this, &QPlainTextEdit::textChanged, this, &KText2TextTextEdit::onTextChanged);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &KText2TextTextEdit::onCursorPositionChanged);
    qApp->installEventFilter(this);
    buildChipAnimation();
}

KText2TextTextEdit::~KText2TextTextEdit()
{
    qApp->removeEventFilter(this);
}

// The format only marks a chip; it has to be put on an object replacement character, which is what
// startsWithChip looks for.
QTextCharFormat KText2TextTextEdit::chipFormat(const QString &title)
{
    QTextCharFormat format;
    format.setObjectType(ScenarioObjectType);
    format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    format.setProperty(ScenarioTitleProperty, title);
    return format;
}

// Two tracks run side by side: the opacity rises and falls over 600 ms, while the scale waits 100
// ms and then grows for 200 ms, so it is done at 300 ms. The easing bends the time before the key
// value is looked up: 0.22 is reached where 4t³ = 0.33, at t of about 0.435 or 261 ms, not at 198
// ms.
void KText2TextTextEdit::buildChipAnimation()
{
    m_chipAnimation = new QParallelAnimationGroup(this);
    auto *fade = new QSequentialAnimationGroup(m_chipAnimation);
    auto *opacity = new QPropertyAnimation(this, "scenariosOpacity", fade);
    opacity->setDuration(600);
    opacity->setEasingCurve(QEasingCurve::InOutCubic);
    opacity->setStartValue(0.0);
    opacity->setKeyValueAt(0.33, 0.22);
    opacity->setEndValue(0.0);
    fade->addAnimation(opacity);
    auto *grow = new QSequentialAnimationGroup(m_chipAnimation);
    grow->addPause(100);
    auto *scale = new QPropertyAnimation(this, "scenariosScale", grow);
    scale->setDuration(200);
    scale->setEasingCurve(QEasingCurve::InOutCubic);
    scale->setStartValue(0.9);
    scale->setEndValue(1.0);
    grow->addAnimation(scale);
    m_chipAnimation->addAnimation(fade);
    m_chipAnimation->addAnimation(grow);
    connect(m_chipAnimation, &QAbstractAnimation::finished, this, [this] {
        m_chipAnimating = false;
        viewport()->update();
    });
}

void KText2TextTextEdit::setScenariosOpacity(double opacity)
{
    m_scenariosOpacity = opacity;
    viewport()->update();
}

void KText2TextTextEdit::setScenariosScale(double scale)
{
    m_scenariosScale = scale;
    viewport()->update();
}

int KText2TextTextEdit::textLength() const
{
    // characterCount includes the final paragraph separator, so an empty document gives 0. The
    // chip counts as one character: a chip and "abc" give 5 - 1 = 4.
    return document()->characterCount() - 1;
}

bool KText2TextTextEdit::isPreediting() const
{
    // Text being composed lives in the block's layout, not in the document, so textLength does not
    // count it.
    const QTextBlock block = firstVisibleBlock();
    return block.isValid() && block.layout() && !block.layout()->preeditAreaText().isEmpty();
}

int KText2TextTextEdit::chipTypeAt(const QTextCursor &cursor) const
{
    // charFormat describes the character before the cursor, but at the start of a non-empty block
    // the one after it. Positions 0 and 1 therefore both report a leading chip.
    const int type = cursor.charFormat().objectType();
    return type == ScenarioObjectType || type == BackButtonObjectType ? type : -1;
}

bool KText2TextTextEdit::startsWithChip() const
{
    if (document()->characterAt(0) != QChar::ObjectReplacementCharacter)
        return false;
    QTextCursor cursor(document());
    cursor.setPosition(1);
    return chipTypeAt(cursor) >= 0;
}

bool KText2TextTextEdit::isOnScenarioChip(const QPoint &viewportPos) const
{
    const QTextCursor at = cursorForPosition(viewportPos);
    if (chipTypeAt(at) < 0)
        return false;
    QRect box = cursorRect(at);
    // The nearest cursor position may be before or after the chip. At the left edge it is before,
    // so the next position is taken to find the chip's right side.
    if (box.left() == 0) {
        QTextCursor next = at;
        next.movePosition(QTextCursor::NextCharacter);
        box = cursorRect(next);
    }
    // The hit area starts at the viewport's corner and ends a small gap before the caret. With a
    // caret at x = 60 and a gap of 4 it is 56 wide, so x from 0 to 55 hits.
    return QRect(0, 0, box.left() - scaled(4), box.height()).contains(viewportPos);
}

void KText2TextTextEdit::skipLeadingChip()
{
    QTextCursor cursor = textCursor();
    if (!m_chipPresent || cursor.position() != 0 || document()->characterCount() < 2)
        return;
    // An anchor elsewhere stays, so a backward selection from 5 to 0 becomes 5 to 1; a plain caret
    // moves whole. The cursor signal this raises finds position 1 and goes no further.
    cursor.setPosition(1, cursor.anchor() != 0 ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
}

void KText2TextTextEdit::updateFirstBlockVisible()
{
    // Measures the caret rectangle at position 0. The signal goes out only when the answer
    // changes, so this may be called after each edit, cursor move or scroll.
    const bool visible = cursorRect(QTextCursor(document())).intersects(viewport()->rect());
    if (visible == m_firstBlockVisible)
        return;
    m_firstBlockVisible = visible;
    emit sigFirstBlockVisible(visible);
}

// ---- keys and input method ------------------------------------------------

void KText2TextTextEdit::keyPressEvent(QKeyEvent *event)
{
    const int n = textLength();
    const QTextCursor cursor = textCursor();
    // Position 1 is the leftmost place for the caret beside a chip, so Left stops here. With a
    // selection the key goes on to the base class.
    if (n > 0 && event->key() == Qt::Key_Left && startsWithChip() && cursor.anchor() == 1 && cursor.position() == 1) {
        event->accept();
        return;
    }
    // Right after the chip Backspace would take the chip itself and is held;
    // Delete there removes the character after the chip, as anywhere else.
    // With only the chip left, either key removes the chip's instruction.
    const bool backspace = event->key() == Qt::Key_Backspace;
    const bool deleting = backspace || event->key() == Qt::Key_Delete;
    if (n > 0 && deleting && m_chipPresent && !cursor.hasSelection() && cursor.position() == 1
        && (backspace || n == 1)) {
        event->accept();
        // Nothing is deleted here; acting on the chip is left to the receivers of these signals.
        // With text after the chip, Backspace is swallowed silently.
        if (m_hasScenarioText && n == 1) {
            emit removeScenarios();
            emit sigResetParam();
        }
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit sigEnterPressed();
        return;
    }
    KTextObjectEdit::keyPressEvent(event);
}

void KText2TextTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const int n = textLength();
    // At the limit the whole event is swallowed, preedit text included, so no composition starts.
    if (n >= m_maxLength) {
        event->accept();
        return;
    }
    const int room = m_maxLength - n;
    // Set for the text change this event makes; a change from elsewhere
    // (a paste) is cut to the limit again.
    m_imeCommitPending = true;
    // With a limit of 10 and 8 characters present, a commit of "abcd" goes in as "ab". The base
    // class then sees a substitute event, so its accepted state is copied back to the real one.
    if (event->commitString().size() > room) {
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(event->commitString().left(room), event->replacementStart(), event->replacementLength());
        KTextObjectEdit::inputMethodEvent(&cut);
        event->setAccepted(cut.isAccepted());
    } else {
        KTextObjectEdit::inputMethodEvent(event);
    }
    // Cleared here too, because onTextChanged clears it only when the limit is exceeded. A flag
    // left set would let a later oversized paste through.
    m_imeCommitPending = false;
}

void KText2TextTextEdit::onTextChanged()
{
    const int n = textLength();
    if (n > m_maxLength) {
        if (m_imeCommitPending) {
            m_imeCommitPending = false;
            return;
        }
        // Removes the excess just left of the caret, so the end of the paste is lost and not the
        // text behind it. With a limit of 10, pasting 5 characters at position 3 of 8 gives 13
        // with the caret at 8, and positions 5 to 8 are cut.
        QTextCursor cursor = textCursor();
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, n - m_maxLength);
        setTextCursor(cursor);
        insertText(QString());
    }
    centerCursor();
    updateFirstBlockVisible();
}

// ---- keeping the chip first -----------------------------------------------

void KText2TextTextEdit::onCursorPositionChanged()
{
    if (textCursor().position() == 0 && m_chipPresent)
        skipLeadingChip();
    updateFirstBlockVisible();
}

void KText2TextTextEdit::onSelectionChanged()
{
    QTextCursor cursor = textCursor();
    // Handles selections that start at the chip: selecting all of a chip and "abc" gives 0 to 4
    // and becomes 1 to 4. An empty document has no position 1 and is left alone.
    if (!m_chipPresent || cursor.anchor() != 0 || document()->isEmpty())
        return;
    const int position = cursor.position();
    cursor.setPosition(1);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// ---- mouse ----------------------------------------------------------------

void KText2TextTextEdit::hitChip()
{
    m_chipAnimating = true;
    // Stopping midway does not emit finished, so the flag set above survives a restart.
    m_chipAnimation->stop();
    emit sigHitScenarios();
    m_chipAnimation->start();
}

void KText2TextTextEdit::mousePressEvent(QMouseEvent *event)
{
    emit sigMouseClicked();
    if (event->button() == Qt::LeftButton) {
        QTextCursor cursor = textCursor();
        // Dropped before the base class sees the press, so that pressing on selected text does not
        // begin dragging it.
        if (cursor.hasSelection()) {
            cursor.clearSelection();
            setTextCursor(cursor);
        }
        if (isOnScenarioChip(event->pos()))
            m_pressedOnChip = true;
    }
    KTextObjectEdit::mousePressEvent(event);
}

void KText2TextTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // A hit needs both press and release on the chip. Releasing elsewhere only clears the flag.
    if (m_pressedOnChip && event->button() == Qt::LeftButton) {
        m_pressedOnChip = false;
        if (isOnScenarioChip(event->pos())) {
            hitChip();
            event->accept();
            return;
        }
    }
    KTextObjectEdit::mouseReleaseEvent(event);
}

void KText2TextTextEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click arrives here instead of in mousePressEvent, so it counts
    // as a hit of its own.
    if (event->button() == Qt::LeftButton && isOnScenarioChip(event->pos())) {
        hitChip();
        event->accept();
        return;
    }
    KTextObjectEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    QTextCursor cursor = textCursor();
    if (cursor.position() == 0)
        return;
    // Replaces the base class's word selection with all the text, leaving out a leading chip.
    cursor.setPosition(startsWithChip() ? 1 : 0);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void KText2TextTextEdit::mouseMoveEvent(QMouseEvent *event)
{
    KTextObjectEdit::mouseMoveEvent(event);
    // Dragging may have extended the selection to position 0, so this follows the base class's
    // handling.
    skipLeadingChip();
    const bool wasHovering = m_hoverOnChip;
    m_hoverOnChip = isOnScenarioChip(event->pos());
    viewport()->setCursor(m_hoverOnChip ? Qt::PointingHandCursor : Qt::IBeamCursor);
    if (wasHovering != m_hoverOnChip)
        viewport()->update();
    // Sent on each move, not only on a change; -1 means that the pointer is off the chip.
    emit sigHoverScenarios(m_hoverOnChip ? chipTypeAt(cursorForPosition(event->pos())) : -1);
}

void KText2TextTextEdit::leaveEvent(QEvent *event)
{
    // No move event arrives once the pointer is outside, so the hover state is reset here.
    if (m_hoverOnChip) {
        m_hoverOnChip = false;
        viewport()->update();
    }
    KTextObjectEdit::leaveEvent(event);
}

// ---- scrolling ------------------------------------------------------------

bool KText2TextTextEdit::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::Show:
    case QEvent::WindowActivate:
        // Installing again puts the editor first among the application's filters.
        qApp->installEventFilter(this);
        break;
    default:
        break;
    }
    return KTextObjectEdit::event(event);
}

bool KText2TextTextEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A wheel event passes the application's filters once for each widget it
    // reaches; it is counted where it arrives, at the viewport.
    if (event->type() == QEvent::Wheel && watched == viewport() && isVisible()) {
        QScrollBar *bar = verticalScrollBar();
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (bar && bar->isVisible() && qobject_cast<KLiteScrollBar *>(bar)
            && rect().contains(mapFromGlobal(wheel->globalPosition().toPoint()))) {
            // Only the direction counts: a delta of 120 or 240 both scroll up by one step. The
            // event is not consumed here.
            const int step = wheel->angleDelta().y() <= 0 ? 1 : -1;
            bar->setValue(qBound(bar->minimum(), bar->value() + step, bar->maximum()));
        }
    }
    return KTextObjectEdit::eventFilter(watched, event);
}

void KText2TextTextEdit::timerEvent(QTimerEvent *event)
{
    // Reads the private auto-scroll timer of QPlainTextEdit, which ties this code to Qt's internal
    // headers. While the scroll bar is hidden, ticks are dropped once the pointer is 2 pixels
    // outside the viewport, so a drag selection does not scroll the text. For a viewport 24 high
    // that means y of -2 or less, or 25 or more.
    auto *d = static_cast<QPlainTextEditPrivate *>(QObjectPrivate::get(static_cast<::QPlainTextEdit *>(this)));
    if (event->timerId() == d->autoScrollTimer.timerId() && !verticalScrollBar()->isVisible()) {
        const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
        const QRect r = viewport()->rect();
        if (p.y() <= r.top() - 2 || p.y() >= r.bottom() + 2 || p.x() <= r.left() - 2 || p.x() >= r.right() + 2)
            return;
    }
    KTextObjectEdit::timerEvent(event);
}

void KText2TextTextEdit::scrollContentsBy(int dx, int dy)
{
    // The base class scrolls first, because the visibility check measures against the new offset.
    KTextObjectEdit::scrollContentsBy(dx, dy);
    updateFirstBlockVisible();
}
