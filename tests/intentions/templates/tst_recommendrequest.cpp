// The recommendation request: what the icon and picture intentions send to
// the assistant session service, the waiting reply, the client identifier,
// the encryption members from the template bridge, and the translated
// waiting and no-result texts.
#include "recommendtestkit.h"

#include "hoxel/kxmainwindow.h"
#include "intentions/templates/recommend/kreciconintention.h"
#include "intentions/templates/recommend/krecpictureintention.h"
#include "kyextestutil.h"
#include "mralite/kxapplication.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTranslator>

using namespace rectest;

namespace {
// Accepts exactly 32 lower-case hex digits, the form toHex() gives an MD5 digest; a UUID with
// dashes or upper-case digits fail.
bool isHex32(const QString &text)
{
    return QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(text).hasMatch();
}
} // namespace

// Both rounds, without and with words, first clear the recorded events, requests and panel maps,
// so the exact counts cover one request. The words change the message content, the reported
// function code and the import way, but not the business symbol.
TEST_P(RecommendKindTest, RequestGoesByBusinessSymbolWithTheWaitingReply)
{
    const Kind kind = GetParam();
    for (const QString words : {QString(), QStringLiteral("wind turbines")}) {
        SCOPED_TRACE(words.toStdString());
        kdatacollection::control::clear();
        emu->clearRequests();
        panel.maps.clear();
        ASSERT_TRUE(askAndWait(kind, words));
        const QList<QJsonObject> requests = recommendationRequests();
        ASSERT_EQ(requests.size(), 1);
        const QJsonObject request = requests.first();
        // The default is the wrong answer, so a missing member fails the check too; offset, tags
        // and enable_input below are read in the same way.
        EXPECT_FALSE(request.value("stream").toBool(true));
        EXPECT_FALSE(request.value("intention").toBool(true));
        EXPECT_EQ(request.value("bubble_id").toString(), "B1");
        EXPECT_EQ(request.value("msg_body").toObject().value("message").toObject().value("content").toString(), words);
        const QJsonObject biz = bizBody(request);
        EXPECT_EQ(biz.value("biz_symbol").toString(), QString(kind.word) + "_rec");
        EXPECT_EQ(biz.value("function_code").toString(), "");
        EXPECT_EQ(biz.value("function_parameters").toObject(), QJsonObject());
        EXPECT_EQ(biz.value("sec_text").toObject(), (QJsonObject{{"from", "AI_ZEP_PIC"}}));
        EXPECT_EQ(biz.value("billing_data").toObject().value("intention_code").toString(),
                  QString("zep_yex_recommend_") + kind.word);
        const QJsonObject params = biz.value("biz_params").toObject();
        // rmsp holds the client identifier, the same text that clientId() returns in
        // IdentifiersOfOneIntention.
        EXPECT_EQ(params.value("rmsp").toString(), "pc_kyexnavimo_app_12.1.0.16000_mc-test_hdid-test");
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                        .match(params.value("recommend_id").toString())
                        .hasMatch());
        // No encryption members were scripted: the bridge's empty answer gives null values.
        EXPECT_TRUE(params.contains("kv") && params.value("kv").isNull());
        // Both kinds ask for the first 60 items, but icons count from offset 0 and pictures from
        // page 1, and the names of the paging and encryption members differ as well.
        if (QString(kind.word) == "icon") {
            EXPECT_EQ(params.value("offset").toInt(-1), 0);
            EXPECT_EQ(params.value("limit").toInt(), 60);
            EXPECT_EQ(params.value("tags").toString("x"), "");
            EXPECT_TRUE(params.contains("encrypt_data"));
        } else {
            EXPECT_EQ(params.value("pageNo").toInt(), 1);
            EXPECT_EQ(params.value("pageSize").toInt(), 60);
            EXPECT_EQ(params.value("graphicalStyle").toString(), "1");
            EXPECT_TRUE(params.contains("encryptData"));
            EXPECT_EQ(current()->currentStyleAttrs(), "1");
        }

        // The waiting reply is the first map, ahead of the page. It offers the stop button and
        // keeps input off; the finished page turns input on again.
        const QVariantMap waiting = panel.maps.first();
        EXPECT_EQ(Recorder::text(waiting), QString("generating %1...").arg(kind.word));
        EXPECT_EQ(Recorder::status(waiting), "process");
        EXPECT_TRUE(waiting.value("reply_bubble").toMap().value("need_stop_button").toBool());
        EXPECT_FALSE(waiting.value("reply_bubble").toMap().value("enable_input", true).toBool());

        const auto created = events("ai_createrequest");
        ASSERT_EQ(created.size(), 1);
        // The suffix depends on the words: "_recommend" when the user gave none, "_search" when
        // there are some.
        EXPECT_EQ(created.first().fields.value("function_code"),
                  QString(kind.code) + (words.isEmpty() ? "_recommend" : "_search"));
        EXPECT_EQ(created.first().fields.value("request_source"), "request");
        EXPECT_EQ(created.first().fields.value("request_import_way"), words.isEmpty() ? "preset" : "languagep+preset");
        EXPECT_EQ(current()->requestSources().value("B1").toString(), "request");
        // The next round asks a new intention.
        emit current()->sigRequestDestroy(current()->intentionId());
        ASSERT_TRUE(kyextest::waitFor([&] { return current() == nullptr; }));
    }
}

