#include "mralite/kdomainmgr.h"
#include "mralite/kdomainmgrcontrol.h"
#include "vrx/kstandinreset.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace {
const QByteArray kReplyPrefix("KYEXV7:");
} // namespace

struct KDomainMgrStore
{
    QMutex mutex;
    bool available = true;
    QHash<QString, QString> urls;
    QString fallback;
    int encryptMode = 0;
    vrx::standin::Recorder recorder;

    static KDomainMgrStore &get()
    {
        static KDomainMgrStore s;
        return s;
    }
    KDomainMgr *instance()
    {
        static KDomainMgr *object = new KDomainMgr;
        return object;
    }
};

namespace {
const bool g_reset = [] {
    vrx::standin::addResetHook([] { kdomainmgr::control::clear(); });
    return true;
}();
} // namespace

KDomainMgr::KDomainMgr() = default;

QString KDomainMgr::getDomainUrl(const QString &key)
{
    KDomainMgrStore &s = KDomainMgrStore::get();
    s.recorder.record(QStringLiteral("getDomainUrl"), {key});
    QMutexLocker lock(&s.mutex);
    return s.urls.value(key, s.fallback);
}

int KDomainMgr::getConfigEncryptMode()
{
    KDomainMgrStore &s = KDomainMgrStore::get();
    s.recorder.record(QStringLiteral("getConfigEncryptMode"));
    QMutexLocker lock(&s.mutex);
    return s.encryptMode;
}

bool KDomainMgr::encryptHttpData(const QByteArray &baseUrl, const QByteArray &apiPath, const QByteArray &query,
                                 const QByteArray &verb, const QByteArray &body, QString &algorithm,
                                 QString &encryptionParams, QString &apiParams, QString &newBody)
{
    KDomainMgrStore &s = KDomainMgrStore::get();
    s.recorder.record(QStringLiteral("encryptHttpData"), {baseUrl, apiPath, query, verb, body});
    if (s.recorder.shouldFail(QStringLiteral("encryptHttpData")))
        return false;
    const QJsonObject params{{QStringLiteral("path"), QString::fromUtf8(apiPath)},
                             {QStringLiteral("query"), QString::fromUtf8(query)},
                             {QStringLiteral("verb"), QString::fromUtf8(verb)}};
    algorithm = QStringLiteral("KYEXHOST-V7");
    encryptionParams = QStringLiteral("v=1");
    apiParams = QString::fromLatin1(QJsonDocument(params).toJson(QJsonDocument::Compact).toBase64());
    newBody = QString::fromLatin1(body.toBase64());
    return true;
}

bool KDomainMgr::decryptData(const QByteArray &in, QByteArray &out)
{
    KDomainMgrStore &s = KDomainMgrStore::get();
    s.recorder.record(QStringLiteral("decryptData"), {in});
    out.clear();
    if (s.recorder.shouldFail(QStringLiteral("decryptData")) || !in.startsWith(kReplyPrefix))
        return false;
    const auto decoded =
        QByteArray::fromBase64Encoding(in.mid(kReplyPrefix.size()), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    out = *decoded;
    return true;
}

QString KDomainMgr::parseKeyFromCookie(const QString &cookie, const QString &key)
{
    KDomainMgrStore &s = KDomainMgrStore::get();
    s.recorder.record(QStringLiteral("parseKeyFromCookie"), {cookie, key});
    if (key.isEmpty())
        return QString();
    // The key must start the cookie text or follow a ";" (blanks allowed).
    int from = 0;
    while (from <= cookie.size()) {
        const int at = cookie.indexOf(key, from);
        if (at < 0)
            return QString();
        int before = at - 1;
        while (before >= 0 && cookie.at(before).isSpace())
            --before;
        if (before < 0 || cookie.at(before) == QLatin1Char(';')) {
            const int start = at + key.size();
            int end = cookie.indexOf(QLatin1Char(';'), start);
            if (end < 0)
                end = cookie.size();
            return cookie.mid(start, end - start).trimmed();
        }
        from = at + 1;
    }
    return QString();
}

namespace kdomainmgr {
namespace control {
void setAvailable(bool available)
{
    KDomainMgrStore &s = KDomainMgrStore::get();
    QMutexLocker lock(&s.mutex);
    s.available = available;
}

KDomainMgr *instance()
{
    KDomainMgrStore &s = KDomainMgrStore::get();
    {
        QMutexLocker lock(&s.mutex);
        if (!s.available)
            return nullptr;
    }
    return s.instance();
}

void setDomainUrl(const QString &key, const QString &url)
{
    KDomainMgrStore &s = KDomainMgrStore::get();
    QMutexLocker lock(&s.mutex);
    s.urls.insert(key, url);
}

void setFallbackUrl(const QString &url)
{
    KDomainMgrStore &s = KDomainMgrStore::get();
    QMutexLocker lock(&s.mutex);
    s.fallback = url;
}

void setEncryptMode(int mode)
{
    KDomainMgrStore &s = KDomainMgrStore::get();
    QMutexLocker lock(&s.mutex);
    s.encryptMode = mode;
}

void clear()
{
    KDomainMgrStore &s = KDomainMgrStore::get();
    {
        QMutexLocker lock(&s.mutex);
        s.available = true;
        s.urls.clear();
        s.fallback.clear();
        s.encryptMode = 0;
    }
    s.recorder.reset();
}

vrx::standin::Recorder &recorder()
{
    return KDomainMgrStore::get().recorder;
}

DecodedRequest decodeRequest(const QString &apiParams, const QByteArray &newBody)
{
    DecodedRequest out;
    const auto params =
        QByteArray::fromBase64Encoding(apiParams.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto body = QByteArray::fromBase64Encoding(newBody, QByteArray::AbortOnBase64DecodingErrors);
    if (!params || !body)
        return out;
    const QJsonDocument doc = QJsonDocument::fromJson(*params);
    if (!doc.isObject())
        return out;
    const QJsonObject object = doc.object();
    out.ok = true;
    out.path = object.value(QStringLiteral("path")).toString();
    out.query = object.value(QStringLiteral("query")).toString();
    out.verb = object.value(QStringLiteral("verb")).toString();
    out.body = *body;
    return out;
}

QByteArray encryptReply(const QByteArray &plain)
{
    return kReplyPrefix + plain.toBase64();
}
} // namespace control
} // namespace kdomainmgr
