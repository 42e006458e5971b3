/*
 * Keeps a list of objects in step with the characters that stand for them in a plain text
 * document. An object is a run of characters: start marker, shown text, an icon if it has one, end
 * marker. Ordinary edits arrive through contentsChange and shift the positions of the objects; a
 * change inside an object starts at the object, whose signal makes the editor rewrite the run.
 * Selections are widened so that they do not cut a run in half. Undo commands for the objects are
 * put into the same edit block as the text change, so both are undone together.
 */
#include "editor/ktextobjectedit.h"

#include "editor/keditorscale.h"
#include "editor/ktextobjectedit_p.h"
#include "editor/ktextobjectundo.h"
#include "editor/objects/ktextobjectinterfaces.h"
#include "editor/plaintext/qplaintextdocumentlayout.h"

#include "mralite/kdrawhelper.h"

#include <QtGui/private/qtextdocument_p.h>
#include <QtWidgets/private/qwidgettextcontrol_p.h>
#include <QtWidgets/private/qwidgettextcontrol_p_p.h>

#include <QAbstractTextDocumentLayout>
#include <QDropEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>

#include <algorithm>

using ObjectLayout = ktextobjectedit::QPlainTextDocumentLayout;

// ---- private data ---------------------------------------------------------

KTextObjectEditPrivate::KTextObjectEditPrivate(KTextObjectEdit *editor) : QObject(editor), q(editor)
{
    reloadPlaceholderFormat();
}

void KTextObjectEditPrivate::reloadPlaceholderFormat()
{
    // fromRgba() reads the number with alpha first: alpha 0x75 over the grey 0x0D.
    placeholderFormat.setForeground(KDrawHelper::getColorFromTheme(
        QStringLiteral("KTextObject"), QStringLiteral("object-placeholder"), QColor::fromRgba(0x750D0D0D), true));
}

void KTextObjectEditPrivate::removeObject(KTextObject *object)
{
    // The hover pointer is dropped first, so that it does not go on pointing to an object that has
    // left the list.
    if (hoveredObject == object)
        hoveredObject = nullptr;
    objects.removeObject(object);
}

void KTextObjectEditPrivate::clearObjects()
{
    hoveredObject = nullptr;
    objects.clearObjects();
}

bool KTextObjectEditPrivate::isCursorInContent(const QTextCursor &cursor, const KTextObject *object) const
{
    const int cs = contentStart(object);
    const int n = object->displayText().size();
    if (cursor.hasSelection())
        return cs <= cursor.selectionStart() && cs + n >= cursor.selectionEnd();
    // Both ends count as inside. With the content starting at 5 and three characters long,
    // positions 5 to 8 belong to it, 8 being the place right after the last character. Markers and
    // icon lie outside.
    return cs <= cursor.position() && cursor.position() <= cs + n;
}

