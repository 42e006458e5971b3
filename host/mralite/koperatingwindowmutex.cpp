/*
 * Answers from a preset flag whether a floating page may show, logs each reported show or hide,
 * and manages this object's entry in the plug-in manager.
 */
#include "mralite/koperatingwindowmutex.h"

#include "mralite/kpluginmanager.h"

KOperatingWindowMutex::KOperatingWindowMutex(QObject *parent) : QObject(parent) {}

KOperatingWindowMutex::~KOperatingWindowMutex()
{
    KPluginManager *plugins = KPluginManager::getInstance();
    // Removes the entry only while it still refers to this object, so another object registered
    // later under the name keeps its place.
    if (plugins && plugins->getPluginInstanceObject(QStringLiteral("OperatingWindowMutex")) == this)
        plugins->unregisterPluginInstanceObject(QStringLiteral("OperatingWindowMutex"));
}

bool KOperatingWindowMutex::canShow()
{
    return m_canShow;
}

void KOperatingWindowMutex::setShowState(QWidget *widget, bool show, QString name)
{
    m_states.append({widget, show, name});
}

void KOperatingWindowMutex::install(bool installed)
{
    KPluginManager *plugins = KPluginManager::getInstance();
    if (!plugins)
        return;
    if (installed)
        plugins->registerPluginInstanceObject(QStringLiteral("OperatingWindowMutex"), this);
    else
        plugins->unregisterPluginInstanceObject(QStringLiteral("OperatingWindowMutex"));
}
