/*
 * Splits the menu into three layers: a host menu, the scroll area inside it, and row objects that
 * the scroll area keeps in a vector. Rows are plain QObjects, not widgets, so their position,
 * hover and checked state are stored by hand and they are drawn through paint(). Items and
 * selected indices go in through setItems(). The result comes back as choiceChanged(), after which
 * the listener asks the menu for its selection and custom text.
 */
#pragma once
// The drop-down menu of a choice object: a host menu whose only content is a
// scrollable list of rows (item text and a tick when chosen), with at most one
// "Custom" row that holds a line editor. A click checks one row and closes
// the menu in single-choice mode, toggles a row in multiple-choice mode.
#include "editor/choice/kchoiceobject.h"

#include "mralite/klitemenu.h"

#include <QAbstractScrollArea>
#include <QIcon>

#include <vector>

class KChoiceMenu;
class KLiteLineEditor;
class KScrollableMenu;
class QLineEdit;

class KChoiceMenuItem : public QObject
{
    Q_OBJECT
public:
    KChoiceMenuItem(const QString &text, KScrollableMenu *list);
    bool isChecked() const { return m_checked; }
    bool isHovered() const { return m_hovered; }
    // Stores the flag only. No repaint is requested here, so the caller has to update the viewport
    // to make the change visible.
    void setHovered(bool hovered) { m_hovered = hovered; }
    QPoint pos() const { return m_pos; }
    void setPos(const QPoint &pos) { m_pos = pos; }
    QString shownText() const { return m_text; }

    // Virtual together with sizeHint() and paint(), because the custom row replaces all three
    // while the list holds both kinds as KChoiceMenuItem pointers.
    virtual void setChecked(bool checked);
    virtual QSize sizeHint() const;
    virtual void paint(QPainter *painter, const QRect &rect);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QString &text);
    KScrollableMenu *list() const { return m_list; }
    QString m_text;
    int m_width = 0;

private:
    KScrollableMenu *m_list;
    bool m_checked = false;
    bool m_hovered = false;
    QIcon m_tickIcon;
    QPoint m_pos;
};

class KCustomChoiceMenuItem : public KChoiceMenuItem
{
    Q_OBJECT
public:
    KCustomChoiceMenuItem(const QString &text, KScrollableMenu *list);
    QString text() const;
    QLineEdit *lineEdit() const;
    KLiteLineEditor *editor() const { return m_edit; }

    void setChecked(bool checked) override;
    QSize sizeHint() const override;
    void paint(QPainter *painter, const QRect &rect) override;

signals:
    void choiceTextChanged(const QString &text);
    void returnPressed();

private:
    KLiteLineEditor *m_edit;
};

class KScrollableMenu : public QAbstractScrollArea
{
    Q_OBJECT
public:
    KScrollableMenu(KChoiceMenu *menu, QWidget *parent);
    ~KScrollableMenu() override;
    void setItems(const QVector<KChoiceItem> &items, const QSet<int> &selected);
    QSet<int> selection() const;
    QString customText() const;
    bool isCustomChecked() const;
    bool needsScrollBar() const { return m_needsScrollBar; }
    int currentRow() const { return m_currentRow; }
    int rowCount() const { return int(m_rows.size()); }
    // No bounds check: i must be from 0 to rowCount() - 1. The -1 that currentRow() starts with
    // would turn into a huge size_t, so test it first.
    KChoiceMenuItem *row(int i) const { return m_rows[size_t(i)]; }
    // Null as long as the list has no custom row; test it before use.
    KCustomChoiceMenuItem *customRow() const { return m_customRow; }
    // The row's rectangle in the viewport.
    QRect rowRect(int i) const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class KChoiceMenu;
    int rowAt(const QPoint &pos) const;
    void moveDown();
    void moveUp();
    void setCurrentRow(int i);
    void scrollToRow(int i);
    void activate();

    KChoiceMenu *m_menu;
    std::vector<KChoiceMenuItem *> m_rows;
    KCustomChoiceMenuItem *m_customRow = nullptr;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    // -1 means that no row is current, which is the state before the first hover or key.
    int m_currentRow = -1;
    int m_pressedRow = 0;
    int m_checkedRow = -1;
    bool m_needsScrollBar = false;
};

class KChoiceMenu : public KLiteMenu
{
    Q_OBJECT
public:
    KChoiceMenu(bool single, QWidget *parent);
    ~KChoiceMenu() override;
    void setItems(const QVector<KChoiceItem> &items, const QSet<int> &selected);
    bool isSingle() const { return m_single; }
    QSet<int> selection() const;
    QString customText() const;
    bool isCustomChecked() const;
    KScrollableMenu *list() const { return m_list; }

signals:
    // Carries no data, so the menu's state has to be up to date before this is emitted: the choice
    // object reads selection(), isCustomChecked() and customText() inside its handler.
    void choiceChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    KScrollableMenu *m_list = nullptr;
    // Has no default value here, unlike the list pointer, so the constructor must set it.
    bool m_single;
};
