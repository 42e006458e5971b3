#include "slides/kdownloadinsertmanger.h"

#include "models/generation/kgenerationslidesinfo.h"
#include "slides/kfigmaslidecopyhelper.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/system/kyexfileattributes.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/slides/kyexslidecopy.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyexslidelayouts.h"
#include "support/text/kyextextutils.h"
#include "transport/bridges/kyexnavimodispatcher.h"
#include "transport/files/kxdocdownloadmanger.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexpageboundary.h"

#include "mra/mradocument.h"
#include "mralite/kxapplication.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QStringList>

namespace {

const QString kWriter = QStringLiteral("KDownloadInsertManger::onDownloadSlideFininshed");

void collectItemTexts(const QVector<std::shared_ptr<SlideStringItem>> &items, QStringList &texts)
{
    for (const std::shared_ptr<SlideStringItem> &item : items) {
        if (!item)
            continue;
        texts.append(item->text);
        collectItemTexts(item->children, texts);
    }
}

} // namespace

KDownloadInsertManger::KDownloadInsertManger(QObject *parent, std::shared_ptr<KTransactionController> transaction,
                                             IKPresentation *presentation)
    : QObject(parent), m_transaction(std::move(transaction)), m_presentation(presentation)
{
    m_copyHelper = new KFigmaSlideCopyHelper(m_presentation, m_transaction, this);
    connect(m_copyHelper, &KFigmaSlideCopyHelper::sigSlideCopyFinished, this, &KDownloadInsertManger::onSlideShown);
}

KDownloadInsertManger::~KDownloadInsertManger()
{
    delete m_downloader;
}

void KDownloadInsertManger::setGenerationSlidesInfo(std::shared_ptr<KGenerationSlidesInfo> info)
{
    m_slidesInfo = std::move(info);
}

int KDownloadInsertManger::pageCount() const
{
    return m_slidesInfo ? m_slidesInfo->pages.size() : 0;
}

void KDownloadInsertManger::switchViewToNormal()
{
    KComPtr<IKDocumentWindow> window;
    int viewType = 0;
    if (FAILED(presentationWindow(m_presentation, window.put())) || !window
        || FAILED(window->getViewType(&viewType)) || viewType == kViewNormal)
        return;
    finishNormalViewSwitch(m_presentation, window.get(), viewType, window.query<IKViewState>().get());
}

void KDownloadInsertManger::startInsert()
{
    switchViewToNormal();
    m_stop = false;
    m_downloadIndex = 0;
    m_currentPageIndex = 0;
    m_failedInsertions = 0;
    m_logAddresses = isBaseWriteLogOn();
    m_copyHelper->setStop(false);
    // Answers of the earlier run's downloads must not reach this run.
    m_downloadingIndex = -1;
    if (m_downloader) {
        m_downloader->cancel();
        delete m_downloader;
        m_downloader = nullptr;
    }
    m_defaultRouteJobs.clear();
    resetRetries();
    emit updateProgress(0, pageCount());
}

bool KDownloadInsertManger::isGenerationFile(const QString &path)
{
    return QFileInfo(path).isFile() && liesInsideFolder(path, generatePptTempDir())
        && KYexPageBoundary::isNotedPath(path, KYexPageBoundary::PathOrigin::Written);
}

void KDownloadInsertManger::notePageBuiltFile(const QString &path, const KYexPageBoundary::FolderSnapshot &before)
{
    // The answer of a default page this run asked for: a local file of the
    // generation folder that the library wrote since it was asked is one
    // this run may insert and delete. Where a file lies counts for nothing:
    // one that was there already is only named.
    if (!path.isEmpty() && !isHttpAddress(path) && before.isWrittenSince(path))
        KYexPageBoundary::notePath(path, KYexPageBoundary::PathOrigin::Written);
}

