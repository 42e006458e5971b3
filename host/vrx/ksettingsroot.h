#pragma once
// The per-user folder under which every settings store of the stand-in host
// persists (INI files). Tests and the demo point it at a folder of their own.
#include <QString>

namespace vrx {
// The folder in use: the one set last, else $KYEX_HOST_SETTINGS_DIR, else the
// user's configuration folder + "/kyexhost".
QString settingsRoot();
void setSettingsRoot(const QString &folder);
} // namespace vrx
