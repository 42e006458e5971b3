/*
 * Holds shortcut bindings, a call log and shortcut-use flags in one process-wide state. The
 * interface objects carry no data beyond indexes, so separate objects from store() or useGroups()
 * act on the same state. A used flag travels from a group to a target and into that state, where
 * useFlags reads it. setUseGroups has to come first, since without it there are no groups to
 * fetch.
 */
#include "yexcore/kyexshortcutstore.h"
#include "yexcore/kyexshortcutstorecontrol.h"

#include "mra/kcomptr.h"
#include "mra/kunknownimpl.h"
#include "vrx/kstandinreset.h"

#include <QMap>
#include <QPair>

namespace {
struct StoreState
{
    // (scope, command) → shortcuts in binding order
    QMap<QPair<int, QString>, QStringList> bindings;
    QStringList calls;
    // A negative entry is a missing group; it still takes an index, so the groups after it keep
    // theirs.
    QList<int> groupSizes;
    QList<QList<int>> flags;
};
StoreState &state()
{
    static StoreState s;
    // Runs once, on the first access to the state. The hook must not fire during its own
    // registration: reset calls state() again and would re-enter this initialisation.
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { kyexshortcuts::control::reset(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}

class StoreObj : public KUnknownImpl<StoreObj, IKShortcutStore>
{
public:
    HRESULT getShortcuts(const QString &commandId, int scope, QStringList *shortcuts) override
    {
        // Logged before the pointer check, so a rejected call is recorded too.
        state().calls << QStringLiteral("shortcuts(%1,%2)").arg(commandId).arg(scope);
        if (!shortcuts)
            return E_POINTER;
        *shortcuts = state().bindings.value(qMakePair(scope, commandId));
        return S_OK;
    }
    HRESULT getOwner(const QString &shortcut, int scope, QString *commandId) override
    {
        state().calls << QStringLiteral("owner(%1,%2)").arg(shortcut).arg(scope);
        if (!commandId)
            return E_POINTER;
        commandId->clear();
        // Keys sort by scope, then command id, so if two commands of a scope list the shortcut,
        // the lower id is returned.
        for (auto it = state().bindings.cbegin(); it != state().bindings.cend(); ++it) {
            if (it.key().first == scope && it.value().contains(shortcut)) {
                *commandId = it.key().second;
                return S_OK;
            }
        }
        return S_FALSE;
    }
    HRESULT bind(const QString &commandId, const QString &shortcut, int scope, int kind) override
    {
        state().calls << QStringLiteral("bind(%1,%2,%3,%4)").arg(commandId, shortcut).arg(scope).arg(kind);
        if (commandId.isEmpty() || shortcut.isEmpty())
            return E_INVALIDARG;
        // A shortcut has one owner: binding it takes it from another command.
        for (auto it = state().bindings.begin(); it != state().bindings.end(); ++it) {
            // The command's own list is searched too, so binding A again to a command with [A, B]
            // gives [B, A]. Other scopes keep their lists, and kind is only logged.
            if (it.key().first == scope)
                it.value().removeAll(shortcut);
        }
        state().bindings[qMakePair(scope, commandId)].append(shortcut);
        return S_OK;
    }
    HRESULT unbind(const QString &shortcut, const QString &commandId, int scope) override
    {
        state().calls << QStringLiteral("unbind(%1,%2,%3)").arg(shortcut, commandId).arg(scope);
        auto it = state().bindings.find(qMakePair(scope, commandId));
        // removeAll returns how many it removed, so 0 means the shortcut was not bound here. A
        // list emptied this way stays in the map.
        if (it == state().bindings.end() || !it.value().removeAll(shortcut))
            return S_FALSE;
        return S_OK;
    }
};

class UseTargetObj : public KUnknownImpl<UseTargetObj, IKShortcutUseTarget>
{
public:
    UseTargetObj(int group, int index) : m_group(group), m_index(index) {}
    HRESULT setShortcutUsed(bool used) override
    {
        StoreState &s = state();
        // A target may outlive the groups it came from; after a reset or a smaller setUseGroups
        // its indexes no longer fit and the call changes nothing.
        if (m_group < s.flags.size() && m_index < s.flags[m_group].size())
            s.flags[m_group][m_index] = used ? 1 : 0;
        return S_OK;
    }

private:
    int m_group;
    int m_index;
};

class UseGroupObj : public KUnknownImpl<UseGroupObj, IKShortcutUseGroup>
{
public:
    explicit UseGroupObj(int group) : m_group(group) {}
    HRESULT getCount(int *count) override
    {
        if (!count)
            return E_POINTER;
        *count = qMax(0, state().groupSizes.value(m_group));
        return S_OK;
    }
    HRESULT getItem(int index, IKShortcutUseTarget **target) override
    {
        if (!target)
            return E_POINTER;
        *target = nullptr;
        if (index < 0 || index >= state().groupSizes.value(m_group))
            return E_INVALIDARG;
        *target = new UseTargetObj(m_group, index);
        return S_OK;
    }

private:
    int m_group;
};

class UseGroupsObj : public KUnknownImpl<UseGroupsObj, IKShortcutUseGroups>
{
public:
    HRESULT getCount(int *count) override
    {
        if (!count)
            return E_POINTER;
        *count = state().groupSizes.size();
        return S_OK;
    }
    HRESULT getItem(int index, IKShortcutUseGroup **group) override
    {
        if (!group)
            return E_POINTER;
        *group = nullptr;
        if (index < 0 || index >= state().groupSizes.size())
            return E_INVALIDARG;
        // A missing group yields S_FALSE and a null pointer, unlike a group with 0 targets, which
        // is a real object.
        if (state().groupSizes.at(index) < 0)
            return S_FALSE;
        *group = new UseGroupObj(index);
        return S_OK;
    }
};
} // namespace

namespace kyexshortcuts {
IKShortcutStore *store()
{
    return new StoreObj;
}
IKShortcutUseGroups *useGroups()
{
    return new UseGroupsObj;
}

namespace control {
void setShortcuts(const QString &commandId, const QStringList &shortcuts, int scope)
{
    // Writes the list directly, without taking the shortcuts from other commands as bind does.
    state().bindings[qMakePair(scope, commandId)] = shortcuts;
}
QStringList shortcuts(const QString &commandId, int scope)
{
    return state().bindings.value(qMakePair(scope, commandId));
}
QStringList calls()
{
    return state().calls;
}
void setUseGroups(const QList<int> &targetCounts)
{
    StoreState &s = state();
    s.groupSizes = targetCounts;
    s.flags.clear();
    // Counts of 2, -1 and 1 give the flags [[-1, -1], [], [-1]].
    for (int n : targetCounts)
        s.flags << QList<int>(QVector<int>(qMax(0, n), -1).toList());
}
QList<QList<int>> useFlags()
{
    return state().flags;
}
void reset()
{
    StoreState &s = state();
    s.bindings.clear();
    s.calls.clear();
    s.groupSizes.clear();
    s.flags.clear();
}
} // namespace control
} // namespace kyexshortcuts
