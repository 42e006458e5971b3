// Text pages of the custom-template filler that are assembled from template
// downloads: the records of such pages, the results of their slide, diagram
// and picture downloads, the assembly once all parts are settled, and the
// fallbacks (a text-page template asked for by the page's text, or the
// program's own title-and-body slide) that keep a page whose parts failed.
#include "conversion/kcustomgenerateppt.h"

#include "intentions/templates/service/kgeneratefenroslide.h"
#include "intentions/templates/service/requestfenroslidetemplate.h"
#include "transport/shared/kxdeployment.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/slides/kyexslidecopy.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyexslidelayouts.h"
#include "support/slides/kyextaghelpers.h"
#include "transport/bridges/kaiyexdispatcher.h"
#include "transport/bridges/kyexnavimodispatcher.h"
#include "transport/http/kxrequestsign.h"
#include "transport/shared/kyexbaselog.h"

#include "yexcore/kyexpictureapi.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using kaiyexdispatcher::dispatchServiceResultData;

namespace {
QString who(const char *method)
{
    return QStringLiteral("KCustomGeneratePpt::") + QLatin1String(method);
}

// The bytes in a new file of the generation folder; empty when it cannot be written.
QString writeTempFile(const QByteArray &data)
{
    // The folder and the new key are joined without a separator, so the folder string has to end
    // in one.
    const QString folder = generatePptTempDir();
    if (folder.isEmpty())
        return QString();
    const QString path = folder + newUuidKey() + QStringLiteral(".pptx");
    QFile file(path);
    // A short write counts as a failure as well: the part that reached the disk is removed, so a
    // returned path names a file that took every byte. The file is closed first because some
    // platforms refuse to remove an open one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        file.close();
        QFile::remove(path);
        return QString();
    }
    // The QFile destructor closes the file on return, so the caller can open it by its path.
    return path;
}

// Sets what is to be fetched and leaves the progress flags to planDownloads, which resets them for
// each record it plans.
TemplateSlideRecord newRecord(int pageIndex, int slideId, int diagramId, const QStringList &urls)
{
    TemplateSlideRecord record;
    record.pageIndex = pageIndex;
    record.slideId = slideId;
    record.diagramId = diagramId;
    record.imgUrls = urls;
    return record;
}

// Takes over the new slide's background from the layout slide: its own
// background instead of the master's, with the layout slide's transparency.
void copyBackground(IKSlide *layout, IKSlide *slide)
{
    KComPtr<IKSlideBackground> from, to;
    if (FAILED(layout->QueryInterface(mra_iidof<IKSlideBackground>(), from.putVoid())) || !from
        || FAILED(slide->QueryInterface(mra_iidof<IKSlideBackground>(), to.putVoid())) || !to)
        return;
    // Starts at 1, the value that means the master's background is followed. A layout slide that
    // follows its master ends the copy here, and the new slide keeps its background as it was.
    int follow = 1;
    if (FAILED(from->getFollowMasterBackground(&follow)) || follow != 0 || FAILED(to->setFollowMasterBackground(0)))
        return;
    KComPtr<IKBackgroundFill> fromFill, toFill;
    float transparency = 0;
    if (FAILED(from->getBackgroundFill(fromFill.put())) || !fromFill || FAILED(fromFill->getTransparency(&transparency))
        || FAILED(to->getBackgroundFill(toFill.put())) || !toFill)
        return;
    // Transparency is the one fill property carried over; colour or picture of the fill are not
    // touched here.
    toFill->setTransparency(transparency);
}
} // namespace

// Starts a new run from the given ids. The slide lists of all templates are dropped too, so
// targetPresentation finds no target until m_pageSlides has an entry for m_prepared again.
void KCustomGeneratePpt::setTemplateIds(const std::vector<TemplateSlideId> &ids)
{
    m_nextPage = 0;
    m_description.clear();
    m_pendingTextPages = 0;
    m_records.clear();
    m_pageSlides.clear();
    m_contentsOffset = 0;
    // One tag serves the whole run; fillFromDownloadedSlide appends the record's position, so
    // pictures of different pages can be told apart.
    m_slideTag = newClientRequestId() + QStringLiteral("-slide-");
    m_imageDownloader->requestImgStrategy();
    for (const TemplateSlideId &id : ids)
        m_records.push_back(newRecord(id.slide_index, id.slide_id, id.diagram_id, id.pictures));
}

