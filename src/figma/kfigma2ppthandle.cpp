#include "figma/kfigma2ppthandle.h"

#include "figma/kfigma2pptaitemplatehandle.h"
#include "figma/kfigma2pptservhandle.h"
#include "figma/kfigmapreviewmgr.h"
#include "slides/kfigmaslidecopyhelper.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/slides/kyexslidecopy.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/bridges/kyexnavimodispatcher.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexpageboundary.h"
#include "usage/kfigmainfocollect.h"

#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexpresentationcopyapi.h"

#include <QTimer>

namespace {
constexpr int kMonitorEvent = 10;

KComPtr<IKPresentation> presentationOf(IKDocument *host)
{
    KComPtr<IKPresentation> presentation;
    if (host)
        host->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid());
    return presentation;
}
} // namespace

bool readFigmaServiceSetting()
{
    return vrx::KPluginsSettings().value(QStringLiteral("kyexaigc/isFigmaService"), false).toBool();
}

bool isFigmaServiceMode()
{
    static const bool on = readFigmaServiceSetting();
    return on;
}

QJsonObject figmaSourceSlideSize()
{
    KComPtr<IKPresentation> presentation;
    if (FAILED(activePresentation(presentation.put())) || !presentation)
        return QJsonObject();
    KComPtr<IKPresentationEx> ex;
    KComPtr<IKPageSetup> setup;
    float width = 0;
    float height = 0;
    if (FAILED(presentation->QueryInterface(mra_iidof<IKPresentationEx>(), ex.putVoid())) || !ex
        || FAILED(ex->getPageSetup(setup.put())) || !setup || FAILED(setup->getSlideWidth(&width))
        || FAILED(setup->getSlideHeight(&height)))
        return QJsonObject();
    return QJsonObject{{"sourceSlideWidth", double(width)},
                       {"sourceSlideHeight", double(height)},
                       {"sourceSlideOrientation", 1}};
}

QJsonObject defaultFigmaEndPage(bool english)
{
    const QString reporter = english ? QStringLiteral("Reporter: ZEP") : QObject::tr("Reporter: ZEP");
    const QString thanks = english ? QStringLiteral("Thank You") : QObject::tr("Thank You");
    return QJsonObject{{"page_type", "pt_end"},
                       {"node_type", "nt_page"},
                       {"children", QJsonArray{QJsonObject{{"text", reporter}, {"node_type", "nt_author"}},
                                               QJsonObject{{"text", thanks}, {"node_type", "nt_title"}}}}};
}

namespace {
IKFigma2Ppt *makeFigma2Ppt(IKDocument *host, std::shared_ptr<KYexNavimoDispatcher> dispatcher,
                           std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai,
                           std::shared_ptr<KTransactionController> transaction, QObject *parent)
{
    return new KFigma2PPTHandle(host, std::move(dispatcher), std::move(ai), std::move(transaction), parent);
}

// Generation boxes make their design flow through this factory.
const bool kFactorySet = (IKFigma2Ppt::setFactory(&makeFigma2Ppt), true);
} // namespace

