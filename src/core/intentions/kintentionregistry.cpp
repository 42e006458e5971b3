#include "core/intentions/kintentionregistry.h"


void registerIntentionFactoryItem(KIntentionFactoryItemBase *item)
{
    if (!item)
        return;
    KIntentionRegistry &registry = intentionFactoryRegistry();
    auto it = registry.find(item->intentionCode());
    if (it != registry.end())
        it.value() = item; // the existing key stays
    else
        registry.insert(item->intentionCode(), item);
}

void unregisterIntentionFactoryItem(KIntentionFactoryItemBase *item)
{
    if (!item)
        return;
    KIntentionRegistry &registry = intentionFactoryRegistry();
    auto it = registry.find(item->intentionCode());
    if (it != registry.end() && it.value() == item)
        registry.erase(it);
}

KIntentionRegistry &intentionFactoryRegistry()
{
    static KIntentionRegistry registry;
    return registry;
}
