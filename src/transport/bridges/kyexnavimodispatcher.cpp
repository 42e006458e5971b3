#include "transport/bridges/kyexnavimodispatcher.h"

#include "transport/http/kxrequestsign.h"
#include "transport/shared/hostuserinforecord.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kcoreapplication.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <vector>

namespace {
const char kLoaderWho[] = "LoadKYexNavimoServiceManage::LoadKYexNavimoServiceManage";
const char kPendingWho[] = "KYexNavimoDispatcher::pendingDispatchResults";
constexpr int kDefaultDispatchBufferSize = 102400;
std::atomic<int> g_pendingTimeoutMs{10 * 60 * 1000};

// The library's view of texts, results and the callback record.
struct ServiceBuffer
{
    const char *text;
    int32_t length;
};
struct ServiceEnvelope
{
    void *reserved;
    const ServiceBuffer *buffer;
};
struct ServiceExtra
{
    const char *text;
    int32_t length;
};
using ResultCallback = void (*)(const int32_t *, const ServiceEnvelope *, const ServiceExtra *);
struct CallbackRecord
{
    void *reserved;
    ResultCallback callback;
};

using BeginFn = void (*)(const CallbackRecord *, void *);
using EndFn = void (*)();
using DispatchFn = void (*)(void *, const ServiceBuffer *, void *);
using DispatchSyncFn = void (*)(const char *, char *, int);
using BufferSizeFn = int (*)(const char *);

void onNavimoDispatchResult(const int32_t *taskId, const ServiceEnvelope *envelope, const ServiceExtra *extra);

// Handed to the library at "Begin"; lives for the whole process.
CallbackRecord g_callbackRecord{nullptr, nullptr};

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QByteArray libraryText(const char *text, int32_t length)
{
    if (!text)
        return QByteArray();
    if (length > 0)
        return QByteArray(text, int(qstrnlen(text, uint(length))));
    return QByteArray(text);
}

bool parseObject(const QByteArray &text, QJsonObject &out)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    out = doc.object();
    return true;
}

void invokeReceiver(QObject *receiver, const QString &slot, const QString &key, const QJsonObject &result)
{
    if (!receiver)
        return;
    QMetaObject::invokeMethod(receiver, slot.toLatin1().constData(), Qt::QueuedConnection, Q_ARG(QString, key),
                              Q_ARG(QJsonObject, result));
}

// The process-wide table of pending results, keyed by dispatch id. It lives
// on the GUI thread: the library's callback hands every result over to it by
// a queued call, whatever thread the library calls back on.
class PendingResults : public QObject
{
public:
    static PendingResults *instance()
    {
        static QPointer<PendingResults> table;
        static QMutex creation;
        QMutexLocker lock(&creation);
        if (!table && QCoreApplication::instance()) {
            table = new PendingResults;
            table->moveToThread(QCoreApplication::instance()->thread());
            table->setParent(QCoreApplication::instance());
        }
        return table.data();
    }

    void add(const QString &id, QObject *receiver, const QString &slot)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_entries.insert(id, Entry{QPointer<QObject>(receiver), slot, deadline()});
        }
        QMetaObject::invokeMethod(this, [this] { armSweep(); }, Qt::AutoConnection);
    }

    // The request could not be sent: its receiver hears so at once.
    void fail(const QString &id, const QString &reason)
    {
        Entry entry;
        {
            QMutexLocker lock(&m_mutex);
            auto it = m_entries.find(id);
            if (it == m_entries.end())
                return;
            entry = it.value();
            m_entries.erase(it);
        }
        logInfo(QLatin1String(kPendingWho), QStringLiteral("dispatch %1 failed: %2").arg(id, reason));
        invokeReceiver(entry.receiver.data(), entry.slot, id,
                       QJsonObject{{"isFinish", true}, {"errorMsg", reason}});
    }

    void deliver(bool hasTaskId, int32_t taskId, const QJsonObject &result)
    {
        if (hasTaskId) {
            const QString key = QString::number(taskId);
            Entry entry;
            bool found = false;
            {
                QMutexLocker lock(&m_mutex);
                auto it = m_entries.find(key);
                if (it != m_entries.end()) {
                    entry = it.value();
                    m_entries.erase(it);
                    found = true;
                }
            }
            if (found) {
                invokeReceiver(entry.receiver.data(), entry.slot, key, result);
                return;
            }
        }
        const QString key = result.value(QStringLiteral("dispatchId")).toString();
        const QJsonObject inner = result.value(QStringLiteral("result")).toObject();
        Entry entry;
        {
            QMutexLocker lock(&m_mutex);
            auto it = m_entries.find(key);
            if (it == m_entries.end())
                return;
            entry = it.value();
            if (inner.value(QStringLiteral("isFinish")).toBool(false))
                m_entries.erase(it);
            else
                it->deadline = deadline();
        }
        invokeReceiver(entry.receiver.data(), entry.slot, key, inner);
    }

    QStringList ids() const
    {
        QMutexLocker lock(&m_mutex);
        return m_entries.keys();
    }

