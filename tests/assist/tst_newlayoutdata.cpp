// The suggested-layout data: built-in lists without files, variants resolved
// from "iteminfo.json", groups from "itemlist.json", unknown and duplicate
// ids, all-empty objects, the files read from the plug-in's folder, and the
// page name of the gallery events.
#include "assist/newlayout/knewlayoutdatamanager.h"

#include "mralite/kdatacollection.h"
#include "mralite/kpluginmanagercontrol.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Writes a variant as "id:name:sid", so "10:a:s10", and one without a sid ends in a colon. Name
// and sid are filled in by one arg() call, which keeps a percent sign in a name from being taken
// as a place marker.
QStringList ids(const QList<NewLayoutItem> &items)
{
    QStringList out;
    for (const NewLayoutItem &item : items)
        out << QStringLiteral("%1:%2:%3").arg(item.lytId).arg(item.lytName, item.sid);
    return out;
}
} // namespace

TEST(NewLayoutData, BuiltInListsWithoutFiles)
{
    KNewLayoutDataManager data;
    // Input that is empty or does not parse counts as absent and still loads with success, because
    // the built-in lists step in.
    EXPECT_TRUE(data.loadFrom(QByteArray(), "not json"));
    const QList<NewLayoutGroup> groups = data.groups();
    ASSERT_EQ(groups.size(), 4);
    const char *names[] = {"标题与副标题", "多项卡片", "总结多项卡片", "多项内容与文本"};
    for (int t = 1; t <= 4; ++t) {
        const NewLayoutGroup &g = groups[t - 1];
        EXPECT_EQ(g.lytType, t);
        EXPECT_EQ(g.lytName, QString::fromUtf8(names[t - 1]));
        // Built-in ids follow from the type: type 2 has the variants 20 to 23 and the default 20.
        EXPECT_EQ(g.defLytId, t * 10);
        EXPECT_EQ(g.defLytName, QString::fromUtf8("三项"));
        EXPECT_EQ(ids(g.layouts), QStringList({QString("%1:三项:").arg(t * 10), QString("%1:四项:").arg(t * 10 + 1),
                                               QString("%1:五项:").arg(t * 10 + 2), QString("%1:六项:").arg(t * 10 + 3)}));
        // The picture's second number is the variant's position in its group, so id 21 maps to
        // "layout2_1.svg".
        for (int d = 0; d < 4; ++d)
            EXPECT_EQ(KNewLayoutDataManager::variantPicturePath(t, g.layouts[d].lytId),
                      QString(":/layout/newlayout/layout%1_%2.svg").arg(t).arg(d));
    }
    // Asking for an unknown type is allowed and gives a default group with type 0 and no variants.
    EXPECT_EQ(data.group(9).lytType, 0);
    EXPECT_TRUE(data.group(9).layouts.isEmpty());
    EXPECT_TRUE(data.groupLayouts(9).isEmpty());
}

