// Custom templates, pictures, logos, colour schemes, uploads and thumbnails:
// the page's methods check their arguments and hand the work to the
// custom-template handle (or the design handle) and pass its answer back.
// A file path that the page names must be one the box chose (its dialogs),
// the start-up file, or a file of the program's generation folder.
#include "generation/kgeneratepptcontroller.h"

#include "generation/ikcustomgeneratehandle.h"
#include "generation/ikmultiformat2ppt.h"
#include "generation/ikfigma2ppt.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "transport/files/kyexopenedfile.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexpageboundary.h"
#include "vrx/ksettings.h"

#include "mralite/kjsapiutil.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>

namespace {
HRESULT refuse(KJSVariant &result, const char *message)
{
    KJSApiUtil::setRetVal(result, false, QString::fromLatin1(message));
    return E_FAIL;
}

HRESULT answer(KJSVariant &result, const QVariantMap &map)
{
    KJSApiUtil::setRetVal(result, true, QString(), KJSApiUtil::variantMapToV8JsonValue(map));
    return S_OK;
}

bool hasText(const QVariantMap &args, const char *key)
{
    return !args.value(QString::fromLatin1(key)).toString().isEmpty();
}

QJsonArray jsonArrayOf(const QVariant &value)
{
    return QJsonArray::fromVariantList(value.toList());
}

bool isPictureType(int type)
{
    return type >= 1 && type <= 4;
}
} // namespace

bool KGeneratePptController::isCustomPathAllowed(const QString &path) const
{
    if (path.isEmpty())
        return true; // nothing is read
    return KYexPageBoundary::isChosenOrWrittenFile(path);
}

HRESULT KGeneratePptController::applyCustomPicture(const QVariantMap &args, KJSVariant &result, int kind)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    const QString path = args.value(QStringLiteral("filePath")).toString();
    if (!args.contains(QStringLiteral("requestId")) || !args.contains(QStringLiteral("filePath"))
        || !hasText(args, "requestId") || !isCustomPathAllowed(path))
        return refuse(result, "Need requestId or filePath Argument");
    const QString requestId = args.value(QStringLiteral("requestId")).toString();
    switch (kind) {
    case 1:
        return m_customHandle->applyBackgroundFromCustom(requestId, path);
    case 2:
        return m_customHandle->applyCoverFromCustom(requestId, path);
    default:
        return m_customHandle->applyLogoFromCustom(requestId, path, args.value(QStringLiteral("position")).toInt());
    }
}

HRESULT KGeneratePptController::applyBackgroundFromCustom(const QVariantMap &args, KJSVariant &result)
{
    return applyCustomPicture(args, result, 1);
}

HRESULT KGeneratePptController::applyCoverFromCustom(const QVariantMap &args, KJSVariant &result)
{
    return applyCustomPicture(args, result, 2);
}

HRESULT KGeneratePptController::applyLogoFromCustom(const QVariantMap &args, KJSVariant &result)
{
    return applyCustomPicture(args, result, 3);
}

HRESULT KGeneratePptController::applySchemeColorForCover(const QVariantMap &args, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    if (!hasText(args, "requestId"))
        return refuse(result, "Need requestId Argument");
    return m_customHandle->applySchemeColorForCover(args.value(QStringLiteral("requestId")).toString(),
                                                    jsonArrayOf(args.value(QStringLiteral("theme_colors"))),
                                                    args.value(QStringLiteral("background_type")).toInt());
}

HRESULT KGeneratePptController::applySchemeColorFromCustom(const QVariantMap &args, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    if (!hasText(args, "requestId"))
        return refuse(result, "Need requestId Argument");
    return m_customHandle->applySchemeColorFromCustom(args.value(QStringLiteral("requestId")).toString(),
                                                      jsonArrayOf(args.value(QStringLiteral("theme_colors"))),
                                                      args.value(QStringLiteral("background_type")).toInt());
}

HRESULT KGeneratePptController::cancelUploadTemplate(const QVariantMap &, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    return m_customHandle->cancelUploadTemplate();
}

