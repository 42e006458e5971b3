#pragma once
// Control API of the shortcut store and shortcut-use groups (tests and the
// demo host only). Before each test the store is empty, no group exists and
// nothing is recorded.
#include <QList>
#include <QString>
#include <QStringList>

namespace kyexshortcuts {
namespace control {
// Binds shortcuts to a command (in this order) in a scope, replacing its list.
void setShortcuts(const QString &commandId, const QStringList &shortcuts, int scope = 2);
QStringList shortcuts(const QString &commandId, int scope = 2);
// Every store call in order, e.g. "bind(cmd,Ctrl+=,2,2)", "unbind(Ctrl+K,cmd,2)",
// "shortcuts(cmd,2)", "owner(Ctrl+K,2)".
QStringList calls();
// The use groups: one entry per group with its number of targets; -1 makes
// the group missing. Every target starts with no flag.
void setUseGroups(const QList<int> &targetCounts);
// Per group, per target: 1 on, 0 off, -1 never set (a missing group is empty).
QList<QList<int>> useFlags();
void reset();
} // namespace control
} // namespace kyexshortcuts
