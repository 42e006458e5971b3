#pragma once
// A notify filter that remembers the core objects it registered with and
// removes itself from them when it is destroyed.
#include "mra/mradocument.h"

#include <QVector>

class KCoreNotifyFilterBase : public IKCoreNotifyFilter
{
public:
    KCoreNotifyFilterBase() = default;
    ~KCoreNotifyFilterBase() override;
    KCoreNotifyFilterBase(const KCoreNotifyFilterBase &) = delete;
    KCoreNotifyFilterBase &operator=(const KCoreNotifyFilterBase &) = delete;

    // Registers with the object (holding a reference while registered).
    bool registerToCoreObject(IKCoreObject *object);
    void unregisterFromCoreObject(IKCoreObject *object);
    void unregisterFromAll();

private:
    QVector<IKCoreObject *> m_objects;
};