private:
    struct Entry
    {
        QPointer<QObject> receiver;
        QString slot;
        qint64 deadline = 0;
    };

    PendingResults()
    {
        m_sweep.setSingleShot(true);
        connect(&m_sweep, &QTimer::timeout, this, [this] { sweep(); });
    }

    static qint64 deadline()
    {
        return QDateTime::currentMSecsSinceEpoch() + g_pendingTimeoutMs.load();
    }

    void armSweep()
    {
        qint64 earliest = 0;
        {
            QMutexLocker lock(&m_mutex);
            for (const Entry &e : qAsConst(m_entries))
                if (earliest == 0 || e.deadline < earliest)
                    earliest = e.deadline;
        }
        if (earliest == 0) {
            m_sweep.stop();
            return;
        }
        const qint64 wait = qMax<qint64>(0, earliest - QDateTime::currentMSecsSinceEpoch()) + 1;
        m_sweep.start(int(qMin<qint64>(wait, 60 * 1000)));
    }

    // Entries that got no result within the time-out are ended: their
    // receivers are told that no result came.
    void sweep()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QList<QPair<QString, Entry>> expired;
        {
            QMutexLocker lock(&m_mutex);
            for (auto it = m_entries.begin(); it != m_entries.end();) {
                if (it->deadline <= now) {
                    expired.append(qMakePair(it.key(), it.value()));
                    it = m_entries.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto &e : qAsConst(expired)) {
            logInfo(QLatin1String(kPendingWho), QStringLiteral("dispatch %1 timed out").arg(e.first));
            invokeReceiver(e.second.receiver.data(), e.second.slot, e.first,
                           QJsonObject{{"isFinish", true}, {"isTimeout", true}});
        }
        armSweep();
    }

    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    QTimer m_sweep;
};

// The sign-in id of the current account when it is signed in; empty otherwise.
QString signedInZepSid()
{
    hostUserInfoRecord record;
    return record.fillFromHost() ? record.sessionId : QString();
}

void onNavimoDispatchResult(const int32_t *taskId, const ServiceEnvelope *envelope, const ServiceExtra *extra)
{
    if (!envelope || !envelope->buffer || !envelope->buffer->text)
        return;
    QJsonObject result;
    if (!parseObject(libraryText(envelope->buffer->text, envelope->buffer->length), result))
        return;
    if (extra && extra->text) {
        QJsonObject extraObject;
        if (parseObject(libraryText(extra->text, extra->length), extraObject))
            result.insert(QStringLiteral("extra"), extraObject);
    }
    const bool hasTaskId = taskId != nullptr;
    const int32_t id = hasTaskId ? *taskId : 0;
    PendingResults *table = PendingResults::instance();
    if (!table)
        return;
    QMetaObject::invokeMethod(table, [table, hasTaskId, id, result] { table->deliver(hasTaskId, id, result); },
                              Qt::QueuedConnection);
}
} // namespace

// ---------------------------------------------------------------------------
// Loader

LoadKYexNavimoServiceManage &LoadKYexNavimoServiceManage::instance()
{
    static LoadKYexNavimoServiceManage manage;
    return manage;
}

LoadKYexNavimoServiceManage::LoadKYexNavimoServiceManage()
    : KServiceLibraryLoader(QStringLiteral("kyexnavimoservice"), kLoaderWho,
                            {"Dispatch", "DispatchSync", "GetDispatchBufferSize"})
{
}

LoadKYexNavimoServiceManage::~LoadKYexNavimoServiceManage() = default;

// ---------------------------------------------------------------------------
// Dispatcher

