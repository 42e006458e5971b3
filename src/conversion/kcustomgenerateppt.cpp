/*
 * Fills the slides of an open template with the pages of an outline and copies them into the
 * user's presentation, or exports pictures of a few of them as a preview. Both ways share one page
 * map per template: a page's slot holds its template slide counted from 0, -1 while unfilled or -2
 * once given up. Loading the outline sizes that map, filling writes the slots, and copying walks
 * them in page order, one slide per timer tick. Text pages with a record wait for downloads; other
 * pages are filled when their turn comes. m_prepared names the template in work, and 0 means no
 * run is open.
 */
#include "conversion/kcustomgenerateppt.h"

#include "intentions/templates/service/kgeneratefenroslide.h"
#include "intentions/templates/upload/kslidepresentationfile.h"
#include "intentions/templates/service/requestfenroslidetemplate.h"
#include "support/config/kyexconfiggetters.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/slides/kyexslidecopy.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/bridges/kaiyexdispatcher.h"
#include "transport/bridges/kyexnavimodispatcher.h"

#include <QJsonArray>

using kaiyexdispatcher::dispatchServiceResultData;

namespace {

// Translates the outline's page type into the service's slide type. A type that is not in the
// table gives a null QString, so the lookup still goes out, with no usable slide type.
QString slideTypeOf(const QString &pageType)
{
    static const QMap<QString, QString> table{{QStringLiteral("pt_title"), QStringLiteral("title")},
                                              {QStringLiteral("pt_contents"), QStringLiteral("contents")},
                                              {QStringLiteral("pt_section_title"), QStringLiteral("sectionTitle")},
                                              {QStringLiteral("pt_text"), QStringLiteral("text")},
                                              {QStringLiteral("pt_end"), QStringLiteral("endPage")}};
    return table.value(pageType);
}

// Reads a number from a service answer. A missing key gives an undefined value, which isDouble()
// refuses just as it refuses a string such as "4", so both end in the fallback rather than in 0.
int intOr(const QJsonObject &object, const QString &key, int fallback)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toInt() : fallback;
}

} // namespace

KCustomGeneratePpt::KCustomGeneratePpt(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher,
                                       IKDocument *hostDocument, std::shared_ptr<KTransactionController> transaction,
                                       std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher, QObject *parent)
    : QObject(parent), m_dispatcher(std::move(dispatcher)), m_hostDocument(hostDocument),
      m_transaction(std::move(transaction)), m_navimo(std::move(navimoDispatcher))
{
    m_templateRequest = new RequestFenroSlideTemplate(this);
    m_slideDownloader = new KGenerateFenroSlide(this);
    m_imageDownloader = new KTextCreateImageDownloader(this);
    // The slide and diagram results are queued: their slots run from the event loop, after the
    // emitting call has returned. The picture signals further down are direct, so their slots run
    // inside the emit, before the downloader goes on.
    connect(m_slideDownloader, &KGenerateFenroSlide::sigRequestMultiSlideFinished, this,
            &KCustomGeneratePpt::onMultiSlideDownloadFinish, Qt::QueuedConnection);
    connect(m_slideDownloader, &KGenerateFenroSlide::sigRequestMultiSlideError, this,
            &KCustomGeneratePpt::onMultiSlideDownloadError, Qt::QueuedConnection);
    connect(m_slideDownloader, &KGenerateFenroSlide::sigRequestFinished, this,
            &KCustomGeneratePpt::onTextPageDownloadFinish, Qt::QueuedConnection);
    connect(m_slideDownloader, &KGenerateFenroSlide::sigRequestError, this,
            &KCustomGeneratePpt::onTextPageDownloadError, Qt::QueuedConnection);
    connect(m_slideDownloader, &KGenerateFenroSlide::sigRequestDiagramFinished, this,
            &KCustomGeneratePpt::onDiagramDownloadFinish, Qt::QueuedConnection);
    connect(m_slideDownloader, &KGenerateFenroSlide::sigRequestDiagramError, this,
            &KCustomGeneratePpt::onDiagramDownloadError, Qt::QueuedConnection);
    connect(m_imageDownloader, &KTextCreateImageDownloader::sigImgDownloadFinished, this,
            &KCustomGeneratePpt::onTextMatchImgFinished, Qt::DirectConnection);
    connect(m_imageDownloader, &KTextCreateImageDownloader::sigTextMatchImgError, this,
            &KCustomGeneratePpt::onTextMatchImgError, Qt::DirectConnection);
    connect(m_imageDownloader, &KTextCreateImageDownloader::sigImgStrategy, this,
            [this](const QString &strategy) { m_imgStrategy = strategy; }, Qt::DirectConnection);
    connect(m_templateRequest, &RequestFenroSlideTemplate::sigFinished, this,
            &KCustomGeneratePpt::onRequestTemplateIdFinish);
    connect(m_templateRequest, &RequestFenroSlideTemplate::sigRequestError, this,
            &KCustomGeneratePpt::onRequestTemplateIdError);
    // The timer is only wired here. insertNext starts it after the first copy that leaves pages to
    // do, and each tick asks for one more page.
    m_insertTimer = new QTimer(this);
    connect(m_insertTimer, &QTimer::timeout, this, &KCustomGeneratePpt::insertNext);
}

