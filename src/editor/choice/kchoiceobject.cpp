/*
 * Implements the popup and typing rules shared by choice objects, and the two kinds that store a
 * value. The text is the leading value: setText() derives the chosen index or indices from it by
 * comparing it with the items. A pick in the menu runs from choiceChanged to setSelection(), then
 * to setText(), and ends in displayTextChanged, on which the editor rewrites the object's
 * characters. That signal reports lengths of the shown text, placeholder included, so the old
 * length has to be measured before the value changes.
 */
#include "editor/choice/kchoiceobject.h"

#include "editor/choice/kchoicemenu.h"
#include "editor/keditorscale.h"
#include "editor/ktextobjectedit.h"

#include "mralite/kdrawhelper.h"

#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextCursor>

#include <algorithm>

// ---- common base ----------------------------------------------------------

KChoiceObject::KChoiceObject(QObject *parent) : KTextObject(parent), m_defaultPlaceholder(tr("Please choose")) {}

void KChoiceObject::setPlaceholder(const QString &placeholder) { m_placeholder = placeholder; }

QString KChoiceObject::shownPlaceholder() const
{
    return m_placeholder.isEmpty() ? m_defaultPlaceholder : m_placeholder;
}

bool KChoiceObject::isEditable() const { return false; }
bool KChoiceObject::hasIcon() const { return true; }

QTextCharFormat KChoiceObject::iconFormat() const
{
    const bool dark = KDrawHelper::isDarkSkin();
    // The fraction is cut off, so the icon gets a whole pixel side: at a scale of 1.1, 13.2
    // becomes 13.
    const int side = keditor::truncated(12);
    return makeIconFormat(dark ? QStringLiteral(":/icons/arrow-down-tiny-dark.svg") : QStringLiteral(":/icons/arrow-down-tiny.svg"),
                          dark ? QStringLiteral(":/icons/arrow-up-tiny-dark.svg") : QStringLiteral(":/icons/arrow-up-tiny.svg"),
                          QSize(side, side));
}

bool KChoiceObject::mouseRelease(QMouseEvent *event, const QRectF &objectRect)
{
    if (event->button() != Qt::LeftButton)
        return false;
    showPopup(objectRect);
    return true;
}

bool KChoiceObject::keyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Down)
        return false;
    KTextObjectEdit *edit = editor();
    // Without an editor there is no rectangle to ask for, and the popup position is computed from
    // an empty one at the origin.
    showPopup(edit ? edit->objectRect(edit->textCursor(), this) : QRectF());
    return true;
}

bool KChoiceObject::cursorEntered(const QRectF &objectRect)
{
    // Only an empty choice opens its menu when the cursor enters. With a value present the method
    // reports false and opens nothing.
    if (!isEmpty())
        return false;
    showPopup(objectRect);
    return true;
}

void KChoiceObject::hoverEnter()
{
    KTextObject::hoverEnter();
    if (KTextObjectEdit *edit = editor())
        edit->viewport()->setCursor(Qt::PointingHandCursor);
}

void KChoiceObject::hoverLeave()
{
    KTextObject::hoverLeave();
    if (KTextObjectEdit *edit = editor())
        edit->viewport()->setCursor(Qt::IBeamCursor);
}

// Replaces the characters from "from" up to "to", both clamped to the stored text. With "abcd", 1,
// 3 and "X" the start is 1 and two characters go, which gives "aXd" and the signal (1, 2, 1).
void KChoiceObject::replaceInText(int from, int to, const QString &inserted)
{
    // The guard outlives the signal below. The editor's slot runs during that signal and takes the
    // modify command from this object, so the emit must stay inside the guard's scope.
    KTextObjectModifyGuard guard(this);
    const QString current = text();
    const int start = qMax(0, qMin(from, current.size()));
    const int n = qMax(0, qMin(current.size(), to - start));
    // An empty object shows its placeholder, and all of that disappears with the first typed
    // character. Typing "a" over the 13 characters of "Please choose" reports (0, 13, 1). This
    // must be worked out before setText(), while isEmpty() still describes the old state.
    const int shownRemoved = isEmpty() ? shownPlaceholder().size() : n;
    QString next = current;
    next.remove(start, n);
    next.insert(start, inserted);
    setText(next);
    if (n > 0 || !inserted.isEmpty())
        emit displayTextChanged(start, shownRemoved, inserted.size());
}

