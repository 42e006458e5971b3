#include "transport/bridges/downloadcloudfilesarg.h"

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

DownloadCloudFilesArg::~DownloadCloudFilesArg() = default;

uint32_t DownloadCloudFilesArg::read(TProtocol *iprot)
{
    TInputRecursionTracker tracker(*iprot);
    uint32_t xfer = 0;
    std::string fname;
    TType ftype = tp::T_STOP;
    int16_t fid = 0;

    bool haveDownloadPath = false;
    bool haveFileIdList = false;
    bool haveHistoryId = false;

    xfer += iprot->readStructBegin(fname);
    while (true) {
        xfer += iprot->readFieldBegin(fname, ftype, fid);
        if (ftype == tp::T_STOP)
            break;
        switch (fid) {
        case DownloadPathId:
            if (ftype == tp::T_STRING) {
                xfer += iprot->readString(downloadPath);
                haveDownloadPath = true;
            } else {
                xfer += iprot->skip(ftype);
            }
            break;
        case FileIdListId:
            if (ftype == tp::T_LIST) {
                xfer += wire::readStringList(iprot, fileIdList);
                haveFileIdList = true;
            } else {
                xfer += iprot->skip(ftype);
            }
            break;
        case HistoryIdId:
            if (ftype == tp::T_STRING) {
                xfer += iprot->readString(historyId);
                haveHistoryId = true;
            } else {
                xfer += iprot->skip(ftype);
            }
            break;
        case IsDirPathId:
            if (ftype == tp::T_BOOL) {
                xfer += iprot->readBool(isDirPath);
                isset.isDirPath = true;
            } else {
                xfer += iprot->skip(ftype);
            }
            break;
        case ExtraParamId:
            if (ftype == tp::T_MAP) {
                xfer += wire::readStringMap(iprot, extraParam);
                isset.extraParam = true;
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

    if (!haveDownloadPath || !haveFileIdList || !haveHistoryId)
        throw TProtocolException(TProtocolException::INVALID_DATA);
    return xfer;
}

uint32_t DownloadCloudFilesArg::write(TProtocol *oprot) const
{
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

    xfer += oprot->writeFieldStop();
    xfer += oprot->writeStructEnd();
    return xfer;
}

bool DownloadCloudFilesArg::operator==(const DownloadCloudFilesArg &other) const
{
    return downloadPath == other.downloadPath && fileIdList == other.fileIdList
        && historyId == other.historyId && isDirPath == other.isDirPath
        && extraParam == other.extraParam;
}

} // namespace dromi
} // namespace zep
