// The checks of what a page hands over: the calling frame's address, the
// arguments of a member call (arrived, of their kinds), and the bounded form
// of page-sent text in the log. Each attack the pages were seen to try is a
// row of a table.
#include "transport/shared/kyexpageboundary.h"

#include "kyextestutil.h"

#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/kdirs.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QUrl>

namespace {
using Kind = KYexPageBoundary::ValueKind;

KJSVariant json(const QJsonValue &v)
{
    return KJSVariant(v);
}
KJSVariant function()
{
    return KJSVariant::fromFunction([](const KJSArgs &) {});
}
} // namespace

TEST(PageBoundary, TheCallingFrameIsJudgedOnItsCurrentAddress)
{
    kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), QStringLiteral("https://pages.example"));
    vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"), kyextest::tempFolder() + "/addon");
    KYexPageBoundary::setMappedPageBase(QStringLiteral("http://127.0.0.1:4711/addons/kyexnavimo/"));
    struct Case
    {
        const char *url;
        bool trusted;
    };
    const Case cases[] = {
        {"https://pages.example/addons/kyexnavimo/index.html", true},
        {"https://PAGES.example/x", true},
        {"http://pages.example/addons/kyexnavimo/index.html", false}, // plain http
        {"https://pages.example.evil.test/", false},                  // a look-alike host
        {"https://evilpages.example/", false},
        {"https://other.example/", false},
        {"file:///etc/passwd", false},
        {"http://127.0.0.1:4711/addons/kyexnavimo/page.html", true},   // the mapped local folder
        {"http://127.0.0.1:4711/addons/other/page.html", false},
        {"http://127.0.0.1:4712/addons/kyexnavimo/page.html", false}, // another port
        {"", false},
        {"not an address", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KYexPageBoundary::isTrustedCaller(QUrl(QString::fromLatin1(c.url), QUrl::StrictMode)), c.trusted)
            << c.url;
    const QString own = QUrl::fromLocalFile(kyextest::tempFolder() + "/addon/pages/p.html").toString();
    EXPECT_TRUE(KYexPageBoundary::isTrustedCaller(QUrl(own)));
    EXPECT_FALSE(KYexPageBoundary::isTrustedCaller(QUrl::fromLocalFile(kyextest::tempFolder() + "/addon/../x.html")));

    // The frame that calls, not the view it lies in; a frame the host does
    // not report is unknown and so untrusted.
    kjscore::setFrameUrl({31, 0}, QStringLiteral("https://pages.example/addons/kyexnavimo/index.html"));
    kjscore::setFrameUrl({31, 2}, QStringLiteral("https://other.example/frame.html"));
    EXPECT_TRUE(KYexPageBoundary::isTrustedCaller(JSContextEnv{31, 0}));
    EXPECT_FALSE(KYexPageBoundary::isTrustedCaller(JSContextEnv{31, 2}));
    EXPECT_FALSE(KYexPageBoundary::isTrustedCaller(JSContextEnv{31, 5}));
    kjscore::setFrameUrl({31, 0}, QString());
    kjscore::setFrameUrl({31, 2}, QString());
    KYexPageBoundary::setMappedPageBase(QString());
}

TEST(PageBoundary, ArgumentsMustHaveArrivedAndBeOfTheirKinds)
{
    const QList<KJSParam> named{{KJSArg_Text, QStringLiteral("name")}, {KJSArg_JsonValue, QStringLiteral("call")}};
    const QList<KJSParam> listener{{KJSArg_Text, QStringLiteral("eventName")},
                                   {KJSArg_Function, QStringLiteral("callback"), {}, true}};
    const QList<KJSParam> anything{{KJSArg_Any, QStringLiteral("value")}};
    struct Case
    {
        const char *name;
        QList<KJSParam> params;
        KJSArgs args;
        QString error; // empty: the call passes
    };
    const QString missing = KYexPageBoundary::missingArgumentsMessage();
    const QList<Case> cases = {
        {"all there", named, {json("fn"), json(QJsonObject{{"a", 1}})}, {}},
        {"more than declared", named, {json("fn"), json(QJsonObject{}), json(3)}, {}},
        {"one short", named, {json("fn")}, missing},
        {"none", named, {}, missing},
        {"dropped by the channel (undefined)", named, {json("fn"), KJSVariant()}, missing},
        {"a number for a text", named, {json(42), json(QJsonObject{})}, "\"name\" must be a text"},
        {"null for a text", named, {json(QJsonValue::Null), json(QJsonObject{})}, "\"name\" must be a text"},
        {"an array for an object", named, {json("fn"), json(QJsonArray{1})}, "\"call\" must be an object"},
        {"a text for an object", named, {json("fn"), json("{}")}, "\"call\" must be an object"},
        {"a function for a text", named, {function(), json(QJsonObject{})}, "\"name\" must be a text"},
        {"an optional callback left out", listener, {json("e")}, {}},
        {"an optional callback as null", listener, {json("e"), json(QJsonValue::Null)}, {}},
        {"an optional callback as undefined", listener, {json("e"), KJSVariant()}, {}},
        {"a text for a callback", listener, {json("e"), json("f")}, "\"callback\" must be a function"},
        {"a callback", listener, {json("e"), function()}, {}},
        {"any value", anything, {json(false)}, {}},
        {"any value, undefined", anything, {KJSVariant()}, missing},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KYexPageBoundary::checkArguments(c.params, c.args), c.error) << c.name;
        EXPECT_EQ(KYexPageBoundary::argumentsArrived(c.params, c.args), c.error != missing) << c.name;
    }
}

