#include "gorrin/kdownloadmgr.h"
#include "gorrin/kdownloadmgrcontrol.h"
#include "vrx/kstandinreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {
constexpr int kDefaultTransferTimeoutMs = 60000;
// What the network side may hold ahead of the writes, and the piece one
// write takes: bounded, so a download holds little of its file in memory.
constexpr qint64 kReadBufferSize = 1024 * 1024;
constexpr int kWritePiece = 256 * 1024;
// Qt's connections per host and access manager (HTTP/1.1).
constexpr int kConnectionsPerManager = 6;

// The file of a download: written under a temporary name beside its save
// path and given that name only once it is whole, so that a failed, cut or
// cancelled download leaves nothing at the save path and a file already
// there stays as it was until the new one is complete. Unlike QSaveFile it
// does not force the file to the disk before the rename: that wait (a tenth
// of a second for tens of megabytes, far more when the disk is busy) is
// not what a download manager makes its caller pay; the rename still
// replaces the old file at once and whole.
class DownloadFile : public QFile
{
public:
    explicit DownloadFile(const QString &savePath)
        : m_savePath(savePath)
    {
    }
    ~DownloadFile() override
    {
        if (!m_committed && !fileName().isEmpty())
            remove();
    }
    // Made new under a name no other file has, with the mode an ordinary
    // new file gets under the process's file mode mask.
    bool openForWriting()
    {
        for (int attempt = 0; attempt < 16; ++attempt) {
            setFileName(m_savePath + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            if (open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return true;
            if (exists())
                continue; // a name taken: try another
            break;
        }
        setFileName(QString());
        return false;
    }
    // Gives the written file its name; false (and the file gone) when it cannot.
    bool commit()
    {
        const bool flushed = flush();
        const QString written = fileName();
        close();
        if (!flushed || error() != QFileDevice::NoError) {
            remove();
            return false;
        }
        if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(m_savePath).constData()) != 0) {
            setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
            remove();
            return false;
        }
        m_committed = true;
        return true;
    }
    // Drops what was written.
    void cancelWriting()
    {
        close();
        remove();
    }

private:
    QString m_savePath;
    bool m_committed = false;
};

struct Task
{
    KDownloadParams params;
    QPointer<KMultiDownloadTasks> owner;
    DownloadFile *file = nullptr; // opened here, written on the transfer thread while it runs
    bool started = false;
    bool cancelled = false;
    bool onTheWire = false; // handed to the transfer thread and not ended yet
    QUrl target;         // where the request goes (after routing)
    QString routedHost;  // the "Host" header of a routed task
    QString hostKey;     // scheme, host and port of the target
    int manager = -1;    // the access manager of its transfer, -1 before it has one
};

// How a transfer ended, as the transfer thread saw it.
struct TransferEnd
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    qint64 received = 0; // body bytes read
    bool hasLength = false;
    qint64 announced = 0; // the announced Content-Length
    int writeError = 0;
    QByteArray data; // the body of a task without a file
};

// The transfers themselves run on a thread of their own, as a download
// manager's do: the requests, the access managers and their replies, the
// reading of the bodies and the writing of them to the save files. The
// manager's thread (the GUI thread) keeps the tasks, their queues and
// counts, opens and commits the files, and hears of each transfer once,
// when it has ended.
class TransferThread
{
public:
    struct Transfer
    {
        QPointer<QNetworkReply> reply;
        DownloadFile *file = nullptr;
        TransferEnd end;
    };

    static TransferThread &get()
    {
        static TransferThread *instance = new TransferThread; // ends with the application, never freed
        return *instance;
    }
    // Runs fn on the transfer thread, later; nothing once it has ended.
    void post(std::function<void()> fn)
    {
        if (m_root)
            QMetaObject::invokeMethod(m_root, std::move(fn), Qt::QueuedConnection);
    }
    QThread *thread() { return &m_thread; }
    // Transfer thread only.
    QObject *root() const { return m_root; }
    QNetworkAccessManager *manager(int index)
    {
        while (m_managers.size() <= index)
            m_managers.append(new QNetworkAccessManager(m_root));
        return m_managers.at(index);
    }
    QHash<TASKID, Transfer> transfers;
    QByteArray piece; // reused by every write to a file

