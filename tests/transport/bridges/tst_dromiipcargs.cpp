// The IPC argument records read and write themselves on the Thrift protocol.
#include "transport/bridges/downloadcloudfilesarg.h"
#include "transport/bridges/dromiipcarg.h"

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TBufferTransports.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using apache::thrift::protocol::TBinaryProtocol;
using apache::thrift::protocol::TCompactProtocol;
using apache::thrift::protocol::TProtocol;
using apache::thrift::protocol::TProtocolException;
using apache::thrift::transport::TMemoryBuffer;
namespace tp = apache::thrift::protocol;
using zep::dromi::DownloadCloudFilesArg;
using zep::dromi::DromiIpcArg;

namespace {

struct Wire
{
    std::shared_ptr<TMemoryBuffer> buffer = std::make_shared<TMemoryBuffer>();
    std::shared_ptr<TBinaryProtocol> protocol = std::make_shared<TBinaryProtocol>(buffer);
};

DownloadCloudFilesArg sampleArg()
{
    DownloadCloudFilesArg arg;
    arg.downloadPath = "/tmp/yexai/generateppt/";
    arg.fileIdList = {"100200", "\xe4\xb8\xad"};
    arg.historyId = "h7";
    arg.isDirPath = false;
    arg.extraParam = {{"source", "hyperDownload"}, {"a", "1"}};
    return arg;
}

// Writes a struct by hand: fields are given as callbacks on the protocol.
void writeStruct(TProtocol &p, const std::vector<std::function<void(TProtocol &)>> &fields)
{
    p.writeStructBegin("Hand");
    for (const auto &f : fields)
        f(p);
    p.writeFieldStop();
    p.writeStructEnd();
}

std::function<void(TProtocol &)> stringField(int16_t id, const std::string &value)
{
    return [=](TProtocol &p) {
        p.writeFieldBegin("s", tp::T_STRING, id);
        p.writeString(value);
        p.writeFieldEnd();
    };
}

std::function<void(TProtocol &)> mapField(int16_t id, const std::map<std::string, std::string> &m)
{
    return [=](TProtocol &p) {
        p.writeFieldBegin("m", tp::T_MAP, id);
        p.writeMapBegin(tp::T_STRING, tp::T_STRING, static_cast<uint32_t>(m.size()));
        for (const auto &e : m) {
            p.writeString(e.first);
            p.writeString(e.second);
        }
        p.writeMapEnd();
        p.writeFieldEnd();
    };
}

std::function<void(TProtocol &)> listField(int16_t id, const std::vector<std::string> &l)
{
    return [=](TProtocol &p) {
        p.writeFieldBegin("l", tp::T_LIST, id);
        p.writeListBegin(tp::T_STRING, static_cast<uint32_t>(l.size()));
        for (const auto &e : l)
            p.writeString(e);
        p.writeListEnd();
        p.writeFieldEnd();
    };
}

std::function<void(TProtocol &)> i32Field(int16_t id, int32_t v)
{
    return [=](TProtocol &p) {
        p.writeFieldBegin("i", tp::T_I32, id);
        p.writeI32(v);
        p.writeFieldEnd();
    };
}

} // namespace

TEST(DownloadCloudFilesArg, NewRecordDefaults)
{
    DownloadCloudFilesArg arg;
    EXPECT_TRUE(arg.isDirPath);
    EXPECT_TRUE(arg.isset.isDirPath);
    EXPECT_FALSE(arg.isset.extraParam);
    EXPECT_TRUE(arg.extraParam.empty());
    EXPECT_TRUE(arg.fileIdList.empty());
}

