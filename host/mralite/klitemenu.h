#pragma once
// The host's lite menu: a QMenu drawn in the lite style with a drop shadow of
// the given type around its frame.
#include <QMenu>

class KLiteMenu : public QMenu
{
    Q_OBJECT
public:
    explicit KLiteMenu(QWidget *parent = nullptr, int dropShadowType = 0);
    ~KLiteMenu() override;

    int dropShadowType() const { return m_dropShadowType; }
    void setDropShadowType(int type) { m_dropShadowType = type; }
    // Shows the menu at pos (global) without waiting for it.
    void popup(const QPoint &pos, QAction *atAction = nullptr);

private:
    int m_dropShadowType = 0;
};