    // Ends every transfer unheard and the thread with them.
    void stop()
    {
        QObject *root = m_root;
        if (!root)
            return;
        QMetaObject::invokeMethod(
            root,
            [this, root] {
                for (Transfer &t : transfers) {
                    if (t.reply)
                        t.reply->disconnect();
                    delete t.file;
                }
                transfers.clear();
                m_managers.clear();
                delete root; // the access managers and their replies with it
            },
            Qt::BlockingQueuedConnection);
        m_root = nullptr;
        m_thread.quit();
        m_thread.wait();
    }

private:
    TransferThread()
    {
        m_thread.setObjectName(QStringLiteral("gorrin transfers"));
        m_root = new QObject;
        m_root->moveToThread(&m_thread);
        m_thread.start();
        vrx::standin::addEndHook([] { TransferThread::get().stop(); });
    }

    QThread m_thread;
    QObject *m_root = nullptr;
    QList<QNetworkAccessManager *> m_managers;
};

struct Store
{
    QMutex mutex;
    QHash<QString, QPair<int, int>> urlFailures; // url -> (error code, second code)
    bool loopbackOnly = false;
    int transferTimeoutMs = kDefaultTransferTimeoutMs;
    int parallelPerHost = kDefaultParallelPerHost;
    QHash<QString, QUrl> routedHosts;
    vrx::standin::Recorder recorder;
    static Store &get()
    {
        static Store s;
        return s;
    }
};

QNetworkRequest::Priority requestPriority(int priority)
{
    if (priority >= 4)
        return QNetworkRequest::HighPriority;
    if (priority <= 2)
        return QNetworkRequest::LowPriority;
    return QNetworkRequest::NormalPriority;
}

int parallelPerHost()
{
    Store &s = Store::get();
    QMutexLocker lock(&s.mutex);
    return s.parallelPerHost;
}

int transferTimeout()
{
    Store &s = Store::get();
    QMutexLocker lock(&s.mutex);
    return s.transferTimeoutMs;
}

const bool g_reset = [] {
    vrx::standin::addResetHook([] { kdownloadmgr::control::reset(); });
    qRegisterMetaType<KDownloadErrorInfo>("KDownloadErrorInfo");
    qRegisterMetaType<TASKID>("TASKID");
    return true;
}();
} // namespace

struct KDownloadMgrPrivate
{
    KDownloadMgr *q = nullptr;
    int managerCount = 0; // access managers on the transfer thread
    // Transfers per host, and per host and access manager.
    QHash<QString, int> transfers;
    QHash<QPair<int, QString>, int> managerTransfers;
    QList<TASKID> queued; // waiting for a transfer of their host, in start order
    QHash<TASKID, Task> tasks;
    TASKID nextId = 1;

    static KDownloadMgrPrivate *of(KDownloadMgr *mgr) { return mgr->d; }

    // Ends every transfer unheard and the transfer thread with them.
    void dropManagers()
    {
        TransferThread::get().stop();
        for (Task &task : tasks) {
            if (!task.onTheWire)
                delete task.file; // a file on the wire went with its transfer
            task.file = nullptr;
        }
        tasks.clear();
        queued.clear();
        transfers.clear();
        managerTransfers.clear();
        managerCount = 0;
    }

    // Stops the transfer of a task on the transfer thread: nothing of it is
    // heard any more, and its file (not committed) goes.
    void abortTransfer(Task &task, TASKID id)
    {
        if (!task.onTheWire)
            return;
        task.onTheWire = false;
        task.file = nullptr; // the transfer thread's now, to drop
        TransferThread &thread = TransferThread::get();
        thread.post([&thread, id] {
            const auto it = thread.transfers.find(id);
            if (it == thread.transfers.end())
                return;
            TransferThread::Transfer transfer = it.value();
            thread.transfers.erase(it);
            if (transfer.reply) {
                transfer.reply->disconnect(thread.root());
                transfer.reply->abort();
                transfer.reply->deleteLater();
            }
            if (transfer.file)
                transfer.file->cancelWriting();
            delete transfer.file;
        });
    }

    void finish(TASKID id, const KDownloadErrorInfo &error, const QString &path, const QByteArray &data)
    {
        auto it = tasks.find(id);
        if (it == tasks.end())
            return;
        Task task = it.value();
        tasks.erase(it);
        queued.removeAll(id);
        abortTransfer(task, id);
        delete task.file;
        if (task.manager >= 0)
            endTransfer(task);
        Store::get().recorder.record(QStringLiteral("finished"), {id, error.errorCode});
        KMultiDownloadTasks *owner = task.owner.data();
        if (!owner)
            return;
        owner->taskEnded(id);
        if (error.errorCode == 0) {
            emit owner->onSuccess(id, path, data);
            return;
        }
        KDownloadErrorInfo reported = error;
        reported.url = task.params.url();
        emit owner->onError(id, reported);
    }

