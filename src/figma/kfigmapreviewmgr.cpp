#include "figma/kfigmapreviewmgr.h"

#include "transport/bridges/kyexnavimodispatcher.h"

KFigmaPreviewTask::KFigmaPreviewTask(KYexNavimoDispatcher *dispatcher, const QString &figmaId, QObject *parent)
    : QObject(parent), m_dispatcher(dispatcher), m_figmaId(figmaId)
{
}

QString KFigmaPreviewTask::start(const QString &title, const QJsonArray &outline, const QJsonArray &attachment,
                                 bool englishOutline, int matchPictureType, const QJsonObject &userSlideInfo,
                                 const QJsonObject &extra)
{
    if (m_figmaId.isEmpty())
        return QString();
    m_state = Running;
    m_thumbnails.clear();
    m_thumbnails.resize(4);
    QString dispatchId;
    if (m_dispatcher) {
        m_dispatcher->generateFigmaPPTFromOutline(dispatchId, title, outline, attachment, m_figmaId, 0, 0,
                                                  englishOutline, true, true, false, matchPictureType, true,
                                                  userSlideInfo, extra, QString(), QString(), this,
                                                  QStringLiteral("requestThumbnailFlowCallBack"));
    }
    m_currentDispatchId = dispatchId;
    m_dispatchIds.append(dispatchId);
    return dispatchId;
}

void KFigmaPreviewTask::stop()
{
    m_state = Stopped;
    if (m_dispatcher) {
        for (const QString &id : qAsConst(m_dispatchIds))
            m_dispatcher->stopDispatchTask(id);
    }
    m_currentDispatchId.clear();
}

void KFigmaPreviewTask::requestThumbnailFlowCallBack(const QString &dispatchId, const QJsonObject &flowData)
{
    if (dispatchId != m_currentDispatchId || m_state == Stopped)
        return;
    QVariantMap pageData = flowData.toVariantMap();
    const int status = figmaFlowStatus(flowData.value(QStringLiteral("code")).toInt());
    const int index = flowData.value(QStringLiteral("index")).toInt() - 1;
    pageData.insert(QStringLiteral("code"), status);
    pageData.insert(QStringLiteral("index"), index);
    const QJsonArray paths = flowData.value(QStringLiteral("thumbnailPath")).toArray();
    const QString path = paths.isEmpty() ? QString() : paths.first().toString();
    const QString pageType = thumbnailPageTypeName(flowData.value(QStringLiteral("pageType")).toString());
    pageData.insert(QStringLiteral("pageType"), pageType);
    m_thumbnails.setItem(index, path, pageType, flowData.value(QStringLiteral("applyObj")).toObject());
    if (!path.isEmpty())
        pageData.insert(QStringLiteral("data"), imageToDataUrl(path));
    if (isUnauthorizedStatus(status))
        m_state = Unauthorized;
    if (flowData.value(QStringLiteral("isFinish")).toBool()) {
        if (!isUnauthorizedStatus(status))
            m_state = Finished;
        m_thumbnails.setFinished(true);
        m_currentDispatchId.clear();
    }
    pageData.insert(QStringLiteral("isFlow"), true);
    emit sigThumbnailFlowData(dispatchId, flowData, pageData);
}

KFigmaPreviewMgr::KFigmaPreviewMgr(std::shared_ptr<KYexNavimoDispatcher> dispatcher, QObject *parent)
    : QObject(parent), m_dispatcher(std::move(dispatcher))
{
}

KFigmaPreviewMgr::~KFigmaPreviewMgr() = default;

void KFigmaPreviewMgr::addPendingTask(const std::shared_ptr<KFigmaPreviewTask> &task)
{
    if (task)
        m_pending.append(task);
}

void KFigmaPreviewMgr::onRequestPendingTask(const QString &dispatchId, const QJsonObject &flowData,
                                            const QVariantMap &pageData)
{
    emit sigThumbnailFlowData(dispatchId, flowData, pageData);
    const bool finished = flowData.value(QStringLiteral("isFinish")).toBool();
    if (finished)
        emit sigPreCollectInfo(flowData);
    if (m_pending.isEmpty() || !finished
        || isUnauthorizedStatus(figmaFlowStatus(flowData.value(QStringLiteral("code")).toInt())))
        return;
    const std::shared_ptr<KFigmaPreviewTask> next = m_pending.takeFirst();
    m_running.insert(next->figmaId(), next);
    next->start(m_title, m_outline, m_attachment, m_englishOutline, m_matchPictureType, m_userSlideInfo, m_extra);
}

void KFigmaPreviewMgr::stopAll()
{
    m_pending.clear();
    for (const auto &task : qAsConst(m_running))
        task->stop();
    m_running.clear();
}

void KFigmaPreviewMgr::stopRunningTasks()
{
    for (const auto &task : qAsConst(m_running)) {
        if (task->isRunning())
            task->stop();
    }
}
