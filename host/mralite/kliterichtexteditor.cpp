#include "mralite/kliterichtexteditor.h"

#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

KLiteRichTextEditor::KLiteRichTextEditor(QWidget *parent, int mode) : QWidget(parent), m_edit(new QTextEdit(this)), m_mode(mode)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setAcceptRichText(mode != 1);
}

KLiteRichTextEditor::~KLiteRichTextEditor() = default;

QTextDocument *KLiteRichTextEditor::document() const
{
    return m_edit->document();
}

void KLiteRichTextEditor::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
}

bool KLiteRichTextEditor::isReadOnly() const
{
    return m_edit->isReadOnly();
}

void KLiteRichTextEditor::insertPlainText(const QString &text)
{
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void KLiteRichTextEditor::setPlainText(const QString &text)
{
    m_edit->setPlainText(text);
}

QString KLiteRichTextEditor::toPlainText() const
{
    return m_edit->toPlainText();
}

void KLiteRichTextEditor::clear()
{
    m_edit->clear();
}

QRect KLiteRichTextEditor::cursorRect() const
{
    return m_edit->cursorRect().translated(m_edit->viewport()->mapTo(this, QPoint(0, 0)));
}

void KLiteRichTextEditor::moveCursorToEnd()
{
    m_edit->moveCursor(QTextCursor::End);
}
