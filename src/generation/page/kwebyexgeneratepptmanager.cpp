/*
 * Keeps the table from document id to generation controller, and registers the page object
 * "YexGenPpt" with the browser group "YexAiPage" at the first registerController call.
 */
#include "generation/page/kwebyexgeneratepptmanager.h"

#include "generation/kgeneratepptcontroller.h"
#include "generation/page/kjyexgenppteventobj.h"

#include "mralite/kzepextentionapimgr.h"

KWebYexGeneratePptManager *KWebYexGeneratePptManager::instance()
{
    static KWebYexGeneratePptManager manager;
    return &manager;
}

bool KWebYexGeneratePptManager::registerExtension()
{
    KBrowsersGroup *group = mralite::getDefaultBrowsersGroup(QStringLiteral("YexAiPage"));
    KZepExtentionAPIMgr::getInstance()->registerExtentionObject(QStringLiteral("YexGenPpt"), &createGenPptEventObj,
                                                                group);
    return true;
}

bool KWebYexGeneratePptManager::registerController(const QString &docId, KGeneratePptController *controller)
{
    static const bool registered = registerExtension();
    // An entry that still holds a controller is kept: a second one for the same id is ignored
    // until removeController drops the first. A null controller only gets the page object
    // registered.
    if (controller && !m_controllers.value(docId))
        m_controllers.insert(docId, controller);
    return registered;
}

KGeneratePptController *KWebYexGeneratePptManager::controller(const QString &docId) const
{
    return m_controllers.value(docId).data();
}

bool KWebYexGeneratePptManager::removeController(const QString &docId)
{
    return m_controllers.remove(docId) > 0;
}
