// The adjust menu's entries built from command groups and the instruction
// map an entry emits.
#include "text2texttestenv.h"

#include "panels/instructions/kyexinstructionhelper.h"
#include "text2text/box/kxyextext2textadjustlistcommand.h"

#include "hoxel/kcommandfactory.h"

using t2ttest::Text2TextFixture;

namespace {
// The keys are the ids that the menu groups name in "instruction_id". The formal entry starts as a
// copy of polish, so it shares the text data and the preset mark and differs in name and function
// code.
QMap<QString, InstructionData> table()
{
    InstructionData polish;
    polish.name = "Polish";
    polish.functionCode = "yex_generate_text_polishing";
    polish.textData = {QVariantMap{{"item_content", "polish it"}}};
    polish.isPreset = true;
    InstructionData formal = polish;
    formal.name = "Formal";
    formal.functionCode = "yex_generate_text_modify_formal";
    return {{"p", polish}, {"f", formal}};
}
// The titled "subMenus" list under "menu" is what sets a sub-menu apart from a single entry, whose
// "instruction_id" sits directly under "menu".
QJsonObject subMenu(const QJsonArray &entries)
{
    return QJsonObject{{"menu", QJsonObject{{"menuTitle", "Tone"}, {"subMenus", entries}}}};
}
// Turns the commands into comparable strings: a separator gives "-", a plain entry its text, a
// sub-list its title with its own entries in brackets, one level deep. A sub-list titled Tone that
// holds Formal and a separator reads "Tone[Formal,-]".
QStringList shape(const QList<KCommand *> &entries)
{
    QStringList out;
    for (KCommand *c : entries) {
        if (auto *sub = qobject_cast<KxYexText2TextAdjustSubListCommand *>(c)) {
            QStringList inner;
            for (KCommand *s : sub->subCommands())
                inner << (qobject_cast<KSeparatorCommand *>(s) ? QStringLiteral("-") : s->text());
            out << sub->text() + "[" + inner.join(",") + "]";
        } else {
            out << (qobject_cast<KSeparatorCommand *>(c) ? QStringLiteral("-") : c->text());
        }
    }
    return out;
}
} // namespace

TEST(Text2TextAdjustMenu, GroupsBuildEntriesSubMenusAndTheClosingEntry)
{
    struct Case {
        const char *name;
        QJsonArray groups;
        bool newlyAdded;
        QStringList expected;
    };
    const QJsonObject single{{"menu", QJsonObject{{"instruction_id", "p"}, {"send", true}, {"ButtonType", 2}}}};
    // Covers three kinds of sub-menu entry: "f" brings a separator after it, "p" is marked as
    // newly added and depends on the list's switch, and "unknown" has no instruction in the table
    // and is dropped. With the switch off "Formal,-" remains, with it on "Formal,-,Polish".
    const QJsonArray tone{QJsonObject{{"instruction_id", "f"}, {"isNeedSeparator", true}},
                          QJsonObject{{"instruction_id", "p"}, {"isSelectTextNewlyAdded", true}},
                          QJsonObject{{"instruction_id", "unknown"}}};
    // The one id in this sub-menu is unknown, so the sub-menu itself is left out rather than shown
    // as "Tone[]".
    const QJsonObject emptyGroup{{"menus", QJsonArray{subMenu({QJsonObject{{"instruction_id", "unknown"}}})}}};
    // The closing separator and "additional requirements" follow just when the groups gave some
    // entry; with nothing known the whole list is empty.
    const Case cases[] = {
        {"single and sub-menu", QJsonArray{QJsonObject{{"menus", QJsonArray{single, subMenu(tone)}}}}, false,
         {"Polish", "Tone[Formal,-]", "-", "additional requirements"}},
        {"newly added shown", QJsonArray{QJsonObject{{"menus", QJsonArray{subMenu(tone)}}}}, true,
         {"Tone[Formal,-,Polish]", "-", "additional requirements"}},
        // A group that yields nothing leaves the earlier entries as they were.
        {"empty group kept out", QJsonArray{QJsonObject{{"menus", QJsonArray{single}}}, emptyGroup}, false,
         {"Polish", "-", "additional requirements"}},
        {"nothing known", QJsonArray{emptyGroup}, false, {}},
    };
    for (const Case &c : cases) {
        KxYexText2TextAdjustListCommand list(nullptr, nullptr);
        list.setShowNewlyAdded(c.newlyAdded);
        EXPECT_EQ(shape(list.buildFromGroups(c.groups, table(), nullptr, "label")), c.expected) << c.name;
    }
}

