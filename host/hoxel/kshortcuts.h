#pragma once
// The shortcut list of a main window: one entry per command that has a
// keyboard shortcut in the window.
#include <QList>
#include <QObject>
#include <QPointer>

class KCommand;

class KShortcut : public QObject
{
    Q_OBJECT
public:
    explicit KShortcut(KCommand *command, QObject *parent = nullptr);
    // The command of the entry; null when it is gone.
    KCommand *command() const;

private:
    QPointer<KCommand> m_command;
};

class KShortcuts : public QObject
{
    Q_OBJECT
public:
    explicit KShortcuts(QObject *parent = nullptr);
    int count() const { return m_items.size(); }
    // Null outside 0 … count() − 1.
    KShortcut *shortcutAt(int index) const;

    // -- stand-in control (not host API) --
    // Appends an entry for command (which may be null); owned by the list.
    KShortcut *addShortcut(KCommand *command);
    void clear();

private:
    QList<KShortcut *> m_items;
};
