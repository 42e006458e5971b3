#pragma once
// The door to the host's service plug-in library "kyexnavimoservice": loaded
// at run time from the folder of the add-on's plug-in. Synchronous calls
// answer in a buffer; asynchronous jobs report through one process-wide
// callback, whose results are routed by dispatch id to the object that asked,
// always on the GUI thread.
#include "transport/bridges/kservicelibraryloader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QObject;
struct IKApplication;

// The process-wide loader of "kyexnavimoservice". Its cached entry points
// are "Dispatch", "DispatchSync" and "GetDispatchBufferSize"; "Begin" and
// "End" are resolved anew at each use.
class LoadKYexNavimoServiceManage : public KServiceLibraryLoader
{
public:
    static LoadKYexNavimoServiceManage &instance();

private:
    LoadKYexNavimoServiceManage();
    ~LoadKYexNavimoServiceManage();
};

class KYexNavimoDispatcher
{
public:
    // owner: the host's core application object.
    explicit KYexNavimoDispatcher(IKApplication *owner);
    virtual ~KYexNavimoDispatcher();

    KYexNavimoDispatcher(const KYexNavimoDispatcher &) = delete;
    KYexNavimoDispatcher &operator=(const KYexNavimoDispatcher &) = delete;

    void setExtra(const QJsonObject &extra);
    QJsonObject extra() const;

    // {"methods": [{"method": method, "params": <params as compact JSON text>}]}
    QString callMethod(const QString &method, const QJsonObject &params, bool synchronous);
    // Synchronous: the answer text (empty when the library cannot answer).
    // Asynchronous: always the empty text.
    QString dispatchRequest(const QJsonObject &request, bool synchronous);

    // Asynchronous jobs whose results go to receiver's slot (QString, QJsonObject).
    QString generateDefaultPPTFromOutline(QString &dispatchId, const QJsonObject &outline,
                                          const QJsonArray &attachment, const QString &fileUrl, int slideIndex,
                                          bool needThumbnail, bool isSingleSlidePPTX, bool needAnimation,
                                          QObject *receiver, const QString &slot);
    QString generateFigmaPPTFromOutline(QString &dispatchId, const QString &pptTitle, const QJsonArray &outline,
                                        const QJsonArray &attachment, const QString &figmaId, quint64 handle,
                                        int slideIndex, bool isEnglishOutline, bool needThumbnail,
                                        bool isSingleSlidePPTX, bool needAnimation, int matchPictureType,
                                        bool isService, const QJsonObject &userSlideInfo,
                                        const QJsonObject &extraObj, const QString &standardTemplatePath,
                                        const QString &templateStyle, QObject *receiver, const QString &slot);
    void stopDispatchTask(const QString &dispatchId);
    QString convertLayoutAndSlide(const QString &slideId, int slideIndex, const QJsonObject &extra,
                                  const QString &figmaId, quint64 handle, bool needHideShape,
                                  const QString &reporterText, bool isEnglishOutline, bool needExportPng);
    QString replaceLayoutAndSlide(const QString &slideId, int slideIndex, const QJsonObject &extra,
                                  const QString &figmaId, quint64 handle, bool needHideShape,
                                  const QString &reporterText, bool isEnglishOutline, bool needExportPng);
    QString updateTargetSlideColor(quint64 handle, int index, const QJsonObject &extra);

    // How long a pending result waits for its next answer before its
    // receiver is told that none came (default 10 minutes).
    static void setPendingResultTimeout(int milliseconds);
    static int pendingResultTimeout();
    // Dispatch ids still waiting for a result.
    static QStringList pendingDispatchIds();

private:
    QString startJob(QString &dispatchId, const QString &method, QJsonObject params, QObject *receiver,
                     const QString &slot);
    QString layoutRequest(const QString &method, const QString &slideId, int slideIndex, const QJsonObject &extra,
                          const QString &figmaId, quint64 handle, bool needHideShape, const QString &reporterText,
                          bool isEnglishOutline, bool needExportPng);

    QJsonObject m_extra;
};