// The bridge's names are translated: kv stays kv, sk becomes token, and en becomes encrypt_data
// for icons or encryptData for pictures. The data is set before asking, because it has to be there
// when the request is built.
TEST_P(RecommendKindTest, EncryptionMembersComeFromTheBridgeUnderTheKindsNames)
{
    const Kind kind = GetParam();
    const QString dataName = QString(kind.word) == "icon" ? "encrypt_data" : "encryptData";
    fenronavimobridge::control::setEncryptData({{"kv", "v7"}, {"sk", "token-1"}, {"en", "cipher"}});
    ASSERT_TRUE(askAndWait(kind));
    const QJsonObject params = bizBody(recommendationRequests().last()).value("biz_params").toObject();
    EXPECT_EQ(params.value("kv").toString(), "v7");
    EXPECT_EQ(params.value("token").toString(), "token-1");
    EXPECT_EQ(params.value(dataName).toString(), "cipher");
}

// With no main window there is no bridge, and the three members are left out altogether, while
// other parameters such as tags are still given. This differs from a bridge that answers nothing,
// where the members are present but null.
TEST_F(RecommendFixture, WithoutBridgeTheRequestHasNoEncryptionMembers)
{
    kxApp->setCurrentMainWindow(nullptr);
    KRecIconIntention icon(QStringLiteral("ppt_icon"), navimo);
    EXPECT_EQ(icon.fenroBridge(), nullptr);
    const QVariantMap params = icon.requestParams();
    EXPECT_FALSE(params.contains("kv") || params.contains("token") || params.contains("encrypt_data"));
    EXPECT_EQ(params.value("tags").toString(), "");
}

TEST_F(RecommendFixture, BridgeWithoutTheMethodGivesNullMembers)
{
    KxMainWindow other;
    // The command bears the bridge's name, so the lookup finds it, but a plain KCommand has no
    // method that gives encryption data.
    other.commands()->addCommand(QStringLiteral("FenroNavimoBridge"), new KCommand(&other));
    kxApp->setCurrentMainWindow(&other);
    KRecPictureIntention picture(QStringLiteral("ppt_picture"), navimo);
    const QVariantMap params = picture.requestParams();
    for (const char *key : {"kv", "token", "encryptData"}) {
        // value() returns an invalid QVariant for a missing key as well, so the key's presence has
        // to be checked separately.
        ASSERT_TRUE(params.contains(key)) << key;
        EXPECT_FALSE(params.value(key).isValid()) << key;
    }
    // The variable other is local, so the fixture's window is made current again before other is
    // destroyed.
    kxApp->setCurrentMainWindow(window.get());
}