TEST(DownloadCloudFilesArg, RoundTripBinaryAndCompact)
{
    const DownloadCloudFilesArg out = sampleArg();
    {
        Wire w;
        const uint32_t written = out.write(w.protocol.get());
        EXPECT_EQ(written, w.buffer->available_read());
        DownloadCloudFilesArg in;
        in.extraParam = {{"stale", "x"}};
        in.fileIdList = {"old1", "old2", "old3"};
        EXPECT_EQ(in.read(w.protocol.get()), written);
        EXPECT_EQ(in, out);
        EXPECT_TRUE(in.isset.extraParam);
        EXPECT_EQ(w.buffer->available_read(), 0u);
    }
    {
        auto buffer = std::make_shared<TMemoryBuffer>();
        TCompactProtocol protocol(buffer);
        out.write(&protocol);
        DownloadCloudFilesArg in;
        in.read(&protocol);
        EXPECT_EQ(in, out);
    }
}

TEST(DownloadCloudFilesArg, WritesEveryFieldInIdOrderWithMapSizes)
{
    // A record straight from the constructor: every field, also the defaults.
    for (const bool withExtra : {false, true}) {
        DownloadCloudFilesArg arg;
        if (withExtra)
            arg.extraParam = {{"source", "hyperDownload"}};
        Wire w;
        arg.write(w.protocol.get());

        std::string name;
        w.protocol->readStructBegin(name);
        const tp::TType types[] = {tp::T_STRING, tp::T_LIST, tp::T_STRING, tp::T_BOOL, tp::T_MAP};
        for (int16_t id = 1; id <= 5; ++id) {
            tp::TType type;
            int16_t fid;
            w.protocol->readFieldBegin(name, type, fid);
            ASSERT_EQ(fid, id);
            ASSERT_EQ(type, types[id - 1]);
            if (id == 5) {
                tp::TType k, v;
                uint32_t size = 99;
                w.protocol->readMapBegin(k, v, size);
                EXPECT_EQ(k, tp::T_STRING);
                EXPECT_EQ(v, tp::T_STRING);
                EXPECT_EQ(size, withExtra ? 1u : 0u);
                for (uint32_t i = 0; i < size; ++i) {
                    std::string key, value;
                    w.protocol->readString(key);
                    w.protocol->readString(value);
                    EXPECT_EQ(key, "source");
                    EXPECT_EQ(value, "hyperDownload");
                }
                w.protocol->readMapEnd();
            } else if (id == 4) {
                bool b = false;
                w.protocol->readBool(b);
                EXPECT_TRUE(b);
            } else {
                w.protocol->skip(type);
            }
            w.protocol->readFieldEnd();
        }
        tp::TType stop;
        int16_t fid;
        w.protocol->readFieldBegin(name, stop, fid);
        EXPECT_EQ(stop, tp::T_STOP);
    }
}

TEST(DownloadCloudFilesArg, SkipsUnknownAndWrongTypeFields)
{
    Wire w;
    writeStruct(*w.protocol, {
        stringField(1, "/d/"),
        i32Field(7, 42),                 // unknown id
        listField(2, {"f1", "f2"}),
        stringField(4, "not a bool"),    // isDirPath with the wrong wire type
        mapField(9, {{"x", "y"}}),       // unknown id, nested value
        stringField(3, "h"),
        i32Field(5, 1),                  // extraParam with the wrong wire type
    });
    DownloadCloudFilesArg in;
    in.read(w.protocol.get());
    EXPECT_EQ(in.downloadPath, "/d/");
    EXPECT_EQ(in.fileIdList, (std::vector<std::string>{"f1", "f2"}));
    EXPECT_EQ(in.historyId, "h");
    EXPECT_TRUE(in.isDirPath);
    EXPECT_FALSE(in.isset.extraParam);
    EXPECT_TRUE(in.extraParam.empty());
    EXPECT_EQ(w.buffer->available_read(), 0u);
}

TEST(DownloadCloudFilesArg, RepeatedMapKeyKeepsTheLastValue)
{
    Wire w;
    writeStruct(*w.protocol, {
        stringField(1, "/d/"), listField(2, {}), stringField(3, ""),
        [](TProtocol &p) {
            p.writeFieldBegin("m", tp::T_MAP, 5);
            p.writeMapBegin(tp::T_STRING, tp::T_STRING, 2);
            p.writeString("k");
            p.writeString("first");
            p.writeString("k");
            p.writeString("last");
            p.writeMapEnd();
            p.writeFieldEnd();
        },
    });
    DownloadCloudFilesArg in;
    in.read(w.protocol.get());
    EXPECT_EQ(in.extraParam, (std::map<std::string, std::string>{{"k", "last"}}));
}