HRESULT KGeneratePptController::changePageType(const QVariantMap &args, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    if (!hasText(args, "requestId"))
        return refuse(result, "Need requestId Argument");
    const int pageType = args.value(QStringLiteral("pageType")).toInt();
    if (pageType == 1 && m_figmaHandle)
        m_figmaHandle->stopPreviewTasks();
    return m_customHandle->changePageType(args.value(QStringLiteral("requestId")).toString(), pageType);
}

HRESULT KGeneratePptController::choosePicture(const QVariantMap &args, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    const int type = args.value(QStringLiteral("type")).toInt();
    if (!isPictureType(type))
        return refuse(result, "Picture Type Invalid");
    if (!hasText(args, "requestId"))
        return refuse(result, "Need RequestId Argument");
    return answer(result, m_customHandle->choosePicture(type, args.value(QStringLiteral("requestId")).toString(),
                                                        args.value(QStringLiteral("defaultPath")).toString()));
}

HRESULT KGeneratePptController::chooseTemplateFile(const QVariantMap &args, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    if (!hasText(args, "requestId"))
        return refuse(result, "Need requestId Argument");
    const QVariantMap chosen = m_customHandle->chooseTemplateFile(args.value(QStringLiteral("requestId")).toString());
    if (chosen.isEmpty())
        return refuse(result, "No Selected File");
    return answer(result, chosen);
}

HRESULT KGeneratePptController::clearFigmaThumbnailCache(const QVariantMap &, KJSVariant &result)
{
    if (!m_figmaHandle)
        return refuse(result, "FigmaHandler nullptr!");
    return m_figmaHandle->clearFigmaThumbnailCache();
}

HRESULT KGeneratePptController::deleteUserTemplate(const QVariantMap &, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    return answer(result, m_customHandle->deleteUserTemplate());
}

HRESULT KGeneratePptController::exportPreviewImg(const QVariantMap &args, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    if (!hasText(args, "requestId"))
        return refuse(result, "Need requestId Argument");
    return answer(result, m_customHandle->exportPreviewImg(args.value(QStringLiteral("requestId")).toString()));
}

HRESULT KGeneratePptController::generatePptFromTemplate(const QVariantMap &, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    return m_customHandle->generatePptFromTemplate();
}

HRESULT KGeneratePptController::getCdnRequestUrl(const QVariantMap &args, KJSVariant &result)
{
    // Only resources that a service handed out in this run are signed, never
    // an address the page makes up (the boundary judges the address).
    if (!args.contains(QStringLiteral("url")) || !args.contains(QStringLiteral("fileName")) || !m_figmaHandle)
        return refuse(result, "No url Or fileName Or figmaHandler");
    const QString signedUrl = IKFigma2Ppt::signHandedOutResource(args.value(QStringLiteral("url")).toString(),
                                                                      args.value(QStringLiteral("fileName")).toString());
    if (signedUrl.isEmpty())
        return refuse(result, "No url Or fileName Or figmaHandler");
    return answer(result, {{QStringLiteral("cdnUrl"), signedUrl}});
}

HRESULT KGeneratePptController::getDefaultTemplateSchemeColor(const QVariantMap &args, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    if (!hasText(args, "requestId"))
        return refuse(result, "RequestId is Empty");
    m_customHandle->getDefaultTemplateSchemeColor(args.value(QStringLiteral("requestId")).toString());
    return S_OK;
}

HRESULT KGeneratePptController::getGenerateSlidesCount(const QVariantMap &args, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    const int pageType = args.value(QStringLiteral("pageType")).toInt();
    const int count = pageType != 0 ? m_customHandle->getGenerateSlidesCount(pageType)
                                    : (runState().outlineModel ? int(runState().outlineModel->pages.size()) : 0);
    return answer(result, {{QStringLiteral("slidesCount"), count}});
}

HRESULT KGeneratePptController::getPictureInfo(const QVariantMap &args, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    const int type = args.value(QStringLiteral("type")).toInt();
    if (!isPictureType(type))
        return refuse(result, "Picture Type Invalid");
    const QString path = args.value(QStringLiteral("filePath")).toString();
    if (!isCustomPathAllowed(path))
        return refuse(result, "FilePath Not Exist");
    return answer(result, m_customHandle->getPictureInfo(path, type));
}

