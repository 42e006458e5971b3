/*
 * Turns a series of page announcements into slides by keeping two maps keyed by slide index, one
 * for the pages and one for their picture versions. A page passes from downloadInsertSlides
 * through the scheduler and the downloader into its map entry, and a repeating timer then puts it
 * into the presentation. Picture versions share the download path under the negated index. A page
 * counts as inserted once its reveal has ended, which is also when the transaction opened for its
 * insertion is closed. Stopping empties both maps, and an empty page map is what makes the next
 * announcement start a new run.
 */
#include "slides/kdownloadinsertslides.h"

#include "slides/downloadscheduler.h"
#include "slides/kfigmaslidecopyhelper.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/hostui/kyextelemetryevents.h"
#include "support/slides/kyexslidecopy.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyextaghelpers.h"
#include "support/text/kyextextutils.h"
#include "transport/files/kxdocdownloadmanger.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kjsapiutil.h"
#include "mralite/kjscore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

QString compactJson(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

} // namespace

KDownloadInsertSlides::KDownloadInsertSlides(std::function<void()> markGenerated,
                                             std::shared_ptr<KTransactionController> transaction,
                                             IKPresentation *presentation, QObject *parent)
    : QObject(parent), m_markGenerated(std::move(markGenerated)), m_presentation(presentation),
      m_transaction(std::move(transaction))
{
}

// The downloader is created without a parent, so it has to be deleted here; the timer and the copy
// helper are children of this object.
KDownloadInsertSlides::~KDownloadInsertSlides()
{
    delete m_downloader;
}

// Checks one announcement and files it as a new page, as the picture version of a known page, or
// as a duplicate. Only argument errors are written to result; a discarded duplicate returns S_OK
// just like an accepted page.
HRESULT KDownloadInsertSlides::downloadInsertSlides(const QVariantMap &params, KJSVariant &result)
{
    logVariantMap(QStringLiteral("KDownloadInsertSlides::downloadInsertSlides"), params);
    if (!params.contains(QStringLiteral("slideIndex"))) {
        KJSApiUtil::setRetVal(result, false, QStringLiteral("Argument error: no slideIndex"));
        return E_FAIL;
    }
    const int slideIndex = params.value(QStringLiteral("slideIndex")).toInt();
    // A value that does not convert to a number becomes 0 and is refused here too. Indexes must be
    // positive because the sign tells pages from pictures later on.
    if (slideIndex < 1) {
        KJSApiUtil::setRetVal(result, false, QStringLiteral("Argument error: slideIndex invalid"));
        return E_FAIL;
    }
    const QString url = params.value(QStringLiteral("url")).toString();
    if (!isHttpAddress(url)) { // only slide files the service publishes are downloaded
        KJSApiUtil::setRetVal(result, false, QStringLiteral("Argument error: no url"));
        return E_FAIL;
    }
    if (m_pages.isEmpty())
        preInsertSlide(params);
    // Read after preInsertSlide, which sets the count to 0 when it creates a downloader; the other
    // way round, the first announcement's count would be lost.
    if (params.contains(QStringLiteral("slideCount")))
        m_slideCount = params.value(QStringLiteral("slideCount")).toInt();

    SlideDownloadTask task;
    task.url = url;
    task.generatingPic = params.value(QStringLiteral("generating_pic")).toBool();
    const QString shownUrl = isBaseWriteLogOn() ? url : QStringLiteral("<hidden>");
    const QString writer = QStringLiteral("KDownloadInsertSlides::downloadInsertSlides");
    // An entry in m_pictures means that the page was announced with generating_pic, so a second
    // announcement without that flag brings the picture version. An empty url marks a version
    // still awaited; once it is filled, further announcements are dropped.
    if (m_pictures.contains(slideIndex) && !task.generatingPic) {
        if (!m_pictures[slideIndex].url.isEmpty()) {
            logInfo(writer, QStringLiteral("discard generating_pic slideIndex:%1,url:%2,gen_pic:%3")
                                .arg(slideIndex).arg(shownUrl).arg(0));
            return S_OK;
        }
        m_pictures[slideIndex] = task;
        logInfo(writer, QStringLiteral("generate_pic:slideIndex:%1,url:%2").arg(slideIndex).arg(shownUrl));
        // Page 3 is queued as 3 and its picture version as -3, so both can be under way at once
        // and their answers told apart.
        m_scheduler->addTask(-slideIndex);
        return S_OK;
    }
    // The first announcement of a page wins; a later one with another address does not replace it.
    if (m_pages.contains(slideIndex)) {
        logInfo(writer, QStringLiteral("discard slideIndex:%1,url:%2,gen_pic:%3")
                            .arg(slideIndex).arg(shownUrl).arg(task.generatingPic ? 1 : 0));
        return S_OK;
    }
    m_pages[slideIndex] = task;
    if (task.generatingPic) {
        // The empty task reserves the place that the later picture announcement fills, and the run
        // cannot finish until this picture is counted as done.
        m_pictures[slideIndex] = SlideDownloadTask();
        ++m_needPicCount;
    }
    logInfo(writer, QStringLiteral("slideIndex:%1,url:%2, needPicCount: %3")
                        .arg(slideIndex).arg(shownUrl).arg(m_needPicCount));
    m_scheduler->addTask(slideIndex);
    return S_OK;
}

