/*
 * Answers each feature question by trying its sources in a fixed order and falling back to a
 * built-in default. The small helpers at the top read one source each and leave type checks to the
 * remote value readers, so a value of the wrong kind counts as missing. Function-local statics
 * hold what is cached: the first call decides, and a default taken then stays until the process
 * ends. Online parameters are never held in a static, so they can change an answer while the
 * program runs.
 */
#include "support/config/kyexconfiggetters.h"

#include "support/config/kyexremoteconfig.h"

#include "vrx/khostconfig.h"
#include "vrx/ksettings.h"

#include <QHash>
#include <QJsonObject>
#include <QVariant>
#include <QVariantMap>

#include <cmath>

namespace {
const char kOnlineGroup[] = "pc_yex_ai";
const char kPluginGroup[] = "kyexaigc";

// Turns a null value into an invalid one, so callers need to test isValid() only.
QVariant onlineValue(const char *key)
{
    const QVariant value = onlineParam(QLatin1String(kOnlineGroup), QLatin1String(key));
    return value.isValid() && !value.isNull() ? value : QVariant();
}

int mapInt(qint64 project, const char *key, int defaultValue)
{
    return remoteInt(remoteConfigMapItem(project, QLatin1String(key)), defaultValue);
}

bool mapBool(qint64 project, const char *key, bool defaultValue)
{
    return remoteBool(remoteConfigMapItem(project, QLatin1String(key)), defaultValue);
}

// Reads the list form of a project, where mapBool reads the map form; a key stored in one form is
// not looked up in the other.
bool listBool(qint64 project, const char *key, bool defaultValue)
{
    return remoteBool(remoteConfigItem(project, QLatin1String(key)), defaultValue);
}

QString edition()
{
    return vrx::KHostConfig::value(QStringLiteral("AIConfig"), QStringLiteral("version"));
}

// The array must not be null. Elements that are not text are dropped, so the result can be shorter
// than the array.
QStringList textElements(const RemoteConfigValuePtr &array)
{
    QStringList out;
    for (const RemoteConfigValuePtr &element : array->elements) {
        if (element && element->kind == RemoteConfigValue::Text)
            out.append(element->textValue);
    }
    return out;
}
} // namespace

bool isSpecialEdition()
{
    return edition() == QLatin1String("vu");
}

int regenerateLevel4Count()
{
    static const int value = mapInt(44314, "regenerateLevel4Count", 1500);
    return value;
}

int totalWordCount()
{
    // The remote value is fixed at the first call even if an online value wins then. With 500
    // online and no remote item the answer is 500; once the online value goes, it is 400.
    static const int remote = mapInt(44322, "totalWordCount", 400);
    const QVariant online = onlineValue("totalWordCount");
    return online.isValid() ? online.toInt() : remote;
}

int smallerWordCount()
{
    static const int remote = mapInt(44322, "smallerWordCount", 60);
    const QVariant online = onlineValue("smallerWordCount");
    return online.isValid() ? online.toInt() : remote;
}

int largerWordCount()
{
    static const int remote = mapInt(44322, "largerWordCount", 80);
    const QVariant online = onlineValue("largerWordCount");
    return online.isValid() ? online.toInt() : remote;
}

bool isIgnorePictureMatched()
{
    static const bool remote = mapBool(44322, "isIgnorePictureMatched", false);
    const QVariant online = onlineValue("isIgnorePictureMatched");
    return online.isValid() ? online.toBool() : remote;
}

int fourthLevelPromptMaxCount()
{
    static const int value = mapInt(44322, "fourthLevelPromptMaxCount", 1);
    return value;
}

int cutPageContentCount()
{
    const QVariant online = onlineValue("cutPageContentCount");
    // Here the remote item is looked up again at each call that finds no online value, so a later
    // remote change takes effect too.
    return online.isValid() ? online.toInt() : mapInt(44322, "cutPageContentCount", 400);
}

double cutPagePercent()
{
    const QVariant online = onlineValue("cutPagePercent");
    if (online.isValid())
        return online.toDouble();
    // Read directly because the integer reader would refuse a fraction such as 0.25. Any finite
    // number is accepted, without a range check.
    const RemoteConfigValuePtr remote = remoteConfigMapItem(44322, QStringLiteral("cutPagePercent"));
    return remote && remote->kind == RemoteConfigValue::Number && std::isfinite(remote->numberValue)
               ? remote->numberValue
               : 0.1;
}

