#pragma once
// Keyboard shortcuts of the host core application (asked of IKApplication by
// IID): the store of the commands' bindings, and the collections of objects
// that take the switch that turns a command's shortcut use on or off.
// Every store call carries a scope value.
#include "mra/mratypes.h"

#include <QString>
#include <QStringList>

struct IKShortcutStore : IUnknown
{
    // The shortcut texts bound to a command, in the store's order.
    virtual HRESULT getShortcuts(const QString &commandId, int scope, QStringList *shortcuts) = 0;
    // The id of the command that holds a shortcut; empty when none does.
    virtual HRESULT getOwner(const QString &shortcut, int scope, QString *commandId) = 0;
    virtual HRESULT bind(const QString &commandId, const QString &shortcut, int scope, int kind) = 0;
    virtual HRESULT unbind(const QString &shortcut, const QString &commandId, int scope) = 0;
};
MRA_DECLARE_IID(IKShortcutStore, "{6E1F2A30-7C4B-4D8E-9F10-3A2B4C5D6E01}")

struct IKShortcutUseTarget : IUnknown
{
    virtual HRESULT setShortcutUsed(bool used) = 0;
};
MRA_DECLARE_IID(IKShortcutUseTarget, "{6E1F2A30-7C4B-4D8E-9F10-3A2B4C5D6E02}")

// Items from 0; getItem gives S_FALSE and null for an item that is missing.
struct IKShortcutUseGroup : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(int index, IKShortcutUseTarget **target) = 0;
};
MRA_DECLARE_IID(IKShortcutUseGroup, "{6E1F2A30-7C4B-4D8E-9F10-3A2B4C5D6E03}")

struct IKShortcutUseGroups : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(int index, IKShortcutUseGroup **group) = 0;
};
MRA_DECLARE_IID(IKShortcutUseGroups, "{6E1F2A30-7C4B-4D8E-9F10-3A2B4C5D6E04}")
