#include "intentions/templates/service/requestslidetemplateid.h"

#include "intentions/templates/service/ktemplateservice.h"
#include "transport/shared/kxdeployment.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"

#include <QJsonArray>
#include <QJsonDocument>

RequestSlideTemplateId::RequestSlideTemplateId(QObject *parent)
    : QObject(parent)
{
}

RequestSlideTemplateId::~RequestSlideTemplateId() = default;

void RequestSlideTemplateId::request(const QJsonObject &presentation)
{
    QString cipher;
    QString key;
    if (!templateservice::encryptJson(presentation, QStringLiteral("RequestSlideTemplateId::request"), cipher, key)) {
        emit sigRequestError(-100);
        return;
    }
    const QJsonObject body{{QStringLiteral("encrypted_aes_key"), key},
                           {QStringLiteral("encrypted_pptx"), cipher},
                           {QStringLiteral("intention_code"), QStringLiteral("zep_yex_recommend_picture")},
                           {QStringLiteral("product_name"), QStringLiteral("zep-yex-pc")},
                           {QStringLiteral("rmsp"), templateservice::rmsp()}};
    const QString base = templateservice::deploymentBase();
    const QString requestId = KxYexAigcNetwork::instance()->request(
        QStringLiteral("POST"), templateservice::deploymentUrl(QStringLiteral("/v1/ppt_generator/generate_pptx/match")),
        templateservice::clientHeaders(false), QJsonDocument(body).toJson(QJsonDocument::Compact), this,
        QStringLiteral("onRequestFinish"), QVariantMap(), true, false, base);
    m_requests.insert(requestId);
}

void RequestSlideTemplateId::onRequestFinish(const QString &requestId, const QByteArray &reply)
{
    if (!m_requests.remove(requestId))
        return;
    if (isBaseWriteLogOn())
        logInfo(QStringLiteral("RequestSlideTemplateId::onRequestFinish"), QString::fromUtf8(reply));
    QVariantList slides;
    const int code = readReply(reply, &slides);
    if (code != 0) {
        emit sigRequestError(code);
        return;
    }
    emit sigFinished(slides);
}

int RequestSlideTemplateId::readReply(const QByteArray &reply, QVariantList *slides)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError)
        return reply.isEmpty() ? -1 : -100;
    const QJsonObject object = document.object();
    const QJsonValue codeValue = object.value(QStringLiteral("code"));
    const int code = codeValue.isDouble() ? codeValue.toInt(-100) : -100;
    if (code != 0)
        return code;
    const QJsonObject data = object.value(QStringLiteral("data")).toObject();
    if (data.isEmpty())
        return -100;
    if (slides)
        *slides = data.value(QStringLiteral("slides")).toArray().toVariantList();
    return 0;
}
