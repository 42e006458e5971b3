#pragma once
// Thumbnail previews of designs run one after another: each task asks the
// service plug-in for the thumbnails of one design; the manager starts the
// next waiting task when a running one has finished.
#include "figma/kfigmathumbnaillist.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class KYexNavimoDispatcher;

class KFigmaPreviewTask : public QObject
{
    Q_OBJECT
public:
    enum State { Idle = 0, Stopped = 2, Running = 3, Unauthorized = 4, Finished = 5 };

    KFigmaPreviewTask(KYexNavimoDispatcher *dispatcher, const QString &figmaId, QObject *parent = nullptr);

    // The dispatch id of the thumbnail request; empty without a design id.
    QString start(const QString &title, const QJsonArray &outline, const QJsonArray &attachment, bool englishOutline,
                  int matchPictureType, const QJsonObject &userSlideInfo, const QJsonObject &extra);
    void stop();
    bool isRunning() const { return m_state == Running; }
    int state() const { return m_state; }
    QString figmaId() const { return m_figmaId; }
    QString currentDispatchId() const { return m_currentDispatchId; }
    const KFigmaThumbnailList &thumbnails() const { return m_thumbnails; }

    // The service library's report, invoked by name.
    Q_INVOKABLE void requestThumbnailFlowCallBack(const QString &dispatchId, const QJsonObject &flowData);

signals:
    void sigThumbnailFlowData(const QString &dispatchId, const QJsonObject &flowData, const QVariantMap &pageData);

private:
    KFigmaThumbnailList m_thumbnails;
    KYexNavimoDispatcher *m_dispatcher;
    int m_state = Idle;
    QString m_currentDispatchId;
    QString m_figmaId;
    QStringList m_dispatchIds;
};

class KFigmaPreviewMgr : public QObject
{
    Q_OBJECT
public:
    KFigmaPreviewMgr(std::shared_ptr<KYexNavimoDispatcher> dispatcher, QObject *parent = nullptr);
    ~KFigmaPreviewMgr() override;

    // A task waits until a running one reports its finished flow.
    void addPendingTask(const std::shared_ptr<KFigmaPreviewTask> &task);
    int pendingCount() const { return m_pending.size(); }
    QMap<QString, std::shared_ptr<KFigmaPreviewTask>> runningTasks() const { return m_running; }

    void stopAll();
    void stopRunningTasks();

public slots:
    void onRequestPendingTask(const QString &dispatchId, const QJsonObject &flowData, const QVariantMap &pageData);

signals:
    void sigThumbnailFlowData(const QString &dispatchId, const QJsonObject &flowData, const QVariantMap &pageData);
    void sigPreCollectInfo(const QJsonObject &flowData);

private:
    QList<std::shared_ptr<KFigmaPreviewTask>> m_pending;
    QMap<QString, std::shared_ptr<KFigmaPreviewTask>> m_running;
    std::shared_ptr<KYexNavimoDispatcher> m_dispatcher;
    QString m_title;
    QJsonArray m_outline;
    QJsonArray m_attachment;
    QJsonObject m_userSlideInfo;
    QJsonObject m_extra;
    bool m_englishOutline = false;
    int m_matchPictureType = 0;
};