// Uses find because operator[] would add an entry, and targetPresentation reads an existing entry
// as a sign that the template is open. An unknown handle gives an empty list.
std::vector<int> KCustomGeneratePpt::pageSlides(quint64 templateHandle) const
{
    const auto found = m_pageSlides.find(templateHandle);
    return found == m_pageSlides.end() ? std::vector<int>() : found->second;
}

// Merges the pages that bring their own picture addresses into the records, walking both lists in
// step, which needs m_records in ascending pageIndex order. Insertions shift later records, so
// this has to happen before positions are handed out as k. With records for pages 2 and 5 and
// addresses on pages 2 and 3, record 0 gets its addresses and a new record for page 3 goes in at
// position 1, moving page 5 to position 2.
void KCustomGeneratePpt::collectImgUrls()
{
    const QList<BeautifyPageDescription::PageEntry> &pages = m_description.pageList();
    size_t c = 0;
    for (int i = 0; i < pages.size();) {
        QStringList urls;
        for (const QJsonValue &url : pages.at(i).slide.value(QStringLiteral("imgUrls")).toArray())
            urls << url.toString();
        if (urls.isEmpty()) {
            ++i;
            continue;
        }
        if (c >= m_records.size()) {
            // Both ids are 0, which planDownloads reads as no slide and no diagram to fetch; the
            // pictures are then the record's only download.
            m_records.push_back(newRecord(i, 0, 0, urls));
        } else if (m_records[c].pageIndex == i) {
            m_records[c].imgUrls = urls;
        } else if (i < m_records[c].pageIndex) {
            m_records.insert(m_records.begin() + std::ptrdiff_t(c), newRecord(i, 0, 0, urls));
        } else {
            // The record belongs to an earlier page, so only the record position moves on and the
            // same page is compared again. With a single record for page 2 and addresses on page
            // 4, the second round finds no record left and appends one.
            ++c;
            continue;
        }
        ++i;
        ++c;
    }
}

// Sorts one record's parts into the shared plan and marks a part that is not needed as done at
// once, so that it is not waited for. The caller must pass a valid position, as k is not checked
// here.
void KCustomGeneratePpt::planDownloads(int k, PlannedDownloads &planned)
{
    TemplateSlideRecord &record = m_records[size_t(k)];
    // Clears what an earlier plan left behind; a leftover textPageFallback would make the finish
    // handlers drop the new slide and diagram.
    record.slideDone = record.diagramDone = record.picturesDone = record.textPageFallback = false;
    m_downloadStart = QTime::currentTime();
    // Slides and diagrams are planned as id first, then position; pictures below are planned as
    // position first, then addresses.
    if (record.slideId != 0)
        planned.slides.append({record.slideId, k});
    else
        record.slideDone = true;
    if (record.diagramId != 0)
        planned.diagrams.append({record.diagramId, k});
    else
        record.diagramDone = true;
    if (!record.imgUrls.isEmpty())
        planned.pictures.append({k, record.imgUrls});
    else
        record.picturesDone = true;
}

// Sends slides and diagrams as one request each for all planned pages, while pictures go out one
// by one. The position k travels with each of them, and the handlers use it to find the record.
void KCustomGeneratePpt::startDownloads(const PlannedDownloads &planned)
{
    if (!planned.slides.isEmpty())
        m_slideDownloader->requestMultiSlide(planned.slides, m_isDefaultTemplate);
    if (!planned.diagrams.isEmpty())
        m_slideDownloader->requestMultiDiagram(planned.diagrams, m_isDefaultTemplate);
    // Pictures are numbered from 1 within their page: an entry for position 4 with two addresses
    // gives downloads (4, 1) and (4, 2).
    for (const auto &entry : planned.pictures)
        for (int j = 0; j < entry.second.size(); ++j)
            m_imageDownloader->downloadImg(entry.first, j + 1, entry.second.at(j));
}

KComPtr<IKPresentation> KCustomGeneratePpt::targetPresentation() const
{
    // The handle is the address of a presentation only while it is open.
    if (!m_prepared || m_pageSlides.find(m_prepared) == m_pageSlides.end())
        return {};
    return kaiyexdispatcher::KaiYexDispatcher::presentationOfHandle(m_prepared);
}

