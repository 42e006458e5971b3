#include "support/kyexcfdinputboxfactory.h"

#include "kcfdinputbox/kcfdinputboxbase.h"
#include "vrx/klibraries.h"

#include <QCoreApplication>
#include <QLibrary>

KCfdInputBoxBase *cfdInputBoxProxyFactory()
{
    static const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/") + vrx::getLibFileName(QStringLiteral("kcfdinputbox"));
    static QLibrary library(path);
    if (!library.isLoaded() && !library.load())
        return nullptr;
    auto create = reinterpret_cast<CreateCfdInputBoxProxyFn>(library.resolve("CreateCfdInputBoxProxy"));
    return create ? create() : nullptr;
}
