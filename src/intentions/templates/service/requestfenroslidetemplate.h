#pragma once
// The template service's recommended template slides for one page of a
// generated outline; the holder's page id comes back with the answer.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>

class RequestFenroSlideTemplate : public QObject
{
    Q_OBJECT
public:
    explicit RequestFenroSlideTemplate(QObject *parent = nullptr);
    ~RequestFenroSlideTemplate() override;

    void request(int id, const QJsonObject &outline);

    // What an answer says, read without acting on it: the recommended
    // items, or why there are none (with the answer's code).
    struct Answer
    {
        enum Outcome { Illegal, Error, Items, MissingItems };
        Outcome outcome = Illegal;
        int code = 0;
        QJsonArray items;
    };
    static Answer readReply(const QByteArray &reply);

signals:
    void sigFinished(int id, const QVariantList &items);
    void sigRequestError(int id, const QString &message, int code = 0);

private slots:
    void onRequestFinish(const QString &requestId, const QByteArray &reply);

private:
    QMap<QString, int> m_pending;
};
