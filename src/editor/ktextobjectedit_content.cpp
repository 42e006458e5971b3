// The instruction editor's exchange formats: the JSON array it loads and
// writes, its plain text, the clipboard, the context menu and the skin refresh.
#include "editor/ktextobjectedit.h"

#include "editor/ktextobjectedit_p.h"
#include "editor/ktextobjectjson.h"
#include "editor/ktextobjectplaintext.h"

#include <QtWidgets/private/qwidgettextcontrol_p.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>

// Loads the entries in order, and each label goes to the document's end. The editor's cursor
// follows the labels. An empty array returns before any edit block opens, so neither the document
// nor the cursor changes.
void KTextObjectEdit::insertJsonObjects(const QJsonArray &array, std::function<QString()> textProvider)
{
    if (array.isEmpty())
        return;
    // The flag stays on until the method returns, so it also covers endEditBlock, when the
    // document reports the collected changes.
    KFlagScope batch(d->batchInsert, true);
    QTextCursor block = textCursor();
    // Edit blocks are counted by the document, not by the cursor, so this one also groups the
    // edits made through other cursors in the loop into one undo step.
    block.beginEditBlock();
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            continue;
        const ktextobjectjson::Entry entry = ktextobjectjson::readEntry(value.toObject(), textProvider);
        if (entry.isLabel) {
            QTextCursor end = textCursor();
            end.movePosition(QTextCursor::End);
            end.insertText(entry.text, textCursor().charFormat());
            d->setEditorCursor(end);
            continue;
        }
        // A refused object has no owner yet and must be deleted here; after a success it must not
        // be.
        if (entry.object && !insertObject(entry.object, -1))
            delete entry.object;
    }
    block.endEditBlock();
    d->setEditorCursor(textCursor());
}

QJsonArray KTextObjectEdit::toJsonArray() const
{
    return ktextobjectjson::writeArray(document(), d->objects);
}

QString KTextObjectEdit::plainTextOf(const QString &raw, int start) const
{
    // The start value ties the raw characters to document positions, which is how they are matched
    // with the objects. For a selection from 5 to 9, copy() passes four characters and a start of
    // 5.
    return ktextobjectplaintext::plainTextOf(raw, start, d->objects);
}

QString KTextObjectEdit::toPlainText() const
{
    return plainTextOf(document()->toRawText(), 0);
}

void KTextObjectEdit::copy()
{
    const QTextCursor cursor = textCursor();
    const QString text = cursor.hasSelection() ? plainTextOf(document()->toRawText().mid(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()), cursor.selectionStart())
                                               : QString();
    auto *data = new QMimeData;
    data->setText(text);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void KTextObjectEdit::cut()
{
    if (!textCursor().hasSelection())
        return;
    // The copy has to come first, because insertText with an empty string removes the selection it
    // reads.
    copy();
    insertText(QString());
}

void KTextObjectEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu wants document coordinates, hence the subtraction of the content offset from the
    // widget position. Its standard actions act on the text control directly, so those matched
    // below by object name are disconnected and led through the editor's own methods, which know
    // the objects.
    QMenu *menu = textControl()->createStandardContextMenu(QPointF(event->pos()) - contentOffset(), viewport());
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-delete")) {
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, [this] {
                if (!isReadOnly())
                    insertText(QString());
            });
        } else if (name == QLatin1String("select-all")) {
            action->disconnect(SIGNAL(triggered(bool)));
            // The cursor is read when the action fires. Inside an object the selection stays
            // within that object; elsewhere the whole document is taken.
            connect(action, &QAction::triggered, this, [this] {
                if (!d->selectAllInObject(textCursor()))
                    selectAll();
            });
        } else if (name == QLatin1String("edit-copy")) {
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, [this] { copy(); });
        } else if (name == QLatin1String("edit-cut")) {
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, [this] { cut(); });
        } else if (name == QLatin1String("edit-undo")) {
            // The editor's own undo and redo keep the objects' cursor rules.
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, [this] { undo(); });
        } else if (name == QLatin1String("edit-redo")) {
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, [this] { redo(); });
        }
    }
    menu->setWindowFlag(Qt::NoDropShadowWindowHint);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void KTextObjectEdit::onSkinChanged()
{
    d->reloadPlaceholderFormat();
    QTextCursor cursor(document());
    bool changed = false;
    // Opens the edit block on the first real change only, so a document with nothing to recolour
    // keeps its undo history.
    auto begin = [&] {
        if (!changed)
            cursor.beginEditBlock();
        changed = true;
    };
    for (KTextObject *object : d->objects) {
        const int cs = KTextObjectEditPrivate::contentStart(object);
        const int n = object->displayText().size();
        if (object->hasIcon()) {
            begin();
            // The icon is the single character right after the display text: with a content start
            // of 10 and 4 characters of text, it is the one from 14 to 15.
            cursor.setPosition(cs + n);
            cursor.setPosition(cs + n + 1, QTextCursor::KeepAnchor);
            cursor.setCharFormat(object->iconFormat());
        }
        // An object that is empty yet has display text is showing its placeholder, whose format is
        // replaced completely. Filled text below gets a merge instead, which keeps properties the
        // new format does not set.
        if (object->isEmpty() && n > 0) {
            begin();
            cursor.setPosition(cs);
            cursor.setPosition(cs + n, QTextCursor::KeepAnchor);
            cursor.setCharFormat(d->placeholderFormat);
        } else if (n > 0) {
            // Filled objects take the new text colour as well.
            begin();
            cursor.setPosition(cs);
            cursor.setPosition(cs + n, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(d->textFormatOf(object, QTextCharFormat()));
        }
    }
    if (!changed)
        return;
    {
        KFlagScope batch(d->batchInsert, true);
        // The document reports the format changes when the block ends, so batchInsert needs to be
        // on just for this call.
        cursor.endEditBlock();
    }
    // Without this, an undo could bring back the old skin's formats. The user's earlier undo steps
    // are dropped as well.
    document()->clearUndoRedoStacks();
}
