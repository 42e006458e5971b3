#pragma once
// Loads a host plug-in by name; the plug-in counts as loaded once it is
// installed with the plug-in manager.
#include <QObject>
#include <QString>

class KPluginLoader : public QObject
{
    Q_OBJECT
public:
    KPluginLoader(QObject *parent, const QString &pluginName, const QString &secondName);
    // Starts loading (mode 1: in the background).
    void load(int mode);
    bool isLoaded() const;
    // Whether the host's configuration lists the plug-in (it is installed).
    bool isPluginConfiged() const;
    QString pluginName() const { return m_name; }

signals:
    void loaded(bool ok);
    // Emitted with loaded: exactly one of them per load.
    void pluginLoadSuccess();
    void pluginLoadFailed();

private:
    QString m_name;
    QString m_second;
    bool m_started = false;
};
