#include "core/sdk/ainavimoutils.h"

#include "mralite/jsonhelper.h"
#include "mralite/kcoreapplication.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kxloggerlite.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {
void post(const QString &method, const QString &navimoId, const QString &data, bool success, const char *failure)
{
    NavimoStateRecord record;
    record.success = success;
    record.navimoId = navimoId;
    record.data = data;
    record.errorMsg = success ? QString() : QString::fromLatin1(failure);
    record.method = method;
    AINavimoUtils::postStateRecord(record);
}
} // namespace

namespace AINavimoUtils {
void reportNavimoCreate(const QString &method, const QString &navimoId, const QVariantMap &data, bool success)
{
    post(method, navimoId, JsonHelper::convertVariantToString(data), success, "navimoId has exists");
}

void reportNavimoDestroy(const QString &method, const QString &navimoId, const QVariantMap &data, bool found)
{
    post(method, navimoId, JsonHelper::convertVariantToString(data), found, "navimoId not found");
}

void reportSessionScene(const QString &method, const QString &navimoId, bool found,
                        const QList<NavimoSceneEntry> &scenes)
{
    post(method, navimoId, sceneListJson(scenes), found, "navimoId not found");
}

QString sceneListJson(const QList<NavimoSceneEntry> &scenes)
{
    QJsonArray array;
    for (const NavimoSceneEntry &scene : scenes)
        array.append(QJsonObject{{QStringLiteral("type"), scene.type}, {QStringLiteral("symbol"), scene.symbol}});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QHash<QString, QString> stateRecordFields(const NavimoStateRecord &record)
{
    QHash<QString, QString> fields;
    fields.insert(QStringLiteral("navimo_id"), record.navimoId);
    fields.insert(QStringLiteral("status"), record.success ? QStringLiteral("success") : QStringLiteral("failure"));
    fields.insert(QStringLiteral("data"), record.data);
    if (!record.errorMsg.isEmpty())
        fields.insert(QStringLiteral("error_msg"), record.errorMsg);
    fields.insert(QStringLiteral("method"), record.method);
    return fields;
}

QString stateRecordLogText(const QHash<QString, QString> &fields)
{
    QStringList parts;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        parts.append(QStringLiteral("%1: [%2]").arg(it.key(), it.value()));
    return parts.join(QStringLiteral(", "));
}

void postStateRecord(const NavimoStateRecord &record)
{
    const QHash<QString, QString> fields = stateRecordFields(record);
    KxLoggerLite::writeInfo(QStringLiteral("AINavimoUtils"), stateRecordLogText(fields));
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    KMXqInfoC *dc = app ? app->getDcInfo() : nullptr;
    if (dc)
        dc->postGeneralEvent(QStringLiteral("navimo_staterecord"), fields, 0, 0, 1, true);
}
} // namespace AINavimoUtils
