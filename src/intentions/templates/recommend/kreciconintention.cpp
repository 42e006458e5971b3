#include "intentions/templates/recommend/kreciconintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"

namespace {
const KIntentionFactoryItem<KRecIconIntention> s_recIconItem(u"KRecIconIntention", u"ppt_icon");

// The icon tags of the template service, as the service gives them.
QString decodedTags(const char *base64)
{
    return QString::fromUtf8(QByteArray::fromBase64(QByteArray(base64)));
}
} // namespace

KRecIconIntention::KRecIconIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : KRecommendIntention(intentionCode, navimo, parent)
{
    m_billingKey = QStringLiteral("zep_yex_recommend_icon");
    m_styleOptions.insert(tr("linear planarity"), decodedTags("57q/6Z2i57uT5ZCIQOWNleiJskDmmK8="));
    m_styleOptions.insert(tr("linear"), decodedTags("57q/5oCnQOWNleiJskDmmK8="));
    m_styleOptions.insert(tr("planarity"), decodedTags("6Z2i5oCnQOWNleiJskDmmK8="));
    m_styleOptions.insert(tr("multi color"), decodedTags("5aSa6Imy"));
    m_styleOptions.insert(tr("all"), QString());
}

QString KRecIconIntention::resourceKindName()
{
    return QStringLiteral("icon");
}

QVariantMap KRecIconIntention::requestParams()
{
    QVariantMap params = baseRequestParams();
    params.insert(QStringLiteral("offset"), 0);
    params.insert(QStringLiteral("limit"), 60);
    params.insert(QStringLiteral("tags"), m_currentStyleAttrs);
    return params;
}

QVariantMap KRecIconIntention::encryptParams()
{
    return bridgeEncryptParams(QStringLiteral("encrypt_data"));
}

QPair<QString, QString> KRecIconIntention::bubbleTitles()
{
    return {tr("recommend icon for you"), QString()};
}

int KRecIconIntention::pageSize()
{
    return 6;
}

int KRecIconIntention::columnCount()
{
    return 3;
}

int KRecIconIntention::graphicMode(const QString &)
{
    return 3;
}

QString KRecIconIntention::requestSourceName(const QString &styleLabel)
{
    static const QHash<QString, QString> suffixes{{tr("linear planarity"), QStringLiteral("_xianmian")},
                                                  {tr("linear"), QStringLiteral("_line")},
                                                  {tr("planarity"), QStringLiteral("_surface")},
                                                  {tr("multi color"), QStringLiteral("_multicolor")},
                                                  {tr("all"), QStringLiteral("_all")}};
    return suffixes.value(styleLabel);
}

QVariantMap KRecIconIntention::libraryParams(const QVariantMap &event)
{
    const QString catName = firstCatName(QString());
    QVariantMap params{{QStringLiteral("cate_name"), catName},
                       {QStringLiteral("first_cat_name"), catName},
                       {QStringLiteral("first_entry"), QStringLiteral("ai_piclibrary")},
                       {QStringLiteral("keyword"), m_questionText},
                       {QStringLiteral("componentCollect"), QStringLiteral("yex_%1").arg(QStringLiteral("ai_piclibrary"))},
                       {QStringLiteral("id"), QStringLiteral("icon")}};
    const QString label = m_styleLabels.value(event.value(QStringLiteral("bubble_id")).toString()).toString();
    if (m_styleOptions.contains(label))
        params.insert(QStringLiteral("tags"), m_styleOptions.value(label).toString());
    return params;
}

QString KRecIconIntention::firstCatName(const QString &)
{
    return tr("icon");
}

QHash<QString, QString> KRecIconIntention::eventFields(const QString &bubbleId)
{
    const QVariant label = m_styleLabels.value(bubbleId);
    return {{QStringLiteral("icon_type"), label.isValid() ? label.toString() : tr("all")}};
}
