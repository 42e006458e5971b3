#pragma once
// A proxy to two host objects: the sub-window helper (current sub-window id,
// idle state, the user-action filter and the sub-window signals) and the
// plug-in instance object "OperatingWindowMutex" (whether a page may show,
// and its show state). Both are looked up on every call; a missing one gives
// the default result.
#include <QString>

class QObject;
class QWidget;

class KSubMidWndHelper
{
public:
    explicit KSubMidWndHelper(const QString &name = QString()) : m_name(name) {}

    QString name() const { return m_name; }

    QString getCurrentSubWindowID() const;
    bool isIdleStatus() const;
    void installUserActionEventFilter() const;
    void removeUserActionEventFilter() const;
    bool canShow() const;
    // Tells "OperatingWindowMutex" (widget, show, this proxy's name).
    void setShowState(bool show, QWidget *widget) const;

    // The host's sub-window helper object; null when the host has none.
    static QObject *helperObject();
    static QObject *operatingWindowMutex();

private:
    QString m_name;
};
