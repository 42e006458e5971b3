#pragma once
// The design flow of a generation box, as the box uses it: thumbnails and
// slides of a design, its stop, its usage events and the slide-resource
// addresses that a page may have signed. The design folder provides the
// class and sets the factory when the library loads.
#include "slides/kdownloadinsertmanger.h"

#include "mra/mratypes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

struct IKDocument;
class KTransactionController;
class KYexNavimoDispatcher;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

class IKFigma2Ppt : public QObject
{
    Q_OBJECT
public:
    using Factory = IKFigma2Ppt *(*)(IKDocument *host, std::shared_ptr<KYexNavimoDispatcher> dispatcher,
                                     std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai,
                                     std::shared_ptr<KTransactionController> transaction, QObject *parent);
    // A new design flow owned by parent; null while no factory is set.
    static IKFigma2Ppt *create(IKDocument *host, std::shared_ptr<KYexNavimoDispatcher> dispatcher,
                               std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai,
                               std::shared_ptr<KTransactionController> transaction, QObject *parent);
    static void setFactory(Factory factory);

    // The key of the plug-in group "kyexaigc" that signs slide-resource
    // addresses (at most 32 characters).
    static const char *resourceSigningKeySetting() { return "figmaResourceSigningKey"; }
    // fileName in the resource folder url, with "t" (expiry, ten minutes
    // ahead, milliseconds) and "k" (MD5 of key, "/", the path from
    // "slide_res" on, "/", fileName, t). Empty when no key is set.
    static QString buildSignedResourceUrl(const QString &url, const QString &fileName);
    static QString buildSignedResourceUrl(const QString &url, const QString &fileName, qint64 expiryMs);
    // Remembers an address of a resource that a service reply handed out in
    // this run (its folder becomes signable too).
    static void noteHandedOutResource(const QString &address);
    // buildSignedResourceUrl for a page, only for a file of a resource folder
    // that a service handed out in this run and a plain file name; empty
    // otherwise, so that a page cannot have any address of its choosing signed.
    static QString signHandedOutResource(const QString &url, const QString &fileName);

    // Mode 0 thumbnails, 1 slides, any other nothing (0). E_FAIL without a
    // design id, dispatcher or transaction scope, or (mode 1) a presentation.
    virtual HRESULT generateFigmaPPTFromOutline(const QString &figmaId, int mode, int matchPictureType,
                                                const QList<int> &pages, const QJsonObject &outline,
                                                const QJsonArray &figmaList, bool isEnglishOutline,
                                                QJsonObject &extra, int slideIndex) = 0;
    virtual HRESULT generateFigmaPPTFromOutline(const QString &figmaId, int mode, int matchPictureType,
                                                const QList<int> &pages, const QJsonObject &outline,
                                                const QJsonArray &figmaList, bool isEnglishOutline,
                                                const QJsonObject &extra, int slideIndex) = 0;
    virtual HRESULT stopFigmaGeneratePpt() = 0;
    virtual HRESULT clearFigmaThumbnailCache() = 0;
    virtual void stopPreviewTasks() = 0;
    virtual void setCreateRequestInfo(const QJsonObject &info) = 0;
    virtual void setInfoCollectParams(const QString &uploadFileId, const QString &uploadFileSuffix,
                                      const QString &trackId, const QString &openPosition,
                                      const QString &fileWordCount, const QString &actionId) = 0;
    // A generation on the service plug-in's roads is under way.
    virtual bool isRunning() const = 0;
    virtual void sendFigmaInfoCollect(int event, const QVariantMap &fields) = 0;
    virtual void sendShowFinishedToast() = 0;

signals:
    void sigJsApiEvent(const QString &callbackName, const QVariantMap &payload);
    void sigShowGeneratePptFinishedToast(int count);
    void sigStopGenerateFigmaPptByService();
    void sigGenerateFigmaPptByService(int pageIndex, const QString &fileUrl);
    void sigFigmaProgress(int index, int count);
    void sigOcrException(int index, KDownloadInsertManger::ErrorCode code);
    void sigDownloadTemplateFont(const QVariantMap &fonts);

protected:
    using QObject::QObject;
};
