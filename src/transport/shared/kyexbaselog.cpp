#include "transport/shared/kyexbaselog.h"

#include "mralite/kxloggerlite.h"
#include "vrx/ksettings.h"

#include <QJsonDocument>

namespace {
const QString &logTag()
{
    static const QString tag = QStringLiteral("kyexnavimobase");
    return tag;
}
} // namespace

void writeBaseLog(int level, const QString &who, const QString &text)
{
    // Both values go in at once, so percent signs in who or text stay as they are.
    const QString line = QStringLiteral("%1 %2").arg(who, text);
    switch (level) {
    case 0:
        KxLoggerLite::writeInfo(logTag(), line);
        break;
    case 1:
        KxLoggerLite::writeWarning(logTag(), line);
        break;
    case 2:
        KxLoggerLite::writeError(logTag(), line);
        break;
    case 3:
        KxLoggerLite::writeFatal(logTag(), line);
        break;
    default:
        break;
    }
}

void logInfo(const QString &who, const QString &text)
{
    writeBaseLog(0, who, text);
}

void logError(const QString &who, const QString &text)
{
    writeBaseLog(2, who, text);
}

bool isBaseWriteLogOn()
{
    vrx::KApplicationSettingsSettings settings(QSettings::UserScope);
    return settings.value(QStringLiteral("kYexNavimoBaseOpenWriteLog"), false).toBool();
}

bool isVariantMapLogOn()
{
    static const bool switchOn = isBaseWriteLogOn();
    return switchOn;
}

void logVariantMap(const QString &caption, const QVariantMap &map)
{
    if (map.isEmpty()) {
        writeBaseLog(0, caption, QString());
        return;
    }
    if (!isVariantMapLogOn())
        return;
    const QJsonDocument doc = QJsonDocument::fromVariant(map);
    writeBaseLog(0, caption, QString::fromUtf8(doc.toJson(QJsonDocument::Indented)));
}
