// The Thrift argument records of the host's inter-process channel, read with
// the binary and the compact protocol. A record read without an exception is
// written again and must read back equal.
#include "fuzzsupport.h"

#include "transport/bridges/downloadcloudfilesarg.h"
#include "transport/bridges/dromiipcarg.h"

#include <thrift/TConfiguration.h>
#include <thrift/Thrift.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <exception>
#include <memory>

using apache::thrift::protocol::TBinaryProtocol;
using apache::thrift::protocol::TCompactProtocol;
using apache::thrift::protocol::TProtocol;
using apache::thrift::transport::TMemoryBuffer;

namespace {
// limit: the most bytes a string or container may claim (0: no limit).
std::shared_ptr<TProtocol> protocolOn(bool compact, std::shared_ptr<TMemoryBuffer> buffer, int32_t limit = 0)
{
    if (compact)
        return std::make_shared<TCompactProtocol>(buffer, limit, limit);
    return std::make_shared<TBinaryProtocol>(buffer, limit, limit, false, true);
}

template <class Record>
void roundTrip(bool compact, const uint8_t *data, size_t size)
{
    Record record;
    try {
        // A channel knows the size of the message it decodes: no string or
        // container may claim more bytes than that.
        auto config = std::make_shared<apache::thrift::TConfiguration>(int(size));
        auto in = std::make_shared<TMemoryBuffer>(const_cast<uint8_t *>(data), uint32_t(size),
                                                  TMemoryBuffer::OBSERVE, config);
        record.read(protocolOn(compact, in, int32_t(size) + 1).get());
    } catch (const apache::thrift::TException &) {
        return; // refused input is fine
    }
    auto out = std::make_shared<TMemoryBuffer>();
    record.write(protocolOn(compact, out).get());
    Record again;
    again.read(protocolOn(compact, out).get());
    kyexfuzz::check(again == record, "a record read back equals what was written");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool compact = data[0] & 1;
    if (data[0] & 2)
        roundTrip<zep::dromi::DownloadCloudFilesArg>(compact, data + 1, size - 1);
    else
        roundTrip<zep::dromi::DromiIpcArg>(compact, data + 1, size - 1);
    return 0;
}
