// The answers to a recommendation page: a style under "adjust" (a new
// request into a new bubble), "more" (the host's picture library), a picked
// resource (handed to the template bridge), the bridge's report, the stop,
// and a bridge whose main window has gone.
#include "recommendtestkit.h"

#include "hoxel/kfenronavimobridge.h"
#include "hoxel/kxmainwindow.h"
#include "intentions/templates/recommend/krecommendintention.h"
#include "kyextestutil.h"
#include "mralite/kxapplication.h"

#include <QJsonDocument>
#include <QRegularExpression>

using namespace rectest;

namespace {
using fenronavimobridge::control::callsNamed;

QVariantMap firstImage(const Recorder &panel)
{
    return Recorder::graphic(panel.maps.value(panel.lastGraphic())).value("images").toList().value(0).toMap();
}

QVariantMap pickEvent(const QVariantMap &image, const QString &bubbleId = QStringLiteral("B1"))
{
    return {{"bubble_id", bubbleId},
            {"msg_seq", "7"},
            {"image_id", image.value("id")},
            {"origin_meta_data", image.value("origin_meta_data")}};
}
} // namespace

TEST_P(RecommendKindTest, AStyleSendsANewRequestIntoANewBubble)
{
    const Kind kind = GetParam();
    const bool icon = QString(kind.word) == "icon";
    ASSERT_TRUE(askAndWait(kind));
    const QString style = icon ? "linear" : "portrait";
    const QString attrs = icon ? QString::fromUtf8("线性@单色@是") : "1001";
    const QString suffix = icon ? "_line" : "_people";
    const int before = panel.maps.size();
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", style}, {"attrs", attrs}});
    ASSERT_EQ(panel.maps.size(), before + 1);
    const QVariantMap waiting = panel.last();
    EXPECT_EQ(Recorder::text(waiting), QString("generating %1...").arg(kind.word));
    EXPECT_TRUE(waiting.value("reply_bubble").toMap().value("need_create_bubble").toBool());
    EXPECT_TRUE(waiting.value("reply_bubble").toMap().value("create_bubble_key").toString().startsWith("createbubblekey_"));
    EXPECT_EQ(events("ai_resultuse").last().fields.value("answer_use"), "adjust" + suffix);
    // While the request is out, bubble events are ignored.
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "more"}});
    EXPECT_TRUE(callsNamed("openPictureLibrary").isEmpty());

    createBubble("B2");
    EXPECT_EQ(current()->bubbleId(), "B2");
    EXPECT_EQ(current()->requestSources().value("B2").toString(), "request" + suffix);
    ASSERT_TRUE(kyextest::waitFor([&] { return panel.lastGraphic() > before; }));
    const QVariantMap page = panel.maps.value(panel.lastGraphic());
    EXPECT_EQ(page.value("reply_bubble").toMap().value("bubble_id").toString(), "B2");
    EXPECT_EQ(current()->styleLabels().value("B2").toString(), style);

    const QJsonObject params = bizBody(recommendationRequests().last()).value("biz_params").toObject();
    if (icon) {
        EXPECT_EQ(params.value("tags").toString(), attrs);
        EXPECT_EQ(Recorder::buttons(page).at(1).toMap().value("attrs").toString(), attrs);
    } else {
        EXPECT_EQ(params.value("plusStyle").toString(), "1001");
        EXPECT_FALSE(params.contains("graphicalStyle"));
    }
    const auto created = events("ai_createrequest");
    EXPECT_EQ(created.last().fields.value("request_source"), "request" + suffix);
    EXPECT_EQ(created.last().fields.value("request_import_way"), "preset");
    EXPECT_EQ(events("ai_funcresult").last().fields.value("func_name"), "adjust");
    EXPECT_EQ(events("ai_funcresult").last().fields.value("result"), "success");
}

