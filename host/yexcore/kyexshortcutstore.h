#pragma once
// The core application's keyboard-shortcut store and shortcut-use groups:
// in memory, one set per process (the application hands them out by IID).
#include "mra/mrashortcuts.h"

namespace kyexshortcuts {
// New references on the process's store and groups.
IKShortcutStore *store();
IKShortcutUseGroups *useGroups();
} // namespace kyexshortcuts
