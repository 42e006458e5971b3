/*
 * Converts a five-field argument struct to and from any Thrift protocol and compares two of them.
 * Reading and writing share the field ids, which tie a value on the wire to its member. Three
 * fields are required, and read rejects a message that lacks one; the other two are optional and
 * tracked in isset.
 */
#include "transport/bridges/downloadcloudfilesarg.h"

#include "transport/bridges/dromiwire.h"

#include <thrift/protocol/TProtocolException.h>

using ::apache::thrift::protocol::TOutputRecursionTracker;
using ::apache::thrift::protocol::TProtocol;
using ::apache::thrift::protocol::TProtocolException;
using ::apache::thrift::protocol::TType;
namespace tp = ::apache::thrift::protocol;

namespace zep {
namespace dromi {

DownloadCloudFilesArg::~DownloadCloudFilesArg() = default;

// Fields are matched by id, so they may come in any order, and an unknown id is skipped, which
// lets a peer send additional fields. Optional fields that are absent keep the value the object
// already had.
uint32_t DownloadCloudFilesArg::read(TProtocol *iprot)
{
    bool haveDownloadPath = false;
    bool haveFileIdList = false;
    bool haveHistoryId = false;
    const uint32_t xfer = wire::readStruct(iprot, [&](int16_t fid, TType ftype) -> uint32_t {
        switch (fid) {
        case DownloadPathId:
            return wire::readFieldAs(iprot, ftype, tp::T_STRING, &haveDownloadPath,
                                     [&] { return iprot->readString(downloadPath); });
        case FileIdListId:
            return wire::readFieldAs(iprot, ftype, tp::T_LIST, &haveFileIdList,
                                     [&] { return wire::readStringList(iprot, fileIdList); });
        case HistoryIdId:
            return wire::readFieldAs(iprot, ftype, tp::T_STRING, &haveHistoryId,
                                     [&] { return iprot->readString(historyId); });
        case IsDirPathId:
            return wire::readFieldAs(iprot, ftype, tp::T_BOOL, nullptr, [&] {
                const uint32_t n = iprot->readBool(isDirPath);
                // Set only after the value has been read, so a read that throws does not mark the
                // field as present.
                isset.isDirPath = true;
                return n;
            });
        case ExtraParamId:
            return wire::readFieldAs(iprot, ftype, tp::T_MAP, nullptr, [&] {
                const uint32_t n = wire::readStringMap(iprot, extraParam);
                isset.extraParam = true;
                return n;
            });
        default:
            return iprot->skip(ftype);
        }
    });
    // Possible only after the whole struct, as the order is free. A fileIdList that is present but
    // empty passes, a missing one throws; members read up to then stay changed.
    if (!haveDownloadPath || !haveFileIdList || !haveHistoryId)
        throw TProtocolException(TProtocolException::INVALID_DATA);
    return xfer;
}

// Writes all five fields whatever isset says, so the receiver gets the optional ones too. The sum
// of the written sizes is returned.
uint32_t DownloadCloudFilesArg::write(TProtocol *oprot) const
{
    // Counts the nesting depth for as long as it is in scope and throws when the protocol's limit
    // is exceeded.
    TOutputRecursionTracker tracker(*oprot);
    uint32_t xfer = 0;
    xfer += oprot->writeStructBegin("DownloadCloudFilesArg");

    xfer += oprot->writeFieldBegin("downloadPath", tp::T_STRING, DownloadPathId);
    xfer += oprot->writeString(downloadPath);
    xfer += oprot->writeFieldEnd();

    xfer += oprot->writeFieldBegin("fileIdList", tp::T_LIST, FileIdListId);
    xfer += wire::writeStringList(oprot, fileIdList);
    xfer += oprot->writeFieldEnd();

    xfer += oprot->writeFieldBegin("historyId", tp::T_STRING, HistoryIdId);
    xfer += oprot->writeString(historyId);
    xfer += oprot->writeFieldEnd();

    xfer += oprot->writeFieldBegin("isDirPath", tp::T_BOOL, IsDirPathId);
    xfer += oprot->writeBool(isDirPath);
    xfer += oprot->writeFieldEnd();

    xfer += oprot->writeFieldBegin("extraParam", tp::T_MAP, ExtraParamId);
    xfer += wire::writeStringMap(oprot, extraParam);
    xfer += oprot->writeFieldEnd();

    // The stop mark tells the reader that no more fields follow.
    xfer += oprot->writeFieldStop();
    xfer += oprot->writeStructEnd();
    return xfer;
}

// isset is left out: two objects with equal values are equal even if only one of them received the
// optional fields.
bool DownloadCloudFilesArg::operator==(const DownloadCloudFilesArg &other) const
{
    return downloadPath == other.downloadPath && fileIdList == other.fileIdList
        && historyId == other.historyId && isDirPath == other.isDirPath
        && extraParam == other.extraParam;
}

} // namespace dromi
} // namespace zep