// Prepares a run and picks the insert mode: 0 for aiTemplate, 2 for generateSingle, 1 for anything
// else, a missing slideFrom included.
void KDownloadInsertSlides::preInsertSlide(const QVariantMap &params)
{
    const QString from = params.value(QStringLiteral("slideFrom")).toString();
    m_insertMode = from == QLatin1String("aiTemplate") ? 0 : from == QLatin1String("generateSingle") ? 2 : 1;
    // The downloader is null before the first run and after a stop, so its absence is the sign
    // that the state has to be reset.
    if (!m_downloader) {
        m_pages.clear();
        m_pictures.clear();
        m_slideCount = m_needPicCount = m_currentIndex = m_completedPicCount = 0;
        m_finished = false;
        switchToNormalView(m_presentation);
        // Each run has a client of its own: answers of a stopped run's downloads never reach a later run.
        const int run = m_run;
        m_downloader = new KxDocDownloadManger(nullptr, [this, run](int index, const QByteArray &bytes, int code) {
            if (run == m_run)
                onDownloadSlide(index, bytes, code);
        });
    }
    // The scheduler, the timer and the copy helper outlive a run and are connected once;
    // connecting them again would handle each signal twice.
    if (!m_scheduler) {
        m_scheduler = new DownloadScheduler(this, 8);
        connect(m_scheduler, &DownloadScheduler::requestDownload, this, &KDownloadInsertSlides::onDownloadRequest);
    }
    m_scheduler->clear();
    if (!m_insertTimer) {
        m_insertTimer = new QTimer(this);
        connect(m_insertTimer, &QTimer::timeout, this, &KDownloadInsertSlides::updateSlide);
    }
    if (!m_insertTimer->isActive())
        m_insertTimer->start(kTickMs);
    if (!m_copyHelper) {
        m_copyHelper = new KFigmaSlideCopyHelper(m_presentation, m_transaction, this);
        connect(m_copyHelper, &KFigmaSlideCopyHelper::sigSlideCopyFinished, this,
                &KDownloadInsertSlides::onInsertShowFinished);
    }
    // A stop leaves the helper's stop flag set, and with it set a reveal would neither proceed nor
    // report its end.
    m_copyHelper->setStop(false);
    m_needPicCount = 0;
    m_completedPicCount = 0;
    m_finished = false;
    logInfo(QStringLiteral("KDownloadInsertSlides::preInsertSlide"), from);
}

