#include "figma/kfigma2ppthandle.h"

#include "usage/kfigmainfocollect.h"

KFigma2PPTHandle::KFigma2PPTHandle(QObject *owner)
    : QObject(owner), m_infoCollect(std::make_unique<KFigmaInfoCollect>())
{
}

KFigma2PPTHandle::~KFigma2PPTHandle() = default;

HRESULT KFigma2PPTHandle::stopFigmaGeneratePpt()
{
    ++m_stops;
    return S_OK;
}

void KFigma2PPTHandle::setInfoCollectParams(const QString &uploadFileId, const QString &uploadFileSuffix,
                                            const QString &trackId, const QString &openPosition,
                                            const QString &fileWordCount, const QString &actionId)
{
    m_infoCollect->setUploadFileId(uploadFileId);
    m_infoCollect->setUploadFileSuffix(uploadFileSuffix);
    m_infoCollect->setTrackId(trackId);
    m_infoCollect->setOpenPosition(openPosition);
    m_infoCollect->setFileWordCount(fileWordCount);
    m_infoCollect->setActionId(actionId);
}

void KFigma2PPTHandle::sendFigmaInfoCollect(int event, const QVariantMap &fields)
{
    m_infoCollect->reportMap(event, fields);
}
