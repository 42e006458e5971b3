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
#include <QUrl>

namespace {
// Every request has a time-out: without an answer by then the pages go out
// with the template they have.
constexpr int kStyleLookupTimeoutMs = 15000;
const char kStylePath[] = "/api/easy/v3/stylembs/aiExpSource";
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

    // A manager of its own for this lookup. The reply is waited for by its
    // signal, not in a nested event loop: a nested loop of one session would
    // hold every other session's loop under it until its own answer came.
    auto *network = new QNetworkAccessManager(this);
    m_styleLookup = network;
    QNetworkReply *reply = network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [this, network, reply, then = std::move(then)] {
        if (m_styleLookup != network)
            return; // dropped
        m_styleLookup = nullptr;
        const QByteArray bytes = reply->readAll();
        const bool failed = reply->error() != QNetworkReply::NoError;
        reply->deleteLater();
        network->deleteLater();
        if (!failed && m_slidesInfo && readStyleTemplateReply(bytes, *m_slidesInfo))
            logInfo(QStringLiteral("KGeneratePPTIntention::requestStyleTemplate"),
                    QStringLiteral("template %1 index %2").arg(m_slidesInfo->defaultThemeId).arg(m_slidesInfo->styleTdx));
        if (then)
            then();
    });
}

void KGeneratePPTIntention::dropStyleLookup()
{
    QNetworkAccessManager *network = m_styleLookup;
    m_styleLookup = nullptr;
    delete network; // ends its request; its answer, if any, is not read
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