int cutPageLineCount()
{
    const QVariant online = onlineValue("cutPageLineCount");
    return online.isValid() ? online.toInt() : mapInt(44322, "cutPageLineCount", 11);
}

int multiGroupMaxRequestCount()
{
    static const int value = mapInt(44322, "multiGroupMaxRequestCount", 1);
    return value;
}

QList<int> levelMaxCountArray()
{
    static const QList<int> value = [] {
        const RemoteConfigValuePtr array = remoteConfigMapItem(44322, QStringLiteral("levelMaxCountArray"));
        // Only a missing or non-array item gives the default; an empty array gives an empty list.
        if (!isRemoteArray(array))
            return QList<int>{12, 12, 12};
        QList<int> out;
        for (const RemoteConfigValuePtr &element : array->elements) {
            // The bound is tested before the cast because converting a double outside the int
            // range is undefined.
            if (element && element->kind == RemoteConfigValue::Number && std::isfinite(element->numberValue)
                && std::fabs(element->numberValue) < 2147483647.0)
                out.append(static_cast<int>(std::round(element->numberValue)));
            else
                out.append(0);
        }
        return out;
    }();
    return value;
}

int openEnglishType()
{
    // A whole number used as a switch (non-zero is on); a bool item is read
    // as the switch itself.
    static const int value = [] {
        const RemoteConfigValuePtr item = remoteConfigMapItem(44322, QStringLiteral("openEnglishType"));
        // The bool must be handled first, because remoteInt would treat it as missing and return
        // 0. A number such as 2 becomes 1.
        if (item && item->kind == RemoteConfigValue::Bool)
            return item->boolValue ? 1 : 0;
        return remoteInt(item, 0) != 0 ? 1 : 0;
    }();
    return value;
}

bool isUseYearEndSummary()
{
    static const bool value = mapBool(44322, "isUseYearEndSummary", false);
    return value;
}

bool isUse3And1Prompt()
{
    static const bool value = mapBool(44322, "isUse3And1Prompt", false);
    return value;
}

bool isDocOutlineStream()
{
    static const bool value = mapBool(44322, "isDocOutlineStream", true);
    return value;
}

bool isUseTransitonAnimation()
{
    // The default is evaluated at the first call as well, so the deployment is fixed together with
    // the value.
    static const bool value = mapBool(44322, "isUseTransitonAnimation", isIntranetDeployment());
    return value;
}

bool isShowAIPrivacySecurity()
{
    static const bool value = mapBool(49422, "IsShowAIPrivacySecurity", false);
    return value;
}

QString aiPrivacySecurityWebSite()
{
    static const QString remote =
        remoteText(remoteConfigMapItem(49423, QStringLiteral("AIPrivacySecurityWebSite")));
    const QVariant online = onlineValue("AIPrivacySecurityWebSite");
    if (online.isValid())
        return online.toString();
    // In the special edition the host's entry is final: an empty one is returned as it is, without
    // going on to the remote text.
    if (isSpecialEdition())
        return vrx::KHostConfig::value(QStringLiteral("PrivacyPolicy"), QStringLiteral("ai"));
    return remote;
}

bool defaultPpt()
{
    static const bool value = listBool(60798, "defaultppt", false);
    return value;
}

bool useAiOutlinePlugin()
{
    // The intranet deployment is decided first, so the remote list is not consulted there.
    static const bool value = isIntranetDeployment() ? true : listBool(60337, "useAiOutlinePlugin", false);
    return value;
}

bool isYexAIOutlineEditVisible()
{
    return listBool(59491, "isYexAIOutlineEditVisible", false);
}

bool isTextGenerateInspirationMarketVisible()
{
    static const bool value = listBool(55368, "yex_textGenerateText_inspirationMarket_visible", false);
    return value;
}

bool isTextGenerateCollectionVisible()
{
    // The second switch is looked up only when the market is visible. Both results are fixed at
    // first use, so they cannot drift apart later.
    static const bool value = isTextGenerateInspirationMarketVisible()
                                  ? listBool(55368, "yex_textGenerateText_collection_visible", false)
                                  : false;
    return value;
}