// Uses value(), so an index whose entry has gone yields an empty task instead of adding one to the
// map.
void KDownloadInsertSlides::onDownloadRequest(int index)
{
    const SlideDownloadTask task = index > 0 ? m_pages.value(index) : m_pictures.value(-index);
    if (m_downloader)
        m_downloader->downloadSlide(index, task.url);
}

// Takes the answer for a page (positive index) or a picture version (negative index): it schedules
// a retry, fails the run, or stores the bytes for the timer to insert.
void KDownloadInsertSlides::onDownloadSlide(int index, const QByteArray &bytes, int code)
{
    const int slideIndex = qAbs(index);
    if (!m_pages.contains(slideIndex))
        return; // the run was stopped
    const bool picture = index < 0 && m_pictures.contains(slideIndex);
    SlideDownloadTask &task = picture ? m_pictures[slideIndex] : m_pages[slideIndex];
    // With retriesLeft starting at 10, a file is requested up to 11 times before its failure
    // counts. The scheduler is not told that the task has finished while retries go on.
    if (code != 0 && task.retriesLeft >= 1) {
        retryLater(index);
        return;
    }
    // Reached only with a final result, so a page yields one usage event however many retries it
    // took; picture versions yield none.
    if (!picture) {
        const int duration = task.requestTime.msecsTo(QTime::currentTime());
        KYexnavimoUtilLite::reportTelemetryEvent(QStringLiteral("ai_monitor"),
                             {{QStringLiteral("request_type"), m_infoParams.value(QStringLiteral("request_type"))},
                              {QStringLiteral("total_duration"), duration},
                              {QStringLiteral("request_result"), code == 0 ? QStringLiteral("success") : QStringLiteral("fail")},
                              {QStringLiteral("fail_code"), code},
                              {QStringLiteral("open_position"), m_infoParams.value(QStringLiteral("open_position")).toString()}});
        logInfo(QStringLiteral("KDownloadInsertSlides::onDownloadSlide"),
                compactJson({{QStringLiteral("slideIndex"), slideIndex},
                             {QStringLiteral("code"), code},
                             {QStringLiteral("total_duration"), duration}}));
    }
    // On failure this has already stopped the run and cleared both maps, so task refers to a
    // removed entry and must not be touched after the return.
    if (!handleDownloadFailure(slideIndex, code))
        return;
    task.downloaded = true;
    task.data = bytes;
    if (picture)
        logInfo(QStringLiteral("KDownloadInsertSlides::onDownloadSlide"),
                QStringLiteral("generate_pic:slideIndex: %1, url: %3")
                    .arg(slideIndex)
                    .arg(isBaseWriteLogOn() ? task.url : QStringLiteral("<hidden>")));
    m_scheduler->markTaskFinished(index);
}

// Asks again for the same file one tick later. The task is looked up afresh by index then, since a
// reference held over the delay could outlive its map entry.
void KDownloadInsertSlides::retryLater(int index)
{
    const int run = m_run;
    QTimer::singleShot(kTickMs, this, [this, index, run] {
        const int slideIndex = qAbs(index);
        if (run != m_run || !m_pages.contains(slideIndex) || !m_downloader)
            return;
        const bool picture = index < 0 && m_pictures.contains(slideIndex);
        SlideDownloadTask &task = picture ? m_pictures[slideIndex] : m_pages[slideIndex];
        --task.retriesLeft;
        // Restarts the clock, so the reported duration covers the last attempt alone. Without a
        // retry it runs from the announcement and includes the wait in the scheduler.
        task.requestTime = QTime::currentTime();
        m_downloader->downloadSlide(index, task.url);
        if (!picture)
            logInfo(QStringLiteral("KDownloadInsertSlides::onDownloadSlide"),
                    QStringLiteral("slideIndex: %1, url: %3")
                        .arg(slideIndex)
                        .arg(isBaseWriteLogOn() ? task.url : QStringLiteral("<hidden>")));
    });
}

// Each call needs a matching end(). For a page that comes in onInsertShowFinished, or in the copy
// helper when a stop interrupts the reveal.
void KDownloadInsertSlides::beginTransaction()
{
    if (m_transaction)
        m_transaction->begin(m_transaction->hasSteps() ? 2 : 0);
}

