/*
 * Checks the request that a KNavimoRequestMsg builds out of the panel's message map. The
 * constructor reads the map's known keys and fills in defaults, setters then replace or add
 * members, mostly in biz_body, and the JSON can be taken, changed through a setter and taken
 * again. Tests feed a map, call setters and compare parts or the whole of the object with the JSON
 * they expect.
 */
#include "core/records/knavimorequestmsg.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(RequestMsg, emptyPanelGivesTheDefaultRequest)
{
    // Braces are needed: with round ones, msg(QVariantMap()) would declare a function instead of a
    // variable.
    KNavimoRequestMsg msg{QVariantMap()};
    // An empty map still gives the full frame: texts are written empty, stream is on, intention is
    // off, and both resource lists are empty arrays.
    const QJsonObject expected = parse(R"({
        "chat_sess_id": "", "bubble_id": "", "stream": true, "intention": false,
        "msg_body": {"message": {"role": "user", "content_type": "text", "content": ""},
                     "quote_resources": [], "attach_resources": []},
        "biz_body": {"function_code": ""}})");
    EXPECT_EQ(msg.toJson(), expected);
    EXPECT_EQ(msg.functionCode(), QString());
}

TEST(RequestMsg, readsThePanelMessage)
{
    const QVariantMap panel{
        {QStringLiteral("chat_sess_id"), QStringLiteral("S1")},
        {QStringLiteral("bubble_id"), QStringLiteral("B1")},
        {QStringLiteral("stream"), false},
        {QStringLiteral("msg_content"), QStringLiteral("make slides")},
        {QStringLiteral("function_code"), QStringLiteral("ppt_generate_page")},
        {QStringLiteral("quote_resources"), QVariantList{QVariantMap{{QStringLiteral("id"), 1}}}},
        {QStringLiteral("attach_resources"), QStringLiteral("not a list")},
    };
    KNavimoRequestMsg msg(panel);
    const QJsonObject json = msg.toJson();
    EXPECT_EQ(json.value("chat_sess_id").toString(), QStringLiteral("S1"));
    EXPECT_EQ(json.value("bubble_id").toString(), QStringLiteral("B1"));
    // The default of true makes a missing key fail too, not just a wrong value.
    EXPECT_FALSE(json.value("stream").toBool(true));
    EXPECT_FALSE(json.value("intention").toBool(true));
    const QJsonObject body = json.value("msg_body").toObject();
    EXPECT_EQ(body.value("message").toObject(),
              parse(R"({"role": "user", "content_type": "text", "content": "make slides"})"));
    EXPECT_EQ(body.value("quote_resources").toArray(), QJsonDocument::fromJson(R"([{"id": 1}])").array());
    // Text where a list belongs becomes an empty array. The value is compared without toArray(),
    // which would turn a missing key into an empty array as well.
    EXPECT_EQ(body.value("attach_resources"), QJsonValue(QJsonArray()));
    EXPECT_EQ(msg.functionCode(), QStringLiteral("ppt_generate_page"));
    // The panel's map is given back as it came, with the attach_resources text still in it.
    EXPECT_EQ(msg.panelMessage(), panel);
}

TEST(RequestMsg, richContentIsSentAsMarkdownArrayText)
{
    const QVariantList rich{QVariantMap{{QStringLiteral("type"), QStringLiteral("text")},
                                        {QStringLiteral("text"), QStringLiteral("hi")}}};
    // The rich content may come as a list or as JSON text; both win over msg_content and give the
    // same message.
    for (const QVariant &given : {QVariant(rich), QVariant(QStringLiteral(R"([{"type":"text","text":"hi"}])"))}) {
        KNavimoRequestMsg msg({{QStringLiteral("msg_content"), QStringLiteral("plain")},
                               {QStringLiteral("rich_content"), given}});
        const QJsonObject message = msg.toJson().value("msg_body").toObject().value("message").toObject();
        EXPECT_EQ(message.value("content_type").toString(), QStringLiteral("markdown"));
        // content is text that holds a JSON array, so it is parsed before comparing and neither
        // spacing nor key order counts.
        EXPECT_EQ(QJsonDocument::fromJson(message.value("content").toString().toUtf8()).array(),
                  QJsonArray::fromVariantList(rich));
    }
}

