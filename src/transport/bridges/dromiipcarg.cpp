#include "transport/bridges/dromiipcarg.h"

#include "transport/bridges/dromiwire.h"

#include <thrift/protocol/TProtocolException.h>

using ::apache::thrift::protocol::TInputRecursionTracker;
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
    TInputRecursionTracker tracker(*iprot);
    uint32_t xfer = 0;
    std::string fname;
    TType ftype = tp::T_STOP;
    int16_t fid = 0;

    bool haveNameSpace = false;
    bool haveMethod = false;
    bool haveArgMap = false;

    xfer += iprot->readStructBegin(fname);
    while (true) {
        xfer += iprot->readFieldBegin(fname, ftype, fid);
        if (ftype == tp::T_STOP)
            break;
        switch (fid) {
        case NameSpaceId:
            if (ftype == tp::T_STRING) {
                xfer += iprot->readString(nameSpace);
                haveNameSpace = true;
            } else {
                xfer += iprot->skip(ftype);
            }
            break;
        case MethodId:
            if (ftype == tp::T_STRING) {
                xfer += iprot->readString(method);
                haveMethod = true;
            } else {
                xfer += iprot->skip(ftype);
            }
            break;
        case ArgMapId:
            if (ftype == tp::T_MAP) {
                xfer += wire::readStringMap(iprot, argMap);
                haveArgMap = true;
            } else {
                xfer += iprot->skip(ftype);
            }
            break;
        default:
            xfer += iprot->skip(ftype);
            break;
        }
        xfer += iprot->readFieldEnd();
    }
    xfer += iprot->readStructEnd();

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
