#include "conversion/kyexaipaper2ppthttpclient.h"

#include "transport/shared/kserviceerrorcode.h"
#include "models/common/kmodelsenvironment.h"
#include "support/hostui/kyexpanelhost.h"
#include "transport/shared/kyexjsonutils.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxuniqueid.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kaesencrypt.h"
#include "vrx/kclientinfo.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>

namespace {
QString machineTag(const QString &uuidText)
{
    static QString tag;
    if (tag.isEmpty()) {
        const QHostAddress address = localIPv4Address();
        if (address.isNull()) {
            tag = QStringLiteral("_%1_").arg(uuidText.right(6));
        } else {
            tag = QStringLiteral("_%1_").arg(QString::fromStdString(kxuniqueid::tagFor(address, 0)));
        }
    }
    return tag;
}

int wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    const int whole = jsonTruncatedInt(value);
    return d == double(whole) ? whole : 0;
}
} // namespace

QString paperRequestDate(const QDateTime &time)
{
    return QLocale(QLocale::English).toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
        + QStringLiteral(" GMT");
}

QByteArray signPaperRequest(QNetworkRequest &request, const QByteArray &plainBody)
{
    const QString accessId = kmodels::pluginSetting(QLatin1String(kpaperkeys::accessId()));
    const QString secret = kmodels::pluginSetting(QLatin1String(kpaperkeys::signingSecret()));
    const QString bodyKey = kmodels::pluginSetting(QLatin1String(kpaperkeys::bodyKey()));
    if (accessId.isEmpty() || secret.isEmpty() || bodyKey.isEmpty()) {
        logError(QStringLiteral("signPaperRequest"), QStringLiteral("the picture-matching keys are not set"));
        return QByteArray();
    }
    const QString cipher = KAesCodec::aesEncryptCBCMode(accessId.toUtf8(), bodyKey.toUtf8(), plainBody);
    if (cipher.isEmpty()) {
        logError(QStringLiteral("signPaperRequest"), QStringLiteral("the body could not be enciphered"));
        return QByteArray();
    }
    const QByteArray content = QByteArray::fromBase64(cipher.toLatin1()).toBase64();
    const QByteArray wire =
        QJsonDocument(QJsonObject{{QStringLiteral("content"), QString::fromLatin1(content)}}).toJson(QJsonDocument::Compact);
    const QByteArray md5 = QCryptographicHash::hash(wire, QCryptographicHash::Md5).toHex();
    const QByteArray date = paperRequestDate(QDateTime::currentDateTime()).toUtf8();
    const QByteArray signature =
        QCryptographicHash::hash(secret.toUtf8() + md5 + "application/json" + date, QCryptographicHash::Sha1).toHex();
    request.setRawHeader("Content-Md5", md5);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Date", date);
    request.setRawHeader("Authorization", QStringLiteral("ZEP-2:%1:%2").arg(accessId, QString::fromLatin1(signature)).toUtf8());
    return wire;
}

QString newMatchRequestId()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::Id128);
    return QString::number(QDateTime::currentMSecsSinceEpoch()) + machineTag(uuid) + uuid.left(12);
}

