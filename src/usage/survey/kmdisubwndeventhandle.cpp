/*
 * Receives the host helper's sub-window signals and fires matching events, with the sub-window id
 * as container_id, to all pages through the stored hub.
 */
#include "usage/survey/kmdisubwndeventhandle.h"

#include "mralite/kjscore.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>

KMdiSubWndEventHandle::KMdiSubWndEventHandle(QObject *parent) : QObject(parent) {}

KMdiSubWndEventHandle *KMdiSubWndEventHandle::instance()
{
    // The application owns the handle and deletes it; QPointer then turns null, so no dangling
    // pointer is returned.
    static QPointer<KMdiSubWndEventHandle> handle;
    if (!handle && QCoreApplication::instance())
        handle = new KMdiSubWndEventHandle(QCoreApplication::instance());
    return handle.data();
}

void KMdiSubWndEventHandle::onMdiSubWindowVisibleChanged(const QString &id, bool visible)
{
    // Signals that arrive before setEventApi() are dropped, not queued.
    if (!m_eventApi)
        return;
    const QJsonObject arg{{QStringLiteral("container_id"), id}, {QStringLiteral("visible"), visible}};
    m_eventApi->fire(QStringLiteral("Nps.mdisubwindow.visibleChanged"), JSContextEnv::allPages(), {KJSVariant(arg)});
}

void KMdiSubWndEventHandle::onMdiSubWindowDestory(const QString &id)
{
    if (!m_eventApi)
        return;
    // The fixed "remove" action takes the place of the visible flag.
    const QJsonObject arg{{QStringLiteral("container_id"), id}, {QStringLiteral("action"), QStringLiteral("remove")}};
    m_eventApi->fire(QStringLiteral("Nps.mdisubwindow.remove"), JSContextEnv::allPages(), {KJSVariant(arg)});
}