void KChoiceObject::removeFromText(int from, int to, bool forward)
{
    // An empty range without "forward" deletes the character before it, as Backspace does: 3, 3
    // becomes 2, 3. At offset 0 there is nothing in front and the call ends.
    if (from == to && !forward) {
        if (from - 1 < 0)
            return;
        from -= 1;
    }
    const QString current = text();
    // Also covers an empty text, whose size is 0, so the placeholder cannot be deleted as if it
    // were a value.
    if (from < 0 || from >= current.size())
        return;
    KTextObjectModifyGuard guard(this);
    // At least one character goes, which makes an empty range with "forward" delete the character
    // after it. The upper limit keeps the count inside the text.
    const int count = qMin(qMax(to - from, 1), current.size() - from);
    setText(QString(current).remove(from, count));
    // Here isEmpty() is asked after the change: deleting the last character brings the placeholder
    // back, so its length is reported as added, for example (0, 1, 13).
    emit displayTextChanged(from, count, isEmpty() ? shownPlaceholder().size() : 0);
}

void KChoiceObject::showPopup(const QRectF &objectRect)
{
    // A guarded pointer, because slots of requestPopup run before the last use; the editor is
    // tested again after them.
    QPointer<KTextObjectEdit> edit = editor();
    setPopupShown(true);
    if (edit)
        edit->viewport()->update();
    QPoint pos = objectRect.bottomLeft().toPoint();
    if (edit)
        pos = edit->viewport()->mapToGlobal(pos);
    pos.setY(int(pos.y() + keditor::dpiScaled(4)));
    bool handled = false;
    // Listeners answer through the pointer to a local variable, so they must run directly and set
    // it before the emit returns. Only when none does is the built-in menu opened.
    emit requestPopup(pos, &handled);
    if (!handled)
        openOwnMenu(pos);
    setPopupShown(false);
    if (edit)
        edit->viewport()->update();
}

void KChoiceObject::openOwnMenu(const QPoint &pos)
{
    KTextObjectEdit *edit = editor();
    auto *menu = new KChoiceMenu(isSingleChoice(), edit);
    // Filled before choiceChanged is connected, so that filling the menu cannot change the
    // object's value.
    menu->setItems(items(), selection());
    if (edit)
        edit->clearFocus();
    QPointer<KChoiceObject> self(this);
    // The editor gave up its focus above. When the menu hides, the window is activated first and
    // then the editor takes the focus back, so that typing can go on.
    QObject::connect(menu, &QMenu::aboutToHide, this, [self] {
        if (!self || !self->editor())
            return;
        self->editor()->activateWindow();
        self->editor()->setFocus();
    });
    QObject::connect(menu, &KChoiceMenu::choiceChanged, this, [self, menu] {
        if (!self)
            return;
        const QSet<int> chosen = menu->selection();
        if (menu->isCustomChecked()) {
            QVector<KChoiceItem> all = self->items();
            // The custom row's typed text lives in the menu until now. It has to be copied into
            // the item of type 1, since setSelection() takes texts from the items.
            auto custom = std::find_if(all.begin(), all.end(), [](const KChoiceItem &i) { return i.type == 1; });
            if (custom != all.end() && custom->text != menu->customText()) {
                // The items take the typed text before the selection is
                // applied, so the value is the new text; both changes are one
                // undo step.
                custom->text = menu->customText();
                QTextCursor step(self->editor() ? self->editor()->document() : nullptr);
                if (!step.isNull())
                    step.beginEditBlock();
                {
                    // The braces end this guard before the edit block closes. It spans both calls,
                    // although each of them can take a guard of its own.
                    KTextObjectModifyGuard guard(self);
                    self->setItems(all);
                    self->setSelection(chosen);
                }
                if (!step.isNull()) {
                    step.endEditBlock();
                    // Inside the block the editor stored its cursor directly in the text control.
                    // Setting it once more after the block sends it through the normal path.
                    self->editor()->setTextCursor(self->editor()->textCursor());
                }
                return;
            }
        }
        self->setSelection(chosen);
    });
    menu->popup(pos);
}

