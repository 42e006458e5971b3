// The instruction editor's interaction around objects: where the cursor may
// stand, selections that take objects whole, keys, mouse and input method.
#include "editor/ktextobjectedit.h"

#include "editor/keditorscale.h"
#include "editor/ktextobjectedit_p.h"

#include <QtWidgets/private/qwidgettextcontrol_p.h>
#include <QtWidgets/private/qwidgettextcontrol_p_p.h>

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

using Private = KTextObjectEditPrivate;

// ---- cursor and selection -------------------------------------------------

int Private::adjustPosition(int pos, Direction direction) const
{
    // Returns the nearest place where a plain cursor may stand. The object's own position counts
    // as outside, just before it, and is left alone.
    KTextObject *object = objectAt(pos);
    if (!object || pos == object->position())
        return pos;
    // Filled editable objects accept the positions within them, while an empty one accepts only
    // its content start, so the cursor cannot land inside the placeholder.
    if (object->isEditable() && (!object->isEmpty() || pos == contentStart(object)))
        return pos;
    // Moving forward leaves the object at its end; Backward and NoDirection both go to its content
    // start. With a content start of 11 and an end of 18, position 14 becomes 18 going forward and
    // 11 otherwise.
    if (direction == Forward)
        return objectEnd(object);
    return contentStart(object);
}

void Private::fixCursor(Direction direction)
{
    QTextCursor cursor = q->textCursor();
    // Setting a position would collapse a selection, so selections are left to fixSelection.
    if (objects.empty() || cursor.hasSelection())
        return;
    const int adjusted = adjustPosition(cursor.position(), direction);
    if (adjusted != cursor.position()) {
        cursor.setPosition(adjusted);
        setEditorCursor(cursor);
    }
}

KTextObject *Private::objectUnderCursor(const QTextCursor &cursor) const
{
    KTextObject *object = objectAt(cursor.position());
    // A plain cursor at the object's position stands before it and is not in it. With a selection
    // the same position does count as the object.
    if (object && !cursor.hasSelection() && cursor.position() == object->position())
        return nullptr;
    return object;
}

void Private::afterCursorMove(Direction direction, KTextObject *previous)
{
    // The cursor is corrected first and read again afterwards, since the correction may carry it
    // into or out of an object. The object is told of the entry only if the cursor was not in it
    // before the move.
    fixCursor(direction);
    repaintIfObjects();
    const QTextCursor cursor = q->textCursor();
    KTextObject *object = objectUnderCursor(cursor);
    if (object && object != previous)
        object->cursorEntered(q->objectRect(cursor, object));
}

void Private::fixSelection(Direction direction)
{
    QTextCursor cursor = q->textCursor();
    if (objects.empty() || !cursor.hasSelection())
        return;
    // The moving end of the selection decides first, then the anchor. If neither touches an
    // object, any object in between is already covered whole and nothing needs fixing.
    KTextObject *object = objectAt(cursor.position());
    if (!object)
        object = objectAt(cursor.anchor());
    if (!object)
        return;
    // A selection that lies within the content of a filled editable object is ordinary text
    // selection and stays as it is.
    if (object->isEditable() && !object->isEmpty() && isCursorInContent(cursor, object))
        return;
    const int start = object->position(), end = objectEnd(object);
    int anchor = cursor.anchor(), position = cursor.position();
    const int oldAnchor = anchor, oldPosition = position;
    // Moving against the selection's direction shrinks it and drops the object at the cursor;
    // otherwise, NoDirection included, the selection widens to take the object whole. For an
    // object from 10 to 18, anchor 5 and position 13 become 5 and 18 going forward, but 5 and 10
    // going backward.
    if (position >= anchor) {
        if (direction == Backward) {
            KTextObject *atCursor = objectAt(position);
            if (!atCursor)
                return;
            position = atCursor->position();
        } else {
            // The selection ends exactly where the object begins, so it does not reach into it.
            if (position == start)
                return;
            anchor = qMin(anchor, start);
            position = qMax(position, end);
        }
    } else {
        // The mirrored case, with the cursor before the anchor. For the same object from 10 to 18,
        // anchor 25 and position 13 become 25 and 10 going backward, and 25 and 18 going forward.
        if (direction == Forward) {
            KTextObject *atCursor = objectAt(position);
            // A cursor at the object's position already has the whole object inside the selection.
            if (!atCursor || position == atCursor->position())
                return;
            position = objectEnd(atCursor);
        } else {
            if (anchor == start)
                return;
            anchor = qMax(anchor, end);
            position = qMin(position, start);
        }
    }
    if (anchor == oldAnchor && position == oldPosition)
        return;
    // Anchor first, then position with KeepAnchor: this keeps the selection's direction, on which
    // the next key press depends.
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setEditorCursor(cursor);
}