// Documents are looked up by the bare pageIndex. m_contentsOffset is added only where page entries
// or slide positions are addressed, so the two indexes must not be mixed. A page outside the list
// gives an empty object.
QJsonObject KCustomGeneratePpt::recordDocument(const TemplateSlideRecord &record) const
{
    const QList<QJsonObject> &documents = m_description.documentList();
    return record.pageIndex >= 0 && record.pageIndex < documents.size() ? documents.at(record.pageIndex)
                                                                          : QJsonObject();
}

// Called once a page is finished, whether or not it got a slide. With no pages pending it moves on
// to the next insertion; otherwise it counts down, so with 3 pending pages the third call exports
// the preview.
void KCustomGeneratePpt::settlePage()
{
    if (m_pendingTextPages < 1) {
        // A page that comes in after the run has ended starts nothing.
        if (!m_prepared)
            return;
        insertNext();
        return;
    }
    if (--m_pendingTextPages == 0)
        exportPreview(m_prepared);
}

// The handlers call this after each part that arrives or fails. Nothing happens until the record
// is settled, so the order in which the parts come in does not matter.
void KCustomGeneratePpt::tryFill(int k)
{
    if (!validRecord(k) || !m_records[size_t(k)].settled() || m_stopped || !m_prepared)
        return;
    const TemplateSlideRecord &record = m_records[size_t(k)];
    // A page that has pictures but no slide file is built from its text and first picture. All
    // others go through the downloaded slide, including a page with neither, which is marked there
    // as having no slide.
    if (record.pictures.empty() || !record.slideFile.isEmpty())
        fillFromDownloadedSlide(k);
    else
        buildPictureTextSlide(k);
    // Runs even if the page was given up above, since otherwise the run would wait for it without
    // end.
    settlePage();
}

// Fills the slide inside its own downloaded file first, then copies it to the end of the template
// and lays it out again there under its new index.
void KCustomGeneratePpt::fillFromDownloadedSlide(int k)
{
    // A copy, so the values stay valid even if m_records is changed during the calls below.
    const TemplateSlideRecord record = m_records[size_t(k)];
    const int page = record.pageIndex + m_contentsOffset;
    std::vector<int> &slides = m_pageSlides[m_prepared];
    if (page < 0 || page >= m_description.pageList().size() || page >= int(slides.size()) || !m_dispatcher)
        return;
    QJsonObject json = m_description.pageList().at(page).slide;
    if (!record.diagramFile.isEmpty() || !record.pictures.empty()) {
        auto picture = [&](QJsonObject &shape) {
            // The item index is stored as a string. A missing or non-numeric one becomes 0, and a
            // shape with no matching picture gets the values of an empty ImageInfo.
            const auto found = record.pictures.find(shape.value(QStringLiteral("itemIndex")).toString().toInt());
            const ImageInfo info = found == record.pictures.end() ? ImageInfo() : found->second;
            // Joined with asterisks: source "web", strategy "s1", tag "T-slide-" and position 4
            // give "ai_match*web*s1*T-slide-4".
            shape.insert(QStringLiteral("picSourceType"), QStringLiteral("ai_match*") + info.source
                                                               + QLatin1Char('*') + m_imgStrategy + QLatin1Char('*')
                                                               + m_slideTag + QString::number(k));
            shape.insert(QStringLiteral("path"), info.path);
        };
        QJsonArray shapes = json.value(QStringLiteral("slideShapes")).toArray();
        for (int i = 0; i < shapes.size(); ++i) {
            QJsonObject shape = shapes.at(i).toObject();
            if (shape.value(QStringLiteral("type")).toString() == QLatin1String("d")) {
                picture(shape);
            } else if (shape.value(QStringLiteral("list")).isArray()) {
                // A shape with a list takes the diagram file as its path, while the picture
                // entries inside the list get their own pictures.
                QJsonArray list = shape.value(QStringLiteral("list")).toArray();
                for (int j = 0; j < list.size(); ++j) {
                    QJsonObject entry = list.at(j).toObject();
                    if (entry.value(QStringLiteral("type")).toString() == QLatin1String("d"))
                        picture(entry);
                    // Qt's JSON containers hand out copies, so each changed entry has to be put
                    // back into its list, the list into its shape and the shape into the page.
                    list.replace(j, entry);
                }
                shape.insert(QStringLiteral("list"), list);
                shape.insert(QStringLiteral("path"), record.diagramFile);
            }
            shapes.replace(i, shape);
        }
        json.insert(QStringLiteral("slideShapes"), shapes);
    }
    // The downloaded file holds the page as its first slide. The index is replaced by the position
    // in the template once the copy has succeeded.
    json.insert(QStringLiteral("slideIndex"), 0);
    const quint64 file = record.slideFile.isEmpty() ? 0 : m_dispatcher->readYexFile(record.slideFile);
    const KComPtr<IKPresentation> downloaded = kaiyexdispatcher::KaiYexDispatcher::presentationOfHandle(file);
    const KComPtr<IKPresentation> target = targetPresentation();
    if (!file || !downloaded || !target) {
        if (file)
            m_dispatcher->closeYexFile(file);
        // The value -2 takes the place of a slide position for a page that got no slide.
        slides[size_t(page)] = -2;
        return;
    }
    m_dispatcher->beautifyTargetSlide(file, json);
    // Counted before the insertion, the number is both the host slide to insert after and the
    // zero-based index of the new slide: with 7 slides present, the new one has index 7.
    const int count = slideCount(target.get());
    // The downloaded slide 0 (host slide 1) becomes the template's last slide.
    const HRESULT copied = insertSlidesFromPresentation(downloaded.get(), 1, target.get(), count);
    // Closed before the result is checked, so that the file is released on both paths, but not
    // before the copy, which reads from it.
    m_dispatcher->closeYexFile(file);
    // Without the copy the index would name whatever slide comes next.
    if (FAILED(copied)) {
        slides[size_t(page)] = -2;
        return;
    }
    slides[size_t(page)] = count;
    json.insert(QStringLiteral("slideIndex"), count);
    json.insert(QStringLiteral("titleRestrictedHeight"), m_titleRestrictedHeight);
    json.insert(QStringLiteral("isDefaultTemplate"), m_isDefaultTemplate);
    m_dispatcher->updateTextPageLayout(m_prepared, json);
    recolourForUserTemplate(count);
    insertLogo(count);
}

