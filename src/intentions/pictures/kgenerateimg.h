#pragma once
// The picture generation worker between the picture intention and its
// picture client: requests made while the client's session is being started
// wait in order under placeholder ids and go out when the client is ready;
// every reply comes back under the id that the intention was given.
#include "knavimosdk/knavimoipc.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class KGenerateImgClient;
struct IKDocument;

struct PendingPicRequest
{
    QString id;
    QVariantMap params;
};

class KGenerateImg : public QObject
{
    Q_OBJECT
public:
    KGenerateImg(IKDocument *owner, QObject *parent = nullptr);
    ~KGenerateImg() override;

    KGenerateImgClient *client() const { return m_client.data(); }
    // The client's request id when it is ready, else a placeholder id.
    QString submitPictureRequest(const QVariantMap &params);
    int pendingCount() const { return m_pending.size(); }

Q_SIGNALS:
    void sigGenerateResult(QString requestId, knavimo::KNavimoIpcResult result);

private Q_SLOTS:
    void onPicRequestReady();
    void onHandleGeneratePicRequest(QString clientRequestId, knavimo::KNavimoIpcResult result);

private:
    QPointer<KGenerateImgClient> m_client;
    QList<PendingPicRequest> m_pending;
    QMap<QString, QString> m_idMap;
};