    // Reports later, from the event loop, as a download that ends would.
    void finishLater(TASKID id, const KDownloadErrorInfo &error)
    {
        QTimer::singleShot(0, q, [this, id, error] { finish(id, error, QString(), QByteArray()); });
    }

    // The transfer of a task has ended on the transfer thread.
    void onTransferEnded(TASKID id, DownloadFile *file, const TransferEnd &end)
    {
        auto it = tasks.find(id);
        if (it == tasks.end() || !it->onTheWire) {
            // Cancelled or reset meanwhile: its file is not kept.
            delete file;
            return;
        }
        it->onTheWire = false;
        it->file = file;
        KDownloadErrorInfo error;
        if (it->cancelled) {
            error.errorCode = kdownload::ErrorCancelled;
            error.errorMessage = QStringLiteral("cancelled");
        } else if (end.error != QNetworkReply::NoError && end.status < 400) {
            error.errorCode = kdownload::ErrorNetwork;
            error.errorMessage = end.errorString;
        } else if (end.status < 400 && end.hasLength && end.received < end.announced) {
            // Qt 5 may take a connection closed in the middle of the body for
            // the end of the reply: the announced length tells.
            error.errorCode = kdownload::ErrorNetwork;
            error.errorMessage = QStringLiteral("the connection closed before the whole file arrived");
        } else if (end.status >= 400) {
            error.errorCode = kdownload::ErrorHttpStatus;
            error.httpStatus = end.status;
            error.errorMessage = QStringLiteral("HTTP status %1").arg(end.status);
        } else if (end.writeError) {
            error.errorCode = end.writeError;
            error.errorMessage = QStringLiteral("cannot write %1").arg(it->params.savePath());
        }
        QString path;
        if (it->file) {
            if (error.errorCode == 0 && !it->file->commit()) {
                error.errorCode = kdownload::ErrorWriteFile;
                error.errorMessage = it->file->errorString();
            } else if (error.errorCode != 0) {
                it->file->cancelWriting();
            }
            path = it->params.savePath();
        }
        finish(id, error, path, end.data);
    }

    void start(TASKID id)
    {
        auto it = tasks.find(id);
        Task &task = it.value();
        task.started = true;
        const QUrl url(task.params.url());
        KDownloadErrorInfo error;
        {
            Store &s = Store::get();
            QMutexLocker lock(&s.mutex);
            if (s.urlFailures.contains(task.params.url())) {
                error.errorCode = s.urlFailures.value(task.params.url()).first;
                error.httpStatus = s.urlFailures.value(task.params.url()).second;
                error.errorMessage = QStringLiteral("injected failure");
            } else if (s.loopbackOnly && !s.routedHosts.contains(url.host()) && url.host() != QLatin1String("localhost")
                       && !QHostAddress(url.host()).isLoopback()) {
                error.errorCode = kdownload::ErrorNetwork;
                error.errorMessage = QStringLiteral("an address outside this machine is refused");
            }
        }
        if (!error.errorCode) {
            const QString scheme = url.scheme().toLower();
            const int operation = task.params.operation();
            if ((operation != kdownload::OperationHttpGet && operation != kdownload::OperationUploadData
                 && operation != kdownload::OperationDownloadFile)
                || !url.isValid()
                || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
                || (scheme == QLatin1String("https") && !task.params.enableSSL())) {
                error.errorCode = kdownload::ErrorBadParams;
                error.errorMessage = QStringLiteral("unusable download parameters");
            }
        }
        if (!error.errorCode && !task.params.savePath().isEmpty()) {
            QDir().mkpath(QFileInfo(task.params.savePath()).absolutePath());
            task.file = new DownloadFile(task.params.savePath());
            if (!task.file->openForWriting()) {
                error.errorCode = kdownload::ErrorWriteFile;
                error.errorMessage = task.file->errorString();
            }
        }
        if (error.errorCode) {
            finishLater(id, error);
            return;
        }
        task.target = url;
        {
            Store &s = Store::get();
            QMutexLocker lock(&s.mutex);
            const auto routed = s.routedHosts.constFind(url.host());
            if (routed != s.routedHosts.constEnd()) {
                task.routedHost = url.host();
                task.target.setScheme(routed->scheme());
                task.target.setHost(routed->host());
                task.target.setPort(routed->port());
            }
        }
        task.hostKey = task.target.scheme().toLower() + QLatin1String("://") + task.target.host().toLower()
            + QLatin1Char(':') + QString::number(task.target.port(task.target.scheme() == QLatin1String("https") ? 443 : 80));
        if (transfers.value(task.hostKey) < parallelPerHost()) {
            transfer(id);
            return;
        }
        // After the waiting tasks of a higher or the same priority.
        int at = queued.size();
        while (at > 0 && tasks.value(queued.at(at - 1)).params.priority() < task.params.priority())
            --at;
        queued.insert(at, id);
    }