// Host slides count from 1. The first slide tagged as text wins, and an empty pointer means that
// the template has none.
KComPtr<IKSlide> KCustomGeneratePpt::findTextLayoutSlide(IKPresentation *presentation)
{
    const int count = slideCount(presentation);
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKSlide> slide;
        getSlideAt(presentation, i, slide.put());
        if (!slide)
            continue;
        // detach() gives a reference away without releasing it, so a second one is taken first and
        // the slide returned to the caller keeps its own.
        KComPtr<IKSlide> reference = slide;
        if (readTagValue(reference.detach(), kyextags::slideType()) == QLatin1String("text"))
            return slide;
    }
    return {};
}

void KCustomGeneratePpt::buildPictureTextSlide(int k)
{
    if (m_stopped)
        return;
    const TemplateSlideRecord &record = m_records[size_t(k)];
    const int page = record.pageIndex + m_contentsOffset;
    QString title;
    QStringList texts;
    QJsonArray kinds;
    BeautifyPageDescription::collectPageTexts(recordDocument(record), title, texts, kinds);
    // A std::map is ordered by key, so this is the picture with the lowest number; any further
    // ones are not used on such a page.
    const QString picture = record.pictures.empty() ? QString() : record.pictures.begin()->second.path;
    const KComPtr<IKPresentation> target = targetPresentation();
    std::vector<int> &slides = m_pageSlides[m_prepared];
    if (!target || page < 0 || page >= int(slides.size()))
        return;
    const int count = slideCount(target.get());
    // May be empty, in which case the slide is appended without a layout slide and the background
    // is left alone.
    const KComPtr<IKSlide> layout = findTextLayoutSlide(target.get());
    KComPtr<IKSlide> slide;
    appendSlideWithLayout(target.get(), layout.get(), title, texts, picture, count, slide.put());
    if (layout && slide)
        copyBackground(layout.get(), slide.get());
    slides[size_t(page)] = count;
    insertLogo(count);
}