bool Private::selectAllInObject(QTextCursor cursor)
{
    KTextObject *object = objectAt(cursor.position());
    // A plain cursor just before an object is outside it, so the caller goes on to select the
    // whole document.
    if (!object || (!cursor.hasSelection() && cursor.position() == object->position()))
        return false;
    if (object->isEditable() && !object->isEmpty()) {
        cursor.setPosition(contentStart(object));
        cursor.setPosition(contentStart(object) + object->displayText().size(), QTextCursor::KeepAnchor);
        setEditorCursor(cursor);
    }
    // True is returned for an empty or non-editable object too, although nothing gets selected, so
    // that callers do not fall back to selecting the whole document.
    return true;
}

void Private::selectObjectContent(KTextObject *object)
{
    // The pointer is looked up in the list before it is used, so an object that is no longer in
    // the document is ignored.
    if (!object || std::find(objects.begin(), objects.end(), object) == objects.end())
        return;
    if (!object->isEditable())
        return;
    QTextCursor cursor = q->textCursor();
    cursor.setPosition(contentStart(object));
    // In an empty object the cursor only goes to the content start; selecting would take hold of
    // the placeholder.
    if (!object->isEmpty())
        cursor.setPosition(contentStart(object) + object->displayText().size(), QTextCursor::KeepAnchor);
    setEditorCursor(cursor);
}

// ---- keys -----------------------------------------------------------------

bool Private::handleTab(QKeyEvent *event)
{
    const bool tab = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
    // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier, and both count as going
    // back.
    const bool backtab = event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
    if (!tab && !backtab)
        return false;
    // Either key is consumed even when there are no objects, so it neither types a tab character
    // nor reaches the base class.
    event->accept();
    if (objects.empty())
        return true;
    const int p = q->textCursor().position();
    KTextObject *target = nullptr;
    if (tab) {
        // The search relies on the list being in document order. With objects at 10 to 18 and 30
        // to 36, Tab from 13 goes to the second, and from 33 it wraps round to the first.
        for (KTextObject *object : objects) {
            if (object->position() >= p) {
                target = object;
                break;
            }
        }
        if (!target) {
            // When the cursor is already in the only object, wrapping round would just throw it
            // back to the content start, so it stays.
            if (objects.size() == 1 && objectAt(p) == objects.front())
                return true;
            target = objects.front();
        }
    } else {
        // A cursor before or inside the first object wraps to the last one.
        if (objectEnd(objects.front()) > p) {
            if (objects.size() == 1 && objectAt(p) == objects.front())
                return true;
            target = objects.back();
        } else {
            target = objects.back();
            // The target is the object before the first one that ends behind the cursor. With
            // objects at 10 to 18 and 30 to 36, both 20 and 33 lead to the first; from 40 the loop
            // finds nothing and the last object stays the target.
            for (size_t i = 1; i < objects.size(); ++i) {
                if (objectEnd(objects[i]) > p) {
                    target = objects[i - 1];
                    break;
                }
            }
        }
    }
    QTextCursor cursor = q->textCursor();
    cursor.setPosition(contentStart(target));
    setEditorCursor(cursor);
    target->cursorEntered(q->objectRect(cursor, target));
    return true;
}

