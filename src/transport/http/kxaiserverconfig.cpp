#include "transport/http/kxaiserverconfig.h"

#include "transport/http/kxhttphost.h"
#include "transport/http/kxrequestsign.h"
#include "transport/shared/kxdeployment.h"

#include "mralite/jsonhelper.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxloggerlite.h"
#include "vrx/khostconfig.h"

#include <QFile>
#include <QTextStream>
#include <cmath>

namespace {
bool chatServerTestBEnvForBase()
{
    static const bool value = readChatServerTestBEnvSetting();
    return value;
}

bool chatServerTestBEnvForChat()
{
    static const bool value = readChatServerTestBEnvSetting();
    return value;
}

RemoteConfigValuePtr itemOfKind(qint64 projectId, const QString &key, int kind)
{
    RemoteConfigValuePtr item = remoteConfigItem(projectId, key);
    return item && item->kind == kind ? item : RemoteConfigValuePtr();
}

QObject *pluginObject(const QString &name)
{
    KPluginManager *mgr = KPluginManager::getInstance();
    return mgr ? mgr->getPluginInstanceObject(name) : nullptr;
}
} // namespace

QString resolveAiServerBaseUrl()
{
    if (!kxhttphost::hasDomainManager())
        return QString();
    if (chatServerTestBEnvForBase())
        return kxhttphost::domainUrl(QStringLiteral("navimoapib"));
    if (isIntranetDeployment()) {
        const QString ai = kxhttphost::domainUrl(QStringLiteral("ai"));
        if (!ai.isEmpty())
            return ai;
        return kxhttphost::domainUrl(QStringLiteral("root")) + QStringLiteral("/aiserver");
    }
    return kxhttphost::domainUrl(QStringLiteral("aiapichatserver"));
}

QString aiServerBaseUrl()
{
    static const QString url = resolveAiServerBaseUrl();
    return url;
}

QString aiChatServerUrl()
{
    if (!kxhttphost::hasDomainManager())
        return QString();
    if (chatServerTestBEnvForChat())
        return kxhttphost::domainUrl(QStringLiteral("navimoapib"));
    return kxhttphost::domainUrl(QStringLiteral("aiapichatserver"));
}

RemoteConfigValuePtr remoteConfigItem(qint64 projectId, const QString &key)
{
    KVivaror *vivaror = KVivaror::getInstance();
    if (!vivaror)
        return {};
    const QSharedPointer<KVivarorData> data = vivaror->getData(128, projectId);
    if (!data || data->records.isEmpty() || !data->records.first())
        return {};
    return data->records.first()->items.value(key);
}

bool remoteNumberIsWhole(const RemoteConfigValuePtr &item)
{
    if (!item || item->kind != RemoteConfigValue::Number || !std::isfinite(item->numberValue))
        return false;
    return std::fabs(item->numberValue - std::round(item->numberValue)) < item->tolerance;
}

int readNetworkMaxConcurrentCount()
{
    const RemoteConfigValuePtr item =
        itemOfKind(60798, QStringLiteral("networkMaxConcurrentCount"), RemoteConfigValue::Number);
    if (remoteNumberIsWhole(item))
        return int(std::lround(item->numberValue));
    return 8;
}

int networkMaxConcurrentCount()
{
    static const int value = readNetworkMaxConcurrentCount();
    return value;
}

bool textGenerateInspirationMarketVisible()
{
    const RemoteConfigValuePtr item = itemOfKind(
        55368, QStringLiteral("yex_textGenerateText_inspirationMarket_visible"), RemoteConfigValue::Bool);
    return item && item->boolValue;
}

bool textGenerateCollectionVisible()
{
    static const bool market = textGenerateInspirationMarketVisible();
    if (!market)
        return false;
    const RemoteConfigValuePtr item =
        itemOfKind(55368, QStringLiteral("yex_textGenerateText_collection_visible"), RemoteConfigValue::Bool);
    return item && item->boolValue;
}

QVector<QString> buildAiConfigModelIds()
{
    if (vrx::KHostConfig::value(QStringLiteral("AIConfig"), QStringLiteral("version")) == QLatin1String("vu")) {
        return {QStringLiteral("1069383092268957696"), QStringLiteral("1069382720800423936"),
                QStringLiteral("1069382989483343872"), QStringLiteral("1069383645917085696"),
                QStringLiteral("1069383898506461184"), QStringLiteral("1069374529471512576"),
                QStringLiteral("1069382626491498496")};
    }
    return {QStringLiteral("941439133341978624"),  QStringLiteral("954101318941675520"),
            QStringLiteral("1008110494763982848"), QStringLiteral("1013103838384619520"),
            QStringLiteral("1013102736255746048"), QStringLiteral("1013104835278405632"),
            QStringLiteral("1015713363864322048")};
}

QVector<QString> aiConfigModelIds()
{
    static const QVector<QString> ids = buildAiConfigModelIds();
    return ids;
}

QVariantMap aiBrandCfgMap()
{
    QObject *object = pluginObject(QStringLiteral("deruduvoriruzovo"));
    QVariantMap map;
    if (object)
        QMetaObject::invokeMethod(object, "getAIBrandCfgMap", Qt::DirectConnection, Q_RETURN_ARG(QVariantMap, map));
    return map;
}

bool ignorePrivacyAgreement(const QString &key)
{
    if (key.isEmpty())
        return false;
    QObject *object = pluginObject(QStringLiteral("aiselectcontentloader"));
    bool ignore = false;
    if (object)
        QMetaObject::invokeMethod(object, "getIgnorePrivacyAgreement", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, ignore));
    return ignore;
}

QString pluginVersion()
{
    static QString version;
    if (version.isEmpty()) {
        KPluginManager *mgr = KPluginManager::getInstance();
        KPlugin *plugin = mgr ? mgr->getPlugin(QStringLiteral("kyexnavimo")) : nullptr;
        if (plugin)
            version = plugin->getProp(QStringLiteral("version")).toString();
    }
    return version;
}

QString buildRmspParam(const QString &a, const QString &b, const QString &c)
{
    return QStringLiteral("%1_%2_%3_%4_%5_%6")
        .arg(a, b, c, kxhttphost::productVersion(), kxhttphost::channelCode(), kxhttphost::hardwareId());
}

void readJsonConfigFile(const QString &path, QJsonObject &out)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        KxLoggerLite::writeWarning(QStringLiteral("kyexnavimo"),
                                   QStringLiteral("config file: [%1] open failure").arg(path));
        return;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    const QString text = stream.readAll();
    file.close();
    out = JsonHelper::convertStringToQJson(text);
}
