// Server-side slide generation of the presentation-generation box: the page's
// first slides and theme, the streamed request for the remaining pages, the
// in-order insertion with progress, and the end of a run (usage events, the
// first generated slide, the finished toast, the change-theme pane, the
// survey, the box closed).
#include "generation/kgeneratepptcontroller.h"
#include "generation/kgenerationcomposer.h"

#include "generation/ikmultiformat2ppt.h"
#include "generation/ikpaper2ppt.h"
#include "generation/ikfigma2ppt.h"
#include "generation/ikcustomgeneratehandle.h"
#include "generation/kgenerationstream.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "models/generation/kgenerationslidesinfov2.h"
#include "panels/web/ikyexaiwebwidget.h"
#include "panels/widgets/kaitoastmanager.h"
#include "support/hostui/kyexpanelhost.h"
#include "slides/kdownloadinsertmanger.h"
#include "slides/kdownloadinsertslides.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/hostui/kyextelemetryevents.h"
#include "support/config/kyexremoteconfig.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/text/kyextextutils.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexpageboundary.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kjsapiutil.h"
#include "mralite/klitestyle.h"
#include "mralite/klitewidgets.h"
#include "mralite/kmxqinfocdetail.h"
#include "vrx/khostconfig.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QJsonDocument>
#include <QTimer>

namespace {

enum { kEventFuncShow = 8, kEventMonitor = 10 };

QString rmspText()
{
    return QStringLiteral("pc_newslide_app_%1_%2_%3")
        .arg(KMXqInfoCDetail::getVersion(), KMXqInfoCDetail::getMC(), KMXqInfoCDetail::getHdid());
}

} // namespace

QString promptDesignKeyword()
{
    static const QString keyword = [] {
        const RemoteConfigValuePtr item = remoteConfigItem(61209, QStringLiteral("promptDesign"));
        return remoteText(item, QString());
    }();
    return keyword;
}

int KGeneratePptController::documentFileType() const
{
    return m_multiFormat ? m_multiFormat->fileType() : 0;
}

void KGeneratePptController::generateSlides(int code, const QVariantMap &slideData, const QVariantMap &theme,
                                            int pictureMode)
{
    runState().aiImagesUsed = pictureMode != 0;
    if (FAILED(beforeGeneratePPT(code, slideData, theme)))
        return;
    const int pageCount = runState().outlineModel ? runState().outlineModel->pages.size() : 0;
    if (runState().firstBatchPageCount >= pageCount)
        return;
    const bool withFirstBatch = runState().firstBatchPageCount != 0;
    const int from = withFirstBatch ? runState().firstBatchPageCount - 1 : 0;
    QJsonObject json = runState().outlineModel->buildPageDocument(from, pageCount, !withFirstBatch, documentFileType(),
                                                                  runState().outlineEnglish);
    if (m_paper2Ppt) {
        m_paper2Ppt->rewriteOutlineInfoNodes(json);
        m_paper2Ppt->readOutlineTree(json);
    }
    QJsonObject body = runState().outlineModel->addRequestOptions(json);
    const QString state = slideData.value(QStringLiteral("generate_state")).toString();
    if (!state.isEmpty())
        body.insert(QStringLiteral("generate_state"), state);
    body.insert(QStringLiteral("generate_picture_mode"), pictureMode);
    sendGenerateRequest(body);
}

