#pragma once
// The host's application centre: its delegate runs an app through a call
// chain by name, with a context that the caller fills.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class KAppContext : public QObject
{
    Q_OBJECT
public:
    explicit KAppContext(QObject *parent = nullptr) : QObject(parent) {}

    int callType = 0;
    QString source;
    QVariantMap params;
    QVariantMap extras;
    QPointer<QObject> caller;
};

class KAppCenterDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Runs the named operation ("runAppByCallChain") with its arguments.
    virtual QVariant invoke(const QString &method, const QVariantMap &args);
};
