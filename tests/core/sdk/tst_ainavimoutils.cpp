#include "core/sdk/ainavimoutils.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kxloggerlitecontrol.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using kmxqinfoc::control::GeneralEvent;

namespace {
GeneralEvent onlyEvent()
{
    const auto events = kmxqinfoc::control::eventsNamed(QStringLiteral("navimo_staterecord"));
    EXPECT_EQ(events.size(), 1);
    return events.value(0);
}

TEST(AINavimoUtils, createRecords)
{
    const QVariantMap props{{QStringLiteral("doc_id"), QStringLiteral("140")}};
    AINavimoUtils::reportNavimoCreate(QStringLiteral("KYexNavimoManager::createNavimo"), QStringLiteral("k1"), props, true);
    GeneralEvent e = onlyEvent();
    EXPECT_EQ(e.fields.value("navimo_id"), QStringLiteral("k1"));
    EXPECT_EQ(e.fields.value("status"), QStringLiteral("success"));
    EXPECT_EQ(QJsonDocument::fromJson(e.fields.value("data").toUtf8()).object().toVariantMap(), props);
    EXPECT_EQ(e.fields.value("method"), QStringLiteral("KYexNavimoManager::createNavimo"));
    EXPECT_FALSE(e.fields.contains("error_msg"));
    EXPECT_EQ(e.reserved1, 0);
    EXPECT_EQ(e.reserved2, 0);
    EXPECT_EQ(e.probability, 1);
    EXPECT_TRUE(e.immediately);
    const auto lines = kxloggerlite::linesOf(QStringLiteral("AINavimoUtils"), kxloggerlite::Info);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, AINavimoUtils::stateRecordLogText(e.fields));
    EXPECT_TRUE(lines[0].text.contains(QStringLiteral("navimo_id: [k1]")));

    kmxqinfoc::control::reset();
    AINavimoUtils::reportNavimoCreate(QStringLiteral("KYexNavimoManager::createNavimo"), QStringLiteral("k1"), props, false);
    e = onlyEvent();
    EXPECT_EQ(e.fields.value("status"), QStringLiteral("failure"));
    EXPECT_EQ(e.fields.value("error_msg"), QStringLiteral("navimoId has exists"));
}

TEST(AINavimoUtils, destroyAndScenes)
{
    AINavimoUtils::reportNavimoDestroy(QStringLiteral("KYexNavimoManager::destroyNavimo"), QStringLiteral("k2"), {}, false);
    GeneralEvent e = onlyEvent();
    EXPECT_EQ(e.fields.value("error_msg"), QStringLiteral("navimoId not found"));
    EXPECT_EQ(e.fields.value("data"), QStringLiteral("{}"));

    kmxqinfoc::control::reset();
    AINavimoUtils::reportSessionScene(QStringLiteral("KYexNavimoManager::getSessionScene"), QStringLiteral("k3"), false, {});
    e = onlyEvent();
    EXPECT_EQ(e.fields.value("status"), QStringLiteral("failure"));
    EXPECT_EQ(e.fields.value("error_msg"), QStringLiteral("navimoId not found"));
    EXPECT_EQ(e.fields.value("data"), QStringLiteral("[]"));

    EXPECT_EQ(AINavimoUtils::sceneListJson({{2, QStringLiteral("ppt")}, {3, QStringLiteral("doc")}}),
              QStringLiteral(R"([{"symbol":"ppt","type":2},{"symbol":"doc","type":3}])"));
}

TEST(AINavimoUtils, withoutDataCollectionOnlyTheLogLineIsWritten)
{
    kmxqinfoc::control::setAbsent(true);
    AINavimoUtils::reportSessionScene(QStringLiteral("m"), QStringLiteral("k"), true, {{2, QStringLiteral("s")}});
    EXPECT_TRUE(kmxqinfoc::control::events().isEmpty());
    EXPECT_EQ(kxloggerlite::linesOf(QStringLiteral("AINavimoUtils")).size(), 1);
}

TEST(AINavimoUtils, logTextFormat)
{
    QHash<QString, QString> one{{QStringLiteral("status"), QStringLiteral("success")}};
    EXPECT_EQ(AINavimoUtils::stateRecordLogText(one), QStringLiteral("status: [success]"));
    const QHash<QString, QString> fields = AINavimoUtils::stateRecordFields({true, "id", "{}", QString(), "m"});
    EXPECT_EQ(AINavimoUtils::stateRecordLogText(fields).split(QStringLiteral(", ")).size(), 4);
}
} // namespace
