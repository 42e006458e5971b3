// The style template lookup of the one-click presentation.
#include "intentions/generation/kgeneratepptintention.h"

#include "models/generation/kgenerationslidesinfo.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kcoreapplication.h"
#include "mralite/kdomainmgr.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace {
// The lookup blocks the style reply in a nested loop; it gives up after
// this long and the pages go out with the template they have.
constexpr int kStyleLookupTimeoutMs = 15000;
const char kStylePath[] = "/api/easy/v3/stylembs/aiExpSource";
} // namespace

void KGeneratePPTIntention::requestStyleTemplate(const QString &style)
{
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    KDomainMgr *domains = app ? app->getDomainMgr() : nullptr;
    if (!domains || !m_slidesInfo)
        return;
    const QString base = domains->getDomainUrl(QStringLiteral("morvexzep"));
    const QUrl url(base + QLatin1String(kStylePath));
    if (base.isEmpty() || !url.isValid())
        return;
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

    QNetworkAccessManager network;
    QPointer<QNetworkReply> reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QPointer<KGeneratePPTIntention> self(this);
    {
        QEventLoop loop;
        connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (reply && !reply->isFinished())
            loop.exec();
    }
    if (!reply)
        return;
    const QByteArray bytes = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    reply->deleteLater();
    if (!self || failed || !m_slidesInfo)
        return;
    if (!readStyleTemplateReply(bytes, *m_slidesInfo))
        return;
    logInfo(QStringLiteral("KGeneratePPTIntention::requestStyleTemplate"),
            QStringLiteral("template %1 index %2").arg(m_slidesInfo->defaultThemeId).arg(m_slidesInfo->styleTdx));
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