namespace {

// Gives an empty pointer when there is no host document, so callers can test the result instead of
// the document.
KComPtr<IKPresentation> userPresentation(IKDocument *document)
{
    KComPtr<IKPresentation> presentation;
    if (document)
        document->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid());
    return presentation;
}

} // namespace

// A zero handle or empty params reports exception 2 and returns before any member changes, so an
// earlier preparation stays in force. Otherwise the outline is replaced and the template's page
// map starts afresh.
void KCustomGeneratePpt::prepareTemplate(quint64 templateHandle, const QJsonObject &params, int imageFrom,
                                         bool isDefault)
{
    if (templateHandle == 0 || params.isEmpty()) {
        emit sigOccurException(2);
        return;
    }
    m_imageFrom = imageFrom;
    m_prepared = templateHandle;
    m_isDefaultTemplate = isDefault;
    // A user template keeps the height measured on the default template.
    if (isDefault)
        m_titleRestrictedHeight = titleRestrictedHeight(templateHandle);
    m_description.clear();
    m_description.load(params);
    // Regrouping has to come before the page map is sized, because splitting the contents can
    // change the number of pages. A map sized earlier would not match pageList().
    regroupContents(templateHandle);
    m_pageSlides[templateHandle] = std::vector<int>(size_t(m_description.pageList().size()), -1);
}

// Splits the contents over several pages when the template's contents slide holds too few items.
// The resulting offset links two numberings: pageList() index = page index as loaded +
// m_contentsOffset. With an offset of 1, loaded page 3 is page 4 of the list.
void KCustomGeneratePpt::regroupContents(quint64 templateHandle)
{
    // Reset first, so that each early return below leaves the two numberings equal.
    m_contentsOffset = 0;
    if (!m_dispatcher)
        return;
    const KComPtr<IKPresentation> presentation =
        kaiyexdispatcher::KaiYexDispatcher::presentationOfHandle(templateHandle);
    // A template of nine slides or more has contents slides enough for any outline.
    if (presentation && slideCount(presentation.get()) >= 9)
        return;
    const QJsonObject answer = dispatchServiceResultData(
        m_dispatcher->findTargetSlideBySlideType(templateHandle, QJsonObject{{"slideType", "contents"}}),
        QStringLiteral("findTargetSlideBySlideType"));
    // An answer without a numeric count gives -1. That and a count of 0 leave the outline as it
    // was loaded.
    const int capacity = intOr(answer, QStringLiteral("slideItemCnt"), -1);
    if (capacity > 0)
        m_contentsOffset = m_description.buildSlideShapes(capacity);
}

