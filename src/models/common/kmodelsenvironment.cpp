/*
 * Passes each call on to the host configuration, the plug-in settings or a global function, and
 * keeps no state of its own, so a changed setting can show at the next call.
 */
#include "models/common/kmodelsenvironment.h"

#include "vrx/khostconfig.h"
#include "vrx/ksettings.h"

#include "support/config/kyexconfiggetters.h"
#include "support/config/kyexremoteconfig.h"
#include "support/text/kyextextutils.h"
#include "transport/shared/kyexbaselog.h"

namespace kmodels {

QString hostEditionValue(const QString &group)
{
    return vrx::KHostConfig::value(group, QStringLiteral("version"));
}

bool isSpecialEdition()
{
    return hostEditionValue(QStringLiteral("AIConfig")) == QLatin1String("vu");
}

QVariant hostOnlineParam(const QString &group, const QString &key)
{
    return ::onlineParam(group, key);
}

QString pluginSetting(const QString &key)
{
    vrx::KPluginsSettings settings;
    // The group prefix is added here, so callers pass the bare key. A missing value is an invalid
    // QVariant, whose text is empty.
    return settings.value(QStringLiteral("kyexaigc/") + key).toString();
}

int largerWordCount()
{
    // The leading :: is needed here and in the functions below: without it the name would mean
    // this function itself, which would call itself without end.
    return ::largerWordCount();
}

int smallerWordCount()
{
    return ::smallerWordCount();
}

int totalWordCount()
{
    return ::totalWordCount();
}

bool isIgnorePictureMatched()
{
    return ::isIgnorePictureMatched();
}

bool isUseTransitonAnimation()
{
    return ::isUseTransitonAnimation();
}

QString removeLeadingNumbering(const QString &text)
{
    return ::removeLeadingNumbering(text);
}

void logInfo(const QString &writer, const QString &text)
{
    ::logInfo(writer, text);
}

void logError(const QString &writer, const QString &text)
{
    ::logError(writer, text);
}

} // namespace kmodels
