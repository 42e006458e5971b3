#pragma once
// The send button of the floating input panels: a rounded face bound to a
// shell command (a click on the main part runs it; the face mirrors its
// visibility, enabled state and text) that splits, when it has drop-down
// entries, into the main part and an arrow part opening a menu of them.
#include "hoxel/kcommandwidgetbridge.h"

#include <QMetaType>
#include <QRect>
#include <QString>

#include <vector>

struct MenuListInfo
{
    int id = 0;
    QString text;
    QString icon; // empty: no icon
};
Q_DECLARE_METATYPE(MenuListInfo)

class KYexComboboxButtonWidget : public KCommandWidgetBridge<QWidget>
{
    Q_OBJECT
public:
    KYexComboboxButtonWidget(KCommand *command, QWidget *parent);

    void setMenuList(const std::vector<MenuListInfo> &list);
    void clearMenuList();
    const std::vector<MenuListInfo> &menuList() const { return m_menuList; }
    void setMenuWidth(int width) { m_menuWidth = width; }
    void setThemeClass(const QString &themeClass) { m_themeClass = themeClass; }
    QString text() const { return m_text; }
    QRect buttonRect() const { return m_buttonRect; }
    QRect arrowRect() const { return m_arrowRect; }
    bool isPressed() const { return m_pressed; }
    bool isMenuShown() const { return m_menuShown; }
    // The font the face draws its text in (the theme's family and size).
    QFont faceFont() const;
    // The width the button needs to show its whole text (and its arrow
    // when it has a menu).
    int wholeTextWidth() const;

signals:
    void trigger();
    void onMenuClicked(const MenuListInfo &entry);

public slots:
    void syncCommand();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updatePartRects();
    void openMenu();
    QColor themeColor(const char *property, const QColor &def) const;

    std::vector<MenuListInfo> m_menuList;
    QString m_themeClass;
    QRect m_arrowRect;
    QRect m_buttonRect;
    QString m_text;
    int m_menuWidth = 0;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_buttonHovered = false;
    bool m_arrowHovered = false;
    bool m_menuShown = false;
};