int KCustomGeneratePpt::findTargetSlide(const QString &pageType, const QJsonObject &page)
{
    if (!m_dispatcher)
        return -1;
    // Stays -1 for pages that are not contents pages, and for contents pages without shapes.
    // Integer division then sends -1 / 2 = 0 as the item count.
    int itemCount = -1;
    if (pageType == QLatin1String("pt_contents")) {
        // Each shape overwrites the count, so the last shape's list decides. Its size is halved
        // for the request: a list of 8 entries asks for 4 items, one of 7 asks for 3.
        for (const QJsonValue &shape : page.value(QStringLiteral("slideShapes")).toArray())
            itemCount = shape.toObject().value(QStringLiteral("list")).toArray().size();
    }
    const QJsonObject request{{"slideType", slideTypeOf(pageType)}, {"slideItemCnt", itemCount / 2}};
    const QJsonObject answer = dispatchServiceResultData(m_dispatcher->findTargetSlideBySlideType(m_prepared, request),
                                                         QStringLiteral("findTargetSlideBySlideType"));
    return intOr(answer, QStringLiteral("slideIndex"), -1);
}

void KCustomGeneratePpt::fillPageAt(int page, int slideIndex)
{
    const QList<BeautifyPageDescription::PageEntry> &pages = m_description.pageList();
    if (page < 0 || page >= pages.size() || !m_dispatcher)
        return;
    BeautifyPageDescription::PageEntry entry = pages.at(page);
    // Works on a copy, so the slide index and the extra text shape go into the request and not
    // into the stored outline. The same page can therefore be written again into another slide.
    QJsonObject slide = entry.slide;
    slide.insert(QStringLiteral("slideIndex"), slideIndex);
    // documentList() keeps the numbering from before the regrouping, so the offset is taken off
    // again: page 5 with an offset of 1 reads document 4. The range check covers pages that have
    // no document of their own.
    const int document = page - m_contentsOffset;
    if (entry.pageType == QLatin1String("pt_text") && document >= 0 && document < m_description.documentList().size()) {
        QString title;
        QStringList texts;
        QJsonArray paragraphs;
        BeautifyPageDescription::collectPageTexts(m_description.documentList().at(document), title, texts, paragraphs);
        QJsonArray shapes = slide.value(QStringLiteral("slideShapes")).toArray();
        // The page's texts go into one body shape, joined by carriage returns, with the paragraph
        // details beside them in para_infos. The shape is appended, so the shapes already in the
        // outline keep their places.
        shapes.append(QJsonObject{{"index", "1"},
                                  {"itemIndex", "1"},
                                  {"templateUnitId", "*f*1"},
                                  {"type", "f"},
                                  {"data", texts.join(QLatin1Char('\r'))},
                                  {"para_infos", paragraphs}});
        slide.insert(QStringLiteral("slideShapes"), shapes);
    }
    m_dispatcher->beautifyTargetSlide(m_prepared, slide);
    insertLogo(slideIndex);
}

// The logo fields common to both insertions. insertLogo adds a slideIndex for a single slide,
// while insertLogoOnAllSlides sends them as they are.
QJsonObject KCustomGeneratePpt::logoParams() const
{
    return QJsonObject{{"imgPath", m_logoPath},   {"imgWidth", m_logoWidth}, {"imgHeight", m_logoHeight},
                       {"imgLeft", m_logoLeft},   {"imgTop", m_logoTop},     {"logoPosType", m_logoPosType}};
}

void KCustomGeneratePpt::insertLogo(int slideIndex)
{
    // A user template carries its logo from the customisation.
    if (m_logoPath.isEmpty() || !m_isDefaultTemplate || !m_dispatcher)
        return;
    QJsonObject params = logoParams();
    params.insert(QStringLiteral("slideIndex"), slideIndex);
    m_dispatcher->insertCustomLogo(m_prepared, params);
}

// Gives 0 when there is no handle, no dispatcher or no numeric height in the answer, so callers
// cannot tell these cases from a measured height of 0.
int KCustomGeneratePpt::titleRestrictedHeight(quint64 templateHandle)
{
    if (templateHandle == 0 || !m_dispatcher)
        return 0;
    const QJsonObject answer = dispatchServiceResultData(m_dispatcher->getTitleRestrictedHeight(templateHandle),
                                                         QStringLiteral("getTitleRestrictedHeight"));
    return intOr(answer, QStringLiteral("height"), 0);
}