void KDownloadInsertManger::onGetUrlCanDownload(int index)
{
    if (m_stop || index != m_downloadIndex || index < 0 || index >= pageCount())
        return;
    SlidePageInfo &page = m_slidesInfo->pages[index];
    if (index != 0 && (!m_slidesInfo->pages[index - 1].dataReceived || !page.fileUrlReady))
        return;
    const QString strUrl = page.fileUrl;
    logInfo(QStringLiteral("KDownloadInsertManger::onGetUrlCanDownload"),
            m_logAddresses ? QStringLiteral("index = %1 Can Download, strUrl = %2").arg(index).arg(strUrl)
                               : QStringLiteral("index = %1 Can Download").arg(index));
    if (strUrl.isEmpty() || !isHttpAddress(strUrl)) {
        if (!strUrl.isEmpty() && !isGenerationFile(strUrl)) {
            // Only slide files of the generation folder are inserted and deleted.
            emitException(index, ServerError);
            return;
        }
        ++m_downloadIndex;
        page.dataReceived = true;
        page.localFilePath = strUrl;
        onDownloadSlideFininshed(index);
        onGetUrlCanDownload(index + 1);
        return;
    }
    downloadPage(index, strUrl);
    ++m_downloadIndex;
}

void KDownloadInsertManger::downloadPage(int index, const QString &url)
{
    if (!m_downloader)
        m_downloader = new KxDocDownloadManger(
            nullptr, [this](int i, const QByteArray &bytes, int code) { onSlideDownloaded(i, bytes, code); });
    m_downloadTimer.start();
    m_downloadingIndex = index;
    m_downloader->downloadSlide(index, url);
}

void KDownloadInsertManger::emitException(int index, int code)
{
    emit occurException(index, static_cast<ErrorCode>(code));
}

void KDownloadInsertManger::onSlideDownloaded(int index, const QByteArray &bytes, int code)
{
    if (index != m_downloadingIndex || index < 0 || index >= pageCount())
        return;
    SlidePageInfo &page = m_slidesInfo->pages[index];
    if (!page.fileUrl.isEmpty())
        emit downloadUrlInfo(int(m_downloadTimer.elapsed()), code);
    if (code != 0) {
        if (!retryDownload(index, page.fileUrl)) {
            m_downloadingIndex = -1;
            emitException(index, code == -6 ? Unauthorized : ServerError);
        }
        return;
    }
    m_downloadingIndex = -1;
    page.dataReceived = true;
    page.responseData = bytes;
    // The next page's download (still one at a time, in page order) is on
    // its way while this page goes in; the insertion order stays.
    onGetUrlCanDownload(index + 1);
    onDownloadSlideFininshed(index);
}

void KDownloadInsertManger::onDownloadSlideFininshed(int index)
{
    if (m_stop || index != m_currentPageIndex || index < 0 || index >= pageCount())
        return;
    if (index == 0) {
        if (m_transaction)
            m_transaction->begin(m_transaction->hasSteps() ? 2 : 0);
        removeBlankSlides(m_presentation);
        if (m_transaction)
            m_transaction->end(true);
        m_insertPosition = slideCount(m_presentation);
    }
    const SlidePageInfo page = m_slidesInfo->pages[index];
    if (m_transaction)
        m_transaction->begin(2);
    if (page.responseData.isEmpty() && page.localFilePath.isEmpty()) {
        QStringList texts;
        collectItemTexts(page.items, texts);
        const HRESULT r = addTitleBodySlide(m_presentation, page.title, texts, m_insertPosition);
        logInfo(kWriter, QStringLiteral("handleInsertPage: m_currentPageIndex = %1 result = %2")
                             .arg(m_currentPageIndex)
                             .arg(r >= 0 ? QStringLiteral("true") : QStringLiteral("false")));
        completePage(r);
        return;
    }
    const bool titlePage = page.pageType == QLatin1String("title");
    HRESULT r = page.localFilePath.isEmpty()
        ? insertSlideData(m_presentation, page)
        : insertSlidesFromFile(m_presentation, page.localFilePath, m_insertPosition, titlePage ? 1 : 0,
                               m_presentation, QStringLiteral("generate_ppt"));
    bool revealing = false;
    if (m_useCopyHelper && r >= 0) {
        const HRESULT shown = m_copyHelper->revealSlide(m_presentation, m_insertPosition);
        revealing = shown >= 0;
        if (!revealing)
            r = shown;
    }
    logInfo(kWriter, QStringLiteral("insertSlides: m_currentPageIndex = %1 result = %2")
                         .arg(m_currentPageIndex)
                         .arg(r >= 0 ? QStringLiteral("true") : QStringLiteral("false")));
    // A reveal completes the page when its last shape is shown (maybe already).
    if (!revealing)
        completePage(r);
}

