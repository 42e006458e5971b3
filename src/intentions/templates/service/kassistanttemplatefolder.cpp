#include "intentions/templates/service/kassistanttemplatefolder.h"

#include "support/system/kyexfileattributes.h"
#include "transport/shared/kyexidentifiers.h"

#include <QDateTime>
#include <QDir>

namespace aislidebeautify {
QString assistantTemplateFolder()
{
    const QString user = hostUserFolder();
    if (user.isEmpty())
        return QString();
    const QString folder = QDir::toNativeSeparators(user + QStringLiteral("/zepassist/onlinetemplates/"));
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        setFileHidden(user + QStringLiteral("/zepassist"));
    }
    return folder;
}

QString localUploadPath()
{
    const QString name = QStringLiteral("%1.pptx").arg(QDateTime::currentMSecsSinceEpoch());
    return assistantTemplateFolder() + name;
}
} // namespace aislidebeautify
