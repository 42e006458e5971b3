#include "editor/plaintext/qplaintextedit.h"

#include "editor/plaintext/qplaintextdocumentlayout.h"

#include <QtWidgets/private/qplaintextedit_p.h>
#include <QtWidgets/private/qwidgettextcontrol_p.h>

#include <QPointer>
#include <QTextDocument>

namespace ktextobjectedit {

namespace {
// Qt's private data of the widget (its text control and scroll state).
QPlainTextEditPrivate *privateOf(const QScopedPointer<QObjectData> &data)
{
    return static_cast<QPlainTextEditPrivate *>(data.data());
}
} // namespace

QPlainTextEdit::QPlainTextEdit(QWidget *parent) : ::QPlainTextEdit(parent)
{
    installSpacedLayout();
}

QPlainTextEdit::QPlainTextEdit(const QString &text, QWidget *parent) : ::QPlainTextEdit(parent)
{
    installSpacedLayout();
    ::QPlainTextEdit::setPlainText(text);
}

QPlainTextEdit::~QPlainTextEdit() = default;

void QPlainTextEdit::installSpacedLayout()
{
    // A document owned by the text control, as the default one is, that uses
    // the spaced layout; the control drops its first document.
    QPlainTextEditPrivate *d = privateOf(d_ptr);
    QPointer<QTextDocument> previous = d->control->document();
    auto *doc = new QTextDocument(d->control);
    doc->setDefaultFont(previous->defaultFont());
    doc->setUndoRedoEnabled(previous->isUndoRedoEnabled());
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    setDocument(doc);
    // The control deletes a first document that it owned; any other is freed here.
    if (previous && previous != doc && previous->parent() == d->control)
        delete previous.data();
}

QPlainTextDocumentLayout *QPlainTextEdit::spacedLayout() const
{
    return qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout());
}

::QWidgetTextControl *QPlainTextEdit::textControl() const
{
    return privateOf(d_ptr)->control;
}

QPointF QPlainTextEdit::documentOffset() const
{
    return contentOffset();
}

qreal QPlainTextEdit::lineSpacing() const
{
    const QPlainTextDocumentLayout *layout = spacedLayout();
    return layout ? layout->lineSpacing() : 0;
}

void QPlainTextEdit::setLineSpacing(qreal spacing)
{
    if (QPlainTextDocumentLayout *layout = spacedLayout())
        layout->setLineSpacing(spacing);
}

QString QPlainTextEdit::toPlainText() const
{
    return ::QPlainTextEdit::toPlainText();
}

void QPlainTextEdit::doSetTextCursor(const QTextCursor &cursor)
{
    ::QPlainTextEdit::doSetTextCursor(cursor);
}

QVariant QPlainTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return inputMethodQuery(query, QVariant());
}

QVariant QPlainTextEdit::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    if (int(query) == WidgetHandledQuery)
        return true;
    return ::QPlainTextEdit::inputMethodQuery(query, argument);
}

void QPlainTextEdit::cut()
{
    ::QPlainTextEdit::cut();
}

void QPlainTextEdit::copy()
{
    ::QPlainTextEdit::copy();
}

void QPlainTextEdit::undo()
{
    ::QPlainTextEdit::undo();
}

void QPlainTextEdit::redo()
{
    ::QPlainTextEdit::redo();
}

void QPlainTextEdit::clear()
{
    ::QPlainTextEdit::clear();
}

void QPlainTextEdit::insertPlainText(const QString &text)
{
    ::QPlainTextEdit::insertPlainText(text);
}

} // namespace ktextobjectedit