// Gives the slide number passed on as design reference. With three slides present in mode 0, the
// first new slide is number 4: page 1 gets 0 and later pages get 4. In mode 2 it is the slide just
// before the first inserted one. Mode 1 does not use the number.
int KDownloadInsertSlides::designReferenceNumber(int slideIndex) const
{
    switch (m_insertMode) {
    case 0:
        return slideIndex == 1 ? 0 : m_firstSlideNumber;
    case 2:
        return m_firstSlideNumber - 1;
    default:
        return 0;
    }
}

// Runs on each tick and starts at most one insertion. Picture replacements come first; they may
// also finish the run and stop the timer, hence the check that follows.
void KDownloadInsertSlides::updateSlide()
{
    updateGeneratePic();
    if (m_finished || !m_insertTimer || !m_insertTimer->isActive())
        return;
    auto it = m_pages.begin();
    while (it != m_pages.end() && it->inserted)
        ++it;
    if (it == m_pages.end())
        return;
    const int index = it.key();
    if (index == m_currentIndex)
        return; // its reveal is still running
    // The predecessor must be known as well as inserted: with pages 1 and 3 announced, page 3
    // waits until page 2 has been announced and is in.
    const bool ready = it->downloaded && (index == 1 || (m_pages.contains(index - 1) && m_pages[index - 1].inserted));
    if (!ready)
        return;
    beginTransaction();
    // Repeated on each attempt at page 1, so the position is worked out afresh after a rollback.
    // Blank slides go first because removing them changes the slide count: with two slides left,
    // the position is 2 and the first new slide is number 3.
    if (index == 1) {
        if (m_markGenerated)
            m_markGenerated();
        removeBlankSlides(m_presentation);
        const int position = m_insertMode == 2 ? qMax(0, currentSlideIndex(m_presentation)) : slideCount(m_presentation);
        m_insertPosition = position;
        m_firstSlideNumber = position + 1;
    }
    const int reference = designReferenceNumber(index);
    HRESULT hr;
    bool withPicture = false;
    // If the picture version has arrived before its page goes in, it is inserted straight away and
    // no replacement is needed.
    if (m_pictures.contains(index) && m_pictures[index].downloaded) {
        hr = insertPageData(m_pictures[index], m_insertPosition, reference, QString());
        withPicture = true;
    } else {
        hr = insertPageData(*it, m_insertPosition, reference, QString());
    }
    if (FAILED(hr)) {
        // Take back whatever the failed insertion left, and try again later.
        if (m_transaction)
            m_transaction->end(false);
        // The third failure ends the run. The transaction is rolled back before that because
        // stopping opens one of its own; failRun also clears the map, so the iterator is unusable
        // afterwards.
        if (++it->insertFailures >= kInsertAttempts)
            failRun(index, 500);
        return;
    }
    if (withPicture) {
        m_pictures[index].inserted = true;
        logInfo(QStringLiteral("KDownloadInsertSlides::updateSlide"), QStringLiteral("direct insert with pic:%1").arg(index));
    }
    it->slidePosition = m_insertPosition;
    // Must be set before the reveal starts: a slide without shapes finishes within revealSlide,
    // and onInsertShowFinished marks the page found under this index.
    m_currentIndex = index;
    // A reveal that cannot start sends no signal, so the page is completed here; otherwise its
    // transaction would stay open and the run would stall.
    if (FAILED(m_copyHelper->revealSlide(m_presentation, m_insertPosition)))
        onInsertShowFinished();
}