// ---- single choice --------------------------------------------------------

KEditableSingleChoiceObject::KEditableSingleChoiceObject(const QVector<KChoiceItem> &items, const QString &text,
                                                         QObject *parent)
    : KChoiceObject(parent), m_text(this), m_index(this, -1), m_items(this)
{
    // Items come first, because setText() searches them for the index. An empty text returns early
    // there and leaves the index at -1.
    m_items.set(items);
    setText(text);
}

void KEditableSingleChoiceObject::setText(const QString &text)
{
    if (text == m_text.value())
        return;
    m_text.set(text);
    const QVector<KChoiceItem> &all = m_items.value();
    int found = -1;
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].text == text) {
            found = i;
            break;
        }
    }
    // The first item with exactly this text wins. With items "A" and "B", the text "B" gives 1,
    // and typing on to "Bx" gives -1: a free text that belongs to no item.
    m_index.set(found);
}

QString KEditableSingleChoiceObject::displayText() const
{
    if (!m_text.value().isEmpty())
        return m_text.value();
    const int i = m_index.value();
    if (i >= 0 && i < m_items.value().size())
        return m_items.value()[i].text;
    return shownPlaceholder();
}

bool KEditableSingleChoiceObject::isEmpty() const
{
    const int i = m_index.value();
    return m_text.value().isEmpty() && (i < 0 || i >= m_items.value().size());
}

void KEditableSingleChoiceObject::select(int i)
{
    const QVector<KChoiceItem> &all = m_items.value();
    if (i < 0 || i >= all.size())
        return;
    const QString t = all[i].text;
    // Both parts must match to skip the work. setItems() can rename the chosen item while index
    // and text stay as they were, as happens when the custom text is edited; then the index is
    // equal but the text is not, and the new text must be taken.
    if (i == m_index.value() && t == m_text.value())
        return;
    KTextObjectModifyGuard guard(this);
    const QString old = displayText();
    setText(t);
    emit displayTextChanged(0, old.size(), t.size());
}

void KEditableSingleChoiceObject::setSelection(const QSet<int> &selection)
{
    // An empty set leaves the value as it is and does not clear it. The -1 that selection() gives
    // for no choice is turned away by the range check in select().
    if (selection.isEmpty())
        return;
    select(*selection.begin());
}

void KEditableSingleChoiceObject::setItems(const QVector<KChoiceItem> &items)
{
    KTextObjectModifyGuard guard(this);
    const QString old = displayText();
    m_items.set(items);
    const int i = m_index.value();
    // Text and index are left alone here. The change is reported only if the index fits the new
    // list, since the shown text can come from that item when the stored text is empty.
    if (i >= 0 && i < items.size())
        emit displayTextChanged(0, old.size(), displayText().size());
}

namespace {
// The value is written as text, not as an index, and the items without their type, so the mark of
// the custom item is not part of the JSON.
void writeChoice(QJsonObject &json, const QString &type, const QString &text, const QVector<KChoiceItem> &items,
                 const QJsonObject &extra, const QString &placeholder)
{
    QJsonArray array;
    for (const KChoiceItem &item : items)
        array.append(QJsonObject{{QStringLiteral("item"), item.text}});
    json.insert(QStringLiteral("type"), type);
    json.insert(QStringLiteral("selectedText"), text);
    json.insert(QStringLiteral("items"), array);
    json.insert(QStringLiteral("extra"), extra);
    json.insert(QStringLiteral("placeholder"), placeholder);
}
} // namespace

bool KEditableSingleChoiceObject::toJson(QJsonObject &json) const
{
    // Without items nothing is written and false is returned, with the JSON object untouched.
    if (m_items.value().isEmpty())
        return false;
    writeChoice(json, QStringLiteral("select"), m_text.value(), m_items.value(), extra(), placeholder());
    return true;
}

// ---- multiple choice ------------------------------------------------------

KEditableMultipleChoiceObject::KEditableMultipleChoiceObject(const QVector<KChoiceItem> &items, const QString &text,
                                                             QObject *parent)
    : KChoiceObject(parent), m_text(this), m_selection(this), m_items(this)
{
    m_items.set(items);
    setText(text);
}

