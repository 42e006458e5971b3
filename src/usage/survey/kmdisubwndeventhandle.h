#pragma once
// Turns the host sub-window helper's signals into the survey page's events
// "Nps.mdisubwindow.visibleChanged" and "Nps.mdisubwindow.remove".
#include <QObject>
#include <QString>

class KJSEventHub;

class KMdiSubWndEventHandle : public QObject
{
    Q_OBJECT
public:
    // The one handle, made on first use with the application as parent; null
    // without an application object.
    static KMdiSubWndEventHandle *instance();

    // The page's event interface, stored once the page object is made.
    void setEventApi(KJSEventHub *api) { m_eventApi = api; }
    KJSEventHub *eventApi() const { return m_eventApi; }

public slots:
    void onMdiSubWindowVisibleChanged(const QString &id, bool visible);
    void onMdiSubWindowDestory(const QString &id);

private:
    explicit KMdiSubWndEventHandle(QObject *parent);
    KJSEventHub *m_eventApi = nullptr;
};