    // An access manager with a free connection for the host (a new one when
    // every manager has its six).
    int managerFor(const QString &hostKey)
    {
        for (int i = 0; i < managerCount; ++i) {
            if (managerTransfers.value(qMakePair(i, hostKey)) < kConnectionsPerManager)
                return i;
        }
        return managerCount++;
    }

    void endTransfer(const Task &task)
    {
        if (--transfers[task.hostKey] <= 0)
            transfers.remove(task.hostKey);
        const auto key = qMakePair(task.manager, task.hostKey);
        if (--managerTransfers[key] <= 0)
            managerTransfers.remove(key);
        // The first waiting task of that host takes the place (later, from
        // the event loop, as the reports of the one that ended go first).
        // With none waiting there is nothing to start: a task started later
        // finds the place free itself.
        if (queued.isEmpty())
            return;
        const QString hostKey = task.hostKey;
        QTimer::singleShot(0, q, [this, hostKey] { startQueued(hostKey); });
    }

    void startQueued(const QString &hostKey)
    {
        const int limit = parallelPerHost();
        for (int i = 0; i < queued.size() && transfers.value(hostKey) < limit;) {
            const TASKID id = queued.at(i);
            if (tasks.value(id).hostKey != hostKey) {
                ++i;
                continue;
            }
            queued.removeAt(i);
            transfer(id);
        }
    }

    void transfer(TASKID id)
    {
        auto it = tasks.find(id);
        if (it == tasks.end())
            return;
        Task &task = it.value();
        task.manager = managerFor(task.hostKey);
        ++transfers[task.hostKey];
        ++managerTransfers[qMakePair(task.manager, task.hostKey)];
        QNetworkRequest request(task.target);
        if (!task.routedHost.isEmpty())
            request.setRawHeader("Host", task.routedHost.toUtf8());
        for (const auto &header : task.params.headers())
            request.setRawHeader(header.first.toUtf8(), header.second.toUtf8());
        request.setPriority(requestPriority(task.params.priority()));
        // Redirects stay within the origin of the download: one to another host fails it.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        request.setTransferTimeout(transferTimeout());
        const bool upload = task.params.operation() == kdownload::OperationUploadData;
        const QByteArray body = upload ? task.params.uploadData() : QByteArray();
        const int manager = task.manager;
        DownloadFile *file = task.file;
        if (file)
            file->moveToThread(TransferThread::get().thread());
        task.onTheWire = true;
        TransferThread &thread = TransferThread::get();
        KDownloadMgr *mgr = q;
        thread.post([&thread, mgr, id, manager, request, upload, body, file] {
            QNetworkAccessManager *network = thread.manager(manager);
            QNetworkReply *reply = upload ? network->put(request, body) : network->get(request);
            reply->setReadBufferSize(kReadBufferSize);
            TransferThread::Transfer &transfer = thread.transfers[id];
            transfer.reply = reply;
            transfer.file = file;
            QObject::connect(reply, &QNetworkReply::readyRead, thread.root(), [&thread, id] { readBody(thread, id); });
            QObject::connect(reply, &QNetworkReply::finished, thread.root(), [&thread, mgr, id] {
                readBody(thread, id);
                const auto it = thread.transfers.find(id);
                if (it == thread.transfers.end())
                    return;
                TransferThread::Transfer ended = it.value();
                thread.transfers.erase(it);
                QNetworkReply *reply = ended.reply;
                bool ok = false;
                const QByteArray length = reply->rawHeader("Content-Length").trimmed();
                ended.end.announced = length.toLongLong(&ok);
                ended.end.hasLength = reply->hasRawHeader("Content-Length") && ok;
                ended.end.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                ended.end.error = reply->error();
                if (ended.end.error != QNetworkReply::NoError)
                    ended.end.errorString = reply->errorString();
                reply->disconnect(thread.root());
                reply->deleteLater();
                DownloadFile *file = ended.file;
                if (file)
                    file->moveToThread(mgr->thread());
                const TransferEnd end = ended.end;
                QMetaObject::invokeMethod(
                    mgr, [mgr, id, file, end] { KDownloadMgrPrivate::of(mgr)->onTransferEnded(id, file, end); },
                    Qt::QueuedConnection);
            });
        });
    }

