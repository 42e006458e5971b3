#include "mralite/kvivaror.h"
#include "mralite/kvivarorcontrol.h"
#include "vrx/kstandinreset.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>

struct KVivarorStore
{
    QMutex mutex;
    bool available = true;
    QHash<qint64, QSharedPointer<KVivarorData>> mapData;
    QHash<qint64, QSharedPointer<KVivarorData>> listData;
    QHash<QPair<qint64, qint64>, QSharedPointer<KVivarorData>> idData; // (project, data id)
    QHash<qint64, bool> inited; // project → ok
    struct Subscriber
    {
        qint64 projectId;
        QPointer<QObject> context;
        std::function<void(qint64, bool)> callback;
    };
    QList<Subscriber> subscribers;
    vrx::standin::Recorder recorder;

    static KVivarorStore &get()
    {
        static KVivarorStore s;
        return s;
    }
    KVivaror *instance()
    {
        static KVivaror *object = new KVivaror;
        return object;
    }
};

namespace {
const bool g_reset = [] {
    vrx::standin::addResetHook([] { kvivaror::control::clear(); });
    return true;
}();
} // namespace

KVivaror::KVivaror() = default;

KVivaror *KVivaror::getInstance()
{
    KVivarorStore &s = KVivarorStore::get();
    {
        QMutexLocker lock(&s.mutex);
        if (!s.available)
            return nullptr;
    }
    return s.instance();
}

QSharedPointer<KVivarorData> KVivaror::getData(qint64 projectId)
{
    KVivarorStore &s = KVivarorStore::get();
    s.recorder.record(QStringLiteral("getData"), {projectId});
    if (s.recorder.shouldFail(QStringLiteral("getData")))
        return {};
    QMutexLocker lock(&s.mutex);
    return s.mapData.value(projectId);
}

QSharedPointer<KVivarorData> KVivaror::getData(qint64 kind, qint64 projectId)
{
    KVivarorStore &s = KVivarorStore::get();
    s.recorder.record(QStringLiteral("getListData"), {kind, projectId});
    if (s.recorder.shouldFail(QStringLiteral("getListData")))
        return {};
    QMutexLocker lock(&s.mutex);
    if (kind != 128)
        return s.idData.value(qMakePair(projectId, kind));
    return s.listData.value(projectId);
}

void KVivaror::checkProjectInited(qint64 projectId, bool &ready, bool &ok)
{
    KVivarorStore &s = KVivarorStore::get();
    s.recorder.record(QStringLiteral("checkProjectInited"), {projectId});
    QMutexLocker lock(&s.mutex);
    ready = s.inited.contains(projectId);
    ok = s.inited.value(projectId, false);
}

void KVivaror::subscribeProjectInit(qint64 projectId, QObject *context,
                                    const std::function<void(qint64, bool)> &callback)
{
    KVivarorStore &s = KVivarorStore::get();
    s.recorder.record(QStringLiteral("subscribeProjectInit"), {projectId});
    if (!context || !callback)
        return;
    QMutexLocker lock(&s.mutex);
    s.subscribers.append({projectId, context, callback});
}

namespace kvivaror {
namespace control {
RemoteConfigValuePtr number(double value, double tolerance)
{
    auto v = RemoteConfigValuePtr::create();
    v->kind = RemoteConfigValue::Number;
    v->numberValue = value;
    v->tolerance = tolerance;
    return v;
}

RemoteConfigValuePtr valueFromJson(const QJsonValue &json)
{
    auto v = RemoteConfigValuePtr::create();
    switch (json.type()) {
    case QJsonValue::Bool:
        v->kind = RemoteConfigValue::Bool;
        v->boolValue = json.toBool();
        return v;
    case QJsonValue::Double:
        v->kind = RemoteConfigValue::Number;
        v->numberValue = json.toDouble();
        return v;
    case QJsonValue::String:
        v->kind = RemoteConfigValue::Text;
        v->textValue = json.toString();
        return v;
    case QJsonValue::Array:
        v->kind = RemoteConfigValue::Array;
        for (const QJsonValue &element : json.toArray())
            v->elements.append(valueFromJson(element));
        return v;
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        if (object.contains(QStringLiteral("$number")))
            return number(object.value(QStringLiteral("$number")).toDouble(),
                          object.value(QStringLiteral("$tolerance")).toDouble(1e-6));
        if (object.contains(QStringLiteral("$kind"))) {
            v->kind = object.value(QStringLiteral("$kind")).toInt();
            return v;
        }
        v->kind = RemoteConfigValue::Object;
        for (auto it = object.begin(); it != object.end(); ++it)
            v->members.insert(it.key(), valueFromJson(it.value()));
        return v;
    }
    default:
        return {};
    }
}

namespace {
RemoteConfigValueMap mapFromJson(const QJsonObject &object)
{
    RemoteConfigValueMap map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), valueFromJson(it.value()));
    return map;
}
} // namespace

void setAvailable(bool available)
{
    KVivarorStore &s = KVivarorStore::get();
    QMutexLocker lock(&s.mutex);
    s.available = available;
}