TEST_F(RecommendFixture, AStylesAnswerWaitsForItsBubbleWhenThePanelReportsItLate)
{
    // The panel may report the new bubble only after the service answered:
    // the answer still goes to the new bubble, never over the old page.
    ASSERT_TRUE(askAndWait(kIcon));
    const int firstPage = panel.lastGraphic();
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "linear"}, {"attrs", "a"}});
    const int before = panel.maps.size();
    ASSERT_TRUE(kyextest::waitFor([&] { return panel.lastGraphic() > firstPage || current()->answersAwaitingBubble() > 0; }));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(panel.lastGraphic(), firstPage) << "no page before its bubble exists";
    EXPECT_EQ(panel.maps.size(), before);

    createBubble("B2");
    ASSERT_GT(panel.lastGraphic(), firstPage);
    const QVariantMap page = panel.maps.value(panel.lastGraphic());
    EXPECT_EQ(page.value("reply_bubble").toMap().value("bubble_id").toString(), "B2");
    EXPECT_EQ(current()->styleLabels().value("B2").toString(), "linear");
    EXPECT_FALSE(current()->styleLabels().contains("B1"));
    EXPECT_TRUE(current()->resourcePools().contains("B2"));
    EXPECT_EQ(current()->answersAwaitingBubble(), 0);
}

TEST_F(RecommendFixture, DeductionPicturesShowProportionally)
{
    ASSERT_TRUE(askAndWait(kPicture));
    const int before = panel.maps.size();
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "deduction"}, {"attrs", "1000"}});
    createBubble("B2");
    ASSERT_TRUE(kyextest::waitFor([&] { return panel.lastGraphic() > before; }));
    EXPECT_EQ(Recorder::graphic(panel.maps.value(panel.lastGraphic())).value("mode").toString(), "proportional_scaling");
    EXPECT_EQ(bizBody(recommendationRequests().last()).value("biz_params").toObject().value("graphicalStyle").toString(),
              "1000");
}

TEST_F(RecommendFixture, MoreOpensThePictureLibrary)
{
    const struct
    {
        Kind kind;
        const char *words;
        const char *router;
    } rows[] = {{kIcon, "", "icon-list"}, {kIcon, "solar", "icon-search"}, {kPicture, "", "picture-list"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.router);
        fenronavimobridge::control::clearCalls();
        ASSERT_TRUE(askAndWait(row.kind, row.words));
        bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "more"}});
        const auto calls = callsNamed("openPictureLibrary");
        ASSERT_EQ(calls.size(), 1);
        const QVariantMap map = calls.first().argument;
        EXPECT_EQ(map.value("entry").toString(), "ai_piclibrary");
        EXPECT_EQ(map.value("action").toString(), "open-window");
        const QVariantMap extra = map.value("extra").toMap();
        EXPECT_EQ(extra.value("routerName").toString(), row.router);
        const QVariantMap params = extra.value("params").toMap();
        EXPECT_EQ(params.value("keyword").toString(), row.words);
        EXPECT_EQ(params.value("first_entry").toString(), "ai_piclibrary");
        EXPECT_EQ(params.value("componentCollect").toString(), "yex_ai_piclibrary");
        EXPECT_EQ(params.value("first_cat_name").toString(), row.kind.word);
        // A bubble made before any style carries no tags.
        EXPECT_FALSE(params.contains("tags"));
        EXPECT_EQ(params.contains("id"), QString(row.kind.word) == "icon");
        EXPECT_EQ(events("ai_funcresult").last().fields.value("func_name"), "more");
        emit current()->sigRequestDestroy(current()->intentionId());
        ASSERT_TRUE(kyextest::waitFor([&] { return current() == nullptr; }));
        panel.maps.clear();
    }
}

TEST_F(RecommendFixture, MoreAfterAStyleCarriesItsTags)
{
    ASSERT_TRUE(askAndWait(kIcon));
    const int before = panel.maps.size();
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "multi color"}, {"attrs", QString::fromUtf8("多色")}});
    createBubble("B2");
    ASSERT_TRUE(kyextest::waitFor([&] { return panel.lastGraphic() > before; }));
    bubbleEvent("non_decision", {{"bubble_id", "B2"}, {"action_key", "more"}});
    const QVariantMap params = callsNamed("openPictureLibrary").last().argument.value("extra").toMap().value("params").toMap();
    EXPECT_EQ(params.value("tags").toString(), QString::fromUtf8("多色"));
}

