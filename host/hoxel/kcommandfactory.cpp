/*
 * Maps class names to owned creator items in one shared map, which registration fills and command
 * creation searches.
 */
#include "hoxel/kcommandfactory.h"

#include "hoxel/kcommand.h"

#include <map>
#include <memory>

namespace {
std::map<QString, std::unique_ptr<KCommandFactoryItemBase>> &items()
{
    // Built on first use, so registration also works during static initialisation.
    static std::map<QString, std::unique_ptr<KCommandFactoryItemBase>> registered;
    return registered;
}
} // namespace

void KCommandFactory::registerCommand(const QString &className, KCommandFactoryItemBase *item)
{
    if (item)
        items()[className].reset(item);
}

KCommand *KCommandFactory::createCommand(const QString &className, QObject *host, QObject *parent)
{
    const auto found = items().find(className);
    return found == items().end() ? nullptr : found->second->create(host, parent);
}

QStringList KCommandFactory::registeredCommands()
{
    QStringList names;
    // The map iterates in key order, so the names come out sorted.
    for (const auto &entry : items())
        names << entry.first;
    return names;
}
