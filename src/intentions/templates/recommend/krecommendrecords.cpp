#include "intentions/templates/recommend/krecommendrecords.h"

QString recommendKlmText(const KRecommendEventInfo &info)
{
    const QString position =
        info.element_position.isEmpty() ? QString() : QStringLiteral("(%1)").arg(info.element_position);
    return QStringLiteral("%1.%2.%3.%4[%5]%6")
        .arg(info.func, info.page_name, info.module_name.isEmpty() ? QStringLiteral("0") : info.module_name,
             info.element_name.isEmpty() ? QStringLiteral("0") : info.element_name, info.element_type, position);
}

QVariantMap KResourceApplyRequest::toVariantMap() const
{
    const KResourceApplyParams &a = applyParams;
    const QVariantMap apply{{QStringLiteral("type"), a.type},
                            {QStringLiteral("resourceKey"), a.resourceKey},
                            {QStringLiteral("id"), a.id},
                            {QStringLiteral("third_id"), a.third_id},
                            {QStringLiteral("origin"), a.origin},
                            {QStringLiteral("rmsp"), a.rmsp},
                            {QStringLiteral("client_type"), a.client_type},
                            {QStringLiteral("channel"), a.channel},
                            {QStringLiteral("sub_channel"), a.sub_channel},
                            {QStringLiteral("download_key"), a.download_key},
                            {QStringLiteral("component"), a.component},
                            {QStringLiteral("use_document_theme"), a.use_document_theme}};
    const KResourceApplyCallback &c = cbParams;
    const QVariantMap callback{{QStringLiteral("cbName"), c.cbName},
                               {QStringLiteral("msg_seq"), c.msg_seq},
                               {QStringLiteral("bubble_id"), c.bubble_id},
                               {QStringLiteral("image_id"), c.image_id},
                               {QStringLiteral("state"), c.state},
                               {QStringLiteral("error_reason"), c.error_reason},
                               {QStringLiteral("enable_retry"), c.enable_retry}};
    return {{QStringLiteral("applyParams"), apply}, {QStringLiteral("cbParams"), callback}};
}