// The duration runs from the latest planDownloads call, in milliseconds, not from the start of
// this one download.
void KCustomGeneratePpt::reportDownloadFailure(const QString &requestType, int code)
{
    emit sigSendInfoCollect(AiMonitor, {{QStringLiteral("request_type"), requestType},
                                            {QStringLiteral("request_result"), QStringLiteral("fail")},
                                            {QStringLiteral("fail_code"), code},
                                            {QStringLiteral("total_duration"),
                                             m_downloadStart.msecsTo(QTime::currentTime())}});
}

void KCustomGeneratePpt::onMultiSlideDownloadFinish(int k, const QByteArray &data)
{
    // Once the page has switched to the text-page fallback, a slide that arrives late is dropped,
    // because the fallback brings its own.
    if (m_stopped || !validRecord(k) || m_records[size_t(k)].textPageFallback)
        return;
    TemplateSlideRecord &record = m_records[size_t(k)];
    record.slideDone = true;
    record.slideFile = writeTempFile(data);
    if (record.slideFile.isEmpty()) {
        // Settled without a file: the page is given up instead of waiting for ever.
        logError(who("onMultiSlideDownloadFinish"), QStringLiteral("the downloaded slide could not be written"));
        tryFill(k);
        return;
    }
    // Pages with their own addresses already have picture downloads planned. For the others it is
    // the downloaded slide that shows whether a picture is needed.
    if (record.imgUrls.isEmpty()) {
        bool hasPlaceholder = false;
        QJsonArray sizes;
        if (const quint64 file = m_dispatcher ? m_dispatcher->readYexFile(record.slideFile) : 0) {
            const QJsonObject answer =
                dispatchServiceResultData(m_dispatcher->hasPicPlaceHolderInTargetSlide(file, 0),
                                          QStringLiteral("hasPicPlaceHolderInTargetSlide"));
            hasPlaceholder = answer.value(QStringLiteral("hasPicPlaceHolder")).toBool(false);
            sizes = answer.value(QStringLiteral("picSizeArray")).toArray();
            m_dispatcher->closeYexFile(file);
        }
        const int page = record.pageIndex + m_contentsOffset;
        if (!isIntranetDeployment() && hasPlaceholder && page >= 0 && page < m_description.pageList().size()) {
            QJsonObject json = m_description.pageList().at(page).slide;
            json.insert(QStringLiteral("picSizeArray"), sizes);
            // planDownloads had marked the pictures as done for lack of addresses. A started
            // request reopens that part, and the page then waits for onTextMatchImgFinished or
            // onTextMatchImgError.
            record.picturesDone =
                !m_imageDownloader->requestImgId(k, m_slideTag, json, m_imageFrom, m_isDefaultTemplate);
        } else {
            record.picturesDone = true;
        }
    }
    tryFill(k);
}

// The page goes on without a slide file: tryFill uses the pictures if there are some and otherwise
// marks the page as having no slide. The error is reported after that.
void KCustomGeneratePpt::onMultiSlideDownloadError(int k, int code)
{
    if (m_stopped || !validRecord(k))
        return;
    m_records[size_t(k)].slideDone = true;
    tryFill(k);
    emit sigOccurException(code);
    reportDownloadFailure(QStringLiteral("template_textpage"), code);
}

void KCustomGeneratePpt::onDiagramDownloadFinish(int k, const QByteArray &data)
{
    if (m_stopped || !validRecord(k) || m_records[size_t(k)].textPageFallback)
        return;
    TemplateSlideRecord &record = m_records[size_t(k)];
    record.diagramFile = writeTempFile(data);
    if (record.diagramFile.isEmpty())
        logError(who("onDiagramDownloadFinish"), QStringLiteral("the downloaded diagram could not be written"));
    // Without its file the page is assembled without the diagram.
    record.diagramDone = true;
    tryFill(k);
}

// A missing diagram does not stop the page, so it is reported for monitoring without the exception
// signal that a missing slide raises.
void KCustomGeneratePpt::onDiagramDownloadError(int k, int code)
{
    if (m_stopped || !validRecord(k))
        return;
    m_records[size_t(k)].diagramDone = true;
    tryFill(k);
    reportDownloadFailure(QStringLiteral("template_diagram"), code);
}

// The map is keyed by the item index that fillFromDownloadedSlide looks up. An empty map is a
// valid answer and also completes the pictures.
void KCustomGeneratePpt::onTextMatchImgFinished(int k, const std::map<int, ImageInfo> &pictures)
{
    if (m_stopped || !validRecord(k))
        return;
    m_records[size_t(k)].pictures = pictures;
    m_records[size_t(k)].picturesDone = true;
    tryFill(k);
}

