#include "models/common/kmodelsenvironment.h"

#include "vrx/khostconfig.h"
#include "vrx/konlineparams.h"
#include "vrx/ksettings.h"

#include <QDebug>

#if __has_include("support/kyextextutils.h")
#include "support/kyextextutils.h"
#define KMODELS_HAVE_TEXT_UTILS 1
#endif

namespace kmodels {

namespace {
int onlineInt(const QString &key, int defaultValue)
{
    const QVariant v = hostOnlineParam(QStringLiteral("pc_yex_ai"), key);
    return v.isValid() && !v.isNull() ? v.toInt() : defaultValue;
}
} // namespace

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
    return vrx::onlineparams::getParam_extra(group, key);
}

QString pluginSetting(const QString &key)
{
    vrx::KPluginsSettings settings;
    return settings.value(QStringLiteral("kyexaigc/") + key).toString();
}

int largerWordCount()
{
    return onlineInt(QStringLiteral("largerWordCount"), 80);
}

int smallerWordCount()
{
    return onlineInt(QStringLiteral("smallerWordCount"), 60);
}

int totalWordCount()
{
    return onlineInt(QStringLiteral("totalWordCount"), 400);
}

bool isIgnorePictureMatched()
{
    const QVariant v = hostOnlineParam(QStringLiteral("pc_yex_ai"), QStringLiteral("isIgnorePictureMatched"));
    return v.isValid() && !v.isNull() ? v.toBool() : false;
}

bool isUseTransitonAnimation()
{
    return false;
}

QString removeLeadingNumbering(const QString &text)
{
#ifdef KMODELS_HAVE_TEXT_UTILS
    return ::removeLeadingNumbering(text);
#else
    return text;
#endif
}

void logError(const QString &writer, const QString &text)
{
    qWarning().noquote() << writer << text;
}

} // namespace kmodels
