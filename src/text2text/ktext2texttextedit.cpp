/*
 * Finds the inline object under the mouse by a hit test in the document and turns moves and
 * presses over it into signals, while ordinary text keeps the normal edit behaviour. Scrolling
 * separately drives the report on the first block.
 */
#include "text2text/ktext2texttextedit.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

KText2TextTextEdit::KText2TextTextEdit(QWidget *parent) : QTextEdit(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { reportFirstBlockVisible(); });
}

int KText2TextTextEdit::objectTypeAt(const QPoint &viewportPos) const
{
    // The hit test wants document coordinates: y 10 in a view scrolled down by 50 is y 60.
    const QPointF docPos = viewportPos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (position < 0)
        return 0;
    QTextCursor cursor(document());
    cursor.setPosition(position);
    // After this step charFormat describes the character that was hit, as it reads the one before
    // the cursor.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    if (cursor.selectedText() != QString(QChar::ObjectReplacementCharacter))
        return 0;
    return cursor.charFormat().objectType();
}

void KText2TextTextEdit::mouseMoveEvent(QMouseEvent *event)
{
    emit sigHoverScenarios(objectTypeAt(event->pos()));
    QTextEdit::mouseMoveEvent(event);
}

void KText2TextTextEdit::mousePressEvent(QMouseEvent *event)
{
    // Only custom types above UserObject (4096) count, such as the chip's 4106. The press is
    // consumed, so the caret stays put.
    if (objectTypeAt(event->pos()) > QTextFormat::UserObject) {
        emit sigHitScenarios();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void KText2TextTextEdit::reportFirstBlockVisible()
{
    const QTextBlock first = document()->firstBlock();
    const QRectF box = document()->documentLayout()->blockBoundingRect(first);
    const bool visible = box.bottom() > verticalScrollBar()->value();
    // The initial -1 equals neither state, so the first report is emitted; later ones only on a
    // change.
    if (int(visible) == m_firstBlockVisible)
        return;
    m_firstBlockVisible = int(visible);
    emit sigFirstBlockVisible(visible);
}