TEST_P(RecommendKindTest, APickIsHandedToTheBridgeAndReported)
{
    const Kind kind = GetParam();
    const QString word = kind.word;
    ASSERT_TRUE(askAndWait(kind, "tides"));
    const QVariantMap image = firstImage(panel);
    bubbleEvent("graphic_img", pickEvent(image));
    bubbleEvent("graphic_img", pickEvent(image));
    const auto calls = callsNamed("applyFenroRes");
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.first().caller.data(), current());
    const QVariantMap request = calls.first().argument;
    EXPECT_EQ(request.keys(), QStringList({"applyParams", "cbParams"}));
    const QVariantMap apply = request.value("applyParams").toMap();
    EXPECT_EQ(apply.value("type").toString(), word + "s");
    EXPECT_EQ(apply.value("resourceKey").toString(), word);
    EXPECT_EQ(apply.value("id").userType(), int(QMetaType::Int));
    EXPECT_EQ(apply.value("id").toInt(), word == "icon" ? 1001 : 2001);
    EXPECT_EQ(apply.value("third_id").toString(), word + "-1");
    EXPECT_EQ(apply.value("origin").toString(), "emu");
    EXPECT_EQ(apply.value("rmsp").toString(), current()->clientId());
    EXPECT_EQ(apply.value("client_type").toString(), "ai_" + word);
    EXPECT_EQ(apply.value("channel").toString(), "newest_zdsrch_resourcebtn");
    EXPECT_EQ(apply.value("sub_channel").toString(), "pc_fenro_ai" + word);
    EXPECT_EQ(apply.value("component").toString(), "yex_ai_assistant");
    EXPECT_EQ(apply.value("use_document_theme").toBool(), word == "icon");
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(apply.value("download_key").toString()).hasMatch());
    const QString secondKey = calls.at(1).argument.value("applyParams").toMap().value("download_key").toString();
    EXPECT_NE(apply.value("download_key").toString(), secondKey);
    const QVariantMap cb = request.value("cbParams").toMap();
    EXPECT_EQ(cb, (QVariantMap{{"cbName", "onMap"}, {"msg_seq", "7"}, {"bubble_id", "B1"}, {"image_id", image.value("id")},
                               {"state", "start"}, {"error_reason", ""}, {"enable_retry", true}}));

    const auto clicks = events("fenro_zepai_click");
    ASSERT_EQ(clicks.size(), 2);
    const auto fields = clicks.first().fields;
    const QVariantMap meta = image.value("origin_meta_data").toMap();
    EXPECT_EQ(fields.value("act"), "download");
    EXPECT_EQ(fields.value("element_position"), "1,1");
    EXPECT_EQ(fields.value("pre_klm"), meta.value("pre_klm").toString());
    EXPECT_EQ(fields.value("resource_uuid"), meta.value("resource_uuid").toString());
    EXPECT_EQ(fields.value("download_key"), apply.value("download_key").toString());
    EXPECT_EQ(clicks.at(1).fields.value("download_key"), secondKey);
    EXPECT_EQ(fields.contains("icon_type"), word == "icon");
}

TEST_F(RecommendFixture, PickMetadataEdgeCases)
{
    ASSERT_TRUE(askAndWait(kPicture));
    const struct
    {
        QVariantMap meta;
        int id;
        bool theme;
    } rows[] = {{{{"id", "0042"}, {"third_id", "t"}}, 42, false},
                {{{"id", "x1"}, {"use_document_theme", true}}, 0, true},
                {{{"third_id", "t"}}, 0, false}};
    for (const auto &row : rows) {
        fenronavimobridge::control::clearCalls();
        bubbleEvent("graphic_img", {{"bubble_id", "B1"}, {"origin_meta_data", row.meta}});
        const auto calls = callsNamed("applyFenroRes");
        ASSERT_EQ(calls.size(), 1);
        const QVariantMap apply = calls.first().argument.value("applyParams").toMap();
        EXPECT_EQ(apply.value("id").toInt(), row.id);
        EXPECT_EQ(apply.value("use_document_theme").toBool(), row.theme);
        EXPECT_EQ(apply.value("channel").toString(), "newest_0_resourcebtn");
    }
    // Without metadata nothing is sent and nothing reported.
    fenronavimobridge::control::clearCalls();
    const int clicks = events("fenro_zepai_click").size();
    bubbleEvent("graphic_img", {{"bubble_id", "B1"}});
    EXPECT_TRUE(callsNamed("applyFenroRes").isEmpty());
    EXPECT_EQ(events("fenro_zepai_click").size(), clicks);
}

