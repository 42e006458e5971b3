// The instruction record: its initial values and how an instruction object of
// the service fills it.
#include "panels/instructions/kyexinstructiondata.h"
#include "panels/instructions/kyexinstructionhelper.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {
QJsonObject dataItem(const QString &content)
{
    return QJsonObject{{"item_content", content}};
}
} // namespace

TEST(InstructionRecord, ConstructedRecordHasTheInitialValues)
{
    const InstructionData d;
    EXPECT_EQ(d.buttonType, 4);
    EXPECT_EQ(d.completeButtonFeature, 1);
    EXPECT_EQ(d.addTextFramePolicy, 1);
    EXPECT_FALSE(d.send || d.containSelectionContent || d.isPreset);
    EXPECT_TRUE(d.instructionId.isEmpty() && d.managerType.isEmpty() && d.name.isEmpty() && d.categoryKey.isEmpty()
                && d.functionCode.isEmpty() && d.textData.isEmpty());
}

TEST(InstructionRecord, ParseReadsTheObjectAndTheSelectionMarkerOfTheFirstElementOnly)
{
    const QString marked = QStringLiteral("Polish [!选中内容] please");
    const struct
    {
        QJsonArray data;
        bool withButtonType;
        bool marker;
        int buttonType;
    } cases[] = {
        {QJsonArray{dataItem(marked), dataItem("x")}, true, true, 7},
        {QJsonArray{dataItem("x"), dataItem(marked)}, true, false, 7}, // a later element does not count
        {QJsonArray{}, false, false, 0},                                // no "ButtonType": 0, not 4
        {QJsonArray{dataItem("[!选中")}, true, false, 7},
    };
    for (const auto &c : cases) {
        QJsonObject item{{"instruction_id", "i-9"},
                         {"base_info", QJsonObject{{"name", "Polish"}, {"category_key", "writing"}}},
                         {"composition_info", QJsonObject{{"data", c.data},
                                                          {"function_code", "yex_polish"},
                                                          {"ext", QJsonObject{{"isPreset", true}}}}}};
        if (c.withButtonType)
            item.insert("ButtonType", 7);
        const InstructionData d = KYexInstructionHelper::parseInstructionItem(item);
        EXPECT_EQ(d.instructionId, QStringLiteral("i-9"));
        EXPECT_EQ(d.name, QStringLiteral("Polish"));
        EXPECT_EQ(d.categoryKey, QStringLiteral("writing"));
        EXPECT_EQ(d.functionCode, QStringLiteral("yex_polish"));
        EXPECT_TRUE(d.isPreset);
        EXPECT_EQ(d.textData.size(), c.data.size());
        EXPECT_EQ(d.containSelectionContent, c.marker) << c.data.size();
        EXPECT_EQ(d.buttonType, c.buttonType);
        EXPECT_FALSE(d.send);
        EXPECT_EQ(d.completeButtonFeature, 1);
    }
}

TEST(InstructionRecord, MissingKeysGiveEmptyValues)
{
    const InstructionData d = KYexInstructionHelper::parseInstructionItem(QJsonObject{{"other", 1}});
    EXPECT_TRUE(d.instructionId.isEmpty() && d.name.isEmpty() && d.functionCode.isEmpty() && d.textData.isEmpty());
    EXPECT_FALSE(d.isPreset || d.containSelectionContent);
    EXPECT_EQ(d.buttonType, 0);
}
