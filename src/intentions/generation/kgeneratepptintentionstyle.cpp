// The style template lookup of the one-click presentation.
#include "intentions/generation/kgeneratepptintention.h"

#include "models/generation/kgenerationslidesinfo.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kcoreapplication.h"
#include "mralite/kdomainmgr.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QUrl>

namespace {
// Every request has a time-out: without an answer by then the pages go out
// with the template they have.
constexpr int kStyleLookupTimeoutMs = 15000;
const char kStylePath[] = "/api/easy/v3/stylembs/aiExpSource";

// The manager the lookups of the application's thread go through: one
// network thread and one pool of connections for all of them, instead of a
// manager, a thread and a new connection for each lookup. It lives as long
// as the application object. Null on any other thread.
QNetworkAccessManager *lookupNetwork()
{
    static QPointer<QNetworkAccessManager> network;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!network)
        network = new QNetworkAccessManager(app);
    return network;
}
} // namespace

void KGeneratePPTIntention::requestStyleTemplate(const QString &style, std::function<void()> then)
{
    // Only the newest lookup goes on: an earlier one's answer is not wanted any more.
    dropStyleLookup();
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    KDomainMgr *domains = app ? app->getDomainMgr() : nullptr;
    const QString base = domains && m_slidesInfo ? domains->getDomainUrl(QStringLiteral("morvexzep")) : QString();
    const QUrl url(base + QLatin1String(kStylePath));
    if (base.isEmpty() || !url.isValid()) {
        if (then)
            then();
        return;
    }
    const QVariantMap info = app->getAppInfo();

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json; charset=utf-8"));
    request.setRawHeader("Qelt-Client-Entrance", "aigc");
    request.setRawHeader("Qelt-Client-Version", info.value(QStringLiteral("version")).toString().toUtf8());
    request.setRawHeader("Qelt-Client-Type", "personal");
    request.setTransferTimeout(kStyleLookupTimeoutMs);
    const QJsonObject body{
        {QStringLiteral("protocolVersion"), QStringLiteral("2.0")},
        {QStringLiteral("appId"), QStringLiteral("zep_pc")},
        {QStringLiteral("withSupporting"), true},
        {QStringLiteral("aspectRatio"), QStringLiteral("16:9")},
        {QStringLiteral("aspectRatioAdapt"), QStringLiteral("16:9")},
        {QStringLiteral("clientVersion"), QJsonValue::fromVariant(info.value(QStringLiteral("version")))},
        {QStringLiteral("page"), 1},
        {QStringLiteral("pageNum"), 1},
        {QStringLiteral("filter"), QJsonObject{{QStringLiteral("styleTags"), QJsonArray{style}}}},
        {QStringLiteral("withAnim"), false},
        {QStringLiteral("hdid"), QJsonValue::fromVariant(info.value(QStringLiteral("hdid")))},
    };

    // The reply is waited for by its signal, not in a nested event loop: a
    // nested loop of one session would hold every other session's loop
    // under it until its own answer came. Off the application's thread a
    // lookup has a manager of its own, which goes with its reply.
    QNetworkAccessManager *shared = lookupNetwork();
    QNetworkAccessManager *network = shared ? shared : new QNetworkAccessManager(this);
    QNetworkReply *reply = network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (!shared)
        connect(reply, &QObject::destroyed, network, &QObject::deleteLater);
    m_styleLookup = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, then = std::move(then)] {
        if (m_styleLookup != reply)
            return; // dropped
        m_styleLookup = nullptr;
        const QByteArray bytes = reply->readAll();
        const bool failed = reply->error() != QNetworkReply::NoError;
        reply->deleteLater();
        if (!failed && m_slidesInfo && readStyleTemplateReply(bytes, *m_slidesInfo))
            logInfo(QStringLiteral("KGeneratePPTIntention::requestStyleTemplate"),
                    QStringLiteral("template %1 index %2").arg(m_slidesInfo->defaultThemeId).arg(m_slidesInfo->styleTdx));
        if (then)
            then();
    });
}

void KGeneratePPTIntention::dropStyleLookup()
{
    // Ends its request; its answer, if any, is not read.
    QNetworkReply *reply = m_styleLookup;
    m_styleLookup = nullptr;
    if (!reply)
        return;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

bool KGeneratePPTIntention::readStyleTemplateReply(const QByteArray &body, KGenerationSlidesInfo &info)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonArray slides = doc.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("slides")).toArray();
    const QJsonObject first = slides.isEmpty() ? QJsonObject() : slides.first().toObject();
    if (!first.contains(QStringLiteral("tdx")))
        return false;
    info.defaultThemeId = first.value(QStringLiteral("tid")).toInt();
    info.styleTdx = first.value(QStringLiteral("tdx")).toInt();
    info.styleCat = first.value(QStringLiteral("cat")).toString();
    return true;
}
