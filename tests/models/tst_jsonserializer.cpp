// The streaming JSON serializer: placement rules, numbers, key order and the
// picture table.
#include "models/yexaioutline/serialize_json_impl/kyexjsonserializer.h"

#include <gtest/gtest.h>

using yexaioutline::KYEXJsonSerializer;

namespace {
const char16_t *u(const char16_t *s) { return s; }
} // namespace

TEST(JsonSerializer, WritesOneObject)
{
    KYEXJsonSerializer s;
    EXPECT_TRUE(s.beginObject());
    EXPECT_TRUE(s.writeInt32("level", 2));
    s.endObject();
    EXPECT_EQ(s.toJson(), QByteArray(R"({"level":2})"));
}

TEST(JsonSerializer, PlacementRefusals)
{
    testing::internal::CaptureStderr();
    KYEXJsonSerializer top;
    EXPECT_FALSE(top.writeInt32("level", 2));
    EXPECT_FALSE(top.beginArray());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Line: 21"), std::string::npos);
    EXPECT_NE(err.find("顶层只能为object"), std::string::npos);
    EXPECT_EQ(top.toJson(), QByteArray("{}"));

    KYEXJsonSerializer s;
    s.beginObject();
    s.setKey("list");
    s.beginArray();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.writeInt32("k", 1));
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Line: 30"), std::string::npos);
    // The refused key stays pending; a null key does not clear it.
    EXPECT_FALSE(s.writeInt32(nullptr, 1));
    s.setKey(nullptr);
    EXPECT_TRUE(s.writeInt32(nullptr, 7));
    EXPECT_TRUE(s.writeString(nullptr, u(u"x"), -1));
    s.endArray();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.writeBool(nullptr, true));
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Line: 35"), std::string::npos);
    EXPECT_NE(err.find("object缺少KEY"), std::string::npos);
    s.endObject();
    s.endObject(); // nothing open: ignored
    EXPECT_EQ(s.toJson(), QByteArray(R"({"list":[7,"x"]})"));
}

TEST(JsonSerializer, NumbersAndOrder)
{
    KYEXJsonSerializer s;
    s.beginObject();
    s.writeString("viewType", u(u"abc"), 2);
    s.writeUInt32("category", 4294967295u);
    s.writeInt8("opType", -5);
    s.writeUInt8("u8", 255);
    s.writeFloat("f", 0.5f);
    s.beginObject();
    s.endObject(); // refused begin (no key): nothing opened, closes the outer object
    EXPECT_EQ(s.toJson(), QByteArray(R"({"category":4294967295,"f":0.5,"opType":-5,"u8":255,"viewType":"ab"})"));
}

TEST(JsonSerializer, PictureNames)
{
    KYEXJsonSerializer s;
    int a = 0, b = 0, c = 0;
    auto *pa = reinterpret_cast<IKBlipAtom *>(&a);
    auto *pb = reinterpret_cast<IKBlipAtom *>(&b);
    auto *pc = reinterpret_cast<IKBlipAtom *>(&c);
    QString name;
    EXPECT_EQ(s.addPicture(name, u(u"h1"), pa), "pic1");
    EXPECT_EQ(s.addPicture(name, u(u"h2"), pb), "pic2");
    EXPECT_EQ(s.addPicture(name, u(u"hx"), pa), "pic1");
    EXPECT_EQ(name, "pic1");
    EXPECT_EQ(s.addPicture(name, u(u"h3"), pc), "pic3");
    EXPECT_EQ(s.addPicture(name, u(u"h4"), nullptr), QString());
    s.beginObject();
    EXPECT_TRUE(s.writePictures("picture"));
    s.endObject();
    EXPECT_EQ(s.toJson(), QByteArray(R"({"picture":[{"hash":"h1","id":"pic1"},{"hash":"h2","id":"pic2"},{"hash":"h3","id":"pic3"}]})"));

    KYEXJsonSerializer empty;
    empty.beginObject();
    empty.writePictures("picture");
    empty.endObject();
    EXPECT_EQ(empty.toJson(), QByteArray(R"({"picture":[]})"));
    KYEXJsonSerializer top;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(top.writePictures("picture"));
    testing::internal::GetCapturedStderr();
}