QJsonObject KGeneratePptController::requestGeneratePptx(const QVariantMap &params)
{
    // A document source tells its file type and how its text is to be used.
    const QString suffix = params.value(QStringLiteral("fileSuffix")).toString();
    if (!suffix.isEmpty() && m_multiFormat)
        m_multiFormat->setFileType(fileTypeOfSuffix(suffix));
    const QString generateType = params.value(QStringLiteral("generate_type")).toString();
    if (!generateType.isEmpty() && m_multiFormat)
        m_multiFormat->setDocHandlingMode(generateType);
    if (params.contains(QStringLiteral("intention_code"))) {
        const QString current = m_requestParams.value(QStringLiteral("intention_code")).toString();
        if (current.isEmpty())
            m_requestParams.insert(QStringLiteral("intention_code"), params.value(QStringLiteral("intention_code")));
    }
    const QJsonObject outline = QJsonObject::fromVariantMap(params.value(QStringLiteral("outline")).toMap());
    if (!outline.value(QStringLiteral("root_node")).isObject())
        return QJsonObject(); // not an outline tree
    if (m_paper2Ppt)
        m_paper2Ppt->readOutlineTree(outline);
    // The page's outline tree becomes the run's model, its long pages cut to
    // what fits a slide.
    buildOutlineTreeJson(outline);
    const std::shared_ptr<KGenerationSlidesInfo> model = runState().outlineModel;
    if (!model || model->pages.isEmpty())
        return QJsonObject();
    int contentsPages = 0;
    for (const auto &page : model->pages)
        contentsPages += page.pageType == QLatin1String("contents") ? 1 : 0;
    runState().firstBatchPageCount = contentsPages > 1 ? contentsPages + 2 : 3;
    // The first pages, then the end page after them.
    QJsonObject json = model->buildPageDocument(0, qMin(runState().firstBatchPageCount, int(model->pages.size())), true,
                                                documentFileType(), runState().outlineEnglish);
    if (json.isEmpty())
        return QJsonObject();
    if (m_paper2Ppt) {
        m_paper2Ppt->rewriteOutlineInfoNodes(json);
        m_paper2Ppt->readOutlineTree(json);
        if (m_paper2Ppt->isMatchPicture()) {
            QJsonObject all
                = model->buildPageDocument(0, model->pages.size(), true, documentFileType(), runState().outlineEnglish);
            m_paper2Ppt->rewriteOutlineInfoNodes(all);
            m_paper2Ppt->startMergeSlides(all);
        }
    }
    runState().generateRequestJson = json;
    QJsonObject pptx = model->addRequestOptions(json);
    if (pptx.isEmpty())
        return QJsonObject();
    return wrapGenerateRequest(pptx, model->pages.size());
}

QJsonObject KGeneratePptController::wrapGenerateRequest(QJsonObject pptx, int pageCount) const
{
    pptx.insert(QStringLiteral("rmsp"), rmspText());
    pptx.insert(QStringLiteral("product_name"), m_requestParams.value(QStringLiteral("product_name")).toString());
    pptx.insert(QStringLiteral("intention_code"), m_requestParams.value(QStringLiteral("intention_code")).toString());
    pptx.insert(QStringLiteral("page_num"), pageCount);
    const QJsonObject filter{{QStringLiteral("style_tags"), QJsonArray{runState().styleTag}},
                             {QStringLiteral("scene_tags"), QJsonArray::fromStringList(runState().sceneTags)}};
    return {{QStringLiteral("pptx"), pptx},
            {QStringLiteral("theme"), QJsonObject{{QStringLiteral("filter"), filter},
                                                  {QStringLiteral("quality_level"), QJsonArray{QStringLiteral("3")}},
                                                  {QStringLiteral("hdid"), KMXqInfoCDetail::getHdid()}}}};
}

HRESULT KGeneratePptController::beforeGeneratePPT(int code, const QVariantMap &slideData, const QVariantMap &theme)
{
    runState().generateTime = QTime::currentTime();
    if (code != 0) {
        const int mapped = mapAiErrorCode(code);
        if (mapped == 40005) {
            promptLoginIfNeeded();
        } else if (webWidget()) {
            const int offset = int(KLiteStyle::dpiScaled(32));
            m_toastManager->showToast(webWidget(), KAiToastManager::messageForCode(mapped), 3, 2, offset);
        }
        return E_FAIL;
    }
    logVariantMap(QStringLiteral("KGeneratePptController::beforeGeneratePPT"), slideData);
    logVariantMap(QStringLiteral("KGeneratePptController::beforeGeneratePPT"), theme);
    if (slideData.isEmpty() || theme.isEmpty() || !runState().outlineModel)
        return E_FAIL;
    runState().downloadInsertStarted = false;
    m_composer->slides()->setServiceRunning(true);
    // The fonts of an earlier template must not be handed over for this run.
    m_composer->fonts()->setTemplateFonts({});
    runState().outlineModel->clearPageResults();
    runState().firstBatchPageCount = 0;
    if (theme.contains(QStringLiteral("tdx")) && theme.contains(QStringLiteral("cat"))) {
        runState().outlineModel->styleTdx = theme.value(QStringLiteral("tdx")).toInt();
        runState().outlineModel->styleCat = theme.value(QStringLiteral("cat")).toString();
    } else {
        runState().outlineModel->themeId = theme.value(QStringLiteral("id")).toInt();
    }
    runState().outlineModel->defaultThemeId = theme.value(QStringLiteral("id")).toInt();

    const QVariantList datas = slideData.value(QStringLiteral("datas")).toList();
    runState().firstBatchPageCount = datas.size();
    const int pageCount = runState().outlineModel->pages.size();
    for (const QVariant &element : datas) {
        const QVariantMap slide = element.toMap();
        int index = adjustStreamedSlideIndex(slide.value(QStringLiteral("slide_index")).toInt(), true);
        if (slide.value(QStringLiteral("slide_type")).toString() == QLatin1String("endPage"))
            index = pageCount - 1;
        if (index < 0 || index >= pageCount)
            continue;
        notePageFileUrl(index, slide.value(QStringLiteral("file_url")).toString());
        if (!runState().downloadInsertStarted) {
            if (webWidget())
                webWidget()->setBorderType(3);
            tryStartDownloadInsert();
        }
        runState().outlineModel->pages[index].fileUrlReady = true;
        emit getUrlCanDownload(index);
    }
    if (!isIntranetDeployment())
        requestTemplateFonts(theme.value(QStringLiteral("id")).toInt());
    return S_OK;
}

