#pragma once
// Control API of the cloud file dialog stand-in (tests and the demo host only).
#include "kcloudfiledialog/kcfdinputboxbase.h"

namespace kcloudfiledialog {
namespace control {
// The files the next dialogs answer (none: the user cancels).
void setChosenFiles(const QStringList &files);
// The cloud facts the next dialogs fill in besides "count" (a cloud file's ids
// and size); empty for a local file.
void setChosenRecord(const QVariantMap &record);
// The options and the call order of the last dialog ("init", "setPalette", "setSetting:1", "run").
QMap<QString, QString> lastOptions();
QStringList lastCalls();
int createdCount();
// This library's own file (what the host's installer places in the add-on folder).
QString libraryFile();
} // namespace control
} // namespace kcloudfiledialog
