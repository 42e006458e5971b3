#pragma once
// The shell's app manager: the separate apps of the suite (by name), whether
// each is loaded, its folder, and the runner that starts an app with a
// context; the persistent app-entry handler that may refuse an app's start.
#include <QMap>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "mralite/kappcenter.h"

class KAppObj
{
public:
    QString name() const { return m_name; }
    bool isLoaded() const { return m_loaded; }
    // The app's installation folder.
    QString appPath() const { return m_folder; }

private:
    friend struct KAppMgrStore;
    QString m_name;
    QString m_folder;
    bool m_loaded = false;
};

class KAppRunner
{
public:
    // Starts the app with the context; false when there is no such app.
    bool runApp(const QString &name, const QSharedPointer<KAppContext> &context, const QVariant &extra, int flags);
};

class KAppMgr
{
public:
    // Null when the shell has no app manager.
    static KAppMgr *getInstance();
    bool isLoaded() const;
    // Null for an unknown app.
    KAppObj *getApp(const QString &name) const;
    KAppRunner *getAppRunner() const;
};

struct IKAppPersistEntryHandler
{
    // Whether the app may start now for the window.
    virtual bool checkAppEntry(const QString &appName, QWidget *window) = 0;

protected:
    ~IKAppPersistEntryHandler() = default;
};

// Null when the shell has no such handler.
IKAppPersistEntryHandler *GetAppPersistEntryHandler();
