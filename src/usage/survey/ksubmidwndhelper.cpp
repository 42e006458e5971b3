/*
 * Reaches two objects by method name through Qt's meta-object calls, so their classes need not be
 * known here: one stored in a property of the application, the other handed out by the plug-in
 * manager. Each is looked up anew at every call, and a missing object leaves the caller with the
 * preset default: an empty id or false.
 */
#include "usage/survey/ksubmidwndhelper.h"

#include "mralite/kpluginmanager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

QObject *KSubMidWndHelper::helperObject()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property("__KSubMidWndHelper_Instance__").value<QObject *>() : nullptr;
}

QObject *KSubMidWndHelper::operatingWindowMutex()
{
    KPluginManager *plugins = KPluginManager::getInstance();
    return plugins ? plugins->getPluginInstanceObject(QStringLiteral("OperatingWindowMutex")) : nullptr;
}

QString KSubMidWndHelper::getCurrentSubWindowID() const
{
    QPointer<QObject> helper = helperObject();
    QString id;
    if (helper)
        QMetaObject::invokeMethod(helper, "getCurrentSubWindowID", Q_RETURN_ARG(QString, id));
    return id;
}

bool KSubMidWndHelper::isIdleStatus() const
{
    QPointer<QObject> helper = helperObject();
    // The preset false stays if there is no helper or it has no such method, which counts as not
    // idle.
    bool idle = false;
    if (helper)
        QMetaObject::invokeMethod(helper, "isIdleStatus", Q_RETURN_ARG(bool, idle));
    return idle;
}

void KSubMidWndHelper::installUserActionEventFilter() const
{
    QPointer<QObject> helper = helperObject();
    if (helper)
        QMetaObject::invokeMethod(helper, "installUserActionEventFilter");
}

void KSubMidWndHelper::removeUserActionEventFilter() const
{
    QPointer<QObject> helper = helperObject();
    if (helper)
        QMetaObject::invokeMethod(helper, "removeUserActionEventFilter");
}

bool KSubMidWndHelper::canShow() const
{
    QPointer<QObject> mutex = operatingWindowMutex();
    bool can = false;
    if (mutex)
        QMetaObject::invokeMethod(mutex, "canShow", Q_RETURN_ARG(bool, can));
    return can;
}

void KSubMidWndHelper::setShowState(bool show, QWidget *widget) const
{
    QPointer<QObject> mutex = operatingWindowMutex();
    // The arguments are matched by type at run time, so their order and types must fit the plug-in
    // object's method.
    if (mutex)
        QMetaObject::invokeMethod(mutex, "setShowState", Q_ARG(QWidget *, widget), Q_ARG(bool, show),
                                  Q_ARG(QString, m_name));
}