TEST(NewLayoutData, FilesAsTheyCome)
{
    // An id listed by a group but not found keeps its place as a zero variant, "0::", so positions
    // in the group do not shift. Of two entries with the same id or type the later one wins: id 5
    // becomes "new" and type 2 "second". Files that parse but hold only empty objects fail to load
    // and do not bring the built-in groups back.
    struct Case
    {
        const char *name;
        const char *itemInfo;
        const char *itemList;
        bool loaded;
        QStringList groupsText; // "type name def: variants"
    } cases[] = {
        {"item info only: built-in groups, unknown ids as zero variants",
         R"([{"lytId":10,"lytName":"a","sid":"s10"},{"lytId":21,"lytName":"b"}])", "", true,
         {"1 标题与副标题 10/a/s10: 10:a:s10 0:: 0:: 0::", "2 多项卡片 0//: 0:: 21:b: 0:: 0::",
          "3 总结多项卡片 0//: 0:: 0:: 0:: 0::", "4 多项内容与文本 0//: 0:: 0:: 0:: 0::"}},
        {"all-empty objects load nothing", "[{}, {}]", "[{\"lytType\":1}]", false, {}},
        {"groups from the list, duplicates replaced, empty objects kept",
         R"([{"lytId":5,"lytName":"old"},{"lytId":5,"lytName":"new","sid":"x"},{"lytId":6,"lytName":"six"}, 7])",
         R"([{"lytType":2,"lytName":"first","defLytId":6,"exLytIds":[5,6,99]},
             {"lytType":2,"lytName":"second","defLytId":5,"exLytIds":[6]}, {}])",
         true, {"0  0//: ", "2 second 5/new/x: 6:six:"}},
        {"entries without a whole-number id are left out, not taken as id 0",
         R"([{"lytID":5,"lytName":"x"},{"lytId":"6","lytName":"y"},{"lytId":0.5,"lytName":"half"},{"lytId":5,"lytName":"five"}])",
         R"([{"lytType":2,"lytName":"g","defLytId":5,"exLytIds":[5,"a"]}])", true, {"2 g 5/five/: 5:five: 0::"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KNewLayoutDataManager data;
        EXPECT_EQ(data.loadFrom(c.itemInfo, c.itemList), c.loaded);
        QStringList text;
        for (const NewLayoutGroup &g : data.groups())
            text << QStringLiteral("%1 %2 %3/%4/%5: %6")
                        .arg(g.lytType)
                        .arg(g.lytName)
                        .arg(g.defLytId)
                        .arg(g.defLytName, g.defSid, ids(g.layouts).join(' '));
        // The order is compared too: groups come sorted by type, so the empty object listed last,
        // with type 0, appears first.
        EXPECT_EQ(text, c.groupsText);
    }
}

TEST(NewLayoutData, ReadsThePluginFolderAndFallsBackWithoutIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("res/newlayoutres"));
    QFile info(dir.filePath("res/newlayoutres/iteminfo.json"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write(R"([{"lytId":11,"lytName":"file"}])");
    // Closing writes the buffered text out, so that load() below finds the complete file.
    info.close();
    QFile list(dir.filePath("res/newlayoutres/itemlist.json"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(R"([{"lytType":7,"lytName":"g","defLytId":11,"exLytIds":[11]}])");
    list.close();

    kyexhost::plugins::installPlugin("kyexnavimo", dir.path());
    // Only the outer separators are the platform's own; the inner part keeps its forward slash.
    // The trailing separator lets a file name be appended directly.
    EXPECT_EQ(KNewLayoutDataManager::resourceFolder(),
              dir.path() + QDir::separator() + "res/newlayoutres" + QDir::separator());
    KNewLayoutDataManager data;
    EXPECT_TRUE(data.load());
    ASSERT_EQ(data.groups().size(), 1);
    EXPECT_EQ(ids(data.groupLayouts(7)), QStringList{"11:file:"});

    kyexhost::plugins::uninstallPlugin("kyexnavimo");
    EXPECT_EQ(KNewLayoutDataManager::resourceFolder(), QString());
    // The same manager is loaded a second time: the group read from the file has to go, leaving
    // just the four built-in ones.
    EXPECT_TRUE(data.load());
    EXPECT_EQ(data.groups().size(), 4);
}

TEST(NewLayoutData, EventsCarryThePageNameOfTheGallery)
{
    // A null page name stands for a gallery kind that has none.
    const struct
    {
        const char *kind;
        const char *pageName;
    } cases[] = {{"isNewInsertLayout", "new_layout_page"}, {"isNewReplaceLayout", "replace_layout_page"}, {"other", nullptr}};
    for (const auto &c : cases) {
        kdatacollection::control::clear();
        reportNewLayoutEvent("yex_funcshow", c.kind, {{"page_type", "main_page"}});
        const auto events = kdatacollection::control::events();
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].name, "yex_funcshow");
        EXPECT_EQ(events[0].fields.value("page_type"), "main_page");
        EXPECT_EQ(events[0].fields.value("page_name"), c.pageName ? QString(c.pageName) : QString());
        // Reading a missing field gives an empty string as well, so only this check tells an
        // absent page name from an empty one.
        EXPECT_EQ(events[0].fields.contains("page_name"), c.pageName != nullptr);
    }
}