bool Private::deleteAroundObject(QKeyEvent *event)
{
    // Delete and Backspace edit text inside a filled object. At an object's edge they select the
    // object whole instead of removing it, and a second press then removes that selection through
    // keyPressEvent. True means that the key has been dealt with.
    const bool del = event->key() == Qt::Key_Delete;
    if (!del && event->key() != Qt::Key_Backspace)
        return false;
    QTextCursor cursor = q->textCursor();
    const int p = cursor.position();
    KTextObject *object = objectAt(p);
    if (object && object->isEditable() && !object->isEmpty()) {
        const int cs = contentStart(object);
        const int ce = cs + object->displayText().size();
        if (cursor.hasSelection()) {
            if (isCursorInContent(cursor, object)) {
                // The object expects offsets counted from its content start, not document
                // positions.
                object->removeText(cursor.selectionStart() - cs, cursor.selectionEnd() - cs, del);
                // A selection that reaches beyond the content is not handled here and ends at the
                // hasSelection check below.
                return true;
            }
        } else if ((p > cs && p < ce) || (p == cs && del) || (p == ce && !del)) {
            // There must be a character on the side the key removes. With content from 11 to 16,
            // Backspace at 11 and Delete at 16 have none and go on to select the object. Both
            // offsets are the same here, so del alone tells which side is meant.
            object->removeText(p - cs, p - cs, del);
            return true;
        }
    } else if (!object) {
        // In ordinary text Delete is left to the normal handling, while Backspace looks one
        // position back for an object that ends right at the cursor.
        if (del)
            return false;
        object = objectAt(p - 1);
        if (!object)
            return false;
    }
    if (cursor.hasSelection())
        return false;
    if (del) {
        // The cursor finishes at the object's start after Delete and at its end after Backspace,
        // the side each key was heading for.
        cursor.setPosition(objectEnd(object));
        cursor.setPosition(object->position(), QTextCursor::KeepAnchor);
    } else {
        // Backspace just before an object is aimed at what precedes it, so this object is
        // exchanged for the one that ends at the cursor, if there is one.
        if (p == object->position()) {
            if (p < 1)
                return false;
            object = objectAt(p - 1);
            if (!object)
                return false;
        }
        cursor.setPosition(object->position());
        cursor.setPosition(objectEnd(object), QTextCursor::KeepAnchor);
    }
    setEditorCursor(cursor);
    return true;
}

bool Private::typeIntoObject(QKeyEvent *event)
{
    QTextCursor cursor = q->textCursor();
    const int p = cursor.position();
    KTextObject *object = objectAt(p);
    // A selection may end exactly behind an object, where objectAt no longer finds it, so the
    // position before is tried too.
    if (!object && p >= 1 && cursor.hasSelection())
        object = objectAt(p - 1);
    if (!object)
        return false;
    // The cursor or anchor stands before the object, as it does when deleteAroundObject has
    // selected it whole. The key then concerns the text outside or the whole selection, and
    // keyPressEvent goes on with it.
    if (p == object->position() || cursor.anchor() == object->position())
        return false;
    const int s = cursor.selectionStart(), e = cursor.selectionEnd();
    // A selection that leaves the object is widened to cover it completely, and false lets
    // keyPressEvent replace the result. For an object from 10 to 18, a selection from 13 to 25
    // becomes 10 to 25.
    if (cursor.hasSelection() && !(s >= object->position() && e <= objectEnd(object))) {
        cursor.setPosition(qMin(s, object->position()));
        cursor.setPosition(qMax(objectEnd(object), e), QTextCursor::KeepAnchor);
        setEditorCursor(cursor);
        return false;
    }
    // Enter is swallowed, so it cannot break an object across two lines.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return true;
    // Keys that bring no text, such as arrows, are offered to the object, whose answer decides
    // whether the editor goes on with them.
    if (!q->textControl()->isAcceptableInput(event))
        return object->keyPress(event);
    if (object->isEditable()) {
        const int cs = contentStart(object);
        // A selection may start ahead of the content start, which would give a negative offset, so
        // it is raised to 0.
        object->replaceText(qMax(s - cs, 0), e - cs, event->text());
    }
    // Text typed into an object that is not editable is consumed without effect.
    return true;
}