bool isTextGenerateHistoryVisible()
{
    return listBool(55368, "yex_textGenerateText_history_visible", false);
}

QStringList supportSuffixList()
{
    static const QStringList value = [] {
        if (isIntranetDeployment())
            return QStringList{QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("zep"),
                               QStringLiteral("zet"), QStringLiteral("dotx"), QStringLiteral("otl"),
                               QStringLiteral("pos"), QStringLiteral("pof"), QStringLiteral("xmind"),
                               QStringLiteral("mmap")};
        vrx::KPluginsSettings settings(QSettings::UserScope);
        settings.beginGroup(QLatin1String(kPluginGroup));
        // Empty parts are dropped before counting, so in "11,,22" the id 22 is the second one and
        // is paired with the second fallback.
        const QStringList ids = settings.value(QStringLiteral("supportSuffixProjectIds"))
                                    .toString()
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Matched to the project ids by position. The list must keep as many entries as the loop
        // below has rounds, since at() requires a valid index.
        const QList<QStringList> fallbacks = {
            {QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("zep"), QStringLiteral("zet"),
             QStringLiteral("dotx")},
            {QStringLiteral("pos"), QStringLiteral("pof"), QStringLiteral("xmind"), QStringLiteral("mmap")},
            {},
            {}};
        QStringList out;
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            // Past the end of the list value(i) gives an empty string, which fails to parse, so a
            // missing id takes the same path as a malformed one.
            const qint64 project = ids.value(i).trimmed().toLongLong(&ok);
            const RemoteConfigValuePtr array =
                ok ? remoteConfigItem(project, QStringLiteral("supportSuffix")) : RemoteConfigValuePtr();
            // An array counts as an answer even when it is empty: it adds nothing and the fallback
            // is not used. Results are joined in project order and duplicates stay.
            if (isRemoteArray(array))
                out.append(textElements(array));
            else
                out.append(fallbacks.at(i));
        }
        return out;
    }();
    return value;
}

QStringList supportedSuffixes()
{
    // A valid online value replaces the whole list instead of adding to it, and an empty text
    // therefore gives no suffixes.
    const QVariant online = onlineValue("supportSuffix");
    if (online.isValid())
        return online.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    return supportSuffixList();
}

QJsonArray imageSourcesFor(int kind)
{
    static const QHash<int, QString> models = {{0, QStringLiteral("gallery_model")},
                                               {1, QStringLiteral("ai_model")},
                                               {2, QStringLiteral("mixed_model")}};
    static const QHash<QString, QStringList> defaults = {
        {QStringLiteral("gallery_model"), {QStringLiteral("gallery")}},
        {QStringLiteral("ai_model"), {QStringLiteral("tervalo")}},
        {QStringLiteral("mixed_model"), {QStringLiteral("tervalo"), QStringLiteral("gallery")}}};
    static const QVariantMap configured = [] {
        const RemoteConfigValuePtr array = remoteConfigItem(68480, QStringLiteral("imgSources"));
        if (!isRemoteArray(array))
            return QVariantMap();
        // Only the first object in the array is used; elements before it of other kinds are passed
        // over.
        for (const RemoteConfigValuePtr &element : array->elements) {
            if (element && element->kind == RemoteConfigValue::Object) {
                QJsonObject object;
                configValueMapToJsonObject(element->members, object);
                return object.toVariantMap();
            }
        }
        return QVariantMap();
    }();
    // A kind outside 0 to 2 has no model name, and the defaults have no entry for it either.
    const QString model = models.value(kind);
    const QStringList list = configured.value(model).toStringList();
    // A missing or empty configured list falls back per model. Without configuration, kind 2 gives
    // "tervalo" and then "gallery", in that order.
    return QJsonArray::fromStringList(list.isEmpty() ? defaults.value(model) : list);
}

QString presetInstructionId(const QString &name)
{
    // Built once, so the edition at the first call decides the id for the whole process, although
    // isSpecialEdition() itself reads the setting each time.
    static const QHash<QString, QString> table = {
        {QStringLiteral("writeforme"),
         isSpecialEdition() ? QStringLiteral("1069374529471512576") : QStringLiteral("1008110494763982848")}};
    return table.value(name);
}