void setMapData(qint64 projectId, const QJsonObject &items)
{
    auto data = QSharedPointer<KVivarorData>::create();
    data->items = mapFromJson(items);
    KVivarorStore &s = KVivarorStore::get();
    QMutexLocker lock(&s.mutex);
    s.mapData.insert(projectId, data);
}

void setMapItem(qint64 projectId, const QString &key, const RemoteConfigValuePtr &value)
{
    KVivarorStore &s = KVivarorStore::get();
    QMutexLocker lock(&s.mutex);
    auto &data = s.mapData[projectId];
    auto copy = QSharedPointer<KVivarorData>::create();
    if (data)
        *copy = *data;
    copy->items.insert(key, value);
    data = copy;
}

// Records from JSON: an object is a record, anything else a null record.
QSharedPointer<KVivarorData> recordsFromJson(const QJsonArray &records)
{
    auto data = QSharedPointer<KVivarorData>::create();
    for (const QJsonValue &record : records) {
        if (record.isObject()) {
            auto r = KVivarorRecordPtr::create();
            r->items = mapFromJson(record.toObject());
            data->records.append(r);
        } else {
            data->records.append(KVivarorRecordPtr());
        }
    }
    return data;
}

void setListData(qint64 projectId, const QJsonArray &records)
{
    auto data = recordsFromJson(records);
    KVivarorStore &s = KVivarorStore::get();
    QMutexLocker lock(&s.mutex);
    s.listData.insert(projectId, data);
}

void setIdData(qint64 projectId, qint64 dataId, const QJsonArray &records)
{
    auto data = recordsFromJson(records);
    KVivarorStore &s = KVivarorStore::get();
    QMutexLocker lock(&s.mutex);
    s.idData.insert(qMakePair(projectId, dataId), data);
}

void setListItem(qint64 projectId, const QString &key, const RemoteConfigValuePtr &value)
{
    KVivarorStore &s = KVivarorStore::get();
    QMutexLocker lock(&s.mutex);
    auto &data = s.listData[projectId];
    auto copy = QSharedPointer<KVivarorData>::create();
    if (data)
        *copy = *data;
    if (copy->records.isEmpty() || !copy->records.first())
        copy->records.prepend(KVivarorRecordPtr::create());
    auto first = KVivarorRecordPtr::create(*copy->records.first());
    first->items.insert(key, value);
    copy->records[0] = first;
    data = copy;
}

void removeProject(qint64 projectId)
{
    KVivarorStore &s = KVivarorStore::get();
    QMutexLocker lock(&s.mutex);
    s.mapData.remove(projectId);
    s.listData.remove(projectId);
    for (auto it = s.idData.begin(); it != s.idData.end();) {
        if (it.key().first == projectId)
            it = s.idData.erase(it);
        else
            ++it;
    }
}

bool loadFixture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return false;
    loadFixtureObject(doc.object());
    return true;
}

void loadFixtureObject(const QJsonObject &root)
{
    const QJsonObject maps = root.value(QStringLiteral("map")).toObject();
    for (auto it = maps.begin(); it != maps.end(); ++it)
        setMapData(it.key().toLongLong(), it.value().toObject());
    const QJsonObject lists = root.value(QStringLiteral("list")).toObject();
    for (auto it = lists.begin(); it != lists.end(); ++it)
        setListData(it.key().toLongLong(), it.value().toArray());
    const QJsonObject byId = root.value(QStringLiteral("data")).toObject();
    for (auto it = byId.begin(); it != byId.end(); ++it) {
        const QJsonObject ids = it.value().toObject();
        for (auto id = ids.begin(); id != ids.end(); ++id)
            setIdData(it.key().toLongLong(), id.key().toLongLong(), id.value().toArray());
    }
}

void setProjectInited(qint64 projectId, bool ok)
{
    KVivarorStore &s = KVivarorStore::get();
    QList<KVivarorStore::Subscriber> due;
    {
        QMutexLocker lock(&s.mutex);
        s.inited.insert(projectId, ok);
        for (int i = s.subscribers.size() - 1; i >= 0; --i) {
            if (s.subscribers.at(i).projectId == projectId)
                due.prepend(s.subscribers.takeAt(i));
        }
    }
    for (const auto &sub : due) {
        if (!sub.context)
            continue;
        auto callback = sub.callback;
        QMetaObject::invokeMethod(
            sub.context.data(), [callback, projectId, ok] { callback(projectId, ok); }, Qt::QueuedConnection);
    }
}

void clear()
{
    KVivarorStore &s = KVivarorStore::get();
    {
        QMutexLocker lock(&s.mutex);
        s.available = true;
        s.mapData.clear();
        s.listData.clear();
        s.idData.clear();
        s.inited.clear();
        s.subscribers.clear();
    }
    s.recorder.reset();
}

vrx::standin::Recorder &recorder()
{
    return KVivarorStore::get().recorder;
}
} // namespace control
} // namespace kvivaror
