#pragma once
// The host's sub-window helper: the id of the current document sub-window,
// whether the user is idle, a filter of the user's actions, and signals for
// sub-window changes and the main window's deactivation. The host keeps it
// as the application's dynamic property "__KSubMidWndHelper_Instance__".
#include <QObject>
#include <QString>

class KSubWindowHelperObject : public QObject
{
    Q_OBJECT
public:
    explicit KSubWindowHelperObject(QObject *parent = nullptr);
    ~KSubWindowHelperObject() override;

    Q_INVOKABLE QString getCurrentSubWindowID();
    Q_INVOKABLE bool isIdleStatus();
    Q_INVOKABLE void installUserActionEventFilter();
    Q_INVOKABLE void removeUserActionEventFilter();

    // --- Control API of the stand-in (tests and the demo host only).
    // Sets (true) or clears the application's property to this object.
    void install(bool installed = true);
    void setCurrentSubWindowId(const QString &id) { m_currentId = id; }
    void setIdle(bool idle) { m_idle = idle; }
    // Installed filters not removed yet (calls of install minus remove).
    int userActionFilterDepth() const { return m_filterDepth; }
    int installCount() const { return m_installs; }
    // Connections to one of the signals (SIGNAL() text).
    int receiverCount(const char *signal) const { return receivers(signal); }

signals:
    void mdiSubWindowVisibleChanged(const QString &id, bool visible);
    void mdiSubWindowDestory(const QString &id);
    void windowDeactivated();

private:
    QString m_currentId;
    bool m_idle = true;
    int m_filterDepth = 0;
    int m_installs = 0;
};