KYexNavimoDispatcher::KYexNavimoDispatcher(IKApplication *owner)
{
    PendingResults::instance();
    LoadKYexNavimoServiceManage &manage = LoadKYexNavimoServiceManage::instance();
    manage.addUser();
    if (!manage.isLoaded())
        return;
    if (auto begin = reinterpret_cast<BeginFn>(manage.resolveUncached("Begin"))) {
        g_callbackRecord.callback = &onNavimoDispatchResult;
        begin(&g_callbackRecord, owner);
    }
}

KYexNavimoDispatcher::~KYexNavimoDispatcher()
{
    // The library is shut down only when its last user goes.
    LoadKYexNavimoServiceManage &manage = LoadKYexNavimoServiceManage::instance();
    if (manage.removeUser() && manage.isLoaded()) {
        if (auto end = reinterpret_cast<EndFn>(manage.resolveUncached("End")))
            end();
    }
}

void KYexNavimoDispatcher::setExtra(const QJsonObject &extra)
{
    m_extra = extra;
}

QJsonObject KYexNavimoDispatcher::extra() const
{
    return m_extra;
}

QString KYexNavimoDispatcher::callMethod(const QString &method, const QJsonObject &params, bool synchronous)
{
    const QJsonObject request{
        {"methods", QJsonArray{QJsonObject{{"method", method}, {"params", compact(params)}}}}};
    return dispatchRequest(request, synchronous);
}

QString KYexNavimoDispatcher::dispatchRequest(const QJsonObject &request, bool synchronous)
{
    LoadKYexNavimoServiceManage &manage = LoadKYexNavimoServiceManage::instance();
    const QByteArray text = compact(request).toUtf8();
    if (synchronous) {
        auto dispatchSync = reinterpret_cast<DispatchSyncFn>(manage.entry("DispatchSync"));
        if (!dispatchSync)
            return QString();
        int size = kDefaultDispatchBufferSize;
        if (auto bufferSize = reinterpret_cast<BufferSizeFn>(manage.entry("GetDispatchBufferSize")))
            size = bufferSize(text.constData());
        // No answer fits into a buffer of no size.
        if (size <= 0)
            return QString();
        std::vector<char> buffer(size_t(size), '\0');
        dispatchSync(text.constData(), buffer.data(), size);
        return QString::fromUtf8(buffer.data(), int(qstrnlen(buffer.data(), uint(buffer.size()))));
    }
    auto dispatch = reinterpret_cast<DispatchFn>(manage.entry("Dispatch"));
    if (!dispatch)
        return QString();
    const ServiceBuffer record{text.constData(), int32_t(text.size())};
    dispatch(nullptr, &record, nullptr);
    return QString();
}

QString KYexNavimoDispatcher::startJob(QString &dispatchId, const QString &method, QJsonObject params,
                                       QObject *receiver, const QString &slot)
{
    const QString id = newClientRequestId();
    dispatchId = id;
    params.insert(QStringLiteral("dispatchId"), id);
    PendingResults *table = PendingResults::instance();
    if (table)
        table->add(id, receiver, slot);
    if (!LoadKYexNavimoServiceManage::instance().entry("Dispatch")) {
        if (table)
            table->fail(id, QStringLiteral("service plug-in not available"));
        return id;
    }
    callMethod(method, params, false);
    return id;
}

QString KYexNavimoDispatcher::generateDefaultPPTFromOutline(QString &dispatchId, const QJsonObject &outline,
                                                            const QJsonArray &attachment, const QString &fileUrl,
                                                            int slideIndex, bool needThumbnail,
                                                            bool isSingleSlidePPTX, bool needAnimation,
                                                            QObject *receiver, const QString &slot)
{
    QJsonObject params{{"fileUrl", fileUrl},
                       {"outline", outline},
                       {"attachment", attachment},
                       {"slideIndex", slideIndex},
                       {"needThumbnail", needThumbnail},
                       {"isSingleSlidePPTX", isSingleSlidePPTX},
                       {"needAnimation", needAnimation}};
    return startJob(dispatchId, QStringLiteral("GenerateDefaultPPTFromOutline"), params, receiver, slot);
}