int KCustomGeneratePpt::slideCountOf(quint64 templateHandle)
{
    return int(m_pageSlides[templateHandle].size());
}

void KCustomGeneratePpt::applyBackgroundPicture(quint64 templateHandle, const QString &path)
{
    if (m_dispatcher)
        m_dispatcher->changeMasterBackground(templateHandle, path);
}

void KCustomGeneratePpt::applyCoverPicture(quint64 templateHandle, const QString &path)
{
    if (m_dispatcher)
        m_dispatcher->changeTitlePageBackground(templateHandle, path);
}

// Only stores the logo. Slides filled before this call do not change; fillPageAt reads the stored
// values each time it writes a page, so the logo has to be set before the pages are filled.
void KCustomGeneratePpt::setLogo(const QString &path, int width, int height, int left, int top, int posType)
{
    m_logoPath = path;
    m_logoWidth = width;
    m_logoHeight = height;
    m_logoLeft = left;
    m_logoTop = top;
    m_logoPosType = posType;
}

void KCustomGeneratePpt::insertLogoOnAllSlides(quint64 templateHandle)
{
    if (m_dispatcher)
        m_dispatcher->insertCustomLogoForAllSlide(templateHandle, logoParams());
}

void KCustomGeneratePpt::applyMasterSchemeColors(quint64 templateHandle, const QJsonObject &colours)
{
    if (m_dispatcher)
        m_dispatcher->applyMasterSchemeColors(templateHandle, colours);
}

void KCustomGeneratePpt::applyTitlePageSchemeColors(quint64 templateHandle, const QJsonObject &colours)
{
    if (m_dispatcher)
        m_dispatcher->applyTitlePageSchemeColors(templateHandle, colours);
}

// Applies to user templates alone, and without a navimo dispatcher the slide keeps its colours.
// The slide is looked up in m_prepared, so that has to be set first.
void KCustomGeneratePpt::recolourForUserTemplate(int slideIndex)
{
    if (!m_isDefaultTemplate && m_navimo)
        m_navimo->updateTargetSlideColor(m_prepared, slideIndex, QJsonObject());
}

int KCustomGeneratePpt::targetSlideOfPage(const BeautifyPageDescription::PageEntry &entry)
{
    const int index = findTargetSlide(entry.pageType, entry.slide);
    // A contents slide of another capacity still takes the contents.
    if (index == -1 && entry.pageType == QLatin1String("pt_contents"))
        return findTargetSlide(entry.pageType, QJsonObject());
    return index;
}

// Writes a page that needs no body text from the documents, which is why it does not go through
// fillPageAt. It uses the dispatcher unchecked, relying on the check in generatePreview. A page
// without a matching slide keeps its slot, and exportPreview passes over it while that is
// negative.
void KCustomGeneratePpt::fillPreviewPage(int page)
{
    const BeautifyPageDescription::PageEntry &entry = m_description.pageList().at(page);
    const int index = targetSlideOfPage(entry);
    if (index == -1)
        return;
    QJsonObject slide = entry.slide;
    slide.insert(QStringLiteral("slideIndex"), index);
    m_dispatcher->beautifyTargetSlide(m_prepared, slide);
    recolourForUserTemplate(index);
    m_pageSlides[m_prepared][size_t(page)] = index;
}

