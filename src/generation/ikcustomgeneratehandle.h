#pragma once
// The custom-template flow of a generation run, as the run uses it: the
// page's template, picture and upload operations and the generation from a
// template. The conversion folder provides the class and sets the factory
// when the library loads.
#include "mra/mratypes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

struct IKDocument;
class KTransactionController;
class KYexOpenedFile;
class KYexNavimoDispatcher;

class IKCustomGenerateHandle : public QObject
{
    Q_OBJECT
public:
    using Factory = IKCustomGenerateHandle *(*)(IKDocument *hostDocument,
                                                std::shared_ptr<KTransactionController> transaction,
                                                std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher,
                                                QObject *parent);
    // A new flow owned by parent; null while no factory is set.
    static IKCustomGenerateHandle *create(IKDocument *hostDocument, std::shared_ptr<KTransactionController> transaction,
                                          std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher, QObject *parent);
    static void setFactory(Factory factory);

    virtual void cleanup() = 0;
    virtual HRESULT changePageType(const QString &requestId, int pageType) = 0;
    virtual HRESULT cancelUploadTemplate() = 0;
    // The import of a template the caller opened (and judged by that open
    // file; null when it could not be opened) by filePath: what is copied
    // and opened is that open file.
    virtual HRESULT requestThumbnailData(std::shared_ptr<KYexOpenedFile> file, const QString &filePath,
                                         const QJsonObject &params, const QString &requestId) = 0;
    virtual HRESULT stopGeneratePpt() = 0;
    virtual HRESULT openTemplateHandbookUrl() = 0;
    virtual int getDefaultTemplateSchemeColor(const QString &requestId) = 0;
    virtual HRESULT generatePptFromDefaultTemplate(const QJsonObject &params, const QString &requestId,
                                                   int imageFrom) = 0;
    virtual HRESULT generatePptFromTemplate() = 0;
    virtual HRESULT applyBackgroundFromCustom(const QString &requestId, const QString &path) = 0;
    virtual HRESULT applyCoverFromCustom(const QString &requestId, const QString &path) = 0;
    virtual HRESULT applyLogoFromCustom(const QString &requestId, const QString &path, int position) = 0;
    virtual HRESULT applySchemeColorFromCustom(const QString &requestId, const QJsonArray &colors,
                                               int backgroundType) = 0;
    virtual HRESULT applySchemeColorForCover(const QString &requestId, const QJsonArray &colors,
                                             int backgroundType) = 0;
    virtual QVariantMap exportPreviewImg(const QString &requestId) = 0;
    virtual QVariantMap deleteUserTemplate() = 0;
    virtual int getGenerateSlidesCount(int pageType) const = 0;
    virtual QVariantMap choosePicture(int type, const QString &requestId, const QString &defaultPath = QString()) = 0;
    virtual QVariantMap chooseTemplateFile(const QString &requestId) = 0;
    virtual QVariantMap getPictureInfo(const QString &path, int type) const = 0;
    virtual QVariantMap getUserLoginInfo() const = 0;
    virtual QVariantMap uploadFileToOx5(const QString &path) = 0;
    // The upload of a file the caller opened (and judged by that open file).
    virtual QVariantMap uploadFileToOx5(std::shared_ptr<KYexOpenedFile> file) = 0;
    virtual QVariantMap uploadUserTemplateToOx5(int pageType) = 0;

signals:
    void sigJsApiEvent(const QString &eventName, const QVariantMap &payload);
    void sigShowGeneratePptFinishedToast(int pages);
    // The first inserted page makes the presentation a generated one.
    void presentationGenerated();

protected:
    using QObject::QObject;
};
