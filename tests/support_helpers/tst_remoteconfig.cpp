/*
 * Checks how remote configuration is looked up, read with strict types and turned into JSON, and
 * how the service addresses of an intranet deployment are chosen. The control namespaces stand in
 * for the sources: each case stores its data there first, then calls the lookup. Absent,
 * unavailable or wrongly typed data ends in an empty pointer or the caller's fallback. The steps
 * that make a source unavailable come last in their case because they void the lookups after them.
 */
#include "support/config/kyexremoteconfig.h"

#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/mralitefeatures.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/konlineparamscontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using kvivaror::control::number;
using kvivaror::control::valueFromJson;

TEST(RemoteConfig, MapAndListLookups)
{
    // Map and list data are separate stores, so an id filled in one form is not found through the
    // other. Lists 1 and 2 hold the edge cases, a null first record and no record.
    kvivaror::control::setMapData(44322, QJsonObject{{QStringLiteral("k"), 3}});
    kvivaror::control::setListData(60798, QJsonArray{QJsonObject{{QStringLiteral("defaultppt"), true}},
                                                     QJsonObject{{QStringLiteral("second"), true}}});
    kvivaror::control::setListData(1, QJsonArray{QJsonValue(), QJsonObject{{QStringLiteral("k"), 1}}});
    kvivaror::control::setListData(2, QJsonArray{});

    ASSERT_TRUE(remoteConfigMapItem(44322, QStringLiteral("k")));
    EXPECT_FALSE(remoteConfigMapItem(44322, QStringLiteral("missing")));
    EXPECT_FALSE(remoteConfigMapItem(1234, QStringLiteral("k")));
    EXPECT_FALSE(remoteConfigItem(44322, QStringLiteral("k"))); // no list form
    ASSERT_TRUE(remoteConfigItem(60798, QStringLiteral("defaultppt")));
    EXPECT_FALSE(remoteConfigItem(60798, QStringLiteral("second"))); // only the first record counts
    EXPECT_FALSE(remoteConfigItem(1, QStringLiteral("k")));          // first record null
    EXPECT_FALSE(remoteConfigItem(2, QStringLiteral("k")));          // empty list
    const auto listCall = kvivaror::control::recorder().callsOf(QStringLiteral("getListData")).first();
    EXPECT_EQ(listCall.args.value(0).toInt(), 128);

    kvivaror::control::setAvailable(false);
    EXPECT_FALSE(remoteConfigMapItem(44322, QStringLiteral("k")));
    EXPECT_FALSE(remoteConfigItem(60798, QStringLiteral("defaultppt")));
}

