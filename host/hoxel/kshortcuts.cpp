/*
 * Keeps shortcut entries in insertion order. The entries are children of the list but only guard
 * their commands, so an entry can outlive its command.
 */
#include "hoxel/kshortcuts.h"

#include "hoxel/kcommand.h"

KShortcut::KShortcut(KCommand *command, QObject *parent) : QObject(parent), m_command(command) {}

KCommand *KShortcut::command() const
{
    return m_command;
}

KShortcuts::KShortcuts(QObject *parent) : QObject(parent) {}

KShortcut *KShortcuts::shortcutAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

KShortcut *KShortcuts::addShortcut(KCommand *command)
{
    auto *item = new KShortcut(command, this);
    m_items.append(item);
    return item;
}

void KShortcuts::clear()
{
    // Deleted entries leave the parent's child list by themselves, but m_items must be emptied
    // here.
    qDeleteAll(m_items);
    m_items.clear();
}
