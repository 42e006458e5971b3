#include "transport/bridges/dromiipcarg.h"

#include "transport/bridges/dromiwire.h"

#include <thrift/protocol/TProtocolException.h>

using ::apache::thrift::protocol::TOutputRecursionTracker;
using ::apache::thrift::protocol::TProtocol;
using ::apache::thrift::protocol::TProtocolException;
using ::apache::thrift::protocol::TType;
namespace tp = ::apache::thrift::protocol;

namespace zep {
namespace dromi {

DromiIpcArg::~DromiIpcArg() = default;

uint32_t DromiIpcArg::read(TProtocol *iprot)
{
    bool haveNameSpace = false;
    bool haveMethod = false;
    bool haveArgMap = false;
    const uint32_t xfer = wire::readStruct(iprot, [&](int16_t fid, TType ftype) -> uint32_t {
        switch (fid) {
        case NameSpaceId:
            return wire::readFieldAs(iprot, ftype, tp::T_STRING, &haveNameSpace,
                                     [&] { return iprot->readString(nameSpace); });
        case MethodId:
            return wire::readFieldAs(iprot, ftype, tp::T_STRING, &haveMethod,
                                     [&] { return iprot->readString(method); });
        case ArgMapId:
            return wire::readFieldAs(iprot, ftype, tp::T_MAP, &haveArgMap,
                                     [&] { return wire::readStringMap(iprot, argMap); });
        default:
            return iprot->skip(ftype);
        }
    });
    if (!haveNameSpace || !haveMethod || !haveArgMap)
        throw TProtocolException(TProtocolException::INVALID_DATA);
    return xfer;
}

uint32_t DromiIpcArg::write(TProtocol *oprot) const
{
    TOutputRecursionTracker tracker(*oprot);
    uint32_t xfer = 0;
    xfer += oprot->writeStructBegin("DromiIpcArg");

    xfer += oprot->writeFieldBegin("nameSpace", tp::T_STRING, NameSpaceId);
    xfer += oprot->writeString(nameSpace);
    xfer += oprot->writeFieldEnd();

    xfer += oprot->writeFieldBegin("method", tp::T_STRING, MethodId);
    xfer += oprot->writeString(method);
    xfer += oprot->writeFieldEnd();

    xfer += oprot->writeFieldBegin("argMap", tp::T_MAP, ArgMapId);
    xfer += wire::writeStringMap(oprot, argMap);
    xfer += oprot->writeFieldEnd();

    xfer += oprot->writeFieldStop();
    xfer += oprot->writeStructEnd();
    return xfer;
}

bool DromiIpcArg::operator==(const DromiIpcArg &other) const
{
    return nameSpace == other.nameSpace && method == other.method && argMap == other.argMap;
}

} // namespace dromi
} // namespace zep
