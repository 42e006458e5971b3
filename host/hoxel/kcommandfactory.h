#pragma once
// The shell's factory of commands by class name: command bars of a main
// window create the commands that their layout names through it. Add-ons
// register an item per class when they are loaded.
#include <QObject>
#include <QString>
#include <QStringList>

class KCommand;

class KCommandFactoryItemBase
{
public:
    virtual ~KCommandFactoryItemBase() = default;
    // The command for host with parent; none when host is not of the item's kind.
    virtual KCommand *create(QObject *host, QObject *parent) const = 0;
};

// Creates T(host, parent) for hosts of class Host.
template <class T, class Host> class KCommandFactoryItem : public KCommandFactoryItemBase
{
public:
    KCommand *create(QObject *host, QObject *parent) const override
    {
        Host *typed = qobject_cast<Host *>(host);
        return typed ? new T(typed, parent) : nullptr;
    }
};

class KCommandFactory
{
public:
    // The factory owns item; a second item under a name replaces the first.
    static void registerCommand(const QString &className, KCommandFactoryItemBase *item);
    // The command of that class for host; none for an unknown class or host.
    static KCommand *createCommand(const QString &className, QObject *host, QObject *parent);
    static QStringList registeredCommands();
};