// Replaces inserted pages by their downloaded picture versions, counts the finished ones and
// decides whether the run is over.
void KDownloadInsertSlides::updateGeneratePic()
{
    // During a reveal the page's transaction is still open and the page is not marked inserted, so
    // replacements wait. Before page 1 the index is 0, which is never a key.
    if (!m_pages.contains(m_currentIndex) || !m_pages[m_currentIndex].inserted)
        return;
    int complete = 0;
    for (auto pic = m_pictures.begin(); pic != m_pictures.end(); ++pic) {
        const int index = pic.key();
        if (!m_pages.contains(index))
            continue;
        SlideDownloadTask &page = m_pages[index];
        if (page.inserted && pic->inserted) {
            ++complete;
            continue;
        }
        if (!pic->downloaded || !page.inserted)
            continue;
        // The picture version goes in after the old slide, which is deleted
        // only once the new one is in; a version that cannot go in leaves the
        // page as it is and counts as done.
        beginTransaction();
        // slidePosition counts from 0 and slide numbers from 1. With slidePosition 4 the old slide
        // is number 5 and the new one goes in as 6; deleting the old one moves it to 5, so the
        // positions stored for other pages stay right.
        KComPtr<IKSlide> old;
        getSlideAt(m_presentation, page.slidePosition + 1, old.put());
        QString layoutName;
        if (old) {
            KComPtr<IKCustomLayout> layout;
            if (SUCCEEDED(old->getCustomLayout(layout.put())) && layout)
                layout->getName(&layoutName);
        }
        const HRESULT hr =
            insertPageData(*pic, page.slidePosition + 1, designReferenceNumber(index), layoutName);
        if (SUCCEEDED(hr) && old)
            old->deleteSlide();
        if (m_transaction)
            m_transaction->end(SUCCEEDED(hr));
        // Set on failure too, so a replacement is attempted once and cannot keep the run from
        // finishing.
        pic->inserted = true;
        ++complete;
        logInfo(QStringLiteral("KDownloadInsertSlides::updateGeneratePic"),
                SUCCEEDED(hr) ? QStringLiteral("generate_pic:%1").arg(index)
                              : QStringLiteral("generate_pic failed, page kept:%1").arg(index));
    }
    m_completedPicCount = qMax(m_completedPicCount, complete);
    // Once the last page is in, each pass sends a record with the picture count until the run
    // finishes. With two pictures awaited it finishes when the count reaches 2; with none, at
    // once.
    if (m_slideCount > 0 && m_currentIndex == m_slideCount && m_pages[m_currentIndex].inserted) {
        emitRecord(m_slideCount, 0, false, QString());
        logInfo(QStringLiteral("KDownloadInsertSlides::updateGeneratePic"),
                QStringLiteral("reporting to web:%1").arg(m_completedPicCount));
        if (!m_finished && m_completedPicCount == m_needPicCount) {
            if (m_insertTimer)
                m_insertTimer->stop();
            selectSlideAt(m_presentation, m_firstSlideNumber);
            m_finished = true;
        }
    }
}

// Reads the picture counters as they stand, so it has to run before a stop sets them to 0.
void KDownloadInsertSlides::emitRecord(int slideIndex, int code, bool log, const QString &caption)
{
    const QVariantMap record{{QStringLiteral("slideIndex"), slideIndex},
                             {QStringLiteral("code"), code},
                             {QStringLiteral("completedImgSlideCnt"), code == 0 ? m_completedPicCount : 0},
                             {QStringLiteral("allImgSlideCnt"), m_needPicCount}};
    if (log)
        logInfo(caption, compactJson(record));
    emit sigJsApiEvent(m_callbackName, record);
}

// Code -6 is passed on as 401 and any other failure as 500. Returns false once the run has been
// stopped.
bool KDownloadInsertSlides::handleDownloadFailure(int slideIndex, int code)
{
    if (code == 0)
        return true;
    failRun(slideIndex, code == -6 ? 401 : 500);
    return false;
}

void KDownloadInsertSlides::failRun(int slideIndex, int code)
{
    if (m_insertTimer)
        m_insertTimer->stop();
    emitRecord(slideIndex, code, false, QString());
    stopDownloadInsert();
}