TEST_F(RecommendFixture, OtherEventsAndKeysAreIgnoredOrReportedAsTheyAre)
{
    ASSERT_TRUE(askAndWait(kIcon));
    const int before = panel.maps.size();
    bubbleEvent("decision", {{"bubble_id", "B1"}, {"decision_code", "negative"}});
    bubbleEvent("retry", {{"bubble_id", "B1"}});
    EXPECT_EQ(panel.maps.size(), before);
    EXPECT_TRUE(current());
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "Change"}});
    EXPECT_EQ(panel.maps.size(), before);
    EXPECT_EQ(events("ai_resultuse").last().fields.value("answer_use"), "Change");
    EXPECT_EQ(events("ai_resultuse").last().fields.value("request_source"), "request");
}

TEST_F(RecommendFixture, BridgeReportIsRelayedAndCounted)
{
    ASSERT_TRUE(askAndWait(kIcon));
    KRecommendIntention *intention = current();
    // Before any bubble event there is no pair to relay to.
    EXPECT_TRUE(fenronavimobridge::control::reportToCaller(intention, {{"cbState", 3}, {"bubble_id", "B1"}}));
    EXPECT_TRUE(relays.maps.isEmpty());
    bubbleEvent("graphic_img", pickEvent(firstImage(panel)));
    const struct
    {
        QVariant state;
        const char *result; // empty: no report
    } rows[] = {{3, "success"}, {1, "fail"}, {5, "fail"}, {0, ""}, {QVariant(), ""}};
    for (const auto &row : rows) {
        relays.maps.clear();
        const int reported = events("ai_funcresult").size();
        QVariantMap report{{"bubble_id", "B1"}, {"image_id", "i1"}};
        if (row.state.isValid())
            report.insert("cbState", row.state);
        ASSERT_TRUE(fenronavimobridge::control::reportToCaller(intention, report));
        ASSERT_EQ(relays.maps.size(), 1);
        EXPECT_EQ(relays.maps.first(), report);
        const auto results = events("ai_funcresult");
        EXPECT_EQ(results.size(), reported + (QByteArray(row.result).isEmpty() ? 0 : 1));
        if (!QByteArray(row.result).isEmpty()) {
            EXPECT_EQ(results.last().fields.value("func_name"), "use");
            EXPECT_EQ(results.last().fields.value("result"), row.result);
        }
    }
}

TEST_F(RecommendFixture, StopRemovesTheButtonsAndReportsTheStay)
{
    ASSERT_TRUE(askAndWait(kIcon));
    const int before = panel.maps.size();
    stop();
    // No request was running: no "stopped task." bubble, one re-post.
    ASSERT_EQ(panel.maps.size(), before + 1);
    const QVariantMap repost = panel.last().value("reply_bubble").toMap();
    EXPECT_FALSE(repost.value("need_non_decision", true).toBool());
    EXPECT_FALSE(repost.value("need_create_bubble", true).toBool());
    EXPECT_FALSE(repost.contains("create_bubble_key"));
    EXPECT_TRUE(current()->isStopped());
    EXPECT_TRUE(current()->resourcePools().isEmpty());
    EXPECT_TRUE(current()->styleOptions().isEmpty());
    EXPECT_EQ(current()->requestSources().value("B1").toString(), "request");
    const auto stays = events("fenro_zepai_stay");
    ASSERT_EQ(stays.size(), 1);
    EXPECT_EQ(stays.first().fields.value("element_type"), "page");
    // The stay in milliseconds since the intention was made, as a number.
    bool numeric = false;
    const qint64 stayed = stays.first().fields.value("duration").toLongLong(&numeric);
    EXPECT_TRUE(numeric) << stays.first().fields.value("duration").toStdString();
    EXPECT_GE(stayed, 0);
    EXPECT_LT(stayed, 120000);
    // Change after the stop does nothing.
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "change"}});
    EXPECT_EQ(panel.maps.size(), before + 1);
}

