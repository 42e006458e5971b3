#pragma once
// Control API of the app manager stand-in (tests and the demo host only).
#include "hoxel/kappmgr.h"

#include <QList>
#include <QStringList>

namespace kappmgr {
namespace control {
struct Run
{
    QString name;
    int number = 0;
    QString entrance;
    QWidget *window = nullptr;
    QMap<QString, QString> params;
    int flags = 0;
};
// Back to: a loaded manager without apps, no runs, no entry handler.
void reset();
// False: KAppMgr::getInstance answers null.
void setAvailable(bool available);
void setManagerLoaded(bool loaded);
void addApp(const QString &name, const QString &folder, bool loaded);
void removeApp(const QString &name);
// The entry handler: present or not, and its answer.
void setEntryHandler(bool present, bool answer = true);
QStringList entryChecks();
QList<Run> runs();
} // namespace control
} // namespace kappmgr