    // Transfer thread: what has come of a body goes to its file or its data.
    static void readBody(TransferThread &thread, TASKID id)
    {
        const auto it = thread.transfers.find(id);
        if (it == thread.transfers.end() || !it->reply)
            return;
        TransferThread::Transfer &transfer = it.value();
        if (!transfer.file) {
            const QByteArray bytes = transfer.reply->readAll();
            transfer.end.received += bytes.size();
            transfer.end.data += bytes;
            return;
        }
        // Through one buffer of its own: no new array for every piece.
        QByteArray &piece = thread.piece;
        if (piece.size() != kWritePiece)
            piece.resize(kWritePiece);
        for (;;) {
            const qint64 n = transfer.reply->read(piece.data(), piece.size());
            if (n <= 0)
                break;
            transfer.end.received += n;
            if (!transfer.end.writeError && transfer.file->write(piece.constData(), n) != n)
                transfer.end.writeError = kdownload::ErrorWriteFile;
        }
    }
};

KDownloadMgr::KDownloadMgr()
    : d(new KDownloadMgrPrivate)
{
    d->q = this;
}

KDownloadMgr::~KDownloadMgr()
{
    delete d;
}

KDownloadMgr *KDownloadMgr::defaultInstance()
{
    static KDownloadMgr *mgr = [] {
        auto *created = new KDownloadMgr;
        // The access managers go with the application object: their network
        // thread and its open connections end before the program's static
        // objects (a server of the same process among them) are destroyed,
        // instead of running on after the application has gone.
        qAddPostRoutine([] { KDownloadMgrPrivate::of(KDownloadMgr::defaultInstance())->dropManagers(); });
        vrx::standin::addEndHook([] { KDownloadMgrPrivate::of(KDownloadMgr::defaultInstance())->dropManagers(); });
        return created;
    }();
    return mgr;
}

TASKID KDownloadMgr::createTask(const KDownloadParams &params)
{
    Store &s = Store::get();
    s.recorder.record(QStringLiteral("createTask"),
                      {params.url(), params.savePath(), params.operation(), params.priority(), params.enableSSL(),
                       QString::fromStdWString(params.tag())});
    if (s.recorder.shouldFail(QStringLiteral("createTask")))
        return 0;
    const TASKID id = d->nextId++;
    Task task;
    task.params = params;
    d->tasks.insert(id, task);
    return id;
}

void KDownloadMgr::startTask(TASKID task, KMultiDownloadTasks *owner)
{
    auto it = d->tasks.find(task);
    if (it == d->tasks.end()) {
        // Unknown task: the owner hears of it all the same.
        Task unknown;
        unknown.owner = owner;
        d->tasks.insert(task, unknown);
        KDownloadErrorInfo error;
        error.errorCode = kdownload::ErrorBadParams;
        error.errorMessage = QStringLiteral("no such task");
        d->finishLater(task, error);
        return;
    }
    if (it->started)
        return;
    it->owner = owner;
    d->start(task);
}

bool KDownloadMgr::cancelTask(TASKID task, bool report)
{
    auto it = d->tasks.find(task);
    if (it == d->tasks.end())
        return false;
    if (!report)
        it->owner = nullptr;
    if (it->cancelled)
        return true;
    it->cancelled = true;
    d->abortTransfer(it.value(), task);
    if (it->file)
        it->file->cancelWriting();
    d->queued.removeAll(task);
    KDownloadErrorInfo error;
    error.errorCode = kdownload::ErrorCancelled;
    error.errorMessage = QStringLiteral("cancelled");
    d->finishLater(task, error);
    return true;
}

