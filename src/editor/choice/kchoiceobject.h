/*
 * Keeps opening the popup, the placeholder and the typing rules in an abstract base, and leaves
 * storing the value to two subclasses. Each subclass holds a text, the index or indices derived
 * from it, and the items. The menu sees only items and sets of indices, so it works the same for
 * both. Typing and menu choices both end in setText(), which keeps text and indices in step.
 */
#pragma once
// Choice objects of the instruction editor: a value chosen from a list of
// items in a drop-down menu, or typed directly inside the object. The single
// choice takes one item ("select"), the multiple choice several
// ("select_checkbox").
#include "editor/objects/ktextobject.h"

#include <QSet>
#include <QVector>

// An item has no id of its own: a selection refers to it by its place in the vector, so reordering
// items changes what a stored index means.
struct KChoiceItem
{
    QString text;
    int type = 0; // 0 ordinary, 1 custom (the menu's "Custom" row)
    bool operator==(const KChoiceItem &other) const { return text == other.text && type == other.type; }
};

class KChoiceObject : public KTextObject
{
    Q_OBJECT
public:
    explicit KChoiceObject(QObject *parent = nullptr);
    void setPlaceholder(const QString &placeholder);
    QString placeholder() const { return m_placeholder; }
    // The placeholder when given, else the translated "Please choose".
    QString shownPlaceholder() const;

    // The base is a closed object with an arrow icon. Both subclasses below turn this around:
    // editable and without icon.
    bool isEditable() const override;
    bool hasIcon() const override;
    QTextCharFormat iconFormat() const override;
    bool mouseRelease(QMouseEvent *event, const QRectF &objectRect) override;
    bool keyPress(QKeyEvent *event) override;
    bool cursorEntered(const QRectF &objectRect) override;
    void hoverEnter() override;
    void hoverLeave() override;

    virtual QVector<KChoiceItem> items() const = 0;
    virtual void setItems(const QVector<KChoiceItem> &items) = 0;
    virtual QSet<int> selection() const = 0;
    virtual void setSelection(const QSet<int> &selection) = 0;
    virtual bool isSingleChoice() const = 0;
    // The rectangle is in viewport coordinates; the position for the popup is mapped to the screen
    // from there.
    virtual void showPopup(const QRectF &objectRect);

protected:
    // The shared typing rules: replace or remove a range of the text atom.
    void replaceInText(int from, int to, const QString &text);
    // "forward" matters only for an empty range, where it chooses between the character after and
    // the one before.
    void removeFromText(int from, int to, bool forward);
    virtual QString text() const = 0;
    // Changes the stored value without emitting displayTextChanged. After construction, callers
    // hold a modify guard and report the old and new lengths themselves, or the document would
    // keep the old characters.
    virtual void setText(const QString &text) = 0;

private:
    void openOwnMenu(const QPoint &pos);
    QString m_placeholder;
    QString m_defaultPlaceholder;
};

class KEditableSingleChoiceObject : public KChoiceObject
{
    Q_OBJECT
public:
    KEditableSingleChoiceObject(const QVector<KChoiceItem> &items, const QString &text, QObject *parent = nullptr);
    // -1 if the text matches no item.
    int index() const { return m_index.value(); }
    void select(int index);

    QString displayText() const override;
    bool toJson(QJsonObject &json) const override;
    bool isEditable() const override { return true; }
    bool isEmpty() const override;
    bool hasIcon() const override { return false; }
    void replaceText(int from, int to, const QString &text) override { replaceInText(from, to, text); }
    void removeText(int from, int to, bool forward) override { removeFromText(from, to, forward); }
    QVector<KChoiceItem> items() const override { return m_items.value(); }
    void setItems(const QVector<KChoiceItem> &items) override;
    // Holds exactly one entry even when nothing is chosen, namely -1, so an empty set is no test
    // for "no choice" here.
    QSet<int> selection() const override { return {m_index.value()}; }
    void setSelection(const QSet<int> &selection) override;
    bool isSingleChoice() const override { return true; }
    // Left empty so that the base's pointing hand does not replace the text cursor over text that
    // can be edited.
    void hoverEnter() override {}
    QString text() const override { return m_text.value(); }

protected:
    void setText(const QString &text) override;

private:
    KTextObjectAtomData<QString> m_text;
    // Derived from m_text by setText(); setItems() does not compute it again, so check it against
    // the list before use.
    KTextObjectAtomData<int> m_index;
    KTextObjectAtomData<QVector<KChoiceItem>> m_items;
};

class KEditableMultipleChoiceObject : public KChoiceObject
{
    Q_OBJECT
public:
    KEditableMultipleChoiceObject(const QVector<KChoiceItem> &items, const QString &text, QObject *parent = nullptr);
    // The separator of the chosen texts (translated once per process).
    static QString separator();
    // Lists the texts in item order, which can differ from the order in the typed text.
    QString joinedSelectionText() const;

    QString displayText() const override;
    bool toJson(QJsonObject &json) const override;
    bool isEditable() const override { return true; }
    bool isEmpty() const override;
    bool hasIcon() const override { return false; }
    void replaceText(int from, int to, const QString &text) override { replaceInText(from, to, text); }
    void removeText(int from, int to, bool forward) override { removeFromText(from, to, forward); }
    QVector<KChoiceItem> items() const override { return m_items.value(); }
    void setItems(const QVector<KChoiceItem> &items) override;
    QSet<int> selection() const override { return m_selection.value(); }
    void setSelection(const QSet<int> &selection) override;
    bool isSingleChoice() const override { return false; }
    void hoverEnter() override {}
    QString text() const override { return m_text.value(); }

protected:
    void setText(const QString &text) override;

private:
    KTextObjectAtomData<QString> m_text;
    // May hold indices past the end after the items are replaced by a shorter list; readers skip
    // those.
    KTextObjectAtomData<QSet<int>> m_selection;
    KTextObjectAtomData<QVector<KChoiceItem>> m_items;
};