QString KEditableMultipleChoiceObject::separator()
{
    // Splitting and joining must use the same string, so it is fixed at the first call; a later
    // change of language does not affect it.
    static const QString sep = tr(",");
    return sep;
}

void KEditableMultipleChoiceObject::setText(const QString &text)
{
    if (text == m_text.value())
        return;
    m_text.set(text);
    QSet<int> chosen;
    const QStringList parts = text.split(separator(), Qt::KeepEmptyParts, Qt::CaseSensitive);
    const QVector<KChoiceItem> &all = m_items.value();
    for (int i = 0; i < all.size(); ++i) {
        if (parts.contains(all[i].text, Qt::CaseSensitive))
            chosen.insert(i);
    }
    // Parts that match no item stay in the text but get no index. With items A, B, C and a comma
    // as separator, "A,x,B" selects 0 and 1. Items with equal texts are all selected.
    m_selection.set(chosen);
}

QString KEditableMultipleChoiceObject::joinedSelectionText() const
{
    QList<int> indices = m_selection.value().values();
    // A QSet has no order, so the indices are sorted to list the texts in item order. Indices
    // outside the list are skipped.
    std::sort(indices.begin(), indices.end());
    QStringList texts;
    for (int i : indices) {
        if (i >= 0 && i < m_items.value().size())
            texts << m_items.value()[i].text;
    }
    return texts.join(separator());
}

QString KEditableMultipleChoiceObject::displayText() const
{
    if (!m_text.value().isEmpty())
        return m_text.value();
    const QString joined = joinedSelectionText();
    return joined.isEmpty() ? shownPlaceholder() : joined;
}

bool KEditableMultipleChoiceObject::isEmpty() const
{
    return m_text.value().isEmpty() && m_selection.value().isEmpty();
}

// Merges the menu's choice into the text and keeps words typed by hand. With items A, B, C and the
// text "A,x,B", choosing B and C drops A, keeps x and B in place and appends C: "x,B,C".
void KEditableMultipleChoiceObject::setSelection(const QSet<int> &wantedSet)
{
    const QString old = displayText();
    if (old == joinedSelectionText() && wantedSet == m_selection.value())
        return;
    KTextObjectModifyGuard guard(this);
    // The placeholder is shown text but not a value, so it must not be split into parts.
    const QString base = isEmpty() ? QString() : old;
    const QStringList parts = base.isEmpty() ? QStringList() : base.split(separator(), Qt::KeepEmptyParts);
    const QVector<KChoiceItem> &all = m_items.value();
    QList<int> indices = wantedSet.values();
    std::sort(indices.begin(), indices.end());
    QStringList wanted;
    for (int i : indices) {
        if (i >= 0 && i < all.size())
            wanted << all[i].text;
    }
    auto isItemText = [&all](const QString &p) {
        return std::any_of(all.begin(), all.end(), [&p](const KChoiceItem &item) { return item.text == p; });
    };
    QStringList result = parts;
    QStringList kept;
    for (const QString &p : parts) {
        if (!isItemText(p))
            continue;
        if (!wanted.contains(p)) {
            // A text that occurs twice leaves "wanted" at its first occurrence. Without this test
            // the second would look unwanted and removeAll() would take out both.
            if (!kept.contains(p))
                result.removeAll(p);
        } else {
            wanted.removeOne(p);
            if (!kept.contains(p))
                kept << p;
        }
    }
    // What is still in "wanted" was not in the text before, so it is appended, in item order.
    result << wanted;
    setText(result.join(separator()));
    emit displayTextChanged(0, old.size(), displayText().size());
}

void KEditableMultipleChoiceObject::setItems(const QVector<KChoiceItem> &items)
{
    KTextObjectModifyGuard guard(this);
    const QString old = displayText();
    m_items.set(items);
    // Reported even if text and selection stay the same, because with an empty text the shown
    // string is joined from the items, which may have new names.
    emit displayTextChanged(0, old.size(), displayText().size());
}

bool KEditableMultipleChoiceObject::toJson(QJsonObject &json) const
{
    if (m_items.value().isEmpty())
        return false;
    writeChoice(json, QStringLiteral("select_checkbox"), m_text.value(), m_items.value(), extra(), placeholder());
    return true;
}