void KTextObjectEdit::keyPressEvent(QKeyEvent *event)
{
    // The order matters: Tab works in a read-only editor too, then objects get the key, then the
    // editor's own commands, and only what remains reaches the base class, which knows nothing of
    // objects.
    if (d->handleTab(event))
        return;
    const bool hasObjects = !d->objects.empty();
    if (hasObjects && !isReadOnly() && (d->deleteAroundObject(event) || d->typeIntoObject(event)))
        return;
    const bool readOnly = isReadOnly();
    const bool selection = textCursor().hasSelection();
    if (event == QKeySequence::Cut) {
        if (!readOnly)
            cut();
        // The key is consumed even when read-only, so the base class does not run its own cut.
        return;
    }
    // Word and line deletions carry the Delete or Backspace key too: they are
    // taken first, and remove only a selection (which covers objects whole).
    if (event == QKeySequence::DeleteEndOfWord || event == QKeySequence::DeleteStartOfWord ||
        event == QKeySequence::DeleteEndOfLine) {
        if (!readOnly && selection)
            insertText(QString());
        return;
    }
    const bool deleteKey = event == QKeySequence::Delete || event == QKeySequence::Backspace ||
                           event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (deleteKey) {
        // Without a selection the key falls through to the base class, since deleteAroundObject
        // has already taken the cases that concern an object.
        if (!readOnly && selection) {
            insertText(QString());
            return;
        }
    } else {
        if (selection && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                          textControl()->isAcceptableInput(event))) {
            // Replacing a selection goes through insertText, which treats objects as units; the
            // base class would cut through them.
            if (!readOnly)
                insertText(event->text());
            return;
        }
        if (event == QKeySequence::Copy) {
            event->accept();
            copy();
            return;
        }
        if (event == QKeySequence::Undo) {
            undo();
            return;
        }
        if (event == QKeySequence::Redo) {
            redo();
            return;
        }
        // With the cursor outside objects this is false, and the base class selects the whole
        // document.
        if (event == QKeySequence::SelectAll && d->selectAllInObject(textCursor()))
            return;
    }
    // This has to be read before the base class moves the cursor, because afterCursorMove compares
    // it with the object reached.
    KTextObject *previous = d->objectUnderCursor(textCursor());
    ktextobjectedit::QPlainTextEdit::keyPressEvent(event);
    if (event == QKeySequence::SelectNextChar || event == QKeySequence::SelectNextLine ||
        event == QKeySequence::SelectNextWord)
        d->fixSelection(Private::Forward);
    else if (event == QKeySequence::SelectPreviousChar || event == QKeySequence::SelectPreviousLine ||
             event == QKeySequence::SelectPreviousWord)
        d->fixSelection(Private::Backward);
    else if (event == QKeySequence::MoveToNextChar || event == QKeySequence::MoveToNextLine ||
             event == QKeySequence::MoveToNextWord)
        d->afterCursorMove(Private::Forward, previous);
    else if (event == QKeySequence::MoveToPreviousChar || event == QKeySequence::MoveToPreviousLine ||
             event == QKeySequence::MoveToPreviousWord)
        d->afterCursorMove(Private::Backward, previous);
    else if (textCursor().hasSelection())
        // Other selecting keys (to the line's or the document's ends, by
        // pages) take the objects they reach whole as well.
        d->setEditorCursor(d->widenedToObjects(textCursor()));
}

// ---- mouse ----------------------------------------------------------------

void KTextObjectEdit::mousePressEvent(QMouseEvent *event)
{
    // A guarded pointer, because the object could be destroyed while the base class handles the
    // press.
    const QPointer<KTextObject> doubleClicked = d->doubleClickedObject;
    const auto *control = static_cast<QWidgetTextControlPrivate *>(QObjectPrivate::get(textControl()));
    // The timer must be read before the base class is called, because its handling of the third
    // click stops it.
    const bool tripleClick = control->trippleClickTimer.isActive();
    ktextobjectedit::QPlainTextEdit::mousePressEvent(event);
    if (doubleClicked && tripleClick) {
        // The third click of a triple click takes the object's content
        // instead of the line.
        d->selectObjectContent(doubleClicked);
    } else {
        // A click inside a placeholder or a non-editable object is moved to the content start.
        d->fixCursor(Private::NoDirection);
    }
    d->doubleClickedObject = nullptr;
    d->repaintIfObjects();
}

void KTextObjectEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Taken from the mouse position before the base class selects a word, as it tells which
    // object, or which stretch of plain text, was meant.
    const int clicked = cursorForPosition(event->pos()).position();
    KTextObject *object = d->objectAt(clicked);
    if (object && !object->isEditable())
        return;
    // There is no word to select in a placeholder, so the cursor only goes to where typing begins.
    if (object && object->isEmpty()) {
        QTextCursor cursor = textCursor();
        cursor.setPosition(Private::contentStart(object));
        d->setEditorCursor(cursor);
        return;
    }
    // Remembered for the next press, which may be the third click. It is null when the click hit
    // ordinary text.
    d->doubleClickedObject = object;
    ktextobjectedit::QPlainTextEdit::mouseDoubleClickEvent(event);
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        if (!d->objects.empty()) {
            d->placeCursorAfterChange(cursor, cursor.position());
            d->setEditorCursor(cursor);
        }
        return;
    }
    int s = cursor.selectionStart(), e = cursor.selectionEnd();
    if (object) {
        // The word found by the base class may run over the object's edges, so it is cut back to
        // the content.
        const int cs = Private::contentStart(object);
        s = qMax(cs, s);
        e = qMin(e, cs + object->displayText().size());
    } else if (!d->objects.empty()) {
        // In ordinary text the word must not reach into neighbouring objects. If the base class
        // selects 15 to 24 after a click at 20 and an object ends at 18, the selection becomes 18
        // to 24.
        int newStart = s;
        for (int pos = clicked; pos >= 0; --pos) {
            if (KTextObject *before = d->objectAt(pos)) {
                newStart = qMax(s, Private::objectEnd(before));
                break;
            }
            // Tested after the lookup, so the position just before the word is examined too before
            // the search ends.
            if (pos < s)
                break;
        }
        int newEnd = e;
        for (int pos = clicked; pos < e; ++pos) {
            if (KTextObject *after = d->objectAt(pos)) {
                newEnd = after->position();
                break;
            }
        }
        s = newStart;
        // Keeps the end from falling before the start; at worst the selection is empty.
        e = qMax(newStart, newEnd);
    }
    cursor.setPosition(s);
    cursor.setPosition(e, QTextCursor::KeepAnchor);
    d->setEditorCursor(cursor);
}

void KTextObjectEdit::mouseMoveEvent(QMouseEvent *event)
{
    ktextobjectedit::QPlainTextEdit::mouseMoveEvent(event);
    QTextCursor under = cursorForPosition(event->pos());
    KTextObject *object = d->objectUnderCursor(under);
    // The old object is left before a new one is entered, also during a drag. Entering, by
    // contrast, requires that no button is held.
    if (d->hoveredObject && d->hoveredObject != object) {
        d->hoveredObject->hoverLeave();
        d->hoveredObject = nullptr;
        viewport()->update();
    }
    if (object && event->buttons() == Qt::NoButton && d->hoveredObject != object) {
        d->hoveredObject = object;
        object->hoverEnter();
        viewport()->update();
    }
    // The base class has just extended the selection to the mouse, possibly into the middle of an
    // object, and NoDirection widens it to take that object whole.
    if (event->buttons() & Qt::LeftButton)
        d->fixSelection(Private::NoDirection);
}

void KTextObjectEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a plain click is offered to the object; a release that ends a selection belongs to the
    // editor. If the object takes the click, the base class does not see the release.
    if (!d->objects.empty() && !textCursor().hasSelection()) {
        const QTextCursor under = cursorForPosition(event->pos());
        KTextObject *object = d->objectUnderCursor(under);
        if (object && object->mouseRelease(event, objectRect(under, object)))
            return;
    }
    ktextobjectedit::QPlainTextEdit::mouseReleaseEvent(event);
    d->fixCursor(Private::NoDirection);
    d->repaintIfObjects();
}

void KTextObjectEdit::focusOutEvent(QFocusEvent *event)
{
    ktextobjectedit::QPlainTextEdit::focusOutEvent(event);
    // Forgetting the object lets the next mouse move over it count as a fresh entry.
    if (d->hoveredObject) {
        d->hoveredObject->hoverLeave();
        d->hoveredObject = nullptr;
    }
}

// ---- input method ---------------------------------------------------------

