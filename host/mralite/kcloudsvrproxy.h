#pragma once
// The host's cloud-service proxy: its event object brings broadcasts and
// pushes of the cloud-service channel in (signals connected by signature
// text), and its generic IPC operation sends calls out.
#include "mralite/kclouddocchannel.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class KDromiEventObject : public QObject
{
    Q_OBJECT
public:
    explicit KDromiEventObject(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void signal_broadcast(const QString &message);
    void signal_notifyActionsMapDefault(const QMap<QString, QString> &actions);
};

class KCloudSvrProxy : public QObject
{
    Q_OBJECT
public:
    // The application's proxy; null when the host offers none.
    static KCloudSvrProxy *instance();

    // The event object; null when the proxy has none.
    QObject *dromiEventObject() const;
    // Generic IPC call: a method name and typed arguments. True when sent.
    bool ipcCall(const QString &method, const QList<KIpcTypedArg> &arguments);
    // Whether new documents are made as cloud documents (the host's switch).
    bool getNewCloudDocSwitch() const;

private:
    explicit KCloudSvrProxy(QObject *parent = nullptr);
    friend struct KCloudSvrProxyState;
};
