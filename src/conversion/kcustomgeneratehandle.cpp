#include "conversion/kcustomgeneratehandle.h"

KCustomGenerateHandle::KCustomGenerateHandle(QObject *owner) : QObject(owner)
{
}

HRESULT KCustomGenerateHandle::generatePptFromDefaultTemplate(const QJsonObject &outline, const QString &requestId,
                                                             int pictureSource)
{
    m_lastOutline = outline;
    m_lastRequestId = requestId;
    m_lastPictureSource = pictureSource;
    return S_OK;
}