void KTextObjectEdit::inputMethodEvent(QInputMethodEvent *event)
{
    QTextCursor cursor = textCursor();
    if (isReadOnly() || cursor.isNull()) {
        event->ignore();
        return;
    }
    QTextBlock block = cursor.block();
    // An event that only brings attributes, with no commit, replacement or changed pre-edit text,
    // must not remove the selection.
    const bool bringsInput = !event->commitString().isEmpty() ||
                             event->preeditString() != block.layout()->preeditAreaText() ||
                             event->replacementLength() > 0;
    d->lastAdded = 0;
    d->lastRemoved = 0;
    int added = 0, removed = 0;
    int shiftFrom = cursor.position();
    // The block joins the removal of the selection and the commit into one undo step.
    cursor.beginEditBlock();
    if (bringsInput && cursor.hasSelection()) {
        // The removal is reported only when the block ends (and then not
        // shifted again), so the objects behind it move now, by what the
        // document actually lost: an object may have kept or replaced it.
        const int s = cursor.selectionStart();
        const int before = document()->characterCount();
        insertText(QString());
        KFlagScope internal(d->internalEdit, true);
        // The difference is negative after a removal: if the count drops from 30 to 26, the
        // objects behind the start move by -4.
        if (!d->objects.empty() && !d->batchInsert)
            d->shiftObjects(s, document()->characterCount() - before);
        cursor = textCursor();
    }
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        QTextCursor span = cursor;
        // The replacement start is relative to the cursor and may be negative. With the cursor at
        // 12, a start of -3 and a length of 3 give the span 9 to 12.
        span.setPosition(span.position() + event->replacementStart());
        span.setPosition(span.position() + event->replacementLength(), QTextCursor::KeepAnchor);
        // The objects behind the place where the commit goes shift (with a
        // selection that is its start, not the cursor the event began at).
        shiftFrom = span.selectionStart();
        // Inside an object the commit goes through the object, and the real change in length comes
        // back in lastAdded and lastRemoved, as it can differ from the length of the commit
        // string.
        if (d->insertIntoObject(span, event->commitString())) {
            added = d->lastAdded;
            removed = d->lastRemoved;
            d->lastAdded = d->lastRemoved = 0;
            cursor = textCursor();
        } else {
            span.insertText(event->commitString());
            added = event->commitString().size();
            cursor = span;
            d->setEditorCursor(cursor);
        }
    }
    // Selections asked for by the input method, the pre-edit text and its formats.
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::Selection) {
            QTextCursor sel = textCursor();
            // Positions asked for by the input method count from the start of the block.
            sel.setPosition(block.position() + a.start);
            sel.setPosition(block.position() + a.start + a.length, QTextCursor::KeepAnchor);
            d->setEditorCursor(sel);
        }
    }
    // Fetched again, since the commit may have moved the cursor to another block.
    block = textCursor().block();
    QTextLayout *layout = block.layout();
    layout->setPreeditArea(textCursor().position() - block.position(), event->preeditString());
    QVector<QTextLayout::FormatRange> formats;
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type != QInputMethodEvent::TextFormat)
            continue;
        const QTextCharFormat f = a.value.value<QTextFormat>().toCharFormat();
        // Format ranges start relative to the pre-edit text, whereas the layout wants them
        // relative to the block.
        if (f.isValid())
            formats.append({layout->preeditAreaPosition() + a.start, a.length, f});
    }
    layout->setFormats(formats);
    {
        KFlagScope batch(d->batchInsert, true);
        // The cursor variable may have been reassigned since the block was opened, which does no
        // harm because the document keeps the count.
        cursor.endEditBlock();
    }
    // The commit's change is reported while batchInsert is on, so the objects behind it are
    // shifted here by hand. Two characters added and none removed move them by 2.
    if ((added || removed) && !d->objects.empty() && !d->batchInsert) {
        KFlagScope internal(d->internalEdit, true);
        d->shiftObjects(shiftFrom, added - removed);
    }
    // Pre-edit text is not part of the document, so setting it does not trigger a new layout; the
    // block has to be marked as changed.
    document()->markContentsDirty(block.position(), block.length());
    d->setEditorCursor(textCursor());
    viewport()->update();
    event->accept();
}
