#pragma once
// State records of the navimo manager's create, destroy and session-scene
// operations: written to the host's log and posted to the host's data
// collection as the general event "navimo_staterecord".
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

struct NavimoStateRecord
{
    bool success = false;
    QString navimoId;
    QString data;     // the operation's data as JSON text
    QString errorMsg; // empty on success
    QString method;   // caller's class and operation name
};

// One session scene of a key.
struct NavimoSceneEntry
{
    int type = 0;
    QString symbol;
};

namespace AINavimoUtils {
void reportNavimoCreate(const QString &method, const QString &navimoId, const QVariantMap &data, bool success);
void reportNavimoDestroy(const QString &method, const QString &navimoId, const QVariantMap &data, bool found);
void reportSessionScene(const QString &method, const QString &navimoId, bool found,
                        const QList<NavimoSceneEntry> &scenes);

// [{"type": <int>, "symbol": <text>}, ...] as compact JSON text.
QString sceneListJson(const QList<NavimoSceneEntry> &scenes);
// The event fields: "navimo_id", "status", "data", "method", and
// "error_msg" when not empty.
QHash<QString, QString> stateRecordFields(const NavimoStateRecord &record);
// "key: [value]" for each field, joined by ", ".
QString stateRecordLogText(const QHash<QString, QString> &fields);
void postStateRecord(const NavimoStateRecord &record);
} // namespace AINavimoUtils
