#pragma once
// Reading and writing helpers shared by the IPC argument records.
#include <thrift/protocol/TProtocol.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zep {
namespace dromi {
namespace wire {

// Reads a string map: clears it first; a repeated key keeps the last value.
// The key and value types announced by the map begin are not looked at.
uint32_t readStringMap(::apache::thrift::protocol::TProtocol *iprot,
                       std::map<std::string, std::string> &map);
uint32_t writeStringMap(::apache::thrift::protocol::TProtocol *oprot,
                        const std::map<std::string, std::string> &map);

// Reads a string list: clears it and reads the announced count of strings,
// growing the list as each one arrives. The element type announced is not looked at.
uint32_t readStringList(::apache::thrift::protocol::TProtocol *iprot,
                        std::vector<std::string> &list);
uint32_t writeStringList(::apache::thrift::protocol::TProtocol *oprot,
                         const std::vector<std::string> &list);

// Reads a struct field by field up to its stop marker: field (id, type) reads
// one field and gives the bytes it read (a field it does not know it skips). Guards the protocol's recursion depth.
uint32_t readStruct(::apache::thrift::protocol::TProtocol *iprot,
                    const std::function<uint32_t(int16_t id, ::apache::thrift::protocol::TType type)> &field);

// One known field: read() reads it when it came with the expected type and
// *seen is then set; a field of another type is skipped.
template <typename Read>
uint32_t readFieldAs(::apache::thrift::protocol::TProtocol *iprot, ::apache::thrift::protocol::TType type,
                     ::apache::thrift::protocol::TType expected, bool *seen, Read read)
{
    if (type != expected)
        return iprot->skip(type);
    const uint32_t xfer = read();
    if (seen)
        *seen = true;
    return xfer;
}

} // namespace wire
} // namespace dromi
} // namespace zep