KFigma2PPTHandle::KFigma2PPTHandle(IKDocument *host, std::shared_ptr<KYexNavimoDispatcher> dispatcher,
                                   std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai,
                                   std::shared_ptr<KTransactionController> transaction, QObject *parent)
    : IKFigma2Ppt(parent)
    , m_host(host)
    , m_dispatcher(std::move(dispatcher))
    , m_ai(std::move(ai))
    , m_transaction(std::move(transaction))
    , m_sourceSlideSize(figmaSourceSlideSize())
{
    // The presentation lives as long as its document, which outlives the box.
    m_copyHelper = new KFigmaSlideCopyHelper(presentationOf(m_host).get(), m_ai, m_transaction, this);
    m_infoCollect = std::make_unique<KFigmaInfoCollect>();
    m_previewMgr = new KFigmaPreviewMgr(m_dispatcher, this);
    m_servHandle = new KFigma2PPTServHandle(m_host, this);
    m_templateHandle = new KFigma2PPTAITemplateHandle(m_host, this);

    connect(m_servHandle, &KFigma2PPTServHandle::sigGenerateFigmaPptByService, this,
            &KFigma2PPTHandle::sigGenerateFigmaPptByService);
    connect(m_servHandle, &KFigma2PPTServHandle::sigJsApiEvent, this, &KFigma2PPTHandle::sigJsApiEvent);
    connect(m_servHandle, &KFigma2PPTServHandle::sigShowGeneratePptFinishedToast, this,
            &KFigma2PPTHandle::sigShowGeneratePptFinishedToast);
    connect(m_servHandle, &KFigma2PPTServHandle::sigStopGenerateFigmaPptByService, this,
            &KFigma2PPTHandle::sigStopGenerateFigmaPptByService);
    connect(this, &KFigma2PPTHandle::sigFigmaProgress, m_servHandle, &KFigma2PPTServHandle::onFigmaProgress);
    connect(this, &KFigma2PPTHandle::sigOcrException, m_servHandle, &KFigma2PPTServHandle::handleException);
    connect(m_copyHelper, &KFigmaSlideCopyHelper::sigSlideCopyFinished, this, &KFigma2PPTHandle::onSlideCopyFinished);
    connect(m_previewMgr, &KFigmaPreviewMgr::sigThumbnailFlowData, this, &KFigma2PPTHandle::onRequestThumbnailFlow);
    connect(m_previewMgr, &KFigmaPreviewMgr::sigPreCollectInfo, this, &KFigma2PPTHandle::onUpdatePreCollectInfo);
    connect(m_templateHandle, &KFigma2PPTAITemplateHandle::sigTemplateDownloaded, this,
            &KFigma2PPTHandle::onAITemplatePPTDownloaded);
    connect(m_templateHandle, &KFigma2PPTAITemplateHandle::sigDownloadTemplateFont, this,
            &KFigma2PPTHandle::sigDownloadTemplateFont);
    connect(m_templateHandle, &KFigma2PPTAITemplateHandle::sigSendFigmaInfoCollect, this,
            &KFigma2PPTHandle::sendFigmaInfoCollect);
}

KFigma2PPTHandle::~KFigma2PPTHandle()
{
    if (m_dispatcher) {
        for (const QString &id : qAsConst(m_thumbnailDispatchIds))
            m_dispatcher->stopDispatchTask(id);
    }
    pruneUnfinishedThumbnails();
    if (m_previewMgr)
        m_previewMgr->stopAll();
}

KFigma2PPTServHandle *KFigma2PPTHandle::serviceClient() const
{
    return m_servHandle.data();
}

KFigma2PPTAITemplateHandle *KFigma2PPTHandle::templateHandle() const
{
    return m_templateHandle.data();
}

quint64 KFigma2PPTHandle::hostHandle() const
{
    return quint64(reinterpret_cast<quintptr>(m_host));
}

HRESULT KFigma2PPTHandle::generateFigmaPPTFromOutline(const QString &figmaId, int mode, int matchPictureType,
                                                      const QList<int> &pages, const QJsonObject &outline,
                                                      const QJsonArray &figmaList, bool isEnglishOutline,
                                                      const QJsonObject &extra, int slideIndex)
{
    QJsonObject copy = extra;
    return generateFigmaPPTFromOutline(figmaId, mode, matchPictureType, pages, outline, figmaList, isEnglishOutline,
                                       copy, slideIndex);
}

HRESULT KFigma2PPTHandle::generateFigmaPPTFromOutline(const QString &figmaId, int mode, int matchPictureType,
                                                      const QList<int> &pages, const QJsonObject &outline,
                                                      const QJsonArray &figmaList, bool isEnglishOutline,
                                                      QJsonObject &extra, int slideIndex)
{
    if (figmaId.isEmpty() || !m_dispatcher || !m_transaction)
        return E_FAIL;
    m_request = {figmaId, mode, matchPictureType, pages, outline, figmaList, isEnglishOutline, extra, slideIndex};
    m_dispatcher->setExtra(m_requestInfo);
    const QJsonObject root = outline.value(QStringLiteral("root_node")).toObject();
    const QJsonArray attachment = outline.value(QStringLiteral("attachment")).toArray();
    const QJsonArray children = root.value(QStringLiteral("children")).toArray();
    const QString title = outline.value(QStringLiteral("doc_name")).toString();
    const bool ends = !children.isEmpty()
        && children.last().toObject().value(QStringLiteral("page_type")).toString() == QLatin1String("pt_end");
    if (mode == 0)
        return requestThumbnails(figmaId, pages, children, attachment, title, ends, isEnglishOutline,
                                 matchPictureType, extra);
    if (mode == 1)
        return generate(figmaId, matchPictureType, pages, outline, children, attachment, title, figmaList,
                        isEnglishOutline, extra, slideIndex);
    return S_OK;
}

