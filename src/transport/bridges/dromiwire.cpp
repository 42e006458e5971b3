#include "transport/bridges/dromiwire.h"

using ::apache::thrift::protocol::TProtocol;
using ::apache::thrift::protocol::TType;

namespace zep {
namespace dromi {
namespace wire {

uint32_t readStruct(TProtocol *iprot, const std::function<uint32_t(int16_t, TType)> &field)
{
    ::apache::thrift::protocol::TInputRecursionTracker tracker(*iprot);
    uint32_t xfer = 0;
    std::string fname;
    TType ftype = ::apache::thrift::protocol::T_STOP;
    int16_t fid = 0;
    xfer += iprot->readStructBegin(fname);
    while (true) {
        xfer += iprot->readFieldBegin(fname, ftype, fid);
        if (ftype == ::apache::thrift::protocol::T_STOP)
            break;
        xfer += field(fid, ftype);
        xfer += iprot->readFieldEnd();
    }
    xfer += iprot->readStructEnd();
    return xfer;
}

uint32_t readStringMap(TProtocol *iprot, std::map<std::string, std::string> &map)
{
    uint32_t xfer = 0;
    map.clear();
    TType keyType = ::apache::thrift::protocol::T_STRING;
    TType valueType = ::apache::thrift::protocol::T_STRING;
    uint32_t size = 0;
    xfer += iprot->readMapBegin(keyType, valueType, size);
    for (uint32_t i = 0; i < size; ++i) {
        std::string key;
        xfer += iprot->readString(key);
        std::string &value = map[key];
        xfer += iprot->readString(value);
    }
    xfer += iprot->readMapEnd();
    return xfer;
}

uint32_t writeStringMap(TProtocol *oprot, const std::map<std::string, std::string> &map)
{
    uint32_t xfer = 0;
    xfer += oprot->writeMapBegin(::apache::thrift::protocol::T_STRING,
                                 ::apache::thrift::protocol::T_STRING,
                                 static_cast<uint32_t>(map.size()));
    for (const auto &entry : map) {
        xfer += oprot->writeString(entry.first);
        xfer += oprot->writeString(entry.second);
    }
    xfer += oprot->writeMapEnd();
    return xfer;
}

uint32_t readStringList(TProtocol *iprot, std::vector<std::string> &list)
{
    uint32_t xfer = 0;
    list.clear();
    TType elemType = ::apache::thrift::protocol::T_STRING;
    uint32_t size = 0;
    xfer += iprot->readListBegin(elemType, size);
    // The count comes from the wire: the list grows by what is actually read
    // (a short input ends with the transport's exception) instead of being
    // sized to the count first.
    for (uint32_t i = 0; i < size; ++i) {
        std::string item;
        xfer += iprot->readString(item);
        list.push_back(std::move(item));
    }
    xfer += iprot->readListEnd();
    return xfer;
}

uint32_t writeStringList(TProtocol *oprot, const std::vector<std::string> &list)
{
    uint32_t xfer = 0;
    xfer += oprot->writeListBegin(::apache::thrift::protocol::T_STRING,
                                  static_cast<uint32_t>(list.size()));
    for (const auto &item : list)
        xfer += oprot->writeString(item);
    xfer += oprot->writeListEnd();
    return xfer;
}

} // namespace wire
} // namespace dromi
} // namespace zep
