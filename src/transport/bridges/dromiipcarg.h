#pragma once
// General envelope of a call over the host's inter-process channel: the name
// space, the method and the argument map. Encoded with the Thrift protocol
// that the channel chooses.
#include <thrift/TBase.h>
#include <thrift/protocol/TProtocol.h>

#include <cstdint>
#include <map>
#include <string>

namespace zep {
namespace dromi {

class DromiIpcArg : public virtual ::apache::thrift::TBase
{
public:
    enum FieldId : int16_t {
        NameSpaceId = 1,
        MethodId = 2,
        ArgMapId = 3,
    };

    DromiIpcArg() = default;
    ~DromiIpcArg() override;

    uint32_t read(::apache::thrift::protocol::TProtocol *iprot) override;
    uint32_t write(::apache::thrift::protocol::TProtocol *oprot) const override;

    bool operator==(const DromiIpcArg &other) const;
    bool operator!=(const DromiIpcArg &other) const { return !(*this == other); }

    std::string nameSpace;                     // required
    std::string method;                        // required
    std::map<std::string, std::string> argMap; // required
};

} // namespace dromi
} // namespace zep
