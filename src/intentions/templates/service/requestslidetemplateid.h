#pragma once
// The template service's match of a presentation (the user's own template as
// a JSON object) against its slide templates. Only the answers of this
// object's own requests are read.
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>

class RequestSlideTemplateId : public QObject
{
    Q_OBJECT
public:
    explicit RequestSlideTemplateId(QObject *parent = nullptr);
    ~RequestSlideTemplateId() override;

    void request(const QJsonObject &presentation);

    // The code of an answer, read without acting on it: 0 when it matched
    // (slides then holds the answer's slides), else the page's error code.
    static int readReply(const QByteArray &reply, QVariantList *slides);

signals:
    void sigFinished(const QVariantList &slides);
    void sigRequestError(int code = 0);

private slots:
    void onRequestFinish(const QString &requestId, const QByteArray &reply);

private:
    QSet<QString> m_requests;
};