TEST(Text2TextAdjustMenu, EntriesEmitTheirInstructionAndTheLastOneAsksToContinue)
{
    KxYexText2TextAdjustListCommand list(nullptr, nullptr);
    const QJsonObject single{{"menu", QJsonObject{{"instruction_id", "p"}, {"send", true}, {"ButtonType", 2}}}};
    const QList<KCommand *> entries =
        list.buildFromGroups(QJsonArray{QJsonObject{{"menus", QJsonArray{single}}}}, table(), nullptr, "右键菜单");
    // "Polish", the separator and the closing entry, hence the indexes 0 and 2 below.
    ASSERT_EQ(entries.size(), 3);
    QSignalSpy starts(&list, &KxYexText2TextAdjustListCommand::startGenerate);
    QSignalSpy asks(&list, &KxYexText2TextAdjustListCommand::sigContinueAsk);
    entries[0]->trigger();
    ASSERT_EQ(starts.count(), 1);
    // The emitted map joins three sources: the name, code and preset mark from the table, "send"
    // and "ButtonType" from the menu JSON, and "open_position" from the label given to
    // buildFromGroups.
    const QVariantMap map = starts[0][0].toMap();
    EXPECT_EQ(map.value("AigcWidgetBoxType").toInt(), 3);
    EXPECT_EQ(map.value("Title"), "Polish");
    EXPECT_EQ(map.value("function_code"), "yex_generate_text_polishing");
    EXPECT_TRUE(map.value("send").toBool());
    EXPECT_EQ(map.value("ButtonType").toInt(), 2);
    EXPECT_TRUE(map.value("isPresetCmd").toBool());
    EXPECT_FALSE(map.value("ContainSelectionContent").toBool());
    EXPECT_EQ(map.value("open_position"), "右键菜单");
    entries[2]->trigger();
    EXPECT_EQ(asks.count(), 1);
    EXPECT_EQ(starts.count(), 1);
}

TEST_F(Text2TextFixture, AdjustEntryOfTheDialogStartsAnAdjustedGeneration)
{
    openDeck();
    open({{"Title", "Free"}});
    box->switchPage(1);
    KxYexText2TextAdjustListCommand *adjust = box->generatingDlg()->adjustListCommand();
    ASSERT_TRUE(adjust);
    emit adjust->startGenerate({{"Title", "Polish"}, {"function_code", "yex_generate_text_polishing"}}, false);
    EXPECT_TRUE(box->generatingDlg()->contentWidget()->isSignPrivacy());
}

TEST(Text2TextAdjustMenu, HostCommandBarsCreateTheListsByNameAndCloneThemIntoAnotherWindow)
{
    KxMainWindow window;
    // Parent of the list made below, and declared after the window: it is destroyed first and
    // takes the list along while the host window still exists.
    QObject parent;
    QObject notAWindow;
    for (const char *name : {"KxYexText2TextAdjustListCommand", "KxYexText2TextAdjustSubListCommand"})
        EXPECT_EQ(KCommandFactory::createCommand(name, &notAWindow, &parent), nullptr) << name;
    EXPECT_TRUE(qobject_cast<KxYexText2TextAdjustSubListCommand *>(
        KCommandFactory::createCommand("KxYexText2TextAdjustSubListCommand", &window, &parent)));
    auto *list = qobject_cast<KxYexText2TextAdjustListCommand *>(
        KCommandFactory::createCommand("KxYexText2TextAdjustListCommand", &window, &parent));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->host(), &window);
    EXPECT_EQ(list->parent(), &parent);

    // Set after creation, so the clone has to take these values from this list; its host comes
    // from the argument of clone().
    list->setText("Adjust");
    list->setProperty("id", "zep_ai_object_quickbar");
    list->setEnabled(false);
    KxMainWindow other;
    // Cloned without a parent, so the unique_ptr owns the copy. It is also destroyed before the
    // window that is the copy's host.
    std::unique_ptr<KxYexText2TextAdjustListCommand> copy(list->clone(&other, nullptr));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->host(), &other);
    EXPECT_EQ(copy->text(), "Adjust");
    EXPECT_EQ(copy->property("id").toString(), "zep_ai_object_quickbar");
    EXPECT_FALSE(copy->isEnabled());
}

TEST_F(Text2TextFixture, TheEntryLabelNamesTheHostEntryThatShowsTheList)
{
    struct Case {
        const char *commandId; // a proxy of the window targets the list under this id
        bool targetsList;      // false: the proxy targets another command
        const char *idProperty;
        const char *label;
    };
    // The id of a proxy counts just when that proxy targets this list:
    // "zep_ai_selected_text_floatbar" gives a label in the first case and none once it targets
    // another command. Without such a proxy the list's own "id" property decides.
    const Case cases[] = {
        {"zep_ai_selected_text_floatbar", true, "", "悬浮工具栏_选中文本_表格"},
        {"zep_ai_rightmeue_text_floatbar", true, "", "右键菜单_选中文本_表格"},
        {"zep_ai_rightmeue_object_floatbar", true, "", "右键菜单_选中对象_对象有内容"},
        {"", false, "zep_ai_rightmeue_object_floatbar", "右键菜单_选中对象_对象有内容"},
        {"YexGenerateText_ShortCut", true, "", "快捷键_选中对象_对象有内容"},
        {"zep_ai_selected_text_floatbar", false, "", ""},
        {"", false, "", ""},
    };
    openDeck();
    for (const Case &c : cases) {
        KxMainWindow placed;
        kxApp->setCurrentMainWindow(&placed);
        KxYexText2TextAdjustListCommand list(&placed, nullptr);
        KListCommand other;
        KProxyCommand proxy;
        if (*c.commandId) {
            proxy.setTargetCommand(c.targetsList ? static_cast<KCommand *>(&list) : &other);
            placed.commands()->addCommand(c.commandId, &proxy);
        }
        if (*c.idProperty)
            list.setProperty("id", c.idProperty);
        EXPECT_EQ(list.entryPositionLabel(), QString::fromUtf8(c.label)) << c.commandId << c.idProperty;
    }
    // The last window made in the loop is gone by now, so the application gets the fixture's
    // window back instead of keeping a dangling pointer.
    kxApp->setCurrentMainWindow(window.get());
}
