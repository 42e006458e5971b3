#pragma once
// A widget bound to a shell command: it keeps the command (forgetting it when
// the command goes) and, the first time it is shown or asked for its size,
// lets the command and its sub-commands copy their state to it.
#include "hoxel/kcommand.h"

#include <QPointer>
#include <QWidget>

template <class Widget> class KCommandWidgetBridge : public Widget
{
public:
    KCommandWidgetBridge(KCommand *command, QWidget *parent) : Widget(parent), m_command(command) {}

    KCommand *command() const { return m_command; }
    void setVisible(bool visible) override
    {
        if (visible)
            syncOnce();
        Widget::setVisible(visible);
    }
    QSize sizeHint() const override
    {
        const_cast<KCommandWidgetBridge *>(this)->syncOnce();
        return Widget::sizeHint();
    }

    // -- stand-in observation (not host API) --
    bool isCommandSynced() const { return m_synced; }

private:
    void syncOnce()
    {
        if (m_synced)
            return;
        m_synced = true;
        if (!m_command)
            return;
        if (auto *list = qobject_cast<KListCommand *>(m_command.data())) {
            for (KCommand *sub : list->subCommands())
                sub->syncCommandInfo(this);
        }
        m_command->syncCommandInfo(this);
    }

    QPointer<KCommand> m_command;
    bool m_synced = false;
};
