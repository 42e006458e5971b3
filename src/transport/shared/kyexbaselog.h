#pragma once
// The log writer of the assistant: every line goes to the host's lite logger
// under the tag "kyexnavimobase" as "<who> <text>", where who names the
// writer's class and method ("KxYexAigcNetwork::onReadyRead").
#include <QString>
#include <QVariantMap>

// Levels: 0 info, 1 warning, 2 error, 3 fatal; any other level writes nothing.
void writeBaseLog(int level, const QString &who, const QString &text);
void logInfo(const QString &who, const QString &text);
void logError(const QString &who, const QString &text);

// Writes the map as indented JSON after the caption, at info level, only while
// the log switch is on (read on the first call with a non-empty map and kept
// for the life of the process). An empty map writes the caption alone, always.
void logVariantMap(const QString &caption, const QVariantMap &map);
// The switch logVariantMap goes by, read on the first call and kept: a caller
// that must first make its map checks it, so that nothing is made in vain.
bool isVariantMapLogOn();

// The log switch "kYexNavimoBaseOpenWriteLog" of the host's application
// settings (user scope), read now; false when it is absent.
bool isBaseWriteLogOn();