// Picks a sample of the outline: the first contents page, the first section title, up to three
// candidate text pages, the end slide, and pages of other types. The end slide's index is only
// noted, without writing anything into the slide.
void KCustomGeneratePpt::generatePreview(quint64 templateHandle)
{
    m_prepared = templateHandle;
    if (!m_dispatcher)
        return;
    std::vector<int> &slides = m_pageSlides[templateHandle];
    slides.resize(size_t(m_description.pageList().size()), -1);
    int first = -1, second = -1, third = -1;
    bool contentsSeen = false, sectionSeen = false;
    for (int i = 0; i < m_description.pageList().size(); ++i) {
        const BeautifyPageDescription::PageEntry &entry = m_description.pageList().at(i);
        if (entry.pageType == QLatin1String("pt_contents")) {
            if (!contentsSeen)
                fillPreviewPage(i);
            contentsSeen = true;
        } else if (entry.pageType == QLatin1String("pt_section_title")) {
            if (!sectionSeen)
                fillPreviewPage(i);
            sectionSeen = true;
        } else if (entry.pageType == QLatin1String("pt_text")) {
            // Takes the first free slot, so the three hold the earliest text pages in ascending
            // order. Later text pages find no slot and stay out of the preview.
            int *slot = first == -1 ? &first : second == -1 ? &second : third == -1 ? &third : nullptr;
            if (slot)
                *slot = i;
        } else if (entry.pageType == QLatin1String("pt_end")) {
            // The template's own end slide is shown as it stands.
            const int index = findTargetSlide(entry.pageType, entry.slide);
            m_pageSlides[templateHandle][size_t(i)] = index;
            recolourForUserTemplate(index);
        } else {
            fillPreviewPage(i);
        }
    }
    std::vector<int> chosen;
    // With both a contents and a section page shown, one text page is enough. Otherwise two text
    // pages fill the gap, and a third joins them when the outline plugin is in use.
    if (sectionSeen && contentsSeen) {
        if (first != -1)
            chosen.push_back(first);
    } else {
        for (int page : {first, second})
            if (page != -1)
                chosen.push_back(page);
        if (third != -1 && useAiOutlinePlugin())
            chosen.push_back(third);
    }
    // Counted before the request goes out, because requestPreviewTextPages already counts down for
    // pages it can fill at once. Counting later would let the first of them miss or misjudge the
    // zero that starts the export.
    m_pendingTextPages += int(chosen.size());
    if (chosen.empty())
        exportPreview(templateHandle);
    else
        requestPreviewTextPages(chosen);
}

// Expects the pages in ascending order, since records and pages are walked side by side and r
// never goes back. A page with a record is assembled from its parts, and one without gets a copy
// of the template's text slide.
void KCustomGeneratePpt::requestPreviewTextPages(const std::vector<int> &pages)
{
    collectImgUrls();
    const KComPtr<IKPresentation> presentation = targetPresentation();
    PlannedDownloads planned;
    size_t r = 0;
    for (int page : pages) {
        // Records are in page order: those of pages before this one are not previewed.
        while (r < m_records.size() && m_records[r].pageIndex + m_contentsOffset < page)
            ++r;
        if (r < m_records.size() && m_records[r].pageIndex + m_contentsOffset == page) {
            const TemplateSlideRecord &record = m_records[r];
            // A record completed by an earlier preview is filled again as it stands.
            if (!record.settled() || record.textPageFallback)
                planDownloads(int(r), planned);
            // Called even when downloads were just planned: a record whose parts are already
            // settled can be filled at once, and one that still waits is left for its results.
            tryFill(int(r));
            ++r;
            continue;
        }
        // The template's own text slide, copied to its end, takes the page.
        const int index = findTargetSlide(QStringLiteral("pt_text"), QJsonObject());
        // Read before the copy, because the old count is also the copy's index for the service.
        // With 6 slides and a text slide at index 2, host slide 3 is copied behind slide 6; it
        // becomes host slide 7, which is index 6.
        const int count = presentation ? slideCount(presentation.get()) : 0;
        // The service counts slides from 0, the host from 1.
        if (presentation && index >= 0)
            insertSlidesFromPresentation(presentation.get(), index + 1, presentation.get(), count);
        fillPageAt(page, count);
        m_pageSlides[m_prepared][size_t(page)] = count;
        if (--m_pendingTextPages == 0)
            exportPreview(m_prepared);
    }
    // Started after the loop, so the downloads of the chosen pages go out together and each
    // record's parts are planned before a result can arrive.
    startDownloads(planned);
}

