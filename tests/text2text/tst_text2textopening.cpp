// How an opening of the text-to-text box resolves its instruction and
// chooses between the box and an immediate send; the result dialog's shell
// and pages.
#include "text2texttestenv.h"

#include "panels/instructions/kyexaigcinstructionmanager.h"
#include "panels/instructions/kyexinstructionhelper.h"
#include "panels/instructions/kyexinstructiondata.h"
#include "text2text/box/ktext2textaigcbox.h"

#include "mralite/klitestyle.h"

#include <QKeyEvent>
#include <QPushButton>

using t2ttest::Text2TextFixture;

namespace {
QJsonObject instruction(const QString &id, const QString &name, const QString &code, bool preset)
{
    return QJsonObject{{"instruction_id", id},
                       {"base_info", QJsonObject{{"name", name}}},
                       {"composition_info", QJsonObject{{"function_code", code},
                                                        {"data", QJsonArray{QJsonObject{{"item_content", "[!选中内容] shorter"}}}},
                                                        {"ext", QJsonObject{{"isPreset", preset}}}}}};
}
QVariantMap byId(const QString &id, const QString &scene)
{
    return {{"ai_func_key", 1},
            {"custom_params", QVariantMap{{"instruction_id", id}, {"parentScene", scene}, {"button_type", 6}}}};
}
} // namespace

class Text2TextOpening : public Text2TextFixture, public ::testing::WithParamInterface<bool>
{
};

// "AI 帮我改" sends the instruction at once; any other scene shows the box.
TEST_P(Text2TextOpening, InstructionByIdResolvesFromTheTable)
{
    const bool sent = GetParam();
    KYexInstructionHelper::instance()->mergePresetInstructions(
        QJsonArray{instruction("i-short", "Shorten", "yex_generate_text_polishing", true)});
    openDeck();
    KYexSelectionControl::setViewState(presentation.get(), 1);
    open(byId("i-short", sent ? QString::fromUtf8("AI 帮我改") : QStringLiteral("elsewhere")));
    ASSERT_TRUE(box);
    const QVariantMap p = box->instructionParamsRef();
    EXPECT_EQ(p.value("send").toBool(), sent);
    EXPECT_EQ(p.value("Title"), "Shorten");
    EXPECT_EQ(p.value("scenariosText"), "Shorten");
    // The instruction keeps its composition data.
    ASSERT_EQ(p.value("TextData").toList().size(), 1);
    EXPECT_EQ(p.value("TextData").toList().first().toMap().value("item_content"), QString::fromUtf8("[!选中内容] shorter"));
    EXPECT_EQ(p.value("ButtonType").toInt(), 6);
    EXPECT_TRUE(p.value("ContainSelectionContent").toBool());
    EXPECT_TRUE(p.value("isPresetCmd").toBool());
    EXPECT_FALSE(p.contains("custom_params"));
    EXPECT_EQ(p.value("m_bIsFromInputBox").toBool(), !sent);
    EXPECT_EQ(box->usageParams().value("request_import_way"), sent ? "preset" : "languagep+preset");
    EXPECT_FALSE(box->usageParams().value("track_id").toString().isEmpty());
    if (sent) {
        EXPECT_TRUE(waitForAnswers(1));
    } else {
        EXPECT_EQ(eventCount("ai_open"), 1);
        EXPECT_EQ(box->currentPage(), 0);
        EXPECT_TRUE(composeBodies().isEmpty());
        // The box opens on the instruction: its chip and its text.
        ASSERT_TRUE(box->aigcBox());
        const QVariantMap shown = box->aigcBox()->contentData();
        EXPECT_EQ(shown.value("scenariosText").toString(), QStringLiteral("Shorten"));
        EXPECT_TRUE(shown.value("plainText").toString().contains("shorter")) << shown.value("plainText").toString().toStdString();
    }
}
INSTANTIATE_TEST_SUITE_P(Scenes, Text2TextOpening, ::testing::Bool());

TEST_F(Text2TextFixture, UnknownInstructionWaitsForTheTableThenCloses)
{
    openDeck();
    open(byId("not-there", "elsewhere"));
    EXPECT_EQ(destroyed->count(), 0);
    EXPECT_TRUE(box->instructionParamsRef().contains("custom_params"));
    emit KYexAigcInstructionManager::instance()->sigInstructionRequestSuccess();
    EXPECT_TRUE(kyextest::waitFor([&] { return !box || destroyed->count() > 0; }));
    EXPECT_TRUE(composeBodies().isEmpty());
}

