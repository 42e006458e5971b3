#pragma once
// Control API of the stand-in configuration store (tests and the demo host
// only). The store persists as hostconfig.ini under vrx::settingsRoot():
// texts in their groups, supported features in the group "Supports".
#include <QString>
#include <QVariant>

namespace vrx {
namespace hostconfig {
void setValue(const QString &group, const QString &key, const QVariant &value);
void setPathValue(const QString &path, const QVariant &value);
void setSupported(const QString &feature, bool supported);
// The INI file in use now.
QString filePath();
} // namespace hostconfig
} // namespace vrx