TEST(RemoteConfig, ReadingRules)
{
    // The second argument of number is the tolerance. 12.0000001 is within 0.001 of 12 and counts;
    // 12.4 is 0.4 away and gives the fallback 5.
    EXPECT_EQ(remoteInt(number(12.0000001, 0.001), 5), 12);
    EXPECT_EQ(remoteInt(number(12.4, 0.001), 5), 5);
    EXPECT_EQ(remoteInt(number(-3.0000001, 0.001), 5), -3);
    // Within the tolerance below a whole number counts as well.
    EXPECT_EQ(remoteInt(number(99.9996, 0.001), 5), 100);
    EXPECT_EQ(remoteInt(number(-6.9996, 0.001), 5), -7);
    // 99.99 misses 100 by 0.01, ten times the tolerance, while 99.9996 above misses it by only
    // 0.0004.
    EXPECT_EQ(remoteInt(number(99.99, 0.001), 5), 5);
    // The wide tolerance of 0.6 lets a half through, which makes the rounding direction visible.
    EXPECT_EQ(remoteInt(number(2.5, 0.6), 5), 3); // halves away from zero
    EXPECT_EQ(remoteInt(number(-2.5, 0.6), 5), -3);
    EXPECT_EQ(remoteInt(number(1e12, 0.001), 5), 5); // beyond int
    EXPECT_EQ(remoteInt(valueFromJson(true), 5), 5);
    EXPECT_EQ(remoteInt(RemoteConfigValuePtr(), 5), 5);
    EXPECT_TRUE(remoteBool(valueFromJson(true), false));
    // The same number with opposite fallbacks returns the fallback both times, so 1 is not read as
    // true.
    EXPECT_TRUE(remoteBool(valueFromJson(1), true));
    EXPECT_FALSE(remoteBool(valueFromJson(1), false));
    EXPECT_EQ(remoteText(valueFromJson(QStringLiteral("t"))), QStringLiteral("t"));
    EXPECT_EQ(remoteText(valueFromJson(3), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(isRemoteArray(valueFromJson(QJsonArray{})));
    EXPECT_FALSE(isRemoteArray(valueFromJson(QJsonObject{})));
}

TEST(RemoteConfig, ValuesToJson)
{
    const auto value = valueFromJson(QJsonDocument::fromJson(R"({"b":true,"n":1.5,"s":"t","o":{"x":[1,"y",null,{"$kind":9}]},"z":null})")
                                         .object());
    // Conversion merges into the object: b is overwritten, keep survives and the null member z is
    // not added. The four elements of x come out as three, so positions in a converted array need
    // not match the source.
    QJsonObject out{{QStringLiteral("b"), QStringLiteral("replaced")}, {QStringLiteral("keep"), 1}};
    configValueMapToJsonObject(value->members, out);
    EXPECT_EQ(QJsonDocument(out).toJson(QJsonDocument::Compact),
              QByteArray(R"({"b":true,"keep":1,"n":1.5,"o":{"x":[1,"y",null]},"s":"t"})"));
    QJsonArray array;
    configValueListToJsonArray(valueFromJson(QJsonArray{QJsonArray{1}, QJsonValue()})->elements, array);
    // The null element is dropped, which leaves one entry.
    EXPECT_EQ(array, (QJsonArray{QJsonArray{1}}));
    EXPECT_TRUE(configValueToJsonValue(RemoteConfigValuePtr()).isNull());
}

TEST(RemoteConfig, OnlineParamAndIntranetAddresses)
{
    EXPECT_FALSE(onlineParam(QStringLiteral("pc_yex_ai"), QStringLiteral("x")).isValid());
    vrx::onlineparams::control::setParam(QStringLiteral("pc_yex_ai"), QStringLiteral("x"), 4);
    EXPECT_EQ(onlineParam(QStringLiteral("pc_yex_ai"), QStringLiteral("x")).toInt(), 4);

    kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), QStringLiteral("http://127.0.0.1:5/tpl"));
    vrx::hostconfig::setValue(QStringLiteral("DomainCfgs"), QStringLiteral("CfgV7Url"), QStringLiteral("http://127.0.0.1:6/"));
    // Both addresses are already stored, so the empty results show that the deployment switch
    // decides first.
    EXPECT_FALSE(isIntranetDeployment());
    for (int kind : {2, 3, 4})
        EXPECT_TRUE(intranetServiceUrl(kind).isEmpty()) << kind;

    mralite::control::setSupported(0x40000, true);
    EXPECT_TRUE(isIntranetDeployment());
    // Kind 2 comes from the domain manager, kinds 3 and 4 share the host configuration value, and
    // other kinds have no address.
    EXPECT_EQ(intranetServiceUrl(2), QStringLiteral("http://127.0.0.1:5/tpl"));
    EXPECT_EQ(intranetServiceUrl(3), QStringLiteral("http://127.0.0.1:6/"));
    EXPECT_EQ(intranetServiceUrl(4), QStringLiteral("http://127.0.0.1:6/"));
    EXPECT_TRUE(intranetServiceUrl(1).isEmpty());
    EXPECT_TRUE(intranetServiceUrl(5).isEmpty());
    kdomainmgr::control::setAvailable(false);
    EXPECT_TRUE(intranetServiceUrl(2).isEmpty());
}
