#pragma once
// The host values the outline models read: the edition of a configuration
// group and the online parameters. One place, so that every model reads them
// the same way.
#include <QString>
#include <QVariant>

namespace kmodels {
// The host configuration store's text for (group, "version").
QString hostEditionValue(const QString &group);
// The host's online parameter; invalid when there is none.
QVariant hostOnlineParam(const QString &group, const QString &key);
} // namespace kmodels