TEST(RequestMsg, settersReplaceTheirKeys)
{
    // The function code passes through three values, panel_code, biz_code and final_code, and the
    // latest one set is what gets written.
    KNavimoRequestMsg msg({{QStringLiteral("function_code"), QStringLiteral("panel_code")}});
    KNavimoBizInfo info;
    info.bizSymbol = QStringLiteral("sym");
    info.bizParams = {{QStringLiteral("p"), 1}};
    info.tag = QStringLiteral("t");
    info.functionCode = QStringLiteral("biz_code");
    info.functionParameters = {{QStringLiteral("question"), QStringLiteral("q")}};
    // Ends up as "from" inside sec_text; no scene is given, so sec_text has no scene key.
    info.secTextFrom = QStringLiteral("panel");
    msg.setBizInfo(info);
    EXPECT_EQ(msg.functionCode(), QStringLiteral("biz_code"));
    msg.setFunctionCode(QStringLiteral("final_code"));
    msg.setBillingData({{QStringLiteral("intention_code"), QStringLiteral("zep_yex_generate_page")}});
    msg.setProductName(QStringLiteral("prod"));
    msg.setIntention(true);
    msg.setStream(false);
    msg.setBubbleId(QStringLiteral("B2"));
    const QJsonObject expectedBiz = parse(R"({
        "function_code": "final_code", "biz_symbol": "sym", "biz_params": {"p": 1}, "tag": "t",
        "function_parameters": {"question": "q"}, "sec_text": {"from": "panel"},
        "billing_data": {"intention_code": "zep_yex_generate_page"}, "product_name": "prod"})");
    const QJsonObject json = msg.toJson();
    EXPECT_EQ(json.value("biz_body").toObject(), expectedBiz);
    EXPECT_TRUE(json.value("intention").toBool());
    EXPECT_FALSE(json.value("stream").toBool(true));
    EXPECT_EQ(json.value("bubble_id").toString(), QStringLiteral("B2"));
}

TEST(RequestMsg, secTextCarriesTheSceneOnlyWhenGiven)
{
    struct Case { QString from, scene; const char *expected; };
    // "from" is written even when empty, but an empty scene gets no key, as the first row shows.
    const Case cases[] = {
        {QStringLiteral("panel"), QString(), R"({"from": "panel"})"},
        {QString(), QStringLiteral("chat"), R"({"from": "", "scene": "chat"})"},
    };
    for (const Case &c : cases) {
        KNavimoRequestMsg msg{QVariantMap()};
        msg.setSecText(c.from, c.scene);
        EXPECT_EQ(msg.toJson().value("biz_body").toObject().value("sec_text").toObject(), parse(c.expected));
    }
}

TEST(RequestMsg, takingTheJsonTwiceShowsLaterSetters)
{
    KNavimoRequestMsg msg{QVariantMap()};
    // The bytes hold the compact form, without line breaks, of the same object toJson() gives.
    const QByteArray first = msg.toJsonBytes();
    EXPECT_FALSE(first.contains('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(first).object(), msg.toJson());
    // Set after the JSON was already taken, and must still appear in the next one.
    msg.setFunctionParameters({{QStringLiteral("k"), QStringLiteral("v")}});
    EXPECT_EQ(msg.toJson().value("biz_body").toObject().value("function_parameters").toObject(),
              parse(R"({"k": "v"})"));
    // An empty symbol still writes its key. contains() is used because reading a missing key as
    // text would give an empty text too.
    msg.setBizSymbol(QString());
    EXPECT_TRUE(msg.toJson().value("biz_body").toObject().contains("biz_symbol"));
}
// The map setters write what the general conversion of their map gives,
// whether the map holds only texts or other values too.
TEST(RequestMsg, mapSettersWriteTheMapAsJson)
{
    // Runs from an empty map through texts, one of them empty, to numbers, a switch, a list and a
    // nested map.
    const QVariantMap cases[] = {
        {},
        {{QStringLiteral("intention_code"), QStringLiteral("zep_yex_generate_page")}},
        {{QStringLiteral("input1"), QStringLiteral("theme")}, {QStringLiteral("input2"), QString()}},
        {{QStringLiteral("text"), QStringLiteral("t")}, {QStringLiteral("n"), 3}},
        {{QStringLiteral("flag"), true}, {QStringLiteral("list"), QStringList{QStringLiteral("a")}},
         {QStringLiteral("map"), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}}},
    };
    for (const QVariantMap &map : cases) {
        KNavimoRequestMsg msg{QVariantMap()};
        msg.setFunctionParameters(map);
        msg.setBillingData(map);
        msg.setBizParams(map);
        const QJsonObject biz = msg.toJson().value("biz_body").toObject();
        // Qt's own conversion is the yardstick for all three setters.
        const QJsonObject expected = QJsonObject::fromVariantMap(map);
        for (const char *key : {"function_parameters", "billing_data", "biz_params"})
            EXPECT_EQ(biz.value(QLatin1String(key)).toObject(), expected) << key;
    }
}
} // namespace
