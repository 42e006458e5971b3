#pragma once
// Argument record of a cloud-file download request sent to the host's
// cloud-document service over its inter-process channel. The record reads and
// writes itself through the Thrift protocol that the channel chooses.
#include <thrift/TBase.h>
#include <thrift/protocol/TProtocol.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zep {
namespace dromi {

class DownloadCloudFilesArg : public virtual ::apache::thrift::TBase
{
public:
    // Field ids on the wire.
    enum FieldId : int16_t {
        DownloadPathId = 1,
        FileIdListId = 2,
        HistoryIdId = 3,
        IsDirPathId = 4,
        ExtraParamId = 5,
    };

    struct Isset
    {
        bool isDirPath : 1;
        bool extraParam : 1;
        Isset() : isDirPath(true), extraParam(false) {}
    };

    DownloadCloudFilesArg() = default;
    ~DownloadCloudFilesArg() override;

    uint32_t read(::apache::thrift::protocol::TProtocol *iprot) override;
    uint32_t write(::apache::thrift::protocol::TProtocol *oprot) const override;

    bool operator==(const DownloadCloudFilesArg &other) const;
    bool operator!=(const DownloadCloudFilesArg &other) const { return !(*this == other); }

    std::string downloadPath;                      // required
    std::vector<std::string> fileIdList;           // required
    std::string historyId;                         // required
    bool isDirPath = true;                         // default
    std::map<std::string, std::string> extraParam; // default
    Isset isset;
};

} // namespace dromi
} // namespace zep
