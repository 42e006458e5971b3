#include "generation/stages/kstageservices.h"

#include "generation/kleveltexts.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "support/config/kyexconfiggetters.h"
#include "support/hostui/kyexpanelhost.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>

namespace {
constexpr int kMostGroupedPoints = 10;
} // namespace

KEditionPolicy KEditionPolicy::current()
{
    KEditionPolicy policy;
    policy.vu = kyexpanels::isEditionVu();
    policy.use3And1 = ::isUse3And1Prompt();
    policy.yearEndSummary = ::isUseYearEndSummary();
    policy.openEnglishType = ::openEnglishType();
    policy.contentGroupLimit =
        qMin(qMin(multiGroupMaxRequestCount(), fourthLevelPromptMaxCount()), kMostGroupedPoints);
    return policy;
}

void KStageServices::report(const knavimo::KNavimoIpcResult &result, const QString &functionCode) const
{
    if (collect)
        collect->reportRequestResult(scene(), result, functionCode);
}

QString stageMessageContent(const QString &data)
{
    const QJsonObject body = QJsonDocument::fromJson(data.toUtf8()).object();
    const QJsonValue msgBody = body.value(QStringLiteral("msg_body"));
    const QJsonValue messages = msgBody.toObject().value(QStringLiteral("messages"));
    if (!msgBody.isObject() || !messages.isArray())
        return QString();
    const QJsonArray list = messages.toArray();
    for (int i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).isObject())
            return list.at(i).toObject().value(QStringLiteral("content")).toString();
    }
    return QString();
}

QVariantMap outlineModelMessage(const KGenerationSlidesInfo *model, const QString &topic, int serverCode)
{
    QVariantList outline;
    if (model) {
        for (const SlidePageInfo &page : qAsConst(model->pages)) {
            int level = 0;
            if (page.pageType == QLatin1String("sectionTitle"))
                level = OutlineSection;
            else if (page.pageType == QLatin1String("text_diagram"))
                level = OutlinePage;
            else
                continue;
            outline.append(QVariantMap{{QStringLiteral("level"), level},
                                       {QStringLiteral("cplCount"), level == OutlinePage ? page.items.size() : 0},
                                       {QStringLiteral("content"), page.title}});
        }
    }
    return {{QStringLiteral("outline"), outline},
            {QStringLiteral("topic"), model ? model->theme : topic},
            {QStringLiteral("code"), 0},
            {QStringLiteral("server_code"), serverCode},
            {QStringLiteral("finish"), true}};
}
