#include "core/intentions/kintentionregistry.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/knullintention.h"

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

IIntention *createIntention(const QString &code, QObject *assistant, QObject *parent)
{
    KYexNavimo *navimo = qobject_cast<KYexNavimo *>(assistant);
    if (code.isEmpty())
        return navimo ? new KNullIntention(navimo, nullptr) : nullptr;
    KIntentionFactoryItemBase *item = intentionFactoryRegistry().value(QStringView(code), nullptr);
    if (!item)
        return nullptr;
    IIntention *intention = item->create(code, assistant, parent);
    if (!intention)
        return nullptr;
    if (!intention->isAvailable()) {
        delete intention;
        return new KNullIntention(navimo, nullptr);
    }
    return intention;
}
