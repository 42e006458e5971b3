#include "intentions/templates/service/requestfenroslidetemplate.h"

#include "intentions/templates/service/ktemplateservice.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kmxqinfocdetail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {
QString slideTypeOf(const QJsonValue &pageType)
{
    static const QMap<QString, QString> kTypes{{QStringLiteral("pt_title"), QStringLiteral("title")},
                                               {QStringLiteral("pt_contents"), QStringLiteral("content")},
                                               {QStringLiteral("pt_section_title"), QStringLiteral("section")},
                                               {QStringLiteral("pt_text"), QStringLiteral("text")},
                                               {QStringLiteral("pt_end"), QStringLiteral("end")}};
    return pageType.isString() ? kTypes.value(pageType.toString()) : QString();
}

void logReply(const QString &text)
{
    logInfo(QStringLiteral("RequestFenroSlideTemplate::onRequestFinish"), text);
}
} // namespace

RequestFenroSlideTemplate::RequestFenroSlideTemplate(QObject *parent)
    : QObject(parent)
{
}

RequestFenroSlideTemplate::~RequestFenroSlideTemplate() = default;

void RequestFenroSlideTemplate::request(int id, const QJsonObject &outline)
{
    for (const char *member : {"data_comment", "data_describe_type", "data_version", "root_node"}) {
        if (!outline.contains(QLatin1String(member))) {
            emit sigRequestError(id, QStringLiteral("Outline is illegal."), 0);
            return;
        }
    }
    const QJsonObject root = outline.value(QStringLiteral("root_node")).toObject();
    if (!root.contains(QStringLiteral("page_type"))) {
        emit sigRequestError(id, QStringLiteral("Outline missing page_type."), 0);
        return;
    }
    QString cipher;
    QString key;
    if (!templateservice::encryptJson(outline, QStringLiteral("RequestFenroSlideTemplate::request"), cipher, key)) {
        emit sigRequestError(id, QStringLiteral("Outline could not be encrypted."), 0);
        return;
    }
    const QString slideType = slideTypeOf(root.value(QStringLiteral("page_type")));
    const QJsonObject filter =
        slideType.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("slide_type"), slideType}};
    const QJsonObject body{{QStringLiteral("content_size"), 3},
                           {QStringLiteral("encrypt_data"), cipher},
                           {QStringLiteral("filter"), filter},
                           {QStringLiteral("hdid"), KMXqInfoCDetail::getHdid()},
                           {QStringLiteral("limit"), 97},
                           {QStringLiteral("mb_apps"), QJsonArray{3}},
                           {QStringLiteral("offset"), 0},
                           {QStringLiteral("platform"), 8},
                           {QStringLiteral("position"), QStringLiteral("YEXAISCDYHDP1001")},
                           {QStringLiteral("token"), key},
                           {QStringLiteral("with_total"), QStringLiteral("true")}};
    // The rmsp text goes into the query encoded, never pasted.
    const QString url = templateservice::domainBase() + QStringLiteral("/deliver/meta/v1/rec?rmsp=")
        + QString::fromLatin1(QUrl::toPercentEncoding(templateservice::rmsp()));
    const QString requestId = KxYexAigcNetwork::instance()->request(
        QStringLiteral("POST"), url, templateservice::clientHeaders(false),
        QJsonDocument(body).toJson(QJsonDocument::Compact), this, QStringLiteral("onRequestFinish"), QVariantMap(),
        false, false, QString());
    m_pending.insert(requestId, id);
}

void RequestFenroSlideTemplate::onRequestFinish(const QString &requestId, const QByteArray &reply)
{
    const auto found = m_pending.find(requestId);
    if (found == m_pending.end())
        return;
    const int id = found.value();
    m_pending.erase(found);

    const Answer answer = readReply(reply);
    switch (answer.outcome) {
    case Answer::Illegal:
        logReply(QStringLiteral("Request result is illegal."));
        emit sigRequestError(id, QStringLiteral("Request result is illegal."), 0);
        return;
    case Answer::Items:
        if (isBaseWriteLogOn())
            logReply(QString::fromUtf8(QJsonDocument(answer.items).toJson(QJsonDocument::Indented)));
        emit sigFinished(id, answer.items.toVariantList());
        return;
    case Answer::Error:
    case Answer::MissingItems:
        if (isBaseWriteLogOn())
            logReply(QString::fromUtf8(reply));
        emit sigRequestError(id,
                             answer.outcome == Answer::Error ? QStringLiteral("Request result is ERROR.")
                                                             : QStringLiteral("Request result missing key-value : items."),
                             answer.code);
        return;
    }
}

RequestFenroSlideTemplate::Answer RequestFenroSlideTemplate::readReply(const QByteArray &reply)
{
    Answer answer;
    const QJsonObject object = QJsonDocument::fromJson(reply).object();
    for (const char *member : {"data", "result", "code", "msg"}) {
        if (!object.contains(QLatin1String(member)))
            return answer;
    }
    answer.code = object.value(QStringLiteral("code")).toVariant().toInt();
    if (object.value(QStringLiteral("result")).toString() == QLatin1String("error")) {
        answer.outcome = Answer::Error;
        return answer;
    }
    const QJsonObject data = object.value(QStringLiteral("data")).toObject();
    if (!data.contains(QStringLiteral("items"))) {
        answer.outcome = Answer::MissingItems;
        return answer;
    }
    answer.outcome = Answer::Items;
    answer.items = data.value(QStringLiteral("items")).toArray();
    return answer;
}
