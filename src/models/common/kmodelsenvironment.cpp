#include "models/common/kmodelsenvironment.h"

namespace kmodels {

QString hostEditionValue(const QString &group)
{
    Q_UNUSED(group);
    return QString();
}

QVariant hostOnlineParam(const QString &group, const QString &key)
{
    Q_UNUSED(group);
    Q_UNUSED(key);
    return QVariant();
}

} // namespace kmodels