void KGeneratePptController::sendGenerateRequest(QJsonObject &body)
{
    if (isIntranetDeployment()) {
        body.insert(QStringLiteral("theme_mb_id"), runState().outlineModel->defaultThemeId);
    } else if (runState().outlineModel->themeId == 0) {
        body.insert(QStringLiteral("theme_mb_cattdx"),
                    QJsonObject{{QStringLiteral("cat"), runState().outlineModel->styleCat},
                                {QStringLiteral("tdx"), runState().outlineModel->styleTdx}});
    } else {
        body.insert(QStringLiteral("theme_mb_id"), runState().outlineModel->themeId);
    }
    body.insert(QStringLiteral("rmsp"), rmspText());
    body.insert(QStringLiteral("product_name"), m_requestParams.value(QStringLiteral("product_name")).toString());
    body.insert(QStringLiteral("intention_code"), m_requestParams.value(QStringLiteral("intention_code")).toString());
    body.insert(QStringLiteral("generate_picture_keyword"), promptDesignKeyword());
    body.insert(QStringLiteral("generate_picture_sources"),
                imageSourcesFor(body.value(QStringLiteral("generate_picture_mode")).toInt()));
    m_composer->slides()->start(KSlideStreamInput{body, runState().outlineModel});
}

void KGeneratePptController::stopServiceGeneration()
{
    m_composer->slides()->stopServiceGeneration();
}

void KGeneratePptController::onSlideNamed(int streamIndex, const QString &fileUrl, const QString &applyType)
{
    const int pageCount = runState().outlineModel ? runState().outlineModel->pages.size() : 0;
    const int index = adjustStreamedSlideIndex(streamIndex, false);
    if (index < 0 || index >= pageCount)
        return;
    // The stream handed the file out: it may be fetched.
    KYexPageBoundary::noteHandedOutResource(fileUrl);
    notePageFileUrl(index, fileUrl);
    if (!(defaultPpt() && applyType == QLatin1String("master") && insertDefaultPptPage(index))) {
        runState().outlineModel->pages[index].fileUrlReady = true;
        emit getUrlCanDownload(index);
    }
}

void KGeneratePptController::endSlideInsertion()
{
    stopServiceGeneration();
    if (m_downloadInsert)
        m_downloadInsert->setStop(true);
}

void KGeneratePptController::endBoxInsertions()
{
    endSlideInsertion();
    // The page's template slides too: a reveal under way shows all its shapes.
    if (m_slideDownloader)
        m_slideDownloader->stopDownloadInsert();
}

bool KGeneratePptController::insertDefaultPptPage(int index)
{
    if (!m_downloadInsert)
        return false;
    m_downloadInsert->insertDefaultPptPages(index);
    return true;
}

void KGeneratePptController::notePageFileUrl(int index, const QString &url)
{
    // A page's address is no resource a service handed out: only the reply
    // readers note those (the slide stream stage, the generation client).
    runState().outlineModel->pages[index].fileUrl = isHttpAddress(url) ? url : QString();
}

void KGeneratePptController::handleException(int index, int code)
{
    // A failed step ends the insertion too: no later page goes in.
    if (m_downloadInsert)
        m_downloadInsert->setStop(true);
    m_composer->slides()->setServiceRunning(false);
    emit updateWebProgress(docId(), runState().outlineModel ? runState().outlineModel->pages.size() : 0, index, code);
}

bool KGeneratePptController::hasUnnamedPages() const { return ::hasUnnamedPages(runState().outlineModel.get()); }