TEST_F(RecommendFixture, IdentifiersOfOneIntention)
{
    KRecIconIntention icon(QStringLiteral("ppt_icon"), navimo);
    EXPECT_TRUE(isHex32(icon.entryId()));
    EXPECT_TRUE(isHex32(icon.trackId()));
    EXPECT_NE(icon.entryId(), icon.trackId());
    // The MD5 of the entry id and the bubble id, in lower-case hex.
    EXPECT_EQ(icon.searchId("B1"),
              QString::fromLatin1(QCryptographicHash::hash((icon.entryId() + "B1").toUtf8(), QCryptographicHash::Md5).toHex()));
    // This is the well-known MD5 test value for "abc", so it pins the algorithm without computing
    // the expected text by the same means.
    EXPECT_EQ(KRecommendIntention::resourceUuid(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(KRecommendIntention::resourceUuid(QStringLiteral("图标B1")), QStringLiteral("5b6f5efc99733a99922c6bcce4b0be38"))
        << "the key is hashed as UTF-8";
    EXPECT_TRUE(isHex32(icon.searchId("B1")));
    EXPECT_EQ(icon.clientId(), "pc_kyexnavimo_app_12.1.0.16000_mc-test_hdid-test");
    // A new recommend_id is made on each call, so a second requestParams() does not tell which id
    // an earlier request carried.
    EXPECT_NE(icon.requestParams().value("recommend_id"), icon.requestParams().value("recommend_id"));
}

TEST_F(RecommendFixture, ARequestMapBubbleReplacesTheCurrentOneOnlyWhenSetAndDifferent)
{
    KRecIconIntention icon(QStringLiteral("ppt_icon"), navimo);
    icon.setIntentionBubbleId("B1");
    const struct
    {
        const char *given;
        const char *expected;
    } rows[] = {{"", "B1"}, {"B1", "B1"}, {"B2", "B2"}};
    // The rows share one intention and run in order: an empty id keeps B1, B1 itself changes
    // nothing, and B2 replaces it. B2 has to come last, since it is the current bubble from then
    // on.
    for (const auto &row : rows) {
        KNavimoRequestMsg request = icon.buildRequest({{"bubble_id", row.given}, {"chat_sess_id", "C1"}});
        const QJsonObject json = request.toJson();
        EXPECT_EQ(icon.bubbleId(), row.expected) << row.given;
        EXPECT_EQ(json.value("bubble_id").toString(), row.expected);
        EXPECT_EQ(json.value("chat_sess_id").toString(), "C1");
    }
}

namespace {
// A translation table holding the two patterns of the base class.
class PatternTranslator : public QTranslator
{
public:
    // A QTranslator with no file loaded reports itself as empty, so the override tells Qt that
    // this one has content.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Both patterns are looked up under the base class's name, even when an icon intention
        // asks. A null QString means "no translation", and Qt then falls back to another
        // translator or the source text.
        if (qstrcmp(context, "KRecommendIntention") != 0)
            return QString();
        if (qstrcmp(source, "generating %1...") == 0)
            return QStringLiteral("正在生成%1…");
        if (qstrcmp(source, "not found relative %1, please retype") == 0)
            return QStringLiteral("没有找到相关%1，请重新输入");
        return QString();
    }
};
} // namespace

TEST_F(RecommendFixture, TranslatedPatternsAreFilledWithTheKindWord)
{
    PatternTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Two icons are fewer than a page of 6, which brings up the no-result text.
    scriptReplies({kyextest::recommendationReplyPart(
        {{"msg_failed", false},
         {"msg_body", QJsonObject{{"resources", kyextest::recommendationResources(baseUrl(), "icon", 2)}}}})});
    ask(kIcon);
    // The result is kept instead of asserted at once: ASSERT_TRUE leaves the test on failure, and
    // the translator has to be removed first.
    const bool answered = kyextest::waitFor([&] { return panel.find(QStringLiteral("没有找到")) >= 0; });
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(answered);
    // The pattern is translated, but the word filled in for %1 stays "icon", as the table has no
    // entry for it.
    EXPECT_EQ(Recorder::text(panel.maps.first()), QStringLiteral("正在生成icon…"));
    EXPECT_EQ(Recorder::text(panel.last()), QStringLiteral("没有找到相关icon，请重新输入"));
}

// Supplies both kinds to the whole suite, including ReplyShowsOnePageWithButtonsAndReportsIt in
// tst_recommendreply.cpp, so a kind added here must also satisfy the expectations there.
INSTANTIATE_TEST_SUITE_P(Kinds, RecommendKindTest, ::testing::Values(kIcon, kPicture), kindName);
