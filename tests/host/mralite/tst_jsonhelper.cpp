/*
 * Checks the conversions between JSON text, QJsonObject and QVariant, in both directions where a
 * round trip exists.
 */
#include "mralite/jsonhelper.h"

#include <gtest/gtest.h>

#include <QJsonArray>

TEST(HostJsonHelper, TextToObjectAndBack)
{
    const QJsonObject obj = JsonHelper::convertStringToQJson(QStringLiteral(R"({"b":1,"a":"x","c":[1,2]})"));
    EXPECT_EQ(obj.value(QStringLiteral("a")).toString(), QStringLiteral("x"));
    EXPECT_EQ(obj.value(QStringLiteral("c")).toArray().size(), 2);
    // Objects are compared, not texts, because the order of keys in the source text need not
    // survive.
    EXPECT_EQ(JsonHelper::convertStringToQJson(JsonHelper::convertQJsonToString(obj)), obj);
}

TEST(HostJsonHelper, TextThatIsNoObjectGivesAnEmptyObject)
{
    // Broken text and valid JSON of another kind give the same empty object, so a caller can't
    // tell them apart from "{}".
    for (const char *text : {"", "[1,2]", "3", "\"s\"", "{broken", "null"})
        EXPECT_TRUE(JsonHelper::convertStringToQJson(QString::fromUtf8(text)).isEmpty()) << text;
}

TEST(HostJsonHelper, VariantsToText)
{
    QVariantMap map{{QStringLiteral("k"), 1}, {QStringLiteral("l"), QVariantList{true, QStringLiteral("v")}}};
    EXPECT_EQ(JsonHelper::convertVariantToString(map), QStringLiteral(R"({"k":1,"l":[true,"v"]})"));
    EXPECT_EQ(JsonHelper::convertVariantToString(QVariantList{1, 2}), QStringLiteral("[1,2]"));
    EXPECT_EQ(JsonHelper::convertVariantToString(QStringLiteral("t")), QStringLiteral("\"t\""));
    // An invalid variant gives an empty string, not the text "null".
    EXPECT_EQ(JsonHelper::convertVariantToString(QVariant()), QString());
    EXPECT_EQ(JsonHelper::convertStringToVariantMap(JsonHelper::convertVariantMapToString(map)), map);
}
