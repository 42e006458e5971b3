#pragma once
// A push button that keeps its place while it looks disabled: the mouse is
// ignored until it takes the enabled look.
#include <QPushButton>

class DisableButton : public QPushButton
{
    Q_OBJECT
public:
    explicit DisableButton(QWidget *parent = nullptr);

    void setEnabledLook(bool enabled);
    bool enabledLook() const { return m_enabledLook; }

protected:
    bool event(QEvent *event) override;

private:
    bool m_enabledLook = false;
};