TEST_F(Text2TextFixture, InstructionArrivingWithTheTableRunsOnce)
{
    openDeck();
    open(byId("late", "elsewhere"));
    KYexInstructionHelper::instance()->mergePresetInstructions(QJsonArray{instruction("late", "Later", "yex_normal", false)});
    emit KYexAigcInstructionManager::instance()->sigInstructionRequestSuccess();
    EXPECT_EQ(box->instructionParamsRef().value("Title"), "Later");
    EXPECT_EQ(eventCount("ai_open"), 1);
    // The wait ended with the first delivery.
    emit KYexAigcInstructionManager::instance()->sigInstructionRequestSuccess();
    EXPECT_EQ(eventCount("ai_open"), 1);
}

TEST_F(Text2TextFixture, DirectSendWithNothingSelectedToastsAndCloses)
{
    openDeck(QStringLiteral("   "));
    open({{"function_code", "yex_generate_text_polishing"}, {"send", true}, {"isFromAiSelect", true},
          {"selectcontentposition", "floatbar"}});
    EXPECT_TRUE(kyextest::waitFor([&] { return !box || destroyed->count() > 0; }));
    bool toasted = false;
    for (const QPointer<KLiteToastWidget> &t : klitewidgets::shownToasts())
        toasted |= t && t->text() == "Please select the text first and then use this feature.";
    EXPECT_TRUE(toasted);
    const auto shows = kdatacollection::control::eventsNamed("ai_funcshow");
    ASSERT_EQ(shows.size(), 1);
    EXPECT_EQ(shows[0].fields.value("page_name"), "nocontent-toast");
    EXPECT_EQ(shows[0].fields.value("rp"), "1");
    EXPECT_EQ(shows[0].fields.value("open_position"), "floatbar");
    EXPECT_NE(shows[0].fields.value("track_id"), shows[0].fields.value("action_id"));
    EXPECT_TRUE(composeBodies().isEmpty());
}

TEST_F(Text2TextFixture, PickedInstructionUpdatesBothMaps)
{
    openDeck();
    open({{"Title", "Free"}, {"open_position", "menu"}});
    InstructionData d;
    d.name = "Expand";
    d.textData = {QVariantMap{{"item_content", "longer"}}};
    d.functionCode = "yex_generate_text_expand";
    d.buttonType = 3;
    d.send = true;
    d.isPreset = true;
    box->onUpdateParams(d);
    for (const QVariantMap &m : {box->instructionParamsRef(), box->usageParams()}) {
        EXPECT_EQ(m.value("scenariosText"), "Expand");
        EXPECT_EQ(m.value("TextData").toList(), d.textData);
        EXPECT_EQ(m.value("function_code"), "yex_generate_text_expand");
        EXPECT_EQ(m.value("ButtonType").toInt(), 3);
        EXPECT_TRUE(m.value("isPresetCmd").toBool());
        EXPECT_EQ(m.value("open_position"), "menu");
    }
}

TEST_F(Text2TextFixture, ResultPageMakesOneFixedWidthDialogBesideTheSelection)
{
    openDeck();
    open({{"Title", "Free"}});
    box->switchPage(1);
    QPointer<KText2TextGeneratingDlg> dlg = box->generatingDlg();
    ASSERT_TRUE(dlg);
    box->switchPage(1);
    EXPECT_EQ(box->generatingDlg(), dlg.data());
    EXPECT_EQ(dlg->width(), int(KLiteStyle::dpiScaled(586)));
    EXPECT_EQ(dlg->windowTitle(), "ZEP AI");
    EXPECT_TRUE(dlg->contentWidget()->isGenerating());
    EXPECT_EQ(box->currentPage(), 1);
    box->switchPage(0);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(box->currentPage(), 0);
}

TEST_F(Text2TextFixture, EscapeStopsAGenerationElseAsksToQuit)
{
    KText2TextGeneratingDlg dlg(window.get(), {});
    dlg.show();
    QSignalSpy stops(&dlg, &KText2TextGeneratingDlg::sigStopGenerate);
    QSignalSpy closes(&dlg, &KText2TextGeneratingDlg::sigCloseBtnClicked);
    QStringList asked;
    const char *button = "cancel";
    klitewidgets::setContentDialogScript([&](KLiteContentDlg *d) {
        asked << d->title();
        d->button(qstrcmp(button, "confirm") == 0 ? KLiteContentDlg::Confirm : KLiteContentDlg::Cancel)->click();
    });
    dlg.startGenerating({{"plainText", "x"}});
    ASSERT_TRUE(dlg.isGenerating());
    dlg.handleEscape();
    EXPECT_EQ(stops.count(), 1);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(dlg.isGenerating());
    dlg.handleEscape();
    EXPECT_EQ(asked, QStringList{"whether to quit?"});
    EXPECT_EQ(closes.count(), 0);
    button = "confirm";
    dlg.handleEscape();
    EXPECT_EQ(closes.count(), 1);
    klitewidgets::setContentDialogScript({});
}