HRESULT KFigma2PPTHandle::requestThumbnails(const QString &figmaId, const QList<int> &pages,
                                            const QJsonArray &children, const QJsonArray &attachment,
                                            const QString &title, bool endsWithEndPage, bool isEnglishOutline,
                                            int matchPictureType, const QJsonObject &extra)
{
    if (m_running)
        return S_OK;
    QJsonArray picked;
    for (int i : pages) {
        if (i < 0 || i >= children.size())
            continue;
        QJsonObject node = children.at(i).toObject();
        node.insert(QStringLiteral("cancelRandom"), true);
        picked.append(node);
    }
    if (!endsWithEndPage && (pages.size() < 3 || (children.size() >= 4 && pages.size() < 4)))
        picked.append(defaultFigmaEndPage(isEnglishOutline));
    m_elapsed.start();
    if (!m_currentDispatchId.isEmpty()) {
        const QString previous = m_currentDispatchId;
        m_currentDispatchId.clear();
        m_dispatcher->stopDispatchTask(previous);
    }
    pruneUnfinishedThumbnails();
    if (m_thumbnailCache.contains(figmaId)) {
        emit sigJsApiEvent(thumbnailCallbackName(),
                           thumbnailCacheResult(figmaId, m_thumbnailCache.value(figmaId).toJsonArray()));
        return S_OK;
    }
    QString id;
    m_dispatcher->generateFigmaPPTFromOutline(id, title, picked, attachment, figmaId, 0, 0, isEnglishOutline, true,
                                              true, false, matchPictureType, true, m_sourceSlideSize, extra,
                                              QString(), QString(), this,
                                              QStringLiteral("requestThumbnailFlowCallBack"));
    m_currentDispatchId = id;
    m_thumbnailDispatchIds.append(id);
    return S_OK;
}

HRESULT KFigma2PPTHandle::generate(const QString &figmaId, int matchPictureType, const QList<int> &pages,
                                   const QJsonObject &outline, QJsonArray children, const QJsonArray &attachment,
                                   const QString &title, const QJsonArray &figmaList, bool isEnglishOutline,
                                   QJsonObject &extra, int slideIndex)
{
    KComPtr<IKPresentation> presentation = presentationOf(m_host);
    if (!presentation)
        return E_FAIL;
    m_stopped = false;
    m_transaction->begin(m_transaction->hasSteps() ? 2 : 0);
    if (slideIndex != 0 && isPresentationBlank(presentation.get()))
        slideIndex = 0;
    if (isFigmaServiceMode() && m_servHandle)
        return m_servHandle->startGenerate(figmaId, matchPictureType, pages, outline, figmaList, isEnglishOutline,
                                           extra, slideIndex);
    if (m_templateHandle && extra.value(QStringLiteral("aiTemplate")).toBool()) {
        m_running = true;
        return m_templateHandle->downloadAITemplate(figmaId, matchPictureType, outline, figmaList, isEnglishOutline,
                                                    extra, slideIndex);
    }
    // The thumbnail slot goes by the position in pages, the node by its index.
    const auto cached = m_thumbnailCache.constFind(figmaId);
    for (int k = 0; k < pages.size(); ++k) {
        const int i = pages.at(k);
        if (i < 0 || i >= children.size())
            continue;
        QJsonObject node = children.at(i).toObject();
        node.insert(QStringLiteral("cancelRandom"), true);
        if (cached != m_thumbnailCache.constEnd()) {
            const QJsonObject applyObj = cached->applyObjAt(k);
            if (!applyObj.isEmpty())
                node.insert(QStringLiteral("applyObj"), applyObj);
        }
        children.replace(i, node);
    }
    m_running = true;
    extra.insert(QStringLiteral("followMaster"), true);
    m_templateGeneration = false;
    QString id;
    m_dispatcher->generateFigmaPPTFromOutline(id, title, children, attachment, figmaId, hostHandle(), slideIndex,
                                              isEnglishOutline, false, false, true, matchPictureType, false,
                                              m_sourceSlideSize, extra, QString(), QString(), this,
                                              QStringLiteral("generateFigmaPPTFromOutlineTextPageFinished"));
    m_currentDispatchId = id;
    m_insertPosition = slideIndex;
    return S_OK;
}

