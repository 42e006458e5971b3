#pragma once
// The host's online remote configuration: configuration projects by 64-bit id.
// A project's data holds named values (map form) and, for the list request
// (kind 128), a list of records each holding named values.
#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>

struct RemoteConfigValue;
using RemoteConfigValuePtr = QSharedPointer<RemoteConfigValue>;
using RemoteConfigValueMap = QMap<QString, RemoteConfigValuePtr>;
using RemoteConfigValueList = QList<RemoteConfigValuePtr>;

// One value: kind 0 bool, 1 number, 2 text, 3 object (members), 4 array (elements).
struct RemoteConfigValue
{
    enum Kind { Bool = 0, Number = 1, Text = 2, Object = 3, Array = 4 };

    int kind = Bool;
    bool boolValue = false;
    double numberValue = 0.0;
    // A number counts as whole when its distance from its truncation is below this.
    double tolerance = 1e-6;
    QString textValue;
    RemoteConfigValueMap members;
    RemoteConfigValueList elements;
};

struct KVivarorRecord
{
    RemoteConfigValueMap items;
};
using KVivarorRecordPtr = QSharedPointer<KVivarorRecord>;

class KVivarorData
{
public:
    // Map form: the project's named values.
    RemoteConfigValueMap items;
    // List form: the records of the list request.
    QList<KVivarorRecordPtr> records;
};

class KVivaror : public QObject
{
    Q_OBJECT
public:
    // Null while the host has no remote configuration.
    static KVivaror *getInstance();

    // The project's data in map form; null when there is none.
    QSharedPointer<KVivarorData> getData(qint64 projectId);
    // The data of a request kind (128: the list of records) or of a data id
    // of the project (its records); null when there is none.
    QSharedPointer<KVivarorData> getData(qint64 kind, qint64 projectId);

    // Whether the project has been loaded (ready) and loaded well (ok).
    void checkProjectInited(qint64 projectId, bool &ready, bool &ok);
    // Calls back (project id, success) on the context's thread once the
    // project loads; dropped when the context goes away.
    void subscribeProjectInit(qint64 projectId, QObject *context, const std::function<void(qint64, bool)> &callback);

private:
    KVivaror();
    friend struct KVivarorStore;
};
