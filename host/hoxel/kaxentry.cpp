#include "hoxel/kaxentry.h"

#include "vrx/kstandinreset.h"

#include <QHash>

#include <memory>

namespace {
struct Servers
{
    QHash<IKDocument *, std::shared_ptr<KAxServer>> byDocument;
    Servers()
    {
        vrx::standin::addResetHook([] { KAxEntry::clearServers(); });
    }
};

Servers &servers()
{
    static Servers s;
    return s;
}
} // namespace

KAxServer *KAxEntry::getServerFromCoreDoc(IKDocument *document)
{
    const auto it = servers().byDocument.constFind(document);
    return it == servers().byDocument.constEnd() ? nullptr : it.value().get();
}

void KAxEntry::setServer(IKDocument *document, bool hasServer, bool oleDoc)
{
    if (hasServer)
        servers().byDocument.insert(document, std::make_shared<KAxServer>(oleDoc));
    else
        servers().byDocument.remove(document);
}

void KAxEntry::clearServers()
{
    servers().byDocument.clear();
}
