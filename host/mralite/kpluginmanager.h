#pragma once
// The host's plug-in framework: the installed plug-ins with their local
// folders and properties, plug-in attributes by host, named plug-in instance
// objects, and plug-ins run by name.
// The test and demo control API is in mralite/kpluginmanagercontrol.h.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class KPlugin : public QObject
{
    Q_OBJECT
public:
    KPlugin(const QString &name, const QString &localPath, const QVariantMap &props,
            QObject *parent = nullptr);
    ~KPlugin() override;

    QString name() const;
    // The folder the plug-in was installed into (its libraries lie there).
    QString localPath() const;
    // A property of the plug-in's description ("version", ...); invalid when absent.
    QVariant getProp(const QString &key) const;

private:
    QString m_name;
    QString m_localPath;
    QVariantMap m_props;
};

class KPluginManager : public QObject
{
    Q_OBJECT
public:
    // The attributes a plug-in declares for one host.
    struct Attribute
    {
        QString name;         // plug-in name
        QString host;         // host name ("yex", ...)
        QString functionCode; // function codes the plug-in turns off for that host
        QVariantMap values;   // further attributes
    };

    // The process-wide manager; null when the host runs without plug-ins.
    static KPluginManager *getInstance();

    // The installed plug-in of that name; null when it is not installed.
    KPlugin *getPlugin(const QString &name) const;
    // Fills attr with the attributes of the plug-in for the host; false when it declares none.
    bool getPluginAttrByHost(const QString &pluginName, const QString &host, Attribute &attr,
                             void *reserved = nullptr) const;
    // The instance object a plug-in registered under that name; null when none.
    QObject *getPluginInstanceObject(const QString &name) const;
    void registerPluginInstanceObject(const QString &name, QObject *object);
    void unregisterPluginInstanceObject(const QString &name);
    // The same, under the other spelling the host's headers carry.
    void unRegisterPluginInstanceObject(const QString &name) { unregisterPluginInstanceObject(name); }
    // Runs the named plug-in with the parameters; false when it is not installed.
    bool runPlugin(const QString &name, const QVariantMap &params);
    // The resource folder of the plug-in (its local folder); empty when it is not installed.
    QString getPluginResourcePath(const QString &name, bool create = false) const;
    // The folder the plug-in's libraries are installed in; empty when it is not installed.
    QString getPluginPath(const QString &name) const;

private:
    friend class KPluginManagerPrivateAccess;
    KPluginManager();
    ~KPluginManager() override;
};

using KPluginAttribute = KPluginManager::Attribute;

// The host's plug-in configuration: the folder each listed plug-in is
// configured in, which may differ from where the manager installed it.
class KPluginConfig
{
public:
    static KPluginConfig *instance();
    // The configured folder of the plug-in; empty when the configuration names none.
    QString getPluginPath(const QString &name) const;

private:
    KPluginConfig() = default;
};