void KFigma2PPTHandle::generateFigmaPPTFromOutlineTextPageFinished(const QString &dispatchId,
                                                                   const QJsonObject &flowData)
{
    if (dispatchId.isEmpty() || dispatchId != m_currentDispatchId)
        return;
    QVariantMap pageData = flowData.toVariantMap();
    const int status = figmaFlowStatus(pageData.value(QStringLiteral("code")).toInt());
    pageData.insert(QStringLiteral("code"), status);
    const bool finished = pageData.value(QStringLiteral("isFinish")).toBool();
    if (finished) {
        KComPtr<IKPresentation> presentation = presentationOf(m_host);
        KComPtr<IKSlides> slides;
        // Without the presentation there is nothing to select or report, but
        // the run still ends and the page hears of it.
        if (presentation && SUCCEEDED(presentationSlides(presentation.get(), slides.put())) && slides) {
            const int n = slideCount(presentation.get());
            const int target = m_insertPosition < n ? m_insertPosition + 1 : 1;
            if (n > 0)
                selectSlideAt(presentation.get(), target);
            if (!isUnauthorizedStatus(status) && !m_stopped) {
                const QString suffix = m_infoCollect ? m_infoCollect->uploadFileSuffix() : QString();
                sendFigmaInfoCollect(kMonitorEvent,
                                     {{"duration_type", "ppt_page_show"},
                                      {"total_duration", m_elapsed.isValid() ? m_elapsed.elapsed() : qint64(0)},
                                      {"request_result", "success"},
                                      {"content_source", suffix == QLatin1String("theme") ? "input_content" : "file"},
                                      {"file_num", 0}});
                if (!pageData.contains(QStringLiteral("count")))
                    pageData.insert(QStringLiteral("count"), QVariant());
                m_finishedCount = pageData.value(QStringLiteral("count")).toInt();
                if (!m_templateGeneration)
                    QTimer::singleShot(1000, this, &KFigma2PPTHandle::sendShowFinishedToast);
            }
        }
    }
    if (finished || pageData.value(QStringLiteral("isStop")).toBool()) {
        if (m_infoCollect)
            m_infoCollect->setResultUseFields(flowData);
        m_running = false;
        m_currentDispatchId.clear();
        m_transaction->end(true);
    }
    emit sigJsApiEvent(progressCallbackName(), pageData);
}

void KFigma2PPTHandle::sendShowFinishedToast()
{
    emit sigShowGeneratePptFinishedToast(m_finishedCount);
}

void KFigma2PPTHandle::onAITemplatePPTDownloaded(int code, const QVariantMap &params)
{
    if (m_stopped)
        return;
    if (code == 0) {
        const QJsonObject outline = params.value(QStringLiteral("multiPageJsonObj")).toJsonObject();
        const QJsonObject extra = params.value(QStringLiteral("extra")).toJsonObject();
        m_templateGeneration = true;
        const int slideIndex = int(params.value(QStringLiteral("slideInex")).toLongLong());
        QString id;
        m_dispatcher->generateFigmaPPTFromOutline(
            id, outline.value(QStringLiteral("doc_name")).toString(),
            outline.value(QStringLiteral("root_node")).toObject().value(QStringLiteral("children")).toArray(),
            outline.value(QStringLiteral("attachment")).toArray(), params.value(QStringLiteral("themeId")).toString(),
            hostHandle(), slideIndex, params.value(QStringLiteral("isToEnglish")).toBool(), false, false, true,
            params.value(QStringLiteral("matchPictureType")).toInt(), false, m_sourceSlideSize, extra,
            params.value(QStringLiteral("tempaltePath")).toString(),
            extra.value(QStringLiteral("templateStyle")).toString(), this,
            QStringLiteral("generateFigmaPPTFromOutlineTextPageFinished"));
        m_currentDispatchId = id;
        m_insertPosition = slideIndex;
        return;
    }
    emit sigJsApiEvent(progressCallbackName(),
                       QVariantMap{{"figmaId", params.value(QStringLiteral("themeId")).toString()}, {"code", code}});
    // Nothing runs any more: a new generation may start.
    m_running = false;
    if (m_transaction)
        m_transaction->end(true);
}

HRESULT KFigma2PPTHandle::stopFigmaGeneratePpt()
{
    if (isFigmaServiceMode() && m_servHandle)
        return m_servHandle->stopGenerate();
    if (m_templateGeneration && m_templateHandle)
        m_templateHandle->stopDownload();
    if (!m_dispatcher)
        return E_FAIL;
    if (m_running) {
        if (m_previewMgr)
            m_previewMgr->stopAll();
        m_stopped = true;
        if (!m_currentDispatchId.isEmpty())
            m_dispatcher->stopDispatchTask(m_currentDispatchId);
        // The stopped run's later reports are not taken, so it ends here.
        m_running = false;
        if (m_transaction)
            m_transaction->end(true);
    }
    m_currentDispatchId.clear();
    if (m_copyHelper)
        m_copyHelper->setStop(true);
    pruneUnfinishedThumbnails();
    return S_OK;
}