KMultiDownloadTasks::KMultiDownloadTasks(const std::wstring &tag, QObject *parent)
    : QObject(parent)
    , m_tag(tag)
{
}

KMultiDownloadTasks::~KMultiDownloadTasks()
{
    const QSet<TASKID> running = m_running;
    for (TASKID task : running)
        KDownloadMgr::defaultInstance()->cancelTask(task, false);
}

void KMultiDownloadTasks::append(TASKID task)
{
    Store::get().recorder.record(QStringLiteral("append"), {task});
    if (!m_waiting.contains(task) && !m_running.contains(task))
        m_waiting.append(task);
}

void KMultiDownloadTasks::run()
{
    const QList<TASKID> waiting = m_waiting;
    m_waiting.clear();
    Store::get().recorder.record(QStringLiteral("run"), {waiting.size()});
    for (TASKID task : waiting) {
        m_running.insert(task);
        KDownloadMgr::defaultInstance()->startTask(task, this);
    }
}

bool KMultiDownloadTasks::cancel()
{
    Store::get().recorder.record(QStringLiteral("cancel"), {TASKID(0)});
    m_waiting.clear();
    const QSet<TASKID> running = m_running;
    for (TASKID task : running)
        KDownloadMgr::defaultInstance()->cancelTask(task, true);
    return true;
}

bool KMultiDownloadTasks::cancel(TASKID task)
{
    Store::get().recorder.record(QStringLiteral("cancel"), {task});
    if (m_waiting.removeAll(task) > 0)
        return true;
    if (!m_running.contains(task))
        return false;
    return KDownloadMgr::defaultInstance()->cancelTask(task, true);
}

void KMultiDownloadTasks::taskEnded(TASKID task)
{
    m_running.remove(task);
}

namespace kdownloadmgr {
namespace control {
void setUrlFailure(const QString &url, int errorCode, int secondCode)
{
    Store &s = Store::get();
    QMutexLocker lock(&s.mutex);
    s.urlFailures.insert(url, qMakePair(errorCode, secondCode));
}

void routeHost(const QString &host, const QUrl &target)
{
    Store &s = Store::get();
    QMutexLocker lock(&s.mutex);
    s.routedHosts.insert(host, target);
}

void setLoopbackOnly(bool only)
{
    Store &s = Store::get();
    QMutexLocker lock(&s.mutex);
    s.loopbackOnly = only;
}

void setTransferTimeout(int ms)
{
    Store &s = Store::get();
    QMutexLocker lock(&s.mutex);
    s.transferTimeoutMs = ms > 0 ? ms : kDefaultTransferTimeoutMs;
}

void setParallelTransfersPerHost(int count)
{
    Store &s = Store::get();
    QMutexLocker lock(&s.mutex);
    s.parallelPerHost = count > 0 ? count : kDefaultParallelPerHost;
}

int transferCount()
{
    KDownloadMgrPrivate *d = KDownloadMgrPrivate::of(KDownloadMgr::defaultInstance());
    int n = 0;
    for (int count : qAsConst(d->transfers))
        n += count;
    return n;
}

int queuedCount()
{
    return KDownloadMgrPrivate::of(KDownloadMgr::defaultInstance())->queued.size();
}

int runningCount()
{
    KDownloadMgrPrivate *d = KDownloadMgrPrivate::of(KDownloadMgr::defaultInstance());
    int n = 0;
    for (const Task &task : qAsConst(d->tasks))
        n += task.started ? 1 : 0;
    return n;
}

void reset()
{
    Store &s = Store::get();
    {
        QMutexLocker lock(&s.mutex);
        s.urlFailures.clear();
        s.loopbackOnly = false;
        s.transferTimeoutMs = kDefaultTransferTimeoutMs;
        s.parallelPerHost = kDefaultParallelPerHost;
        s.routedHosts.clear();
    }
    s.recorder.reset();
    KDownloadMgrPrivate *d = KDownloadMgrPrivate::of(KDownloadMgr::defaultInstance());
    d->queued.clear();
    d->transfers.clear();
    d->managerTransfers.clear();
    const QList<TASKID> ids = d->tasks.keys();
    for (TASKID id : ids) {
        Task task = d->tasks.take(id);
        d->abortTransfer(task, id);
        if (task.file)
            task.file->cancelWriting();
        delete task.file;
    }
}

vrx::standin::Recorder &recorder()
{
    return Store::get().recorder;
}
} // namespace control
} // namespace kdownloadmgr