// Ends the run and leaves the object ready for another. The run number goes up first, so that
// pending retries and answers no longer match.
void KDownloadInsertSlides::stopDownloadInsert()
{
    ++m_run;
    if (m_insertTimer && m_insertTimer->isActive())
        m_insertTimer->stop();
    // Stopping the helper shows the shapes still hidden and closes the transaction of the running
    // reveal, which has to happen before the cleanup below opens its own.
    if (m_copyHelper)
        m_copyHelper->setStop(true);
    if (m_scheduler)
        m_scheduler->clear();
    if (m_presentation && m_transaction) {
        beginTransaction();
        removePlaceholderShapes(m_presentation);
        m_transaction->end(true);
    }
    m_pages.clear();
    m_pictures.clear();
    m_slideCount = m_needPicCount = m_currentIndex = m_completedPicCount = 0;
    m_finished = false;
    if (m_downloader) {
        // Its downloads under way end unheard (this may run inside one of its answers).
        m_downloader->deleteLater();
        m_downloader = nullptr;
    }
}

// Mode 1 inserts the bytes without reference number or layout name; the other modes pass both to
// the copy.
HRESULT KDownloadInsertSlides::insertPageData(const SlideDownloadTask &task, int position, int referenceNumber,
                                              const QString &layoutName)
{
    const QString aiType = m_infoParams.value(QStringLiteral("ai_type")).toString();
    if (m_insertMode == 1)
        return insertSlidesFromBytes(m_presentation, task.data, position, 0, m_presentation, aiType);
    return copySlidesFromPptxData(m_presentation, task.data, position, m_presentation, referenceNumber, layoutName,
                                  aiType);
}

namespace {

// Deletes shapes whose unit tag ends in "loading" or "text", also inside groups; a shape of kind 6
// is searched as a group and is itself kept.
void removeLoadingShapes(IKShapes *shapes)
{
    int count = 0;
    if (!shapes || FAILED(shapes->getCount(&count)))
        return;
    // Goes backwards because a deletion shifts the numbers of the shapes after it.
    for (int i = count; i >= 1; --i) {
        KComPtr<IKShape> shape;
        if (FAILED(shapes->getItem(VARIANT::fromI4(i), shape.put())) || !shape)
            continue;
        int kind = 0;
        shape->getType(&kind);
        if (kind == 6) {
            KComPtr<IKShapes> items;
            if (SUCCEEDED(shape->getGroupItems(items.put())))
                removeLoadingShapes(items.get());
            continue;
        }
        const QString unit = shapeTagText(shape.get(), QStringLiteral("MRA_WM_UNIT_TYPE"));
        if (unit.endsWith(QLatin1String("loading")) || unit.endsWith(QLatin1String("text")))
            shape->deleteShape();
    }
}

} // namespace

// Covers every slide of the presentation, not just those of this run, and passes over slides it
// cannot read.
HRESULT KDownloadInsertSlides::removePlaceholderShapes(IKPresentation *presentation)
{
    if (!presentation)
        return E_FAIL;
    const int count = slideCount(presentation);
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKSlide> slide;
        getSlideAt(presentation, i, slide.put());
        KComPtr<IKShapes> shapes;
        if (slide && SUCCEEDED(slide->getShapes(shapes.put())))
            removeLoadingShapes(shapes.get());
    }
    return S_OK;
}

// Completes the page under m_currentIndex: keeps its changes, moves the insert position on by one
// and marks it inserted, which lets the next page in.
void KDownloadInsertSlides::onInsertShowFinished()
{
    if (m_transaction)
        m_transaction->end(true);
    updateHostApplication();
    ++m_insertPosition;
    if (m_pages.contains(m_currentIndex)) {
        m_pages[m_currentIndex].inserted = true;
        emitRecord(m_currentIndex, 0, true, QStringLiteral("KDownloadInsertSlides::onInsertShowFinished"));
    }
    // Called here as well as on the tick, so that a run whose last page has just gone in can
    // finish without waiting.
    updateGeneratePic();
}
