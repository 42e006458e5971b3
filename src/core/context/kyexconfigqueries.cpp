#include "core/context/kyexconfigqueries.h"

#include "mralite/jsonhelper.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxloggerlite.h"
#include "transport/shared/kxdeployment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

const char kSceneConfigResource[] = ":/yexnavimo/kyexnavimoscene.cfg";
const char kEntryConfigResource[] = ":/yexnavimo/kyexnavimoentry.cfg";
const char kIntranetEntryConfigResource[] = ":/yexnavimo/kyexnavimoentry_intranet.cfg";

namespace {
// The file's JSON object; false when it is missing or does not open.
bool readConfigObject(const QString &path, const QString &tag, QJsonObject *object)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        KxLoggerLite::writeWarning(tag, QStringLiteral("config file: [%1] open failure").arg(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    *object = JsonHelper::convertStringToQJson(QString::fromUtf8(bytes));
    return true;
}

const QSet<QString> &intranetFunctionKeys()
{
    static const QSet<QString> keys{QStringLiteral("ai_yex_theme_to_ppt"), QStringLiteral("ai_yex_doc_to_ppt"),
                                    QStringLiteral("ai_yex_paste_to_ppt"), QStringLiteral("ai_yex_single_ppt")};
    return keys;
}

bool isShownEntry(const QJsonObject &entry)
{
    return entry.contains(QStringLiteral("visible")) && entry.contains(QStringLiteral("ai_func_key"))
           && entry.value(QStringLiteral("visible")).toBool();
}

void turnOffUnlessAllowed(QJsonObject &entry)
{
    if (!intranetFunctionKeys().contains(entry.value(QStringLiteral("ai_func_key")).toString())) {
        entry.insert(QStringLiteral("visible"), false);
        entry.insert(QStringLiteral("enable"), false);
    }
}
} // namespace

QStringList excludedFunctionCodes()
{
    static const QStringList excluded = [] {
        QStringList list;
        KPluginManager *plugins = KPluginManager::getInstance();
        if (!plugins)
            return list;
        KPluginManager::Attribute attribute;
        if (plugins->getPluginAttrByHost(QStringLiteral("ktaskpanelnavimo"), QStringLiteral("yex"), attribute,
                                         nullptr)
            && !attribute.functionCode.isEmpty())
            list = attribute.functionCode.split(QRegularExpression(QStringLiteral("\\W+")));
        return list;
    }();
    return excluded;
}

QVariantMap functionCodeSupportList(const QVariantMap &request)
{
    QStringList requested = request.value(QStringLiteral("function_code_list")).toStringList();
    for (const QString &code : excludedFunctionCodes()) {
        const int at = requested.indexOf(code);
        if (at >= 0)
            requested.removeAt(at);
    }
    return QVariantMap{{QStringLiteral("support_list"), requested}};
}

void loadConfigFile(const QString &path, QVariantMap &out)
{
    QJsonObject object;
    if (readConfigObject(path, QStringLiteral("kzepnavimomanager"), &object))
        out = object.toVariantMap();
}

void loadIntranetEntryConfig(const QString &path, QVariantMap &out)
{
    QJsonObject root;
    if (!readConfigObject(path, QStringLiteral("KYexNavimoEntryManager"), &root))
        return;
    if (!root.contains(QStringLiteral("entry_info")))
        return;
    QJsonObject entryInfo = root.value(QStringLiteral("entry_info")).toObject();
    if (!entryInfo.contains(QStringLiteral("child_list")))
        return;
    QJsonArray groups;
    for (const QJsonValue &groupValue : entryInfo.value(QStringLiteral("child_list")).toArray()) {
        QJsonObject group = groupValue.toObject();
        if (!group.value(QStringLiteral("visible")).toBool() || !group.contains(QStringLiteral("child_list")))
            continue;
        QJsonArray entries;
        for (const QJsonValue &entryValue : group.value(QStringLiteral("child_list")).toArray()) {
            QJsonObject entry = entryValue.toObject();
            if (!isShownEntry(entry))
                continue;
            // Read through the writable accessor: a missing "type" is added as null.
            if (QJsonValue(entry[QStringLiteral("type")]).toString() == QLatin1String("function")) {
                turnOffUnlessAllowed(entry);
                entries.append(entry);
                continue;
            }
            if (!entry.contains(QStringLiteral("child_list")))
                continue;
            QJsonArray subEntries;
            for (const QJsonValue &subValue : entry.value(QStringLiteral("child_list")).toArray()) {
                QJsonObject sub = subValue.toObject();
                if (!isShownEntry(sub))
                    continue;
                turnOffUnlessAllowed(sub);
                subEntries.append(sub);
            }
            entry.insert(QStringLiteral("child_list"), subEntries);
            entries.append(entry);
        }
        group.insert(QStringLiteral("child_list"), entries);
        groups.append(group);
    }
    entryInfo.insert(QStringLiteral("child_list"), groups);
    root.insert(QStringLiteral("entry_info"), entryInfo);
    out = root.toVariantMap();
}

QVariantMap entryConfigOf(int kind, QVariantMap &sceneCache, QVariantMap &entryCache)
{
    if (kind == 0) {
        if (sceneCache.isEmpty())
            loadConfigFile(QString::fromLatin1(kSceneConfigResource), sceneCache);
        return sceneCache;
    }
    if (kind == 1) {
        if (entryCache.isEmpty()) {
            if (isIntranetDeployment())
                loadIntranetEntryConfig(QString::fromLatin1(kIntranetEntryConfigResource), entryCache);
            else
                loadConfigFile(QString::fromLatin1(kEntryConfigResource), entryCache);
        }
        return entryCache;
    }
    return QVariantMap();
}

bool isAiFunctionSettingAllowed(const QVariantMap &request)
{
    static const QSet<QString> allowed{
        QStringLiteral("ai_yex_single_ppt"),          QStringLiteral("yex_content_generate"),
        QStringLiteral("yex_ai_rewrite"),             QStringLiteral("yex_ai_switchstyle"),
        QStringLiteral("yex_generate_text_polishing"), QStringLiteral("yex_generate_modifyformal"),
        QStringLiteral("yex_generate_modifyhappy"),   QStringLiteral("yex_generate_longer"),
        QStringLiteral("yex_generate_shorter")};
    return allowed.contains(request.value(QStringLiteral("ai_func_key")).toString());
}

QString mxqDataVersion()
{
    return QStringLiteral("1.0.0");
}
