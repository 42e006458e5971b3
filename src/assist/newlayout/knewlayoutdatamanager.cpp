/*
 * Builds the map of layout groups that the gallery reads, keyed by lytType. load reads two JSON
 * files and passes their bytes to loadFrom, which first collects the variants by id and then
 * resolves the ids named by each group against them. Each file falls back to its built-in list on
 * its own, so groups from a file can be combined with built-in variants and the other way round.
 * The getters return copies, and before a successful load they give empty results.
 */
#include "assist/newlayout/knewlayoutdatamanager.h"

#include "support/hostui/kyexpanelhost.h"

#include "mralite/kpluginmanager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Invalid JSON, empty input and a top-level object all end as an empty array, which loadFrom takes
// as the sign to use the built-in list.
QJsonArray readArray(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    return doc.isArray() ? doc.array() : QJsonArray();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Ids are the group type times ten plus a digit, giving 10 to 13, 20 to 23, 30 to 33 and 40 to 43.
// Type 3 with digit 2 makes id 32, named by names[2]. The sid stays empty.
QMap<int, NewLayoutItem> builtInItems()
{
    static const char *const names[] = {"三项", "四项", "五项", "六项"};
    QMap<int, NewLayoutItem> items;
    for (int type = 1; type <= 4; ++type) {
        for (int digit = 0; digit < 4; ++digit) {
            NewLayoutItem item;
            item.lytId = type * 10 + digit;
            item.lytName = QString::fromUtf8(names[digit]);
            items.insert(item.lytId, item);
        }
    }
    return items;
}

NewLayoutItem itemOf(const QMap<int, NewLayoutItem> &items, int id)
{
    return items.value(id); // unknown ids give a zero variant
}
} // namespace

bool KNewLayoutDataManager::load()
{
    const QString folder = resourceFolder();
    return loadFrom(readFile(folder + QStringLiteral("iteminfo.json")),
                    readFile(folder + QStringLiteral("itemlist.json")));
}

bool KNewLayoutDataManager::loadFrom(const QByteArray &itemInfo, const QByteArray &itemList)
{
    // Old groups go first, so a load that returns false leaves the manager empty and not with
    // earlier data.
    m_groups.clear();
    const QJsonArray infos = readArray(itemInfo);
    QMap<int, NewLayoutItem> items;
    if (infos.isEmpty()) {
        items = builtInItems();
    } else {
        for (const QJsonValue &value : infos) {
            const QJsonObject object = value.toObject();
            // An entry without a whole-number id would otherwise stand in for
            // id 0, the id every unreadable variant id of the list falls back to.
            const QJsonValue id = object.value(QLatin1String("lytId"));
            // toInt gives 0 for a number with a fraction, so 3.5 compares as 0 against 3.5 and is
            // skipped, while 12 passes. Text ids fail isDouble.
            if (!id.isDouble() || double(id.toInt()) != id.toDouble())
                continue;
            NewLayoutItem item;
            item.lytId = id.toInt();
            item.lytName = object.value(QLatin1String("lytName")).toString();
            item.sid = object.value(QLatin1String("sid")).toString();
            // With a repeated lytId the later entry replaces the earlier one.
            items.insert(item.lytId, item);
        }
    }
    // Reached when the file had entries but none with a usable id; the built-in variants do not
    // step in then.
    if (items.isEmpty())
        return false;

    const QJsonArray lists = readArray(itemList);
    if (lists.isEmpty()) {
        static const char *const names[] = {"标题与副标题", "多项卡片", "总结多项卡片", "多项内容与文本"};
        for (int type = 1; type <= 4; ++type) {
            NewLayoutGroup group;
            group.lytType = type;
            group.lytName = QString::fromUtf8(names[type - 1]);
            // The default variant is the one with digit 0, so group 2 defaults to id 20 and lists
            // 20 to 23. An id missing from the items gives a variant with id 0 and no name.
            const NewLayoutItem def = itemOf(items, type * 10);
            group.defLytId = def.lytId;
            group.defLytName = def.lytName;
            group.defSid = def.sid;
            for (int digit = 0; digit < 4; ++digit)
                group.layouts.append(itemOf(items, type * 10 + digit));
            m_groups.insert(type, group);
        }
        return true;
    }
    for (const QJsonValue &value : lists) {
        const QJsonObject object = value.toObject();
        NewLayoutGroup group;
        group.lytType = object.value(QLatin1String("lytType")).toInt();
        group.lytName = object.value(QLatin1String("lytName")).toString();
        const NewLayoutItem def = itemOf(items, object.value(QLatin1String("defLytId")).toInt());
        group.defLytId = def.lytId;
        group.defLytName = def.lytName;
        group.defSid = def.sid;
        // The variants keep the order of exLytIds, and an unknown id still takes a place as a zero
        // variant.
        for (const QJsonValue &id : object.value(QLatin1String("exLytIds")).toArray())
            group.layouts.append(itemOf(items, id.toInt()));
        // A repeated lytType replaces the earlier group, and an entry without one is stored under
        // 0.
        m_groups.insert(group.lytType, group);
    }
    return true;
}

// An unknown type gives a default group with lytType 0 and no layouts, and adds nothing to the
// map.
NewLayoutGroup KNewLayoutDataManager::group(int lytType) const
{
    return m_groups.value(lytType);
}

QList<NewLayoutItem> KNewLayoutDataManager::groupLayouts(int lytType) const
{
    return m_groups.value(lytType).layouts;
}

QList<NewLayoutGroup> KNewLayoutDataManager::groups() const
{
    return m_groups.values();
}

QString KNewLayoutDataManager::resourceFolder()
{
    KPluginManager *plugins = KPluginManager::getInstance();
    KPlugin *plugin = plugins ? plugins->getPlugin(QStringLiteral("kyexnavimo")) : nullptr;
    if (!plugin)
        return QString();
    return plugin->localPath() + QDir::separator() + QStringLiteral("res/newlayoutres") + QDir::separator();
}

// Only the last digit of the id goes into the name: type 2 with id 23 gives
// ":/layout/newlayout/layout2_3.svg".
QString KNewLayoutDataManager::variantPicturePath(int lytType, int lytId)
{
    return QStringLiteral(":/layout/newlayout/layout%1_%2.svg").arg(lytType).arg(lytId % 10);
}

// The fields come by value, so the added page_name does not reach the caller's hash. For the two
// known kinds it replaces a page_name already present; for other kinds the fields go out
// unchanged.
void reportNewLayoutEvent(const QString &eventName, const QString &galleryKind, QHash<QString, QString> fields)
{
    if (galleryKind == QLatin1String("isNewInsertLayout"))
        fields.insert(QStringLiteral("page_name"), QStringLiteral("new_layout_page"));
    else if (galleryKind == QLatin1String("isNewReplaceLayout"))
        fields.insert(QStringLiteral("page_name"), QStringLiteral("replace_layout_page"));
    kyexpanels::postUsageEvent(eventName, fields);
}
