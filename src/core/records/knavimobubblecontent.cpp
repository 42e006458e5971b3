#include "core/records/knavimobubblecontent.h"
#include "core/records/knavimodecisionpanel.h"

#include <QHash>
#include <QJsonArray>

namespace {
const QHash<int, QString> &templateNames()
{
    static const QHash<int, QString> names = {
        {0, QStringLiteral("text")},
        {1, QStringLiteral("image")},
        {2, QStringLiteral("graphic")},
        {3, QStringLiteral("link_text")},
        {4, QStringLiteral("article")},
        {5, QStringLiteral("list_view")},
        {6, QStringLiteral("rich_list_view")},
        {7, QStringLiteral("suggest_question")},
        {8, QStringLiteral("retry")},
        {9, QStringLiteral("loading")},
        {11, QStringLiteral("insight_analysis")},
        {12, QStringLiteral("question_answer")},
        {13, QStringLiteral("zelk_insight_conclusion")},
        {14, QStringLiteral("insight_recommend")},
        {15, QStringLiteral("zelk_insight_scanning")},
        {16, QStringLiteral("zelk_insight_edit_industry")},
        {17, QStringLiteral("markdown")},
    };
    return names;
}
} // namespace

QString bubbleTemplateName(int templateNumber)
{
    return templateNames().value(templateNumber, QStringLiteral("templateUnknown"));
}

int bubbleTemplateFromName(const QString &name)
{
    // Only these templates are read back; the insight templates are written
    // for the panel but not recognised again.
    static const QHash<QString, int> readBack = {
        {QStringLiteral("text"), 0},
        {QStringLiteral("image"), 1},
        {QStringLiteral("graphic"), 2},
        {QStringLiteral("link_text"), 3},
        {QStringLiteral("article"), 4},
        {QStringLiteral("list_view"), 5},
        {QStringLiteral("rich_list_view"), 6},
        {QStringLiteral("suggest_question"), 7},
        {QStringLiteral("retry"), 8},
        {QStringLiteral("loading"), 9},
        {QStringLiteral("markdown"), 17},
    };
    return readBack.value(name.toLower(), -1);
}

QString imageModeName(int mode)
{
    switch (mode) {
    case 0: return QStringLiteral("default");
    case 1: return QStringLiteral("overflow_clipping");
    case 2: return QStringLiteral("proportional_scaling");
    case 3: return QStringLiteral("fixed_size");
    default: return QString();
    }
}

QVariantMap KGraphicBubble::toVariantMap() const
{
    // Built as the map a reply bubble holds, with the values a JSON object
    // gives back: texts never null, the column a 64-bit integer, the
    // pictures' own data as JSON keeps it.
    QVariantMap o;
    o.insert(QStringLiteral("title"), bubbleTextValue(title));
    o.insert(QStringLiteral("content"), bubbleTextValue(content));
    o.insert(QStringLiteral("default_selected_id"), bubbleTextValue(defaultSelectedId));
    if (column > 0)
        o.insert(QStringLiteral("column"), qlonglong(column));
    o.insert(QStringLiteral("mode"), bubbleTextValue(imageModeName(mode)));
    QVariantList list;
    list.reserve(images.size());
    for (const KGraphicImage &image : images) {
        QVariantMap item;
        item.insert(QStringLiteral("id"), bubbleTextValue(image.id));
        item.insert(QStringLiteral("src"), bubbleTextValue(image.src));
        item.insert(QStringLiteral("origin_meta_data"),
                    image.originMetaData.isEmpty() ? QVariantMap()
                                                   : QJsonObject::fromVariantMap(image.originMetaData).toVariantMap());
        list.append(QVariant(std::move(item)));
    }
    o.insert(QStringLiteral("images"), list);
    return o;
}

QJsonObject KGraphicBubble::toJson() const
{
    return QJsonObject::fromVariantMap(toVariantMap());
}

QJsonObject KLinkTextBubble::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("content"), content);
    QJsonArray array;
    for (const KLinkArea &area : linkAreas) {
        QJsonObject item;
        item.insert(QLatin1String("key"), area.key);
        item.insert(QLatin1String("idx"), area.idx);
        item.insert(QLatin1String("length"), area.length);
        item.insert(QLatin1String("origin_meta_data"), QJsonObject::fromVariantMap(area.originMetaData));
        item.insert(QLatin1String("style_type"), area.styleType);
        item.insert(QLatin1String("extra_style"), area.extraStyle);
        array.append(item);
    }
    o.insert(QLatin1String("linkArea"), array);
    return o;
}

QJsonObject KArticleBubble::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("title"), title);
    o.insert(QLatin1String("content"), content);
    return o;
}

QJsonObject KListViewBubble::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("title"), title);
    o.insert(QLatin1String("title_icon"), titleIcon);
    QJsonArray array;
    for (const KListViewItem &entry : list) {
        QJsonObject item;
        item.insert(QLatin1String("key"), entry.key);
        item.insert(QLatin1String("content"), entry.content);
        item.insert(QLatin1String("origin_meta_data"), QJsonObject::fromVariantMap(entry.originMetaData));
        array.append(item);
    }
    o.insert(QLatin1String("list"), array);
    return o;
}

QJsonObject KMarkdownBubble::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("content"), content);
    QJsonArray array;
    for (const KMarkdownRef &ref : refs) {
        QJsonObject item;
        item.insert(QLatin1String("key"), ref.key);
        item.insert(QLatin1String("content"), ref.content);
        item.insert(QLatin1String("type"), ref.type);
        item.insert(QLatin1String("extra_style"), ref.extraStyle);
        item.insert(QLatin1String("origin_meta_data"), QJsonObject::fromVariantMap(ref.originMetaData));
        array.append(item);
    }
    o.insert(QLatin1String("refs"), array);
    return o;
}

QJsonObject KRichListViewBubble::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("main_title"), mainTitle);
    o.insert(QLatin1String("title"), title);
    QJsonArray items;
    for (const KRichListItem &entry : list) {
        QJsonObject item;
        item.insert(QLatin1String("key"), entry.key);
        item.insert(QLatin1String("sub_title"), entry.subTitle);
        item.insert(QLatin1String("content"), entry.content);
        item.insert(QLatin1String("icon"), entry.icon);
        item.insert(QLatin1String("origin_meta_data"), QJsonObject::fromVariantMap(entry.originMetaData));
        items.append(item);
    }
    o.insert(QLatin1String("list"), items);
    QJsonArray buttons;
    for (const KListBottomButton &button : listBottomButtons) {
        QJsonObject item;
        item.insert(QLatin1String("key"), button.key);
        item.insert(QLatin1String("button_text"), button.buttonText);
        item.insert(QLatin1String("status"), button.status);
        item.insert(QLatin1String("icon"), button.icon);
        item.insert(QLatin1String("keepInHistory"), button.keepInHistory);
        buttons.append(item);
    }
    o.insert(QLatin1String("list_bottom_buttons"), buttons);
    return o;
}