TEST_F(RecommendFixture, StopWhileRequestingSaysSoAndHidesTheLateReply)
{
    ask(kPicture);
    ASSERT_EQ(panel.maps.size(), 1);
    stop();
    ASSERT_EQ(panel.maps.size(), 2);
    EXPECT_EQ(Recorder::text(panel.last()), "stopped task.");
    EXPECT_EQ(Recorder::status(panel.last()), "finished");
    // The stop ends the intention, which asks for its end; the late reply
    // is dropped whole and nothing more reaches the panel.
    QPointer<KRecommendIntention> stopped = current();
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->resourcePools().isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return !stopped; }));
    EXPECT_EQ(current(), nullptr);
    ASSERT_TRUE(emu->waitForRequests("/sdk/send_completion_msg", 1));
    EXPECT_EQ(panel.maps.size(), 2);
}

TEST_F(RecommendFixture, AReplyAfterTheStopStoresNothingForALaterChange)
{
    // A full page that reaches the stopped intention before its end.
    ask(kIcon);
    QPointer<KRecommendIntention> intention = current();
    ASSERT_TRUE(intention);
    stop();
    const int before = panel.maps.size();
    QJsonArray resources;
    for (int i = 1; i <= 8; ++i)
        resources.append(QJsonObject{{"basic_info", QJsonObject{{"image_uri", QString("https://res.test/%1.png").arg(i)},
                                                                {"metadata", QJsonObject{{"id", QString::number(i)}}}}}});
    const QJsonObject data{{"msg_failed", false}, {"msg_body", QJsonObject{{"resources", resources}}}};
    const knavimo::KNavimoIpcResult late(0, {{"data", QString::fromUtf8(QJsonDocument(data).toJson())},
                                             {"msg_finished", true}});
    ASSERT_TRUE(QMetaObject::invokeMethod(intention.data(), "onHandleResponseResult", Qt::DirectConnection,
                                          Q_ARG(QString, QString()), Q_ARG(knavimo::KNavimoIpcResult, late)));
    EXPECT_TRUE(intention->resourcePools().isEmpty());
    EXPECT_EQ(intention->requestPhase(), 1); // the reply was not handled
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "change"}});
    EXPECT_EQ(panel.maps.size(), before);
}

TEST_F(RecommendFixture, TheStopsFinishEventNamesTheRequestSource)
{
    ASSERT_TRUE(askAndWait(kIcon));
    kdatacollection::control::clear();
    stop();
    const auto finishes = events("ai_finishrequest");
    ASSERT_EQ(finishes.size(), 1);
    EXPECT_EQ(finishes.first().fields.value("request_source"), "request");
    EXPECT_EQ(finishes.first().fields.value("scene"), "discontinue");
}

TEST_F(RecommendFixture, ABubbleNoticeWithoutIdChangesNothing)
{
    ASSERT_TRUE(askAndWait(kIcon));
    current()->onBubbleCreated({{"create_bubble_key", "k"}});
    EXPECT_EQ(current()->bubbleId(), "B1");
}

TEST_F(RecommendFixture, AfterTheBridgesWindowClosedMoreAndPicksDoNothing)
{
    ASSERT_TRUE(askAndWait(kIcon));
    ASSERT_TRUE(current()->fenroBridge());
    kxApp->setCurrentMainWindow(nullptr);
    window.reset();
    EXPECT_EQ(current()->fenroBridge(), nullptr);
    const int clicks = events("fenro_zepai_click").size();
    const int funcs = events("ai_funcresult").size();
    bubbleEvent("graphic_img", pickEvent(firstImage(panel)));
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "more"}});
    EXPECT_EQ(events("fenro_zepai_click").size(), clicks);
    EXPECT_EQ(events("ai_funcresult").size(), funcs);
    // A new request goes out without encryption members.
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "linear"}, {"attrs", "t"}});
    createBubble("B2");
    ASSERT_TRUE(kyextest::waitFor([&] { return current()->requestPhase() == 2; }));
    EXPECT_FALSE(bizBody(recommendationRequests().last()).value("biz_params").toObject().contains("kv"));
}