void KDownloadInsertManger::onSlideShown()
{
    completePage(S_OK);
}

void KDownloadInsertManger::completePage(HRESULT result)
{
    if (m_transaction)
        m_transaction->end(true);
    updateHostApplication();
    if (result >= 0)
        ++m_insertPosition;
    else
        ++m_failedInsertions;
    ++m_currentPageIndex;
    emit updateProgress(m_currentPageIndex, pageCount());
    if (m_currentPageIndex < pageCount() && m_slidesInfo->pages[m_currentPageIndex].dataReceived)
        onDownloadSlideFininshed(m_currentPageIndex);
}

HRESULT KDownloadInsertManger::insertSlideData(IKPresentation *presentation, const SlidePageInfo &page)
{
    return insertSlidesFromBytes(presentation, page.responseData, m_insertPosition,
                                 page.pageType == QLatin1String("title") ? 1 : 0, presentation,
                                 QStringLiteral("generate_ppt"));
}

bool KDownloadInsertManger::retryDownload(int, const QString &)
{
    return false;
}

HRESULT KDownloadInsertManger::insertDefaultPptPages(int index)
{
    if (!m_slidesInfo || index < 0 || index >= pageCount())
        return E_FAIL;
    if (!m_dispatcher) {
        KxApplication *app = KxApplication::instance();
        m_dispatcher = std::make_shared<KYexNavimoDispatcher>(app ? app->coreApplication() : mra::coreApplication());
    }
    const QJsonObject json = m_slidesInfo->buildPageDocument(index, index + 1, true, 0, false);
    const QJsonObject root = json.value(QStringLiteral("root_node")).toObject();
    const QJsonArray attachment = json.value(QStringLiteral("attachment")).toArray();
    const QJsonArray children = root.value(QStringLiteral("children")).toArray();
    if (children.isEmpty())
        return E_FAIL;
    QString dispatchId;
    const KYexPageBoundary::FolderSnapshot before = KYexPageBoundary::FolderSnapshot::of(generatePptTempDir());
    m_dispatcher->generateDefaultPPTFromOutline(dispatchId, children.first().toObject(), attachment,
                                                m_slidesInfo->pages[index].fileUrl, index, false, false, true, this,
                                                QStringLiteral("onGenerateDefaultPPTFinish"));
    m_defaultRouteJobs.insert(dispatchId, before);
    return S_OK;
}

void KDownloadInsertManger::onGenerateDefaultPPTFinish(const QString &dispatchId, const QJsonObject &result)
{
    const auto job = m_defaultRouteJobs.constFind(dispatchId);
    if (job == m_defaultRouteJobs.constEnd())
        return; // an earlier run's job
    const KYexPageBoundary::FolderSnapshot before = job.value();
    m_defaultRouteJobs.erase(job);
    const QVariantMap map = result.toVariantMap();
    const int slideIndex = map.value(QStringLiteral("slideIndex")).toInt();
    const int code = map.value(QStringLiteral("code")).toInt();
    if (code != 0) {
        emitException(slideIndex, code);
        return;
    }
    if (slideIndex < 0 || slideIndex >= pageCount())
        return;
    SlidePageInfo &page = m_slidesInfo->pages[slideIndex];
    page.fileUrl = map.value(QStringLiteral("file_url")).toString();
    notePageBuiltFile(page.fileUrl, before);
    page.fileUrlReady = true;
    onGetUrlCanDownload(slideIndex);
}

void KDownloadInsertManger::setStop(bool stop)
{
    m_stop = stop;
    m_copyHelper->setStop(stop);
}

void KDownloadInsertManger::stopInsert()
{
    m_stop = true;
    emit updateProgress(m_currentPageIndex, pageCount());
}

HRESULT KFigmaDownloadInsertManger::insertSlideData(IKPresentation *presentation, const SlidePageInfo &page)
{
    return insertSlidesFromBytes(presentation, page.responseData, insertPosition(), 0, presentation,
                                 QStringLiteral("generate_ppt"));
}

bool KFigmaDownloadInsertManger::retryDownload(int index, const QString &url)
{
    const int count = m_retryCounts.value(index, 0);
    if (count >= 3)
        return false;
    m_retryCounts[index] = count + 1;
    downloadPage(index, url);
    return true;
}
