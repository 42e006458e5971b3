/*
 * Maps document ids to generation controllers for the whole process and offers the page object
 * once, on the first registration. setExtensionOffer() has to run before that, since a later offer
 * is not called by registerController().
 */
#include "generation/kwebyexgeneratepptmanager.h"

#include "generation/kgeneratepptcontroller.h"

namespace {
KWebYexGeneratePptManager::ExtensionOffer g_extensionOffer = nullptr;
} // namespace

KWebYexGeneratePptManager *KWebYexGeneratePptManager::instance()
{
    static KWebYexGeneratePptManager manager;
    return &manager;
}

void KWebYexGeneratePptManager::setExtensionOffer(ExtensionOffer offer)
{
    g_extensionOffer = offer;
}

bool KWebYexGeneratePptManager::registerExtension()
{
    if (g_extensionOffer)
        g_extensionOffer();
    return true;
}

bool KWebYexGeneratePptManager::registerController(const QString &docId, KGeneratePptController *controller)
{
    static const bool registered = registerExtension();
    // The QPointer turns null when its controller is deleted, so an id whose controller has gone
    // counts as free and is taken over.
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
