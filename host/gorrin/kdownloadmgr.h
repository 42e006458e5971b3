#pragma once
// The host's download service: a download is described by KDownloadParams,
// made into a task by the default download manager, and run as part of a
// multi-download (KMultiDownloadTasks), which reports exactly one onSuccess or
// onError per task.
//
// The tasks, their queues and their reports belong to the thread of the
// default manager (the GUI thread); the transfers themselves (requests,
// bodies, writes to the save files) run on a transfer thread of their own,
// and each reports to the manager's thread once, when it has ended. As a
// download manager does, it runs several transfers to one
// host at once (kDefaultParallelPerHost unless set), over as many access
// managers as that takes (Qt opens at most six connections per host and
// manager); tasks past that wait for a transfer of their host to end, the
// highest priority first, then in the order started. A task with a save path writes the file there (through a
// temporary file that is renamed into place only when the whole body
// arrived, so a failed download leaves no partial file) and reports the path
// with empty data; a task without a save path reports its bytes.
#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QList>
#include <QPair>

#include <string>

typedef quint64 TASKID;

constexpr int kDefaultParallelPerHost = 12;

namespace kdownload {
// The operations of KDownloadParams::setOperation.
enum Operation {
    OperationDownloadFile = 2, // GET the URL into the save path
    OperationUploadData = 4, // PUT the upload data with the headers; the reply body is reported
    OperationHttpGet = 5,    // GET the URL, to the save path when one is given
};
// Error codes of KDownloadErrorInfo::errorCode.
enum ErrorCode {
    ErrorNone = 0,
    ErrorBadParams = -2,  // no task of that id, an unusable URL, https with SSL off, unknown operation
    ErrorWriteFile = -3,  // the save path cannot be written
    ErrorCancelled = -5,  // the task was cancelled
    ErrorNetwork = -6,    // connection failed or cut, time-out
    ErrorHttpStatus = -7, // the server answered with a status of 400 or more
};
} // namespace kdownload

struct KDownloadErrorInfo
{
    int errorCode = 0;
    QString errorMessage;
    int httpStatus = 0;
    QString url; // the task's address
};
Q_DECLARE_METATYPE(KDownloadErrorInfo)

class KDownloadParams
{
public:
    KDownloadParams() = default;
    void setUrl(const QString &url) { m_url = url; }
    QString url() const { return m_url; }
    void setOperation(int operation) { m_operation = operation; }
    int operation() const { return m_operation; }
    // 1 (lowest) to 5 (highest); 3 is normal.
    void setPriority(int priority) { m_priority = priority; }
    int priority() const { return m_priority; }
    void setEnableSSL(bool enable) { m_enableSsl = enable; }
    bool enableSSL() const { return m_enableSsl; }
    void setTag(const std::wstring &tag) { m_tag = tag; }
    std::wstring tag() const { return m_tag; }
    void setSavePath(const QString &path) { m_savePath = path; }
    QString savePath() const { return m_savePath; }
    // The body of an upload (operation 4).
    void setUploadData(const QByteArray &data) { m_uploadData = data; }
    QByteArray uploadData() const { return m_uploadData; }
    // Request headers, in the order added; an empty value sends the header empty.
    void addHeader(const QString &name, const QString &value) { m_headers.append(qMakePair(name, value)); }
    QList<QPair<QString, QString>> headers() const { return m_headers; }
    // Whether a failed transfer may be tried again (this stand-in never retries).
    void setEnableRetry(bool enable) { m_enableRetry = enable; }
    bool enableRetry() const { return m_enableRetry; }

private:
    QString m_url;
    int m_operation = 0;
    int m_priority = 3;
    bool m_enableSsl = false;
    std::wstring m_tag;
    QString m_savePath;
    QByteArray m_uploadData;
    QList<QPair<QString, QString>> m_headers;
    bool m_enableRetry = true;
};

class KMultiDownloadTasks;
struct KDownloadMgrPrivate;

class KDownloadMgr : public QObject
{
    Q_OBJECT
public:
    static KDownloadMgr *defaultInstance();
    // A new task of the parameters (not started); 0 when none can be made.
    TASKID createTask(const KDownloadParams &params);

private:
    friend class KMultiDownloadTasks;
    friend struct KDownloadMgrPrivate;
    KDownloadMgr();
    ~KDownloadMgr() override;
    void startTask(TASKID task, KMultiDownloadTasks *owner);
    bool cancelTask(TASKID task, bool report);
    KDownloadMgrPrivate *d;
};

class KMultiDownloadTasks : public QObject
{
    Q_OBJECT
public:
    explicit KMultiDownloadTasks(const std::wstring &tag, QObject *parent = nullptr);
    // Running tasks are ended without a report.
    ~KMultiDownloadTasks() override;

    std::wstring tag() const { return m_tag; }
    void append(TASKID task);
    // Starts every appended task that has not started yet.
    void run();
    // Cancels every running task of this multi-download; each reports
    // onError with ErrorCancelled (after this call has returned).
    bool cancel();
    // Cancels one running task of this multi-download; false when it is not one.
    bool cancel(TASKID task);

signals:
    void onSuccess(TASKID task, const QString &path, const QByteArray &data);
    void onError(TASKID task, const KDownloadErrorInfo &error);

private:
    friend class KDownloadMgr;
    friend struct KDownloadMgrPrivate;
    void taskEnded(TASKID task);
    std::wstring m_tag;
    QList<TASKID> m_waiting;
    QSet<TASKID> m_running;
};