HRESULT KGeneratePptController::getUserLoginInfo(const QVariantMap &, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    return answer(result, m_customHandle->getUserLoginInfo());
}

HRESULT KGeneratePptController::requestThumbnailData(const QVariantMap &args, KJSVariant &result)
{
    const QString path = args.value(QStringLiteral("filePath")).toString();
    if (path.isEmpty())
        return refuse(result, "Need FilePath Argument");
    // Opened once and judged by the open file: the copy made later, on the
    // loader's thread, is of this open file whatever the path names by then.
    // A file that does not open is judged by its path and fails the import.
    std::shared_ptr<KYexOpenedFile> file = KYexOpenedFile::openShared(path);
    if (file ? !KYexPageBoundary::isChosenOrWrittenFile(*file) : !isCustomPathAllowed(path))
        return refuse(result, "Need FilePath Argument");
    if (!hasText(args, "requestId"))
        return refuse(result, "RequestId is Empty");
    if (!m_customHandle || !runState().outlineModel)
        return refuse(result, "Nullptr Error");
    return m_customHandle->requestThumbnailData(std::move(file), path, runState().generateRequestJson,
                                                args.value(QStringLiteral("requestId")).toString());
}

HRESULT KGeneratePptController::requestThumbnailDataFromCustom(const QVariantMap &args, KJSVariant &result)
{
    if (!m_customHandle || !runState().outlineModel)
        return refuse(result, "Nullptr Error");
    if (!hasText(args, "requestId"))
        return refuse(result, "RequestId is Empty");
    QJsonObject body = runState().generateRequestJson;
    const int pageCount = runState().outlineModel->pages.size();
    if (runState().firstBatchPageCount < pageCount) {
        const int fileType = m_multiFormat ? m_multiFormat->fileType() : 0;
        const QJsonObject rest = runState().outlineModel->buildPageDocument(runState().firstBatchPageCount, pageCount,
                                                                            false, fileType, runState().outlineEnglish);
        QJsonObject root = body.value(QStringLiteral("root_node")).toObject();
        QJsonArray children = root.value(QStringLiteral("children")).toArray();
        for (const QJsonValue &child :
             rest.value(QStringLiteral("root_node")).toObject().value(QStringLiteral("children")).toArray())
            children.append(child);
        root.insert(QStringLiteral("children"), children);
        body.insert(QStringLiteral("root_node"), root);
    }
    return m_customHandle->generatePptFromDefaultTemplate(body, args.value(QStringLiteral("requestId")).toString(),
                                                          args.value(QStringLiteral("imageFrom")).toInt());
}

HRESULT KGeneratePptController::stopFigmaGeneratePpt(const QVariantMap &, KJSVariant &result)
{
    if (!m_figmaHandle)
        return refuse(result, "No figmaHandler");
    return m_figmaHandle->stopFigmaGeneratePpt();
}

HRESULT KGeneratePptController::uploadFileToOx5(const QVariantMap &args, KJSVariant &result)
{
    const QString path = args.value(QStringLiteral("filePath")).toString();
    if (path.isEmpty())
        return refuse(result, "Need FilePath Argument");
    // Opened once and judged by the open file: the upload reads that file.
    std::shared_ptr<KYexOpenedFile> file = KYexOpenedFile::openShared(path);
    if (!file || !KYexPageBoundary::isChosenOrWrittenFile(*file))
        return refuse(result, "FilePath Not Exist");
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    const QVariantMap started = m_customHandle->uploadFileToOx5(std::move(file));
    if (started.isEmpty())
        return refuse(result, "Upload Error");
    return answer(result, started);
}

HRESULT KGeneratePptController::uploadUserTemplateToOx5(const QVariantMap &args, KJSVariant &result)
{
    if (!m_customHandle)
        return refuse(result, "Nullptr Error");
    if (!args.contains(QStringLiteral("pageType")))
        return refuse(result, "Need pageType Argument");
    const QVariantMap started = m_customHandle->uploadUserTemplateToOx5(args.value(QStringLiteral("pageType")).toInt());
    if (started.isEmpty())
        return refuse(result, "Upload Error");
    return answer(result, started);
}