void sendPaperUsageEvent(const QMap<QString, QString> *reportFields, const QString &eventName,
                         const QHash<QString, QString> &fields)
{
    const auto field = [reportFields](const char *key) {
        return reportFields ? reportFields->value(QLatin1String(key)) : QString();
    };
    QHash<QString, QString> all{{QStringLiteral("comp"), QStringLiteral("yex")},
                                {QStringLiteral("ai_type"), QStringLiteral("generate_ppt")},
                                {QStringLiteral("open_position"), field("open_position")},
                                {QStringLiteral("function_code"), field("function_code")},
                                {QStringLiteral("intention_code"), field("intention_code")},
                                {QStringLiteral("integritycheckvalue"), field("integritycheckvalue")},
                                {QStringLiteral("cloud_file_id"), field("upload_file_id")},
                                {QStringLiteral("track_id"), field("track_id")},
                                {QStringLiteral("rp"), QStringLiteral("1")}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        all.insert(it.key(), it.value());
    kyexpanels::postUsageEvent(eventName, all, 0);
}

QJsonObject readMatchReply(const QByteArray &body, bool *ok, QString *failReason)
{
    *ok = false;
    failReason->clear();
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    if (!reply.contains(QStringLiteral("code")) || !reply.contains(QStringLiteral("data")))
        return QJsonObject();
    const QJsonValue code = reply.value(QStringLiteral("code"));
    if (KServiceErrorCode::isFailure(code)) {
        *failReason = KServiceErrorCode::text(code);
        if (failReason->isEmpty())
            *failReason = QStringLiteral("fail");
        return QJsonObject();
    }
    *ok = true;
    return reply.value(QStringLiteral("data")).toObject();
}

QMap<int, PaperSlideMatch> readSlideMatches(const QJsonObject &data, bool *hasList)
{
    QMap<int, PaperSlideMatch> matches;
    const QJsonValue list = data.value(QStringLiteral("slideInfoList"));
    *hasList = list.isArray();
    for (const QJsonValue &value : list.toArray()) {
        const QJsonObject slide = value.toObject();
        if (!slide.contains(QStringLiteral("index")) || !slide.contains(QStringLiteral("titleName"))
            || !slide.value(QStringLiteral("pictureJsonList")).isArray())
            continue;
        PaperSlideMatch match;
        match.titleName = slide.value(QStringLiteral("titleName")).toString();
        for (const QJsonValue &p : slide.value(QStringLiteral("pictureJsonList")).toArray()) {
            const QJsonObject o = p.toObject();
            MatchedPicture picture;
            picture.index = wholeNumber(o.value(QStringLiteral("index")));
            picture.gcpStart = wholeNumber(o.value(QStringLiteral("gcpStart")));
            picture.gcpEnd = wholeNumber(o.value(QStringLiteral("gcpEnd")));
            picture.height = o.value(QStringLiteral("height")).toDouble();
            picture.width = o.value(QStringLiteral("width")).toDouble();
            picture.id = o.value(QStringLiteral("id")).toString();
            picture.name = o.value(QStringLiteral("name")).toString();
            // The file name is joined to the paper picture folder: only a plain name.
            picture.tableName = paperPictureName(o.value(QStringLiteral("tableName")).toString());
            picture.type = o.value(QStringLiteral("type")).toString();
            match.pictures.append(picture);
        }
        matches.insert(wholeNumber(slide.value(QStringLiteral("index"))), match);
    }
    return matches;
}

KYexAiPaper2PptHttpClient::KYexAiPaper2PptHttpClient(const QMap<QString, QString> *reportFields, QObject *parent)
    : QObject(parent), m_reportFields(reportFields), m_networkManager(new QNetworkAccessManager(this))
{
}

KYexAiPaper2PptHttpClient::~KYexAiPaper2PptHttpClient()
{
    abortReply();
}

QString KYexAiPaper2PptHttpClient::reportField(const QString &key) const
{
    return m_reportFields ? m_reportFields->value(key) : QString();
}

QHash<QString, QString> KYexAiPaper2PptHttpClient::requestFields() const
{
    return {{QStringLiteral("action_id"), reportField(QStringLiteral("aciton_id"))},
            {QStringLiteral("request_id"), reportField(QStringLiteral("request_id"))},
            {QStringLiteral("request_source"), reportField(QStringLiteral("request_source"))},
            {QStringLiteral("request_import_way"), QStringLiteral("command_click")},
            {QStringLiteral("file_size"), reportField(QStringLiteral("file_size"))}};
}

void KYexAiPaper2PptHttpClient::postMatchPicture(const QJsonObject &body)
{
    abortReply();
    const QUrl url(kxhttphost::domainUrl(QStringLiteral("personalaibus")) + QStringLiteral("/paper-doc2ppt/v1/match-picture"),
                   QUrl::TolerantMode);
    m_requestId = newMatchRequestId();
    QNetworkRequest request(url);
    kxhttphost::signWithAuthProvider(request, QStringLiteral("POST"), url);
    request.setRawHeader("x-client-type", "pc");
    request.setRawHeader("x-client-ver", vrx::info::version().toUtf8());
    request.setRawHeader("x-client-chan", vrx::product::distribNumber().toUtf8());
    request.setRawHeader("x-client-lang", vrx::i18n::language(1, true).toUtf8());
    request.setRawHeader("x-product-name", "zep-zep-pc");
    request.setRawHeader("x-intention-code", "zep_zep_aithesis_2ppt");
    request.setRawHeader("x-client-request-id", m_requestId.toUtf8());
    request.setTransferTimeout(m_timeoutMs);
    const QByteArray wire = signPaperRequest(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QHash<QString, QString> fields = requestFields();
    fields.insert(QStringLiteral("generate_type"), QStringLiteral("unchanged"));
    sendPaperUsageEvent(m_reportFields, QStringLiteral("ai_createrequest"), fields);
    if (wire.isEmpty()) {
        // Nothing is sent without the keys: the matcher hears a failed reply.
        QTimer::singleShot(0, this, [this] { emit requireFinished(QJsonObject()); });
        return;
    }
    m_reply = m_networkManager->post(request, wire);
    m_elapsed.start();
    connect(m_reply.data(), &QNetworkReply::finished, this, &KYexAiPaper2PptHttpClient::handleMatchReply);
}

void KYexAiPaper2PptHttpClient::abortReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply.data();
    disconnect(reply, &QNetworkReply::finished, this, &KYexAiPaper2PptHttpClient::handleMatchReply);
    reply->abort();
    reply->deleteLater();
    m_reply = nullptr;
}

void KYexAiPaper2PptHttpClient::reportDiscontinue()
{
    abortReply();
    sendPaperUsageEvent(m_reportFields, QStringLiteral("ai_finishrequest"),
                        {{QStringLiteral("action_id"), reportField(QStringLiteral("aciton_id"))},
                         {QStringLiteral("request_id"), reportField(QStringLiteral("request_id"))},
                         {QStringLiteral("request_source"), reportField(QStringLiteral("request_source"))},
                         {QStringLiteral("file_size"), reportField(QStringLiteral("file_size"))},
                         {QStringLiteral("scene"), QStringLiteral("discontinue")}});
}

void KYexAiPaper2PptHttpClient::handleMatchReply()
{
    if (!m_reply)
        return;
    QHash<QString, QString> fields = requestFields();
    fields.insert(QStringLiteral("scene"), QStringLiteral("finish"));
    fields.insert(QStringLiteral("duration"), QString::number(m_elapsed.elapsed()));
    sendPaperUsageEvent(m_reportFields, QStringLiteral("ai_finishrequest"), fields);
    fields.insert(QStringLiteral("result"), QStringLiteral("fail"));
    QNetworkReply *reply = m_reply.data();
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    m_reply = nullptr;
    if (failed) {
        sendPaperUsageEvent(m_reportFields, QStringLiteral("ai_requestresult"), fields);
        emit requireFinished(QJsonObject());
        return;
    }
    if (kxhttphost::contentLogEnabled())
        logInfo(QStringLiteral("KYexAiPaper2PptHttpClient::handleMatchReply"), QString::fromUtf8(body));
    bool ok = false;
    QString failReason;
    const QJsonObject data = readMatchReply(body, &ok, &failReason);
    if (ok)
        fields.insert(QStringLiteral("result"), QStringLiteral("success"));
    else if (!failReason.isEmpty())
        fields.insert(QStringLiteral("fail_reason"), failReason);
    sendPaperUsageEvent(m_reportFields, QStringLiteral("ai_requestresult"), fields);
    emit requireFinished(data);
}
