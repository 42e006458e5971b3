#pragma once
// Menu buttons of the floating panels: the menu button with a combo-box
// style arrow, and the 24-pixel "more" button that opens its list of
// commands above itself.
#include "hoxel/kcommand.h"
#include "hoxel/kmenubutton.h"

#include <functional>

namespace KYexCommonWidget {

class KYexMoreListCommand : public KListCommand
{
    Q_OBJECT
public:
    using KListCommand::KListCommand;
    QWidget *createExtendedWidget(QWidget *parent) override;
};

class KxYexMenuButton : public KMenuButton
{
    Q_OBJECT
public:
    explicit KxYexMenuButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class KxYexMoreButton : public KMenuButton
{
    Q_OBJECT
public:
    explicit KxYexMoreButton(QWidget *parent = nullptr);
    void addTriggerCommand(const QString &text, const QIcon &icon, const std::function<void()> &callback);
    KYexMoreListCommand *listCommand() const { return m_listCommand; }

public slots:
    void popupChildWidget() override;

private:
    KYexMoreListCommand *m_listCommand = nullptr;
};

} // namespace KYexCommonWidget
