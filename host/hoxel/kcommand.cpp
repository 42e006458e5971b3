#include "hoxel/kcommand.h"

#include <QPushButton>
#include <QVariant>
#include <QVBoxLayout>
#include <QWidget>

KCommand::KCommand(QObject *parent, QObject *host) : QObject(parent), m_host(host) {}

void KCommand::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit changed();
}

void KCommand::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void KCommand::syncCommandInfo(QWidget *widget)
{
    if (!widget)
        return;
    widget->setEnabled(m_enabled);
    if (!m_text.isEmpty())
        widget->setProperty("text", m_text);
}

QWidget *KCommand::requestWidget(QWidget *, int)
{
    return nullptr;
}

void KCommand::trigger()
{
    emit triggered();
}

KListCommand::KListCommand(QObject *parent, QObject *host) : KCommand(parent, host) {}

void KListCommand::addSubCommand(KCommand *command)
{
    if (command)
        m_subCommands.append(command);
}

QList<KCommand *> KListCommand::subCommands() const
{
    QList<KCommand *> list;
    for (const auto &c : m_subCommands) {
        if (c)
            list << c.data();
    }
    return list;
}

QWidget *KListCommand::requestWidget(QWidget *parent, int mode)
{
    return mode == 2 ? createExtendedWidget(parent) : nullptr;
}

QWidget *KListCommand::createExtendedWidget(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(4, 4, 4, 4);
    for (KCommand *c : subCommands()) {
        auto *b = new QPushButton(c->icon(), c->text(), w);
        b->setFlat(true);
        QPointer<KCommand> guard(c);
        QObject::connect(b, &QPushButton::clicked, w, [guard, w] {
            if (QWidget *top = w->window())
                top->hide();
            if (guard)
                guard->trigger();
        });
        layout->addWidget(b);
    }
    return w;
}

KTriggerCommand::KTriggerCommand(QObject *parent, QObject *host) : KCommand(parent, host) {}

KCommands::KCommands(QObject *parent) : QObject(parent) {}

KCommand *KCommands::command(const QString &name) const
{
    return m_commands.value(name);
}

void KCommands::addCommand(const QString &name, KCommand *command)
{
    m_commands.insert(name, command);
}

void KCommand::setEnabled(int controlType, bool enabled)
{
    m_disabledControls.removeAll(controlType);
    if (!enabled)
        m_disabledControls.append(controlType);
}

void KProxyCommand::setTargetCommand(KCommand *target)
{
    m_target = target;
    emit targetCmdInit();
}

KCommand *KCommand::clone(QObject *, QObject *) const
{
    return nullptr;
}

void KCommand::copyProperties(KCommand *target) const
{
    if (!target || target == this)
        return;
    target->m_text = m_text;
    target->m_descName = m_descName;
    target->m_icon = m_icon;
    target->m_disabledControls = m_disabledControls;
    for (const QByteArray &name : dynamicPropertyNames())
        target->setProperty(name.constData(), property(name.constData()));
    target->setVisible(m_visible);
    target->setEnabled(m_enabled);
}

void KMiniToolBarListCommand::hide()
{
    ++m_hideCount;
    if (m_hidden)
        return;
    m_hidden = true;
    emit toolBarHidden();
}
