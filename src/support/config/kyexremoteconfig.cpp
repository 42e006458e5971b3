/*
 * Fetches values from the host's configuration sources and turns them into plain C++ or JSON
 * types. Lookups return a null pointer, an invalid variant or an empty string when a step finds
 * nothing, and the typed readers turn null or a wrong kind into the caller's default, so a lookup
 * can be passed straight to a reader. The JSON conversion is mutually recursive: a value hands its
 * members or elements to the container functions, which call back for each one.
 */
#include "support/config/kyexremoteconfig.h"

#include "mralite/kcoreapplication.h"
#include "mralite/kdomainmgr.h"
#include "vrx/khostconfig.h"
#include "vrx/konlineparams.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

RemoteConfigValuePtr remoteConfigMapItem(qint64 projectId, const QString &key)
{
    KVivaror *vivaror = KVivaror::getInstance();
    if (!vivaror)
        return {};
    const QSharedPointer<KVivarorData> data = vivaror->getData(projectId);
    if (!data)
        return {};
    // A key that is not there gives a default-constructed, null pointer, the same result as a
    // missing project.
    return data->items.value(key);
}

QVariant onlineParam(const QString &group, const QString &key)
{
    return vrx::onlineparams::getParam_extra(group, key);
}

QString intranetServiceUrl(int kind)
{
    if (!isIntranetDeployment())
        return QString();
    switch (kind) {
    case 2: {
        // The cast gives null when there is no application object or it is of another class; the
        // address is then empty.
        auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
        KDomainMgr *mgr = app ? app->getDomainMgr() : nullptr;
        return mgr ? mgr->getDomainUrl(QStringLiteral("fenroapizep")) : QString();
    }
    case 3:
    case 4:
        return vrx::KHostConfig::value(QStringLiteral("DomainCfgs"), QStringLiteral("CfgV7Url"));
    default:
        return QString();
    }
}

bool remoteBool(const RemoteConfigValuePtr &value, bool defaultValue)
{
    // Kinds are not converted: a number 1 is not read as true but gives the default.
    if (!value || value->kind != RemoteConfigValue::Bool)
        return defaultValue;
    return value->boolValue;
}

int remoteInt(const RemoteConfigValuePtr &value, int defaultValue)
{
    // This check must also turn away null, because the pointer is dereferenced right after it.
    if (!remoteNumberIsWhole(value))
        return defaultValue;
    const double number = value->numberValue;
    const double rounded = std::round(number);
    // Tested before the cast, which is undefined outside the int range. 3000000000 gives the
    // default and is not clamped.
    if (rounded > std::numeric_limits<int>::max() || rounded < std::numeric_limits<int>::min())
        return defaultValue;
    return static_cast<int>(rounded);
}

QString remoteText(const RemoteConfigValuePtr &value, const QString &defaultValue)
{
    if (!value || value->kind != RemoteConfigValue::Text)
        return defaultValue;
    return value->textValue;
}

bool isRemoteArray(const RemoteConfigValuePtr &value)
{
    return value && value->kind == RemoteConfigValue::Array;
}

QJsonValue configValueToJsonValue(const RemoteConfigValuePtr &value)
{
    if (!value)
        return QJsonValue();
    switch (value->kind) {
    case RemoteConfigValue::Bool:
        return value->boolValue;
    case RemoteConfigValue::Number:
        return value->numberValue;
    case RemoteConfigValue::Text:
        return value->textValue;
    case RemoteConfigValue::Object: {
        QJsonObject object;
        configValueMapToJsonObject(value->members, object);
        return object;
    }
    case RemoteConfigValue::Array: {
        QJsonArray array;
        configValueListToJsonArray(value->elements, array);
        return array;
    }
    default:
        return QJsonValue();
    }
}

void configValueMapToJsonObject(const RemoteConfigValueMap &members, QJsonObject &out)
{
    // Members are added to what out already holds, and an equal key is overwritten.
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (!it.value())
            continue;
        out[it.key()] = configValueToJsonValue(it.value());
    }
}

void configValueListToJsonArray(const RemoteConfigValueList &elements, QJsonArray &out)
{
    for (const RemoteConfigValuePtr &element : elements) {
        // Skipping closes the gap, so indexes can shift: 1, null, 2 becomes [1, 2].
        if (!element)
            continue;
        out.append(configValueToJsonValue(element));
    }
}