void KFigma2PPTHandle::sendFigmaInfoCollect(int event, const QVariantMap &fields)
{
    if (m_infoCollect)
        m_infoCollect->reportMap(event, fields);
}

void KFigma2PPTHandle::setInfoCollectParams(const QString &uploadFileId, const QString &uploadFileSuffix,
                                            const QString &trackId, const QString &openPosition,
                                            const QString &fileWordCount, const QString &actionId)
{
    if (!m_infoCollect)
        return;
    m_infoCollect->setUploadFileId(uploadFileId);
    m_infoCollect->setUploadFileSuffix(uploadFileSuffix);
    m_infoCollect->setTrackId(trackId);
    m_infoCollect->setOpenPosition(openPosition);
    m_infoCollect->setFileWordCount(fileWordCount);
    m_infoCollect->setActionId(actionId);
}

// --- thumbnails -------------------------------------------------------------

void KFigma2PPTHandle::requestThumbnailFlowCallBack(const QString &dispatchId, const QJsonObject &flowData)
{
    if (dispatchId.isEmpty() || dispatchId != m_currentDispatchId)
        return;
    QVariantMap pageData = flowData.toVariantMap();
    const int status = figmaFlowStatus(flowData.value(QStringLiteral("code")).toInt(0));
    pageData.insert(QStringLiteral("code"), status);
    const QString design = flowData.value(QStringLiteral("figmaId")).toString();
    const int index = flowData.value(QStringLiteral("index")).toInt(0) - 1;
    pageData.insert(QStringLiteral("index"), index);
    const QString path = flowData.value(QStringLiteral("thumbnailPath")).toArray().at(0).toString();
    if (!m_thumbnailCache.contains(design)) {
        KFigmaThumbnailList list;
        list.resize(4);
        m_thumbnailCache.insert(design, list);
    }
    const QString pageType = thumbnailPageTypeName(flowData.value(QStringLiteral("pageType")).toString());
    pageData.insert(QStringLiteral("pageType"), pageType);
    m_thumbnailCache[design].setItem(index, path, pageType, flowData.value(QStringLiteral("applyObj")).toObject());
    if (!path.isEmpty())
        pageData.insert(QStringLiteral("data"), imageToDataUrl(path));
    if (isUnauthorizedStatus(status))
        m_thumbnailCache.remove(design);
    const bool finished = flowData.value(QStringLiteral("isFinish")).toBool();
    if (finished) {
        auto it = m_thumbnailCache.find(design);
        if (it != m_thumbnailCache.end())
            it->setFinished(true);
        m_currentDispatchId.clear();
    }
    pageData.insert(QStringLiteral("isFlow"), true);
    if (finished && m_infoCollect)
        m_infoCollect->setThemeMonitorFields(flowData);
    emit sigJsApiEvent(thumbnailCallbackName(), pageData);
}

QVariantMap KFigma2PPTHandle::thumbnailCacheResult(const QString &figmaId, const QJsonArray &items)
{
    QVariantMap result{{"figmaId", figmaId}, {"isFlow", false}};
    if (items.isEmpty()) {
        result.insert(QStringLiteral("code"), 500);
        return result;
    }
    result.insert(QStringLiteral("code"), 0);
    QVariantList slides;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        const QString path = item.value(QStringLiteral("path")).toString();
        slides.append(QVariantMap{{"path", path},
                                  {"pageType", item.value(QStringLiteral("pageType")).toString()},
                                  {"data", path.isEmpty() ? QString() : imageToDataUrl(path)},
                                  {"code", path.isEmpty() ? -1 : 0}});
    }
    result.insert(QStringLiteral("slides"), slides);
    return result;
}

void KFigma2PPTHandle::pruneUnfinishedThumbnails()
{
    for (auto it = m_thumbnailCache.begin(); it != m_thumbnailCache.end();) {
        if (it->isFinished())
            ++it;
        else
            it = m_thumbnailCache.erase(it);
    }
}