void KGeneratePptController::tryStartDownloadInsert()
{
    if (!m_downloadInsert) {
        m_downloadInsert = new KDownloadInsertManger(this, m_transactionController, presentation());
        m_downloadInsert->setUseCopyHelper(true);
        connect(this, &KGeneratePptController::getUrlCanDownload, m_downloadInsert,
                &KDownloadInsertManger::onGetUrlCanDownload);
        connect(m_downloadInsert, &KDownloadInsertManger::updateProgress, this,
                &KGeneratePptController::updateProgressMsg);
        connect(m_downloadInsert, &KDownloadInsertManger::occurException, this,
                [this](int index, KDownloadInsertManger::ErrorCode code) { handleException(index, int(code)); });
        connect(m_downloadInsert, &KDownloadInsertManger::downloadUrlInfo, this,
                &KGeneratePptController::sendMonitorInfo);
    }
    if (m_transactionController)
        m_transactionController->undoAll();
    m_downloadInsert->setGenerationSlidesInfo(runState().outlineModel);
    m_downloadInsert->startInsert();
    runState().downloadInsertStarted = true;
    downloadTemplateFonts(m_composer->fonts()->templateFonts());
}

void KGeneratePptController::updateProgressMsg(int done, int total)
{
    if (done == 0)
        markPresentationGenerated();
    emit updateWebProgress(docId(), total, done, 0);
    if (done != total)
        return;
    const QString contentSource = m_infoCollect->uploadFileSuffix() == QLatin1String("theme")
        ? QStringLiteral("input_content")
        : QStringLiteral("file");
    m_infoCollect->reportMap(
        kEventFuncShow,
        {{QStringLiteral("page_name"), QStringLiteral("finish_page")},
         {QStringLiteral("duration"), 3},
         {QStringLiteral("page_num"), slideCount(presentation())},
         {QStringLiteral("pre_page_name"),
          runState().blankPageMode ? QStringLiteral("blank_page") : QStringLiteral("non_blank_pages")},
         {QStringLiteral("abtest_group_name"), m_infoCollect->recPictureStrategy()},
         {QStringLiteral("generate_page_num"), total}});
    // Pages whose insertion failed are done but not in the presentation: the
    // selection and the toast count only the slides that went in.
    const int inserted = done - (m_downloadInsert ? m_downloadInsert->failedInsertions() : 0);
    selectSlideAt(presentation(), slideCount(presentation()) - inserted + 1);
    m_infoCollect->reportMap(kEventMonitor,
                             {{QStringLiteral("duration_type"), QStringLiteral("ppt_page_show")},
                              {QStringLiteral("total_duration"), runState().generateTime.msecsTo(QTime::currentTime())},
                              {QStringLiteral("request_result"), QStringLiteral("success")},
                              {QStringLiteral("content_source"), contentSource},
                              {QStringLiteral("file_num"), 0}});
    onShowGeneratePptFinishedToast(inserted);
    // A paper run whose pictures are still being matched ends when the match does.
    if (m_paper2Ppt && m_paper2Ppt->isFinishedToastPending())
        return;
    KJSVariant ignored;
    showChangeThemeTaskpane(QVariantMap(), ignored);
    markAiUsed();
    QTimer::singleShot(0, this, [this] { closeBox(); });
}

bool KGeneratePptController::windowShowsHostDocument() const
{
    KMainWindow *window = mainWindow();
    if (!window)
        return true; // the box was never attached: the current main window speaks for it
    return documentWindowOf(qobject_cast<KxMainWindow *>(window)) == quint64(reinterpret_cast<quintptr>(m_document));
}

void KGeneratePptController::onShowGeneratePptFinishedToast(int pageCount)
{
    if (m_paper2Ppt) {
        if (m_paper2Ppt->isMatchPicture() && m_paper2Ppt->isMatchRequested() && !m_paper2Ppt->isMatchFinished()) {
            m_paper2Ppt->setFinishedToastPending(true); // the match reply comes back here
            return;
        }
        int placed = 0;
        if (m_paper2Ppt->isMatchFinished()) {
            if (m_transactionController)
                m_transactionController->begin(2);
            placed = m_paper2Ppt->insertMatchedPictures(presentation());
            if (m_transactionController)
                m_transactionController->end(true);
        }
        disconnect(m_paper2Ppt, &IKPaper2Ppt::matchPictureFinished, this,
                   &KGeneratePptController::onPaper2pptMatchPictureFinished);
        m_paper2Ppt->removeTempFiles(); // the run is over: its shape pictures go
        m_paper2Ppt->deleteLater();
        m_paper2Ppt = nullptr;
        const int slides = slideCount(presentation());
        if (placed > 0 && slides > pageCount) {
            selectFirstGeneratedSlide(slides);
            onShowGeneratePptFinishedToastForMorePage(slides);
            return;
        }
    }
    if (!windowShowsHostDocument()) {
        closeBox();
        runYexNps();
        return;
    }
    const QString title = tr("Generated slide %1 page").arg(pageCount);
    const QString message = runState().aiImagesUsed
        ? tr("The slide template contains AI-generated images, is for personal learning and communication only, "
             "and cannot be used for commercial purposes")
        : tr("The slide template is for personal learning and communication only and cannot be used for "
             "commercial purposes");
    showFinishedToast(title, message);
    runYexNps();
}