// True means that the input is dealt with and the caller must not insert it again, even if nothing
// was inserted. False leaves it to the ordinary insertion.
bool KTextObjectEditPrivate::insertIntoObject(QTextCursor cursor, const QString &text)
{
    if (objects.empty())
        return false;
    KTextObject *object = objectAt(cursor.selectionStart());
    if (!object)
        return false;
    // A cursor at the object's own position stands in front of the start marker, so the text goes
    // before the object, not into it.
    if (!cursor.hasSelection() && cursor.position() == object->position())
        return false;
    // Input into an object that cannot be edited is swallowed: reported as handled, with no
    // change.
    if (!object->isEditable())
        return true;
    if (!isCursorInContent(cursor, object))
        return false;
    QString rest = text;
    // Line breaks are taken out so that the object's text stays in one paragraph: "a" and "b" on
    // two lines become "ab". If nothing is left, the input still counts as handled.
    rest.remove(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (!rest.isEmpty()) {
        const int cs = contentStart(object);
        object->replaceText(cursor.selectionStart() - cs, cursor.selectionEnd() - cs, rest);
        q->ensureCursorVisible();
    }
    return true;
}

// Returns the cursor with its selection stretched over whole objects. With an object at 10, a
// selection from 8 to 12 keeps its start, and its end moves to the end of the object.
QTextCursor KTextObjectEditPrivate::widenedToObjects(const QTextCursor &cursor) const
{
    if (objects.empty() || !cursor.hasSelection())
        return cursor;
    int s = cursor.selectionStart(), e = cursor.selectionEnd();
    KTextObject *first = objectAt(s);
    // A selection fully inside an editable object's text is left alone; otherwise one could not
    // select single words there.
    if (first && first->isEditable() && isCursorInContent(cursor, first))
        return cursor;
    if (first && s > first->position())
        s = first->position();
    KTextObject *last = objectAt(e);
    // An end equal to the object's position stops just before the start marker and touches nothing
    // of the object.
    if (last && e > last->position())
        e = objectEnd(last);
    if (s == cursor.selectionStart() && e == cursor.selectionEnd())
        return cursor;
    QTextCursor widened = cursor;
    // Anchor and position keep their order, so that extending the selection further goes on at the
    // same end.
    const bool forward = cursor.position() >= cursor.anchor();
    widened.setPosition(forward ? s : e);
    widened.setPosition(forward ? e : s, QTextCursor::KeepAnchor);
    return widened;
}

QTextCharFormat KTextObjectEditPrivate::textFormatOf(const KTextObject *object, const QTextCharFormat &base) const
{
    // The placeholder has a format of its own and ignores the base; a real value changes only the
    // text colour of the base.
    if (object->isEmpty())
        return placeholderFormat;
    QTextCharFormat format = base;
    // The fallback is the dark text colour #0D0D0D at alpha 0xE5 (read as
    // alpha first it would be an all but invisible blue).
    format.setForeground(KDrawHelper::getColorFromTheme(object->themeClassName(), QStringLiteral("text"),
                                                        QColor(0x0D, 0x0D, 0x0D, 0xE5), true));
    return format;
}

void KTextObjectEditPrivate::setEditorCursor(const QTextCursor &cursor)
{
    // While an edit block is open the cursor is written straight into the control's private data,
    // without widening and without cursor signals. Outside a block the normal call does both.
    if (q->document()->docHandle()->isInEditBlock()) {
        static_cast<QWidgetTextControlPrivate *>(QObjectPrivate::get(q->textControl()))->cursor = cursor;
        return;
    }
    q->::QPlainTextEdit::setTextCursor(cursor);
}

void KTextObjectEditPrivate::repaintIfObjects()
{
    if (!objects.empty())
        q->viewport()->update();
}

// ---- the editor -----------------------------------------------------------

KTextObjectEdit::KTextObjectEdit(QWidget *parent) : ktextobjectedit::QPlainTextEdit(parent), d(new KTextObjectEditPrivate(this))
{
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    // The handlers belong to this layout object, so replacing the document's layout would lose
    // them. The icon handler looks its object up by id, and the lookup gives null once the object
    // is no longer listed.
    layout->registerHandler(ObjectLayout::IconObjectType,
                            new KImageObjectInterface([this](quint64 id) { return objectById(id); }, this));
    layout->registerHandler(ObjectLayout::MarkerObjectType, new KPlaceholderObjectInterface(this));
    connect(document(), &QTextDocument::contentsChange, this, &KTextObjectEdit::onDocumentChange);
    connect(this, &::QPlainTextEdit::cursorPositionChanged, this, &KTextObjectEdit::onCursorPositionChanged);
    // Both signals are needed: a selection can be cleared while the position stays the same, and
    // the slot depends on both.
    connect(this, &::QPlainTextEdit::selectionChanged, this, &KTextObjectEdit::onCursorPositionChanged);
    setMouseTracking(true);
    viewport()->setMouseTracking(true); // hovering over objects
    setLineSpacing(keditor::dpiScaled(4));
}

KTextObjectEdit::~KTextObjectEdit() = default;

KTextObject *KTextObjectEdit::textObjectAt(int index) const
{
    if (index < 0 || index >= int(d->objects.size()))
        return nullptr;
    return d->objects[size_t(index)];
}

int KTextObjectEdit::textObjectCount() const
{
    return int(d->objects.size());
}

KTextObject *KTextObjectEdit::objectAt(int position) const
{
    return d->objectAt(position);
}

KTextObject *KTextObjectEdit::objectById(quint64 id) const
{
    for (KTextObject *object : d->objects) {
        if (object->objectId() == id)
            return object;
    }
    return nullptr;
}

void KTextObjectEdit::moveCursorToObject(KTextObject *object)
{
    if (!object)
        return;
    QTextCursor cursor = textCursor();
    cursor.setPosition(KTextObjectEditPrivate::contentStart(object));
    setTextCursor(cursor);
}

void KTextObjectEdit::setInlinePlaceholder(bool on)
{
    d->inlinePlaceholder = on;
    viewport()->update();
}

namespace {
// Side 0 opens an object's run and side 1 closes it.
QTextCharFormat markerFormat(int side)
{
    QTextCharFormat format;
    format.setObjectType(ObjectLayout::MarkerObjectType);
    format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    format.setProperty(ObjectLayout::MarkerSideProperty, side);
    return format;
}
const QString kObjectChar(QChar::ObjectReplacementCharacter);
} // namespace

// Writes the object's run at the position, or at the end of the document if that is negative.
// Fails on a null object or where another object already stands. Afterwards the editor is the
// object's parent.
bool KTextObjectEdit::insertObject(KTextObject *object, int position)
{
    if (!object)
        return false;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    // characterCount() includes the final paragraph separator, so the last valid cursor position
    // is one less.
    if (position < 0)
        cursor.movePosition(QTextCursor::End);
    else
        cursor.setPosition(qMin(position, document()->characterCount() - 1));
    const int p = cursor.position();
    if (d->objectAt(p)) {
        // The block is already open here, so this early exit has to close it as well.
        cursor.endEditBlock();
        return false;
    }
    // Taken before the start marker goes in; afterwards the cursor's format would be that of the
    // marker, with its object type.
    const QTextCharFormat base = cursor.charFormat();
    // Inserted at 10 with 13 shown characters and an icon, the run is: start marker at 10, text
    // from 11 to 23, icon at 24, end marker at 25.
    cursor.insertText(kObjectChar, markerFormat(0));
    const QString text = object->displayText();
    if (!text.isEmpty())
        cursor.insertText(text, d->textFormatOf(object, base));
    if (object->hasIcon())
        cursor.insertText(kObjectChar, object->iconFormat());
    cursor.insertText(kObjectChar, markerFormat(1));
    document()->appendUndoItem(new KTextObjectInsertCommand(d, {object}));
    cursor.endEditBlock();

    object->setParent(this);
    object->setPosition(p);
    object->setEditor(this);
    // Unique, so that connecting the same object again does not make the slots run twice for one
    // change.
    connect(object, &KTextObject::displayTextChanged, this, &KTextObjectEdit::onObjectDisplayTextChanged,
            Qt::UniqueConnection);
    connect(object, &KTextObject::requestPopup, this, &KTextObjectEdit::onObjectRequestPopup, Qt::UniqueConnection);
    // Added after the edit block: the change reported for the insertion shifts the objects already
    // in the list, while the new one has its final position p and must not be moved by it.
    d->addObject(object);
    return true;
}

void KTextObjectEdit::onDocumentChange(int position, int removed, int added)
{
    if (d->objects.empty() || d->batchInsert || (removed == 0 && added == 0))
        return;
    // Only the difference counts: three characters removed and five added shift the objects
    // concerned by two.
    d->shiftObjects(position, added - removed);
}

// Replaces the current selection, and an empty text deletes it. Without a selection nothing
// happens; insertPlainText() covers that case.
void KTextObjectEdit::insertText(const QString &text)
{
    KFlagScope internal(d->internalEdit, true);
    QTextCursor cursor = d->widenedToObjects(textCursor());
    if (!cursor.hasSelection())
        return;
    const int s = cursor.selectionStart(), e = cursor.selectionEnd();
    const std::vector<KTextObject *> removed = d->objectsInRange(s, e);
    // They leave the list before their characters go, so the shift that follows handles only the
    // objects that remain.
    for (KTextObject *object : removed)
        d->removeObject(object);
    if (removed.empty()) {
        if (KTextObject *object = d->objectAt(s)) {
            if (!object->isEditable())
                return;
            // The selection lies inside one object. The object changes its own value and its
            // signal updates the document, so the characters must not be edited here as well.
            if (d->isCursorInContent(cursor, object)) {
                const int cs = KTextObjectEditPrivate::contentStart(object);
                if (text.isEmpty())
                    object->removeText(s - cs, e - cs, false);
                else
                    object->replaceText(s - cs, e - cs, text);
                return;
            }
        }
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Appended between deleting and inserting, inside the block, so that undo brings back
    // characters and objects in one step.
    if (!removed.empty())
        document()->appendUndoItem(new KTextObjectDeleteCommand(d, removed));
    if (!text.isEmpty())
        cursor.insertText(text);
    cursor.endEditBlock();
    d->setEditorCursor(cursor);
}

void KTextObjectEdit::clearExceptFirstObject()
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(qMin(1, document()->characterCount() - 1));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    d->setEditorCursor(cursor);
    insertText(QString());
}

bool KTextObjectEdit::moveSelection(int position)
{
    const QTextCursor selection = d->widenedToObjects(textCursor());
    if (!selection.hasSelection())
        return false;
    const int s = selection.selectionStart(), e = selection.selectionEnd();
    // Dropping strictly inside the moved selection has no target. Positions s and e themselves are
    // allowed.
    if (position > s && position < e)
        return false;
    KTextObject *target = d->objectAt(position);
    // Inside an object only the text of an editable one can take the drop; the place right before
    // the start marker counts as outside.
    if (target && position != target->position() &&
        !(target->isEditable() && position >= KTextObjectEditPrivate::contentStart(target) &&
          position <= KTextObjectEditPrivate::contentStart(target) + target->displayText().size()))
        return false;
    // Read before the deletion below, since afterwards neither the characters nor the objects in
    // the range are there.
    const QString text = plainTextOf(document()->toRawText().mid(s, e - s), s);
    d->setEditorCursor(selection);
    // Two edits, each reported on its own, so that the objects between the
    // two places shift correctly.
    insertText(QString());
    QTextCursor at = textCursor();
    // The deletion moved everything behind it forward. With 5 to 8 moved, a target of 20 becomes
    // 17, while a target of 2 stays.
    at.setPosition(qMax(0, position >= e ? position - (e - s) : position));
    d->setEditorCursor(at);
    insertPlainText(text);
    return true;
}

void KTextObjectEdit::dropEvent(QDropEvent *event)
{
    const bool internal = event->source() == viewport() || event->source() == this;
    // Only a move within this editor is done here. Copies, drops from elsewhere and drops on a
    // read-only editor go to the base class.
    if (!internal || event->proposedAction() != Qt::MoveAction || isReadOnly()) {
        ktextobjectedit::QPlainTextEdit::dropEvent(event);
        return;
    }
    moveSelection(cursorForPosition(event->pos()).position());
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void KTextObjectEditPrivate::placeCursorAfterChange(QTextCursor &cursor, int position)
{
    if (KTextObject *object = objectAt(position)) {
        if (position != object->position()) {
            const int cs = contentStart(object);
            // Any place is fine in an editable object with a value. In an empty one the cursor
            // goes before the placeholder: deleting the last character reports 13 added ones, and
            // the position behind them is pulled back to the content start. In an object that is
            // not editable it goes right after the start marker.
            if (!((object->isEditable() && !object->isEmpty()) || position == cs))
                position = object->isEditable() ? cs : object->position() + 1;
        }
    }
    if (position != cursor.position())
        cursor.setPosition(position);
}

void KTextObjectEdit::onObjectDisplayTextChanged(int from, int removed, int added)
{
    // Relies on sender(), so this only works when called as a slot. Objects that are not in the
    // list are ignored.
    auto *object = qobject_cast<KTextObject *>(sender());
    if (!object || std::find(d->objects.begin(), d->objects.end(), object) == d->objects.end())
        return;
    KFlagScope internal(d->internalEdit, true);
    d->lastRemoved = removed;
    d->lastAdded = added;
    const int cs = KTextObjectEditPrivate::contentStart(object);
    const QString shown = object->displayText();
    // The object already has its new text while the document still shows the old one, so the old
    // length is computed back. From "abcd" to "aXd", with two removed and one added, it is 3 - 1 +
    // 2 = 4. Wrong numbers in the signal would delete characters outside the object.
    const int oldLength = shown.size() - added + removed;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.setPosition(cs);
    if (oldLength > 0) {
        cursor.setPosition(cs + oldLength, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // The whole text is written again, not only the changed part, because its format switches
    // between placeholder and value.
    if (!shown.isEmpty())
        cursor.insertText(shown, object->isEmpty() ? d->placeholderFormat : d->textFormatOf(object, QTextCharFormat()));
    d->placeCursorAfterChange(cursor, cs + from + added);
    // Taken inside the edit block, so that the object's old value comes back in the same undo step
    // as the characters.
    if (KTextObjectModifyCommand *command = object->takeModifyCommand())
        document()->appendUndoItem(command);
    cursor.endEditBlock();
    d->setEditorCursor(cursor);
}

void KTextObjectEdit::undo()
{
    KFlagScope internal(d->internalEdit, true);
    ktextobjectedit::QPlainTextEdit::undo();
    // Undo sets a cursor that knows nothing of objects, so it is corrected afterwards.
    d->fixCursor(KTextObjectEditPrivate::NoDirection);
}

void KTextObjectEdit::redo()
{
    KFlagScope internal(d->internalEdit, true);
    ktextobjectedit::QPlainTextEdit::redo();
    d->fixCursor(KTextObjectEditPrivate::NoDirection);
}

void KTextObjectEdit::clear()
{
    // With the list empty first, the change report of the clearing returns early and shifts
    // nothing.
    d->clearObjects();
    ktextobjectedit::QPlainTextEdit::clear();
}

void KTextObjectEdit::insertPlainText(const QString &text)
{
    if (d->insertIntoObject(textCursor(), text))
        return;
    if (textCursor().hasSelection()) {
        QTextCursor block = textCursor();
        // The outer block joins the deletion and the insertion to one undo step. Within it the
        // cursor is only stored, so it is set the normal way once the block has ended.
        block.beginEditBlock();
        insertText(QString());
        ktextobjectedit::QPlainTextEdit::insertPlainText(text);
        block.endEditBlock();
        d->setEditorCursor(textCursor());
        return;
    }
    ktextobjectedit::QPlainTextEdit::insertPlainText(text);
}

void KTextObjectEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    const QString text = source->text();
    // A null string means that there is no text. An empty one that is not null goes on and can
    // replace a selection with nothing.
    if (text.isNull())
        return;
    if (d->insertIntoObject(textCursor(), text))
        return;
    if (textCursor().hasSelection()) {
        insertText(text);
        ensureCursorVisible();
        return;
    }
    // A fresh object with the text alone, so that other formats in the source do not reach the
    // base class.
    QMimeData plain;
    plain.setText(text);
    ktextobjectedit::QPlainTextEdit::insertFromMimeData(&plain);
}

void KTextObjectEdit::doSetTextCursor(const QTextCursor &cursor)
{
    // Cursors set from outside pass through here and get their selection widened.
    ktextobjectedit::QPlainTextEdit::doSetTextCursor(d->widenedToObjects(cursor));
    d->repaintIfObjects();
}

void KTextObjectEdit::onCursorPositionChanged()
{
    bool enabled = !isReadOnly();
    if (enabled) {
        const QTextCursor cursor = textCursor();
        if (!cursor.hasSelection()) {
            KTextObject *object = d->objectAt(cursor.position());
            // Input methods are switched off while the cursor stands inside an object that cannot
            // be edited. With a selection they stay on, since the text then replaces the
            // selection.
            if (object && cursor.position() != object->position() && !object->isEditable())
                enabled = false;
        }
    }
    setAttribute(Qt::WA_InputMethodEnabled, enabled);
    d->repaintIfObjects();
}

void KTextObjectEdit::onObjectRequestPopup(QPoint point, bool *handled)
{
    if (auto *object = qobject_cast<KTextObject *>(sender()))
        emit objectRequestPopup(object, point, handled);
}

// The text objects' editor, as the editor's own file knows it.
KTextObjectEdit *KTextObject::editor() const
{
    // The cast makes no check at run time; it relies on setEditor() being the way the pointer was
    // stored.
    return static_cast<KTextObjectEdit *>(editorObject());
}

void KTextObject::setEditor(KTextObjectEdit *editor)
{
    setEditorObject(editor);
}
