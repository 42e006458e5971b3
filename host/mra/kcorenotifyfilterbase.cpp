/*
 * Pairs each successful filter registration with one reference on the object, and undoes both on
 * removal or destruction.
 */
#include "mra/kcorenotifyfilterbase.h"

KCoreNotifyFilterBase::~KCoreNotifyFilterBase()
{
    unregisterFromAll();
}

bool KCoreNotifyFilterBase::registerToCoreObject(IKCoreObject *object)
{
    if (!object || m_objects.contains(object))
        return false;
    if (FAILED(object->registerNotifyFilter(this)))
        return false;
    object->AddRef();
    m_objects.append(object);
    return true;
}

void KCoreNotifyFilterBase::unregisterFromCoreObject(IKCoreObject *object)
{
    const int at = m_objects.indexOf(object);
    if (at < 0)
        return;
    // The entry goes first, so a nested call for the same object finds nothing and cannot release
    // it twice.
    m_objects.remove(at);
    object->removeNotifyFilter(this);
    object->Release();
}

void KCoreNotifyFilterBase::unregisterFromAll()
{
    while (!m_objects.isEmpty())
        unregisterFromCoreObject(m_objects.last());
}