HRESULT KFigma2PPTHandle::clearFigmaThumbnailCache()
{
    if (m_dispatcher) {
        for (const QString &id : qAsConst(m_thumbnailDispatchIds))
            m_dispatcher->stopDispatchTask(id);
    }
    m_thumbnailDispatchIds.clear();
    m_currentDispatchId.clear();
    m_thumbnailCache.clear();
    m_pageBase = 0;
    if (m_previewMgr)
        m_previewMgr->stopAll();
    return S_OK;
}

void KFigma2PPTHandle::stopPreviewTasks()
{
    if (m_previewMgr)
        m_previewMgr->stopRunningTasks();
}

void KFigma2PPTHandle::requestThumbnailByServiceCallBack(const QString &dispatchId, const QJsonObject &data)
{
    if (dispatchId.isEmpty() || dispatchId != m_currentDispatchId || !data.value(QStringLiteral("isFinish")).toBool())
        return;
    m_currentDispatchId.clear();
    const int status = figmaFlowStatus(data.value(QStringLiteral("code")).toInt());
    if (isUnauthorizedStatus(status))
        emit sigJsApiEvent(thumbnailCallbackName(),
                           QVariantMap{{"figmaId", data.value(QStringLiteral("figmaId")).toString()}, {"code", status}});
}

void KFigma2PPTHandle::onRequestThumbnailFlow(const QString &dispatchId, const QJsonObject &,
                                              const QVariantMap &pageData)
{
    if (!dispatchId.isEmpty() && dispatchId == m_currentDispatchId)
        emit sigJsApiEvent(thumbnailCallbackName(), pageData);
}

void KFigma2PPTHandle::onUpdatePreCollectInfo(const QJsonObject &flowData)
{
    if (flowData.value(QStringLiteral("isFinish")).toBool() && m_infoCollect)
        m_infoCollect->setThemeMonitorFields(flowData);
}

// --- service-side generation --------------------------------------------------

void KFigma2PPTHandle::generateFigmaPPTByServiceCallBack(const QString &dispatchId, const QJsonObject &data)
{
    if (dispatchId.isEmpty() || dispatchId != m_currentDispatchId)
        return;
    const int i = data.value(QStringLiteral("index")).toInt() - 1;
    if (i < 0 || i >= m_servicePages.size())
        return;
    ServicePage &page = m_servicePages[i];
    const QJsonArray urls = data.value(QStringLiteral("urls")).toArray();
    for (const QJsonValue &url : urls)
        noteHandedOutResource(url.toString());
    if (!urls.isEmpty())
        page.url = urls.at(0).toString();
    if (page.state == 1 || page.state == 2)
        return;
    // The slides are copied from a file only when this run wrote it.
    const QString pptxPath = data.value(QStringLiteral("pptxPath")).toString();
    if (!KYexPageBoundary::isNotedPath(pptxPath, KYexPageBoundary::PathOrigin::Written)) {
        logInfo(QStringLiteral("KFigma2PPTHandle::generateFigmaPPTByServiceCallBack"),
                QStringLiteral("page %1: not a file this run wrote").arg(i + 1));
        return;
    }
    page.pptxPath = pptxPath;
    page.state = 1;
    if (i - 1 == m_copyPosition && m_copyHelper)
        m_copyHelper->copySlidesFromFile(page.pptxPath, 0);
}

void KFigma2PPTHandle::onSlideCopyFinished()
{
    // Nothing of this system fills the page list; a copy without a record has
    // nothing to report.
    if (m_servicePages.isEmpty() || m_copyPosition + 1 >= m_servicePages.size())
        return;
    ++m_copyPosition;
    const ServicePage &copied = m_servicePages.at(m_copyPosition);
    const ServicePage &last = m_servicePages.last();
    const bool finished = m_servicePagesComplete || m_copyPosition == m_servicePages.size() - 1;
    emit sigJsApiEvent(progressCallbackName(), QVariantMap{{"code", 0},
                                                           {"index", m_pageBase + 1 + copied.slideIndex},
                                                           {"count", m_pageBase + 1 + last.slideIndex},
                                                           {"isFinish", finished}});
    if (finished)
        emit sigShowGeneratePptFinishedToast(last.slideIndex + 1);
    if (m_transaction)
        m_transaction->end(true);
    updateHostApplication();
    if (!finished && m_servicePages.at(m_copyPosition + 1).state == 1 && m_copyHelper)
        m_copyHelper->copySlidesFromFile(m_servicePages.at(m_copyPosition + 1).pptxPath, 0);
}
