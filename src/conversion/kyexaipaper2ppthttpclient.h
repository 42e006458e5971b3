#pragma once
// The client of one picture-matching request of a paper run: it posts the
// ciphered, signed body to the matching service, reports the request's usage
// events and hands the reply's "data" object (empty on any failure) to the
// matcher.
#include "conversion/kyexaipaper2ppt.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

namespace kpaperkeys {
// Settings of the plug-in group "kyexaigc" the signing reads: the 16-character
// access id (also the AES key), the 32-character signing secret and the
// 16-byte body key (the AES vector).
inline const char *accessId() { return "paper2pptAccessId"; }
inline const char *signingSecret() { return "paper2pptSigningSecret"; }
inline const char *bodyKey() { return "paper2pptBodyKey"; }
} // namespace kpaperkeys

// Ciphers the plain body and sets "Content-Md5", "Content-Type", "Date" and
// "Authorization" on the request; gives the wire body, or an empty array
// (nothing set) when a key is missing or the cipher fails.
QByteArray signPaperRequest(QNetworkRequest &request, const QByteArray &plainBody);
// The request time as the service reads it ("Sat, 19 Dec 2026 08:05:09 GMT").
QString paperRequestDate(const QDateTime &time);
// The client request id: milliseconds, "_<machine tag>_", 12 UUID digits.
// The machine tag comes from localIPv4Address (transport/http/kxuniqueid.h).
QString newMatchRequestId();
void sendPaperUsageEvent(const QMap<QString, QString> *reportFields, const QString &eventName,
                         const QHash<QString, QString> &fields);

// The reply body's verdict: the "data" object when "code" is 0, else empty
// with failReason set ("" for a missing code or data, else the code).
QJsonObject readMatchReply(const QByteArray &body, bool *ok, QString *failReason);
// The slide matches of a reply's "data" object; hasList tells whether the
// object held a "slideInfoList" array at all.
QMap<int, PaperSlideMatch> readSlideMatches(const QJsonObject &data, bool *hasList);

class KYexAiPaper2PptHttpClient : public QObject
{
    Q_OBJECT
public:
    KYexAiPaper2PptHttpClient(const QMap<QString, QString> *reportFields, QObject *parent = nullptr);
    ~KYexAiPaper2PptHttpClient() override;

    // The time-out of the matching request (60 s unless set).
    void setRequestTimeout(int ms) { m_timeoutMs = ms; }
    void postMatchPicture(const QJsonObject &body);
    // Stops the running reply and reports the request as discontinued.
    void reportDiscontinue();
    void abortReply();
    QString requestId() const { return m_requestId; }

signals:
    void requireFinished(const QJsonObject &data);

private:
    void handleMatchReply();
    QHash<QString, QString> requestFields() const;
    QString reportField(const QString &key) const;

    const QMap<QString, QString> *m_reportFields;
    QNetworkAccessManager *m_networkManager;
    QPointer<QNetworkReply> m_reply;
    QString m_requestId;
    QElapsedTimer m_elapsed;
    int m_timeoutMs = 60000;
};