TEST(PageBoundary, FieldsOfAParameterObject)
{
    const QList<KYexPageBoundary::Field> fields{{QStringLiteral("text"), Kind::Text, false},
                                                {QStringLiteral("icEvent"), Kind::Text, true},
                                                {QStringLiteral("data"), Kind::Array, false},
                                                {QStringLiteral("type"), Kind::Number, false}};
    struct Case
    {
        const char *name;
        QJsonObject params;
        const char *error;
    };
    const Case cases[] = {
        {"as declared", {{"icEvent", "e"}, {"text", "t"}, {"data", QJsonArray{}}, {"type", 2}}, ""},
        {"optional ones left out", {{"icEvent", "e"}}, ""},
        {"fields not named are not read", {{"icEvent", "e"}, {"other", QJsonObject{}}}, ""},
        {"the required one missing", {{"text", "t"}}, "\"icEvent\" is missing"},
        {"text as a number", {{"icEvent", "e"}, {"text", 42}}, "\"text\" must be a text"},
        {"text as an object", {{"icEvent", "e"}, {"text", QJsonObject{}}}, "\"text\" must be a text"},
        {"text as null", {{"icEvent", "e"}, {"text", QJsonValue::Null}}, "\"text\" must be a text"},
        {"text as an array", {{"icEvent", "e"}, {"text", QJsonArray{"a"}}}, "\"text\" must be a text"},
        {"icEvent as an object", {{"icEvent", QJsonObject{{"x", 1}}}}, "\"icEvent\" must be a text"},
        {"data as a text", {{"icEvent", "e"}, {"data", "[]"}}, "\"data\" must be an array"},
        {"a number as a text", {{"icEvent", "e"}, {"type", "2"}}, "\"type\" must be a number"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KYexPageBoundary::checkFields(c.params, fields), QString::fromUtf8(c.error)) << c.name;
    EXPECT_TRUE(KYexPageBoundary::isOfKind(QJsonValue(true), Kind::Boolean));
    EXPECT_FALSE(KYexPageBoundary::isOfKind(QJsonValue(1), Kind::Boolean));
    EXPECT_FALSE(KYexPageBoundary::isOfKind(QJsonValue(QJsonValue::Undefined), Kind::Json));
    EXPECT_TRUE(KYexPageBoundary::isOfKind(QJsonValue(QJsonValue::Null), Kind::Json));
}

TEST(PageBoundary, PageTextIsCutBeforeItIsLogged)
{
    const int max = KYexPageBoundary::kMaxLoggedText;
    struct Case
    {
        const char *name;
        QString text;
        QString logged;
    };
    const QString huge(8 * 1024 * 1024, QLatin1Char('m'));
    const QString surrogates = QString(max - 1, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + "tail";
    const QList<Case> cases = {
        {"short", "getClipboardText", "getClipboardText"},
        {"exactly the bound", QString(max, QLatin1Char('x')), QString(max, QLatin1Char('x'))},
        {"an 8 MB method name", huge,
         QString(max, QLatin1Char('m')) + QStringLiteral("… (%1 characters)").arg(huge.size())},
        {"line breaks cannot start a line of their own", "a\nfake line\r\u2028end", "a fake line  end"},
        {"never half a character", surrogates,
         QString(max - 1, QLatin1Char('a')) + QStringLiteral("… (%1 characters)").arg(surrogates.size())},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KYexPageBoundary::forLog(c.text), c.logged) << c.name;
}