void KGeneratePptController::showFinishedToast(const QString &title, const QString &message)
{
    showTwoPartToast(title, message, 2000);
    if (KLiteToastWidget *shown = toast()) {
        shown->setMessageType(4);
        shown->setIconType(5);
    }
}

void KGeneratePptController::onShowGeneratePptFinishedToastForMorePage(int slides)
{
    const QString title = tr("Generated slide %1 page").arg(slides) + tr("including the original image page");
    if (windowShowsHostDocument())
        showFinishedToast(title, tr("The slide template is for personal learning and communication only and cannot "
                                    "be used for commercial purposes"));
    closeBox();
    runYexNps();
}

void KGeneratePptController::selectFirstGeneratedSlide(int count)
{
    selectSlideAt(presentation(), slideCount(presentation()) - count + 1);
}

void KGeneratePptController::runYexNps()
{
    KComPtr<IKPresentation> active;
    if (SUCCEEDED(activePresentation(active.put())) && active && active.get() == presentation())
        KYexnavimoUtilLite::showNpsSurvey(QStringLiteral("pc_ppt_generateppt_brcorner"));
}

HRESULT KGeneratePptController::downloadInsertSlide(const QVariantMap &args, KJSVariant &result)
{
    if (!m_slideDownloader) {
        m_slideDownloader = new KDownloadInsertSlides([this] { markPresentationGenerated(); }, m_transactionController,
                                                       presentation(), this);
        connect(m_slideDownloader, &KDownloadInsertSlides::sigJsApiEvent, this,
                [this](const QString &name, const QVariantMap &params) { emit sigJsApiEvent(name + docId(), params); });
        m_slideDownloader->setCallbackName(QStringLiteral("yex_aiweb_generateppt_insertslide_callback"));
        m_slideDownloader->setInfoCollectParams({{QStringLiteral("request_type"), QStringLiteral("template_slide")},
                                                 {QStringLiteral("ai_type"), QStringLiteral("generate_ppt")},
                                                 {QStringLiteral("open_position"), m_infoCollect->openPosition()}});
    }
    return m_slideDownloader->downloadInsertSlides(args, result);
}

HRESULT KGeneratePptController::stopGenerateSlide(const QVariantMap &, KJSVariant &result)
{
    if (!m_slideDownloader) {
        KJSApiUtil::setRetVal(result, false, QStringLiteral("No downloadInsertSlides"));
        return E_FAIL;
    }
    m_slideDownloader->stopDownloadInsert();
    return S_OK;
}

QList<int> KGeneratePptController::samplePageIndexes() const
{
    QList<int> firstOfType;
    QList<int> textPages;
    QSet<QString> seen;
    bool sections = false;
    const QVector<SlidePageInfo> pages
        = runState().outlineModel ? runState().outlineModel->pages : QVector<SlidePageInfo>();
    for (int i = 0; i < pages.size(); ++i) {
        const QString type = pages[i].pageType;
        if (type == QLatin1String("text_diagram")) {
            if (textPages.size() < 3)
                textPages.append(i);
            continue;
        }
        sections = sections || type == QLatin1String("sectionTitle");
        if (!seen.contains(type)) {
            seen.insert(type);
            firstOfType.append(i);
        }
    }
    const bool endPage = !pages.isEmpty() && pages.last().pageType == QLatin1String("endPage");
    if (sections)
        textPages = endPage ? QList<int>() : textPages.mid(0, 1);
    else if (endPage)
        textPages = textPages.mid(0, 2);
    QList<int> result = firstOfType + textPages;
    std::sort(result.begin(), result.end());
    return result;
}

QString KGeneratePptController::thumbnailRequestId(const QVariantMap &args, KJSVariant &result) const
{
    if (!m_customHandle || !runState().outlineModel) {
        KJSApiUtil::setRetVal(result, false, QStringLiteral("Nullptr Error"));
        return QString();
    }
    const QString requestId = args.value(QStringLiteral("requestId")).toString();
    if (requestId.isEmpty())
        KJSApiUtil::setRetVal(result, false, QStringLiteral("RequestId is Empty"));
    return requestId;
}
