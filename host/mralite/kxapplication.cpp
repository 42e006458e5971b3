#include "mralite/kxapplication.h"

KxApplication::KxApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("kyexhost"));
    setOrganizationName(QStringLiteral("kyexhost"));
}

KxApplication::~KxApplication() = default;

KxApplication *KxApplication::instance()
{
    return qobject_cast<KxApplication *>(QCoreApplication::instance());
}
