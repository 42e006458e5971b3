#pragma once
// Control API of the stand-in remote configuration (tests and the demo host only).
//
// Values are given as JSON: true/false → kind 0, a number → kind 1 (with the
// default tolerance), a string → kind 2, an object → kind 3, an array → kind 4,
// null → a missing (null) value. Special objects:
//   {"$number": 12.0000001, "$tolerance": 0.001}   a number with its tolerance
//   {"$kind": 7}                                   a value of another kind
// A fixture file is {"map": {"<project id>": {key: value}},
//                    "list": {"<project id>": [record, ...]},
//                    "data": {"<project id>": {"<data id>": [record, ...]}}} with a record an
// object of key → value, or null for a null record.
#include "mralite/kvivaror.h"
#include "vrx/kstandinrecorder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace kvivaror {
namespace control {
RemoteConfigValuePtr valueFromJson(const QJsonValue &json);
RemoteConfigValuePtr number(double value, double tolerance);

// False: KVivaror::getInstance answers null.
void setAvailable(bool available);
// Map form of a project (replaces what it held).
void setMapData(qint64 projectId, const QJsonObject &items);
void setMapItem(qint64 projectId, const QString &key, const RemoteConfigValuePtr &value);
// List form of a project (replaces what it held).
void setListData(qint64 projectId, const QJsonArray &records);
// The records of a data id of the project (getData(dataId, projectId)).
void setIdData(qint64 projectId, qint64 dataId, const QJsonArray &records);
// Sets a value in the first record of the list form (creating the record).
void setListItem(qint64 projectId, const QString &key, const RemoteConfigValuePtr &value);
void removeProject(qint64 projectId);
bool loadFixture(const QString &path);
void loadFixtureObject(const QJsonObject &fixture);
// Marks a project loaded (ok or not) and calls its subscribers.
void setProjectInited(qint64 projectId, bool ok);
void clear();
// Calls: "getData" (project id), "getListData" (kind, project id),
// "checkProjectInited", "subscribeProjectInit". A failing "getData" or
// "getListData" answers null.
vrx::standin::Recorder &recorder();
} // namespace control
} // namespace kvivaror