// Gives up the planned parts and asks for a text-page template by the page's text. The pictures
// stay marked as open while that request runs, and finishFallbackPage closes them.
void KCustomGeneratePpt::onTextMatchImgError(int k)
{
    if (m_stopped || !validRecord(k))
        return;
    TemplateSlideRecord &record = m_records[size_t(k)];
    record.slideDone = record.diagramDone = true;
    record.picturesDone = false;
    record.textPageFallback = true;
    m_templateRequest->request(k, recordDocument(record));
}

void KCustomGeneratePpt::onRequestTemplateIdFinish(int k, const QVariantList &ids)
{
    if (m_stopped || !validRecord(k))
        return;
    // No matching template is handled like a failed download, which leads to the program's own
    // slide.
    if (ids.isEmpty()) {
        onTextPageDownloadError(k, 0, QStringLiteral("id list is Empty"));
        return;
    }
    const int id = ids.first().toMap().value(QStringLiteral("id")).toInt();
    m_slideDownloader->doRequest(id, k, QStringLiteral("yex"), recordDocument(m_records[size_t(k)]));
}

void KCustomGeneratePpt::onRequestTemplateIdError(int k, const QString &message, int code)
{
    onTextPageDownloadError(k, code, message);
}

// Common end of both fallbacks. The slide must already be in the template at slideIndex, so
// tryFill is bypassed and only the bookkeeping, layout and logo remain.
void KCustomGeneratePpt::finishFallbackPage(int k, int slideIndex)
{
    TemplateSlideRecord &record = m_records[size_t(k)];
    record.slideDone = record.diagramDone = record.picturesDone = true;
    const int page = record.pageIndex + m_contentsOffset;
    std::vector<int> &slides = m_pageSlides[m_prepared];
    if (page >= 0 && page < int(slides.size()))
        slides[size_t(page)] = slideIndex;
    if (m_dispatcher)
        m_dispatcher->updateTextPageLayout(
            m_prepared, QJsonObject{{"slideIndex", slideIndex}, {"isDefaultTemplate", m_isDefaultTemplate}});
    insertLogo(slideIndex);
    settlePage();
}

void KCustomGeneratePpt::onTextPageDownloadFinish(int k, const QByteArray &data)
{
    // Accepts data only for a page that asked for the fallback.
    if (m_stopped || !validRecord(k) || !m_records[size_t(k)].textPageFallback)
        return;
    const KComPtr<IKPresentation> target = targetPresentation();
    // The value -1 keeps a closed template apart from an open one with 0 slides, which can still
    // take the new slide at position 0.
    const int count = target ? slideCount(target.get()) : -1;
    if (count < 0)
        return;
    // The slide's pictures are tagged where it lands, in the template.
    if (FAILED(insertSlidesFromBytes(target.get(), data, count, 0, target.get(), QStringLiteral("generate_ppt")))) {
        // Bytes that are no slide make the program's own slide instead.
        onTextPageDownloadError(k, -1, QStringLiteral("the text page could not be inserted"));
        return;
    }
    finishFallbackPage(k, count);
}

// Last resort, which needs no further download: the slide is made from the page's own title and
// texts. It is also called directly when the id request fails, when its list is empty and when
// downloaded bytes cannot be inserted.
void KCustomGeneratePpt::onTextPageDownloadError(int k, int code, const QString &message)
{
    if (m_stopped || !validRecord(k))
        return;
    const QJsonObject document = recordDocument(m_records[size_t(k)]);
    logVariantMap(who("onTextPageDownloadError"),
                  {{QStringLiteral("code"), code}, {QStringLiteral("message"), message},
                   {QStringLiteral("page"), document.toVariantMap()}});
    QString title;
    QStringList texts;
    QJsonArray kinds;
    BeautifyPageDescription::collectPageTexts(document, title, texts, kinds);
    const KComPtr<IKPresentation> target = targetPresentation();
    const int count = target ? slideCount(target.get()) : -1;
    if (count < 0)
        return;
    addTitleBodySlide(target.get(), title, texts, count);
    finishFallbackPage(k, count);
}