QString KYexNavimoDispatcher::generateFigmaPPTFromOutline(
    QString &dispatchId, const QString &pptTitle, const QJsonArray &outline, const QJsonArray &attachment,
    const QString &figmaId, quint64 handle, int slideIndex, bool isEnglishOutline, bool needThumbnail,
    bool isSingleSlidePPTX, bool needAnimation, int matchPictureType, bool isService,
    const QJsonObject &userSlideInfo, const QJsonObject &extraObj, const QString &standardTemplatePath,
    const QString &templateStyle, QObject *receiver, const QString &slot)
{
    QJsonObject params{{"pptTitle", pptTitle},
                       {"handle", QString::number(handle)},
                       {"outline", outline},
                       {"attachment", attachment},
                       {"figmaid", figmaId},
                       {"slideIndex", slideIndex},
                       {"isEnglishOutline", isEnglishOutline},
                       {"needThumbnail", needThumbnail},
                       {"isSingleSlidePPTX", isSingleSlidePPTX},
                       {"needAnimation", needAnimation},
                       {"matchPictureType", matchPictureType},
                       {"isService", isService},
                       // The service reads the key with this spelling.
                       {"standardTempatePath", standardTemplatePath},
                       {"templateStyle", templateStyle},
                       {"figmaCreateRequestInfo", m_extra},
                       {"extraObj", extraObj}};
    const QString zepSid = signedInZepSid();
    if (!zepSid.isNull())
        params.insert(QStringLiteral("zepSid"), zepSid);
    if (isService && !needThumbnail)
        params.insert(QStringLiteral("userSlideInfo"), userSlideInfo);
    return startJob(dispatchId, QStringLiteral("GenerateFigmaPPTFromOutline"), params, receiver, slot);
}

void KYexNavimoDispatcher::stopDispatchTask(const QString &dispatchId)
{
    // The pending entry stays until a result says the job is finished.
    callMethod(QStringLiteral("StopDispatchTask"), QJsonObject{{"dispatchId", dispatchId}}, false);
}

QString KYexNavimoDispatcher::layoutRequest(const QString &method, const QString &slideId, int slideIndex,
                                            const QJsonObject &extra, const QString &figmaId, quint64 handle,
                                            bool needHideShape, const QString &reporterText, bool isEnglishOutline,
                                            bool needExportPng)
{
    const QJsonObject params{{"slideId", slideId},
                             {"slideIndex", slideIndex},
                             {"extra", extra},
                             {"figmaId", figmaId},
                             {"handle", QString::number(handle)},
                             {"needHideShape", needHideShape},
                             {"reporterText", reporterText},
                             {"isEnglishOutline", isEnglishOutline},
                             {"needExportPng", needExportPng}};
    callMethod(method, params, false);
    return QString();
}

QString KYexNavimoDispatcher::convertLayoutAndSlide(const QString &slideId, int slideIndex,
                                                    const QJsonObject &extra, const QString &figmaId,
                                                    quint64 handle, bool needHideShape,
                                                    const QString &reporterText, bool isEnglishOutline,
                                                    bool needExportPng)
{
    return layoutRequest(QStringLiteral("ConvertLayoutAndSlide"), slideId, slideIndex, extra, figmaId, handle,
                         needHideShape, reporterText, isEnglishOutline, needExportPng);
}

QString KYexNavimoDispatcher::replaceLayoutAndSlide(const QString &slideId, int slideIndex,
                                                    const QJsonObject &extra, const QString &figmaId,
                                                    quint64 handle, bool needHideShape,
                                                    const QString &reporterText, bool isEnglishOutline,
                                                    bool needExportPng)
{
    return layoutRequest(QStringLiteral("ReplaceLayoutAndSlide"), slideId, slideIndex, extra, figmaId, handle,
                         needHideShape, reporterText, isEnglishOutline, needExportPng);
}

QString KYexNavimoDispatcher::updateTargetSlideColor(quint64 handle, int index, const QJsonObject &extra)
{
    const QJsonObject params{{"handle", QString::number(handle)}, {"index", index}, {"extra", extra}};
    return callMethod(QStringLiteral("updateTargetSlideColor"), params, true);
}

void KYexNavimoDispatcher::setPendingResultTimeout(int milliseconds)
{
    g_pendingTimeoutMs = qMax(1, milliseconds);
}

int KYexNavimoDispatcher::pendingResultTimeout()
{
    return g_pendingTimeoutMs.load();
}

QStringList KYexNavimoDispatcher::pendingDispatchIds()
{
    PendingResults *table = PendingResults::instance();
    return table ? table->ids() : QStringList();
}