TEST_F(RecommendFixture, UnscriptedBridgeDownloadsAndPlacesThePick)
{
    fenronavimobridge::control::setScripted(false);
    fenronavimobridge::control::setResourceServiceUrl(baseUrl());
    ASSERT_TRUE(askAndWait(kIcon));
    const int shapesBefore =
        KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().at(0).toObject().value("shapes").toArray().size();
    bubbleEvent("graphic_img", pickEvent(firstImage(panel)));
    ASSERT_TRUE(kyextest::waitFor([&] { return !relays.maps.isEmpty(); }));
    EXPECT_EQ(relays.maps.first().value("cbState").toInt(), 3);
    EXPECT_EQ(relays.maps.first().value("bubble_id").toString(), "B1");
    const QJsonArray shapes =
        KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().at(0).toObject().value("shapes").toArray();
    EXPECT_EQ(shapes.size(), shapesBefore + 1);
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()).last(), "Insert icon");
    EXPECT_EQ(events("ai_funcresult").last().fields.value("result"), "success");
    EXPECT_EQ(emu->requests(QStringLiteral("/fenro/resource/download")).first().queryValue("third_id"), "icon-1");
}

TEST_F(RecommendFixture, UnscriptedBridgeReportsAFailedDownload)
{
    fenronavimobridge::control::setScripted(false);
    fenronavimobridge::control::setResourceServiceUrl(baseUrl());
    ASSERT_TRUE(askAndWait(kPicture));
    bubbleEvent("graphic_img", {{"bubble_id", "B1"}, {"origin_meta_data", QVariantMap{{"id", "1"}, {"third_id", "nope"}}}});
    ASSERT_TRUE(kyextest::waitFor([&] { return !relays.maps.isEmpty(); }));
    EXPECT_EQ(relays.maps.first().value("cbState").toInt(), 1);
    EXPECT_FALSE(relays.maps.first().value("error_reason").toString().isEmpty());
    EXPECT_EQ(events("ai_funcresult").last().fields.value("result"), "fail");
}

TEST_F(RecommendFixture, TheFirstLivingBubbleEventPairIsKeptWhileEachPickNamesItsOwn)
{
    ASSERT_TRUE(askAndWait(kIcon));
    Recorder other;
    bubbleEvent("graphic_img", pickEvent(firstImage(panel)));
    manager->handleBubbleEvent(QStringLiteral("s1"), QStringLiteral("graphic_img"), pickEvent(firstImage(panel)),
                               KNavimoCallback(&other, QStringLiteral("onOther")));
    const auto calls = callsNamed("applyFenroRes");
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.at(1).argument.value("cbParams").toMap().value("cbName").toString(), "onOther");
    ASSERT_TRUE(fenronavimobridge::control::reportToCaller(current(), {{"cbState", 2}}));
    EXPECT_EQ(relays.maps.size(), 1);
    EXPECT_TRUE(other.maps.isEmpty());
}

TEST_F(RecommendFixture, StopDuringAnAdjustRepostsEveryBubbleWithoutItsCreateKey)
{
    ASSERT_TRUE(askAndWait(kIcon));
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "planarity"}, {"attrs", "p"}});
    createBubble("B2");
    const int before = panel.maps.size();
    stop();
    ASSERT_EQ(panel.maps.size(), before + 3);
    EXPECT_EQ(Recorder::text(panel.maps.at(before)), "stopped task.");
    QStringList reposted;
    for (int i = before + 1; i < panel.maps.size(); ++i) {
        const QVariantMap bubble = panel.maps.at(i).value("reply_bubble").toMap();
        reposted.append(bubble.value("bubble_id").toString());
        EXPECT_FALSE(bubble.contains("create_bubble_key"));
        EXPECT_FALSE(bubble.value("need_create_bubble", true).toBool());
    }
    EXPECT_EQ(reposted, QStringList({"B1", "B2"}));
}
