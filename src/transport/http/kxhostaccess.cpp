#include "transport/http/kxhostaccess.h"

#include "mralite/kxapplication.h"

#include <QCoreApplication>

KxApplication *kxApplication()
{
    return qobject_cast<KxApplication *>(QCoreApplication::instance());
}
