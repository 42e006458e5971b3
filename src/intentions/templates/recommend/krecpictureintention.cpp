#include "intentions/templates/recommend/krecpictureintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"

namespace {
const KIntentionFactoryItem<KRecPictureIntention> s_recPictureItem(u"KRecPictureIntention", u"ppt_picture");

// Picture style codes of the template service.
const char kPictureStyle[] = "1";
const char kDeductionStyle[] = "1000";
const char kPortraitStyle[] = "1001";
} // namespace

KRecPictureIntention::KRecPictureIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : KRecommendIntention(intentionCode, navimo, parent)
{
    m_billingKey = QStringLiteral("zep_yex_recommend_picture");
    m_styleOptions.insert(tr("picture"), QLatin1String(kPictureStyle));
    m_styleOptions.insert(tr("deduction"), QLatin1String(kDeductionStyle));
    m_styleOptions.insert(tr("illustration"), QStringLiteral("2"));
    m_styleOptions.insert(tr("portrait"), QLatin1String(kPortraitStyle));
}

QString KRecPictureIntention::resourceKindName()
{
    return QStringLiteral("picture");
}

QVariantMap KRecPictureIntention::requestParams()
{
    QVariantMap params = baseRequestParams();
    params.insert(QStringLiteral("pageNo"), 1);
    params.insert(QStringLiteral("pageSize"), 60);
    if (m_currentStyleAttrs == QLatin1String(kPortraitStyle)) {
        params.insert(QStringLiteral("plusStyle"), m_currentStyleAttrs);
    } else {
        if (m_currentStyleAttrs.isEmpty())
            m_currentStyleAttrs = QLatin1String(kPictureStyle);
        params.insert(QStringLiteral("graphicalStyle"), m_currentStyleAttrs);
    }
    return params;
}

QVariantMap KRecPictureIntention::encryptParams()
{
    return bridgeEncryptParams(QStringLiteral("encryptData"));
}

QPair<QString, QString> KRecPictureIntention::bubbleTitles()
{
    return {tr("recommend picture for you"), tr("no commercial license, only for personal usage.")};
}

int KRecPictureIntention::pageSize()
{
    return 4;
}

int KRecPictureIntention::columnCount()
{
    return 2;
}

int KRecPictureIntention::graphicMode(const QString &styleAttrs)
{
    return styleAttrs == QLatin1String(kDeductionStyle) ? 2 : 1;
}

QString KRecPictureIntention::requestSourceName(const QString &styleLabel)
{
    static const QHash<QString, QString> suffixes{{tr("picture"), QStringLiteral("_pic")},
                                                  {tr("deduction"), QStringLiteral("_miankou")},
                                                  {tr("illustration"), QStringLiteral("_chahua")},
                                                  {tr("portrait"), QStringLiteral("_people")}};
    return suffixes.value(styleLabel);
}

QVariantMap KRecPictureIntention::libraryParams(const QVariantMap &event)
{
    const QString catName = firstCatName(event.value(QStringLiteral("bubble_id")).toString());
    return {{QStringLiteral("cate_name"), catName},
            {QStringLiteral("first_cat_name"), catName},
            {QStringLiteral("first_entry"), QStringLiteral("ai_piclibrary")},
            {QStringLiteral("keyword"), m_questionText},
            {QStringLiteral("componentCollect"), QStringLiteral("yex_%1").arg(QStringLiteral("ai_piclibrary"))}};
}

QString KRecPictureIntention::firstCatName(const QString &bubbleId)
{
    const QVariant label = m_styleLabels.value(bubbleId);
    return label.isValid() ? label.toString() : tr("picture");
}
