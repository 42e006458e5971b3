#pragma once
// The picture client: opens a chat session of its own on the assistant
// session service and asks the image service for pictures. Each picture
// request is a create call followed by query calls every 500 ms until the
// service reports the task finished, a reply fails, or 600 query replies
// have come; then sigQueryImgFinish carries the last reply.
#include "knavimosdk/knavimoipc.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

class QTimer;
struct IKDocument;
namespace yex_aigc {
class IYexAigcProxy;
}

class KGenerateImgClient : public QObject
{
    Q_OBJECT
public:
    KGenerateImgClient(IKDocument *owner, QObject *parent = nullptr);
    ~KGenerateImgClient() override;

    // Creates the chat session; sigBeReady follows (also when it failed).
    void createChatSession();
    bool isReady() const { return m_ready; }
    // Deletes the session object and clears the ready flag.
    void resetChatSession();
    // The session's expiry in milliseconds since the epoch, as text.
    QString sessionExpireTime() const { return m_expireTime; }
    // One picture request from "content", "num", "width", "height",
    // "openReplaceSensitive", "scene" and "search_res_offset"; its id, empty
    // when nothing was sent.
    QString generateImage(const QVariantMap &params);

Q_SIGNALS:
    void sigBeReady();
    void sigQueryImgFinish(QString taskId, knavimo::KNavimoIpcResult result);

private Q_SLOTS:
    void onSearchImgCallback(QString taskId, knavimo::KNavimoIpcResult result);
    void onQueryImgCallBack(QString queryId, knavimo::KNavimoIpcResult result);

private:
    QString sendCreateRequest(const QJsonObject &body);
    QString sendQueryRequest(const QJsonObject &body);
    QString queryTask(const QString &taskId);
    void startPolling(const QString &taskId);
    void stopPollingIfIdle();
    void endTask(const QString &queryId, const QString &taskId, const knavimo::KNavimoIpcResult &result);
    QJsonObject messageBody() const;

    bool m_ready = false;
    QString m_expireTime;
    std::unique_ptr<yex_aigc::IYexAigcProxy> m_proxy;
    QPointer<QTimer> m_pollTimer;
    QString m_prompt;
    QMap<QString, QString> m_queries;      // query id -> task id
    QMap<QString, QString> m_pendingTasks; // task id -> message sequence
    QMap<QString, int> m_pollBudget;       // task id -> query replies still accepted
    IKDocument *m_owner = nullptr;
};
