// The JSON value of the script bridge (replaced values, the reference the
// host releases) and the reader of a page's drag areas.
#include "panels/web/kjsonvalue.h"
#include "panels/web/kyexdragarea.h"

#include "mralite/kjsapiutil.h"

#include <gtest/gtest.h>

#include <QJsonObject>

TEST(JsonValue, ReplacesValuesAndTheHostReleasesItsReference)
{
    IJSONValue *value = nullptr;
    createJSONValue(&value);
    value->setInt(QStringLiteral("b"), 1);
    value->setString(QStringLiteral("a"), QStringLiteral("x"));
    value->setBool(QStringLiteral("b"), true);
    VARIANT empty;
    value->setVariant(QStringLiteral("c"), &empty);
    std::vector<QString> keys;
    value->getKeys(keys);
    EXPECT_EQ(keys, (std::vector<QString>{"a", "b", "c"}));
    // The host takes the value and releases the one reference it was given.
    value->AddRef();
    KJSVariant ret;
    KJSApiUtil::setRetVal(ret, true, QString(), value);
    EXPECT_EQ(ret.toJson().toObject().value("data").toObject(),
              (QJsonObject{{"b", true}, {"a", "x"}, {"c", QJsonValue()}}));
    EXPECT_EQ(value->Release(), 0u);
}

TEST(DragAreas, AllFourMembersAreNeeded)
{
    struct Case
    {
        QVariant element;
        bool valid;
        QRect rect;
    };
    const QVariantMap full{{"x", 1}, {"y", 2}, {"width", 30}, {"height", 40}};
    QVariantMap noHeight = full;
    noHeight.remove("height");
    QVariantMap textNumber = full;
    textNumber.insert("x", "7");
    for (const Case &c : {Case{full, true, QRect(1, 2, 30, 40)}, Case{noHeight, false, QRect()},
                          Case{textNumber, true, QRect(7, 2, 30, 40)}, Case{QVariant(5), false, QRect()},
                          Case{QVariantMap{{"x", "left"}, {"y", 0}, {"width", 1}, {"height", 1}}, false, QRect()}}) {
        bool valid = true;
        EXPECT_EQ(readDragAreaRects(valid, c.element), c.rect);
        EXPECT_EQ(valid, c.valid);
    }
}
