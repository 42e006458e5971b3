#pragma once
// Reading and writing helpers shared by the IPC argument records.
#include <thrift/protocol/TProtocol.h>

#include <cstdint>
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

} // namespace wire
} // namespace dromi
} // namespace zep