void KCustomGeneratePpt::exportPreview(quint64 templateHandle)
{
    const QJsonArray slides = kaiyexdispatcher::methodResultData(m_dispatcher->generatePreviewImg(templateHandle, false, 0, -1),
                                                                 QStringLiteral("GeneratePreviewImg"))
                                  .value(QStringLiteral("data")).toObject().value(QStringLiteral("slides")).toArray();
    // An index beyond the exported slides gives an empty string instead of being dropped, so the
    // number of pictures still follows the number of filled pages that the rules below count.
    auto pictureOf = [&](int index) { return index >= 0 && index < slides.size() ? slides.at(index).toString() : QString(); };
    QStringList pictures;
    // Pictures follow the page order of the map, not the slide order of the template. Slots of -1
    // and -2 add nothing.
    for (int index : m_pageSlides[templateHandle])
        if (index >= 0)
            pictures << pictureOf(index);
    const QList<BeautifyPageDescription::PageEntry> &pages = m_description.pageList();
    const bool endsWithEndPage = !pages.isEmpty() && pages.last().pageType == QLatin1String("pt_end");
    if (useAiOutlinePlugin() && !endsWithEndPage && pictures.size() < 3)
        pictures << pictureOf(findTargetSlide(QStringLiteral("pt_end"), QJsonObject()));
    // Two pictures, such as title and end, are widened to four. Both insertions go to position 1,
    // so the section picture goes in first and the contents picture then pushes it back: title,
    // contents, section, end.
    if (pictures.size() == 2) {
        pictures.insert(1, pictureOf(findTargetSlide(QStringLiteral("pt_section_title"), QJsonObject())));
        pictures.insert(1, pictureOf(findTargetSlide(QStringLiteral("pt_contents"), QJsonObject())));
    }
    // Title, contents, section, text and end make five pictures. The last one goes, so the preview
    // shows four.
    if (pictures.size() == 5)
        pictures.removeLast();
    emit sigExportImgFinish(pictures);
}

void KCustomGeneratePpt::generateIntoTemplate(quint64 templateHandle, const QJsonObject &params, bool isDefault)
{
    m_stopped = false;
    m_isDefaultTemplate = isDefault;
    m_prepared = templateHandle;
    m_pendingTextPages = 0;
    m_description.clear();
    m_description.load(params);
    regroupContents(templateHandle);
    // Pages a preview wrote into this template keep their slides.
    m_pageSlides[templateHandle].resize(size_t(m_description.pageList().size()), -1);
    const KComPtr<IKPresentation> target = kaiyexdispatcher::KaiYexDispatcher::presentationOfHandle(templateHandle);
    const KComPtr<IKPresentation> user = userPresentation(m_hostDocument);
    // Comes before insertNext, because that call may copy the first slide straight away.
    if (target && user)
        aislidebeautify::copyPageSize(target.get(), user.get(), 1, 0);
    // Fills and copies the first page that is ready before any download is planned, so the user
    // sees progress early. It can also finish a short outline, which clears m_prepared; the check
    // below depends on that.
    insertNext();
    collectImgUrls();
    // A run that already ended (or stopped) plans nothing more.
    if (m_records.empty() || m_stopped || !m_prepared)
        return;
    PlannedDownloads planned;
    for (size_t k = 0; k < m_records.size(); ++k) {
        const std::vector<int> &slides = m_pageSlides[templateHandle];
        const int page = m_records[k].pageIndex + m_contentsOffset;
        // A slot other than -1 means the page was filled by a preview or given up, so its record
        // needs no new downloads.
        if (page < 0 || page >= int(slides.size()) || slides[size_t(page)] != -1)
            continue;
        planDownloads(int(k), planned);
        tryFill(int(k));
    }
    m_downloadStart = QTime::currentTime();
    startDownloads(planned);
}