TEST(DownloadCloudFilesArg, MissingRequiredFieldThrowsInvalidDataKeepingWhatWasRead)
{
    struct Case
    {
        const char *what;
        std::vector<std::function<void(TProtocol &)>> fields;
    };
    const std::vector<Case> cases = {
        {"no downloadPath", {listField(2, {"f"}), stringField(3, "h")}},
        {"no fileIdList", {stringField(1, "/d/"), stringField(3, "h")}},
        {"no historyId", {stringField(1, "/d/"), listField(2, {"f"})}},
        {"fileIdList of wrong type", {stringField(1, "/d/"), stringField(2, "f"), stringField(3, "h")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Wire w;
        writeStruct(*w.protocol, c.fields);
        DownloadCloudFilesArg in;
        try {
            in.read(w.protocol.get());
            ADD_FAILURE() << "no exception";
        } catch (const TProtocolException &e) {
            EXPECT_EQ(e.getType(), TProtocolException::INVALID_DATA);
        }
        if (std::string(c.what) == "no fileIdList") {
            EXPECT_EQ(in.downloadPath, "/d/");
            EXPECT_EQ(in.historyId, "h");
        }
        // Depth went back down: the protocol can read another record.
        Wire again;
        sampleArg().write(again.protocol.get());
        DownloadCloudFilesArg next;
        EXPECT_NO_THROW(next.read(again.protocol.get()));
    }
}

TEST(DromiIpcArg, RoundTripAndMissingArgMap)
{
    DromiIpcArg out;
    out.nameSpace = "aishortcut";
    out.method = "broadcast";
    out.argMap = {{"b", "2"}, {"a", "1"}};
    Wire w;
    const uint32_t written = out.write(w.protocol.get());
    DromiIpcArg in;
    EXPECT_EQ(in.read(w.protocol.get()), written);
    EXPECT_EQ(in, out);

    Wire partial;
    writeStruct(*partial.protocol, {stringField(1, "ns"), stringField(2, "m"), i32Field(7, 3)});
    DromiIpcArg missing;
    try {
        missing.read(partial.protocol.get());
        ADD_FAILURE() << "no exception";
    } catch (const TProtocolException &e) {
        EXPECT_EQ(e.getType(), TProtocolException::INVALID_DATA);
    }
    EXPECT_EQ(missing.nameSpace, "ns");
    EXPECT_EQ(missing.method, "m");
}

TEST(DromiIpcArg, EmptyMapAndUnknownField)
{
    Wire w;
    writeStruct(*w.protocol, {
        i32Field(7, 1), stringField(2, "m"), mapField(3, {}), stringField(1, "ns"),
        listField(8, {"ignored"}),
    });
    DromiIpcArg in;
    in.argMap = {{"stale", "x"}};
    in.read(w.protocol.get());
    EXPECT_EQ(in.nameSpace, "ns");
    EXPECT_EQ(in.method, "m");
    EXPECT_TRUE(in.argMap.empty());
}

TEST(DromiIpcArg, DepthLimitOnWriteAndRead)
{
    DromiIpcArg arg;
    arg.nameSpace = "n";
    arg.method = "m";
    Wire w;
    w.protocol->setRecurisionLimit(0);
    try {
        arg.write(w.protocol.get());
        ADD_FAILURE() << "no exception";
    } catch (const TProtocolException &e) {
        EXPECT_EQ(e.getType(), TProtocolException::DEPTH_LIMIT);
    }
    Wire r;
    arg.write(r.protocol.get());
    r.protocol->setRecurisionLimit(0);
    DromiIpcArg in;
    try {
        in.read(r.protocol.get());
        ADD_FAILURE() << "no exception";
    } catch (const TProtocolException &e) {
        EXPECT_EQ(e.getType(), TProtocolException::DEPTH_LIMIT);
    }
}
