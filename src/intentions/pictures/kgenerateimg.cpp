#include "intentions/pictures/kgenerateimg.h"

#include "intentions/pictures/kgenerateimgclient.h"
#include "transport/shared/kyexidentifiers.h"

KGenerateImg::KGenerateImg(IKDocument *owner, QObject *parent)
    : QObject(parent), m_client(new KGenerateImgClient(owner, nullptr))
{
    connect(m_client.data(), &KGenerateImgClient::sigBeReady, this, &KGenerateImg::onPicRequestReady);
    connect(m_client.data(), &KGenerateImgClient::sigQueryImgFinish, this, &KGenerateImg::onHandleGeneratePicRequest);
}

KGenerateImg::~KGenerateImg()
{
    if (m_client)
        m_client->deleteLater();
}

QString KGenerateImg::submitPictureRequest(const QVariantMap &params)
{
    if (m_client && m_client->isReady())
        return m_client->generateImage(params);
    const QString placeholder = newUuidKey();
    m_pending.append({placeholder, params});
    return placeholder;
}

void KGenerateImg::onPicRequestReady()
{
    // A client that announces readiness without being ready would put every
    // request back into the queue; the drain stops instead.
    while (!m_pending.isEmpty() && m_client && m_client->isReady()) {
        const PendingPicRequest entry = m_pending.takeFirst();
        const QString id = submitPictureRequest(entry.params);
        if (!id.isEmpty()) {
            m_idMap.insert(id, entry.id);
            continue;
        }
        // The request could not be sent (the session failed): it answers
        // with a failure instead of leaving its generation waiting.
        emit sigGenerateResult(entry.id, knavimo::KNavimoIpcResult(9, {{QStringLiteral("msg_failed"), true},
                                                                        {QStringLiteral("msg_finished"), true}}));
    }
}

void KGenerateImg::onHandleGeneratePicRequest(QString clientRequestId, knavimo::KNavimoIpcResult result)
{
    // A create that could not be sent reports under an empty id; the queue
    // drain has already answered that request.
    if (clientRequestId.isEmpty())
        return;
    const QString id = m_idMap.contains(clientRequestId) ? m_idMap.value(clientRequestId) : clientRequestId;
    emit sigGenerateResult(id, result);
}