// Called by insertNext for the page at m_nextPage, and calls it back once the page is settled. The
// two alternate until a slide is copied, a text page has to wait, or the outline ends.
void KCustomGeneratePpt::fillPage(int page)
{
    const BeautifyPageDescription::PageEntry &entry = m_description.pageList().at(page);
    // A text page with template ids waits for its downloads.
    if (entry.pageType == QLatin1String("pt_text")) {
        for (const TemplateSlideRecord &record : m_records)
            if (record.pageIndex == page - m_contentsOffset)
                return;
    }
    const int index = targetSlideOfPage(entry);
    if (index == -1) {
        // No slide fits, so the page is left out. Its slot stays -1, and moving on is what keeps
        // insertNext from asking for the same page for ever.
        ++m_nextPage;
    } else {
        // The page is written before its slot is set, because insertNext takes a slot of 0 or more
        // as ready to copy.
        fillPageAt(page, index);
        m_pageSlides[m_prepared][size_t(page)] = index;
    }
    insertNext();
}

// Walks the slots from m_nextPage. With slots 0, -2, 5, -1 the calls copy slide 0, pass over the
// second page and copy slide 5, then have the fourth page filled first. A cleared m_prepared gives
// an empty list, which counts as the end of the outline.
void KCustomGeneratePpt::insertNext()
{
    if (m_stopped)
        return;
    const std::vector<int> pages = m_prepared ? m_pageSlides[m_prepared] : std::vector<int>();
    const int total = int(pages.size());
    int slide = -1;
    for (;;) {
        // The one way a run ends normally. m_nextPage also counts pages that were skipped, so the
        // number reported can be higher than the number of slides copied.
        if (m_nextPage >= total) {
            emit sigGenerateProgress(m_nextPage, 0, true);
            m_insertTimer->stop();
            m_prepared = 0;
            emit sigShowGeneratePptFinishedToast(m_nextPage);
            return;
        }
        slide = pages[size_t(m_nextPage)];
        if (slide == -1) {
            fillPage(m_nextPage);
            return;
        }
        if (slide != -2)
            break;
        ++m_nextPage;
    }
    if (!m_transaction)
        return;
    const KComPtr<IKPresentation> user = userPresentation(m_hostDocument);
    const KComPtr<IKPresentation> target = kaiyexdispatcher::KaiYexDispatcher::presentationOfHandle(m_prepared);
    // Blank slides are removed only when page 0 is the one being copied, in a transaction of their
    // own. This comes before the slides are counted, so the count below is that of the cleaned
    // deck.
    if (m_nextPage == 0) {
        m_transaction->begin(m_transaction->hasSteps() ? 2 : 0);
        removeBlankSlides(user.get());
        m_transaction->end(true);
    }
    // The count is where the copy goes and how it is found again: in a deck of 3 slides the copy
    // goes behind slide 3 and slide 4 is selected.
    const int count = slideCount(user.get());
    m_transaction->begin(2);
    // The service counts template slides from 0, the host from 1.
    const HRESULT copied = insertSlidesFromPresentation(target.get(), slide + 1, user.get(), count);
    // Moves on whether or not the copy succeeded. A failed page is not tried again; it only leaves
    // the selection where it was.
    ++m_nextPage;
    m_transaction->end(true);
    updateHostApplication();
    if (SUCCEEDED(copied))
        selectSlideAt(user.get(), count + 1);
    if (m_nextPage != total) {
        emit sigGenerateProgress(m_nextPage, 0, false);
        // A running timer is left alone. Starting it again would reset its 1000 ms interval and
        // delay the next page.
        if (!m_insertTimer->isActive())
            m_insertTimer->start(1000);
    } else {
        // The last copy reports the end itself: no later tick may come.
        insertNext();
    }
}

// Ends the run without the finish signals. Slides already copied and the page maps stay, and
// m_stopped holds insertNext back until generateIntoTemplate clears it.
void KCustomGeneratePpt::stopGenerate()
{
    m_stopped = true;
    m_prepared = 0;
    m_insertTimer->stop();
}

// Unlike stopGenerate, this leaves the timer and m_stopped alone. If the template was the one in
// work, the next tick finds no pages and closes the run with its finish signals.
void KCustomGeneratePpt::removeTemplate(quint64 templateHandle)
{
    m_pageSlides.erase(templateHandle);
    if (m_prepared == templateHandle)
        m_prepared = 0;
}
