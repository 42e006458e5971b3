#include "mralite/ksubwindowhelperobject.h"

#include <QCoreApplication>
#include <QVariant>

namespace {
const char *const kProperty = "__KSubMidWndHelper_Instance__";
}

KSubWindowHelperObject::KSubWindowHelperObject(QObject *parent) : QObject(parent) {}

KSubWindowHelperObject::~KSubWindowHelperObject()
{
    install(false);
}

QString KSubWindowHelperObject::getCurrentSubWindowID()
{
    return m_currentId;
}

bool KSubWindowHelperObject::isIdleStatus()
{
    return m_idle;
}

void KSubWindowHelperObject::installUserActionEventFilter()
{
    ++m_filterDepth;
    ++m_installs;
}

void KSubWindowHelperObject::removeUserActionEventFilter()
{
    if (m_filterDepth > 0)
        --m_filterDepth;
}

void KSubWindowHelperObject::install(bool installed)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (installed)
        app->setProperty(kProperty, QVariant::fromValue<QObject *>(this));
    else if (app->property(kProperty).value<QObject *>() == this)
        app->setProperty(kProperty, QVariant());
}
