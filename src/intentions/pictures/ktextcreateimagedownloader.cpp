/*
 * Finds and downloads the pictures of generated pages and reports them page by page. requestImgId
 * sends a page's text and picture sizes to a matcher, whose answer gives each slot a library
 * picture, whose address is asked for with requestImgUrl, or a generated one that is downloaded
 * directly. The slots are registered in m_pages first, and finishPicture counts their ends and
 * emits sigImgDownloadFinished with the last. m_pendingMatches and m_pendingPictures tie the
 * answers to their page and slot by request id. requestImgStrategy is a separate signed query that
 * uses none of these maps.
 */
#include "intentions/pictures/ktextcreateimagedownloader.h"

#include "intentions/templates/service/ktemplateservice.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/requests/kyexpictureadapterbody.h"
#include "transport/bridges/kxaigatewayhelper.h"
#include "transport/files/kxdocdownloadmanger.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/hostuserinforecord.h"
#include "transport/shared/kyexbaselog.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {
// These are the names of settings, not the credentials; requestImgStrategy reads the values behind
// them.
const char *kStrategyKeyIdSetting = "imgStrategyAccessKeyId";
const char *kStrategySecretSetting = "imgStrategyAccessSecret";

// Shrinks both sides by the factor that brings the longer one to 4096: 8192 x 2048 has the factor
// 0.5 and becomes 4096 x 1024. Smaller sizes, 0 x 0 included, stay as they are.
void scaleSize(int &width, int &height)
{
    if (width >= 4096 || height >= 4096) {
        // Computed once from both original sides; taking it again after the width has changed
        // would distort the ratio.
        const double factor = 4096.0 / std::max(width, height);
        width = static_cast<int>(width * factor);
        height = static_cast<int>(height * factor);
    }
}

bool usableAnswer(const QByteArray &data, QJsonObject &object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (data.isEmpty() || error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    object = document.object();
    // A missing or non-numeric code reads as 0 and passes. The data member has to be present, but
    // its type is not checked here, so the callers convert it themselves.
    return object.value(QStringLiteral("code")).toInt(0) == 0 && object.contains(QStringLiteral("data"));
}

// Turns a slot key such as "3" into 3; text that is not a decimal number gives 0.
int indexOfKey(const QString &key)
{
    bool ok = false;
    const int index = key.toInt(&ok, 10);
    return ok ? index : 0;
}
} // namespace

KTextCreateImageDownloader::KTextCreateImageDownloader(QObject *parent)
    : QObject(parent)
{
    // The static initialiser runs the registration once for the process, with the first object.
    // Queued signal connections need such types registered under their names.
    static const int registered = [] {
        qRegisterMetaType<TextImgDownloadInfo>("TextImgDownloadInfo");
        qRegisterMetaType<ImageInfoMap>("std::map<int,ImageInfo>");
        return 0;
    }();
    Q_UNUSED(registered);
    m_downloader = new KxDocDownloadManger(
        nullptr, KxDocDownloadManger::TagCallback([this](const QVariant &tag, const QByteArray &path, bool ok) {
            onDownloadImgFinished(tag, path, ok);
        }));
}

KTextCreateImageDownloader::~KTextCreateImageDownloader()
{
    // The callback given to the downloader holds this object's address, so the downloader goes
    // before the maps that the callback would use.
    delete m_downloader;
}

// Boils the shapes of a page down to the matcher's input. An empty result means there is nothing
// to match, either because the page has no shapes or because no shape or item of type "d" was
// found; requestImgId then returns false.
QJsonObject KTextCreateImageDownloader::buildPageInfo(const QJsonObject &pageData)
{
    const QJsonArray sizes = pageData.value(QStringLiteral("picSizeArray")).toArray();
    const QJsonArray shapes = pageData.value(QStringLiteral("slideShapes")).toArray();
    if (shapes.isEmpty())
        return QJsonObject();

    // The last "d" found decides: a shape of that type asks for one picture for the whole page, a
    // list item of that type for one picture per index.
    enum Mode { None, Single, PerPicture } mode = None;
    QString title;
    QMap<QString, QString> titles; // ordered by QString comparison: "10" before "2"
    QMap<QString, QString> texts;
    QMap<QString, bool> indexes;
    for (const QJsonValue &value : shapes) {
        const QJsonObject shape = value.toObject();
        const QString type = shape.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("d")) {
            mode = Single;
        } else if (type == QLatin1String("a")) {
            title = shape.value(QStringLiteral("data")).toString();
        } else if (shape.contains(QStringLiteral("list"))) {
            for (const QJsonValue &itemValue : shape.value(QStringLiteral("list")).toArray()) {
                const QJsonObject item = itemValue.toObject();
                const QString index = item.value(QStringLiteral("itemIndex")).toString();
                // The index is noted before the item's type is looked at, so an index without
                // title or text still gets its place, with empty strings.
                indexes.insert(index, true);
                const QString itemType = item.value(QStringLiteral("type")).toString();
                const QString data = item.value(QStringLiteral("data")).toString();
                // The first title and the first text of an index win; later ones for the same
                // index are dropped.
                if (itemType == QLatin1String("a") && !titles.contains(index))
                    titles.insert(index, data);
                else if (itemType == QLatin1String("f") && !texts.contains(index))
                    texts.insert(index, data);
                else if (itemType == QLatin1String("d"))
                    mode = PerPicture;
            }
        }
    }

    // Sets both sides to 0 first, so a place outside the array gives 0 x 0 and not what the
    // variables held before.
    const auto sizeAt = [&sizes](int i, int &width, int &height) {
        width = 0;
        height = 0;
        if (i < 0 || i >= sizes.size())
            return;
        const QJsonObject size = sizes.at(i).toObject();
        width = size.value(QStringLiteral("width")).toInt(0);
        height = size.value(QStringLiteral("height")).toInt(0);
        scaleSize(width, height);
    };

    if (mode == Single) {
        int width = 0;
        int height = 0;
        // One picture for the page uses the first size entry only.
        sizeAt(0, width, height);
        QString content;
        // An index with title A and text B adds two lines, A and then B; a missing title or text
        // leaves its line empty.
        for (auto it = indexes.cbegin(); it != indexes.cend(); ++it)
            content += titles.value(it.key()) + QLatin1Char('\n') + texts.value(it.key()) + QLatin1Char('\n');
        return QJsonObject{{QStringLiteral("page_id"), QStringLiteral("1")},
                           {QStringLiteral("page_title"), title},
                           {QStringLiteral("page_content"), content},
                           {QStringLiteral("desired_width"), width},
                           {QStringLiteral("desired_height"), height}};
    }
    if (mode == PerPicture) {
        QJsonArray diagrams;
        for (auto it = indexes.cbegin(); it != indexes.cend(); ++it) {
            bool ok = false;
            const int n = it.key().toInt(&ok, 10);
            int width = 0;
            int height = 0;
            // Item indexes count from 1 and the size array from 0, so "2" takes entry 1. An index
            // that is no number, is below 1 or lies past the array keeps 0 x 0.
            if (ok && n >= 1 && n <= sizes.size())
                sizeAt(n - 1, width, height);
            diagrams.append(QJsonObject{{QStringLiteral("diagram_id"), it.key()},
                                        {QStringLiteral("title"), titles.value(it.key())},
                                        {QStringLiteral("text"), texts.value(it.key())},
                                        {QStringLiteral("desired_width"), width},
                                        {QStringLiteral("desired_height"), height},
                                        {QStringLiteral("aspect_ratio"), 0.6}});
        }
        return QJsonObject{{QStringLiteral("page_id"), QStringLiteral("1")},
                           {QStringLiteral("page_title"), title},
                           {QStringLiteral("page_diagram"), diagrams}};
    }
    return QJsonObject();
}

// On false nothing was sent or filed, so no signal follows for this page and the caller has to
// deal with it.
bool KTextCreateImageDownloader::requestImgId(int pageIndex, const QString &presentationId,
                                              const QJsonObject &pageData, int pictureMode, bool customTemplate)
{
    // Kept in the object because buildPictureAdapterBody needs it later, when the matcher has
    // answered. It is one value for the object, not one for each page.
    m_customTemplate = customTemplate;
    const QJsonObject pageInfo = buildPageInfo(pageData);
    if (pageInfo.isEmpty())
        return false;
    hostUserInfoRecord user;
    if (!user.fillFromHost()) {
        logError(QStringLiteral("KTextCreateImageDownloader::requestImgId"), QStringLiteral("nobody is signed in"));
        return false;
    }
    // The page index is joined to the presentation id without a separator: "abc" and page 3 give
    // "abc3".
    const QJsonObject body{{QStringLiteral("ppt_id"), presentationId + QString::number(pageIndex)},
                           {QStringLiteral("page_infos"), QJsonArray{pageInfo}},
                           {QStringLiteral("ppt_tim_mode"), pictureMode},
                           {QStringLiteral("uid"), user.userId},
                           {QStringLiteral("sec_text"), QJsonObject{{QStringLiteral("from"), QStringLiteral("AI_ZEP_PPT")},
                                                                    {QStringLiteral("scene"), QStringLiteral("text_image")}}}};
    const QString requestId = KxYexAigcNetwork::instance()->request(
        QStringLiteral("POST"), aiServerBaseUrl() + QStringLiteral("/proxy/tervalogateway/v1/beautify/text_image_matcher"),
        aiGatewayHeaders(), QJsonDocument(body).toJson(QJsonDocument::Indented), this,
        QStringLiteral("onRequestImgIdFinish"), QVariantMap(), true, false, QString());
    // The page index is what leads the answer back to its page; the stored page info is used again
    // only for the log entry.
    m_pendingMatches.insert(requestId, PendingMatch{pageIndex, pageInfo});
    return true;
}

void KTextCreateImageDownloader::onRequestImgIdFinish(const QString &requestId, const QByteArray &data)
{
    // An id that is not filed belongs to no open match and is ignored, as is a second answer to
    // the same request.
    const auto found = m_pendingMatches.find(requestId);
    if (found == m_pendingMatches.end())
        return;
    // Copied because the erase below invalidates the iterator and the entry it points to.
    const PendingMatch match = found.value();
    m_pendingMatches.erase(found);
    logVariantMap(QStringLiteral("KTextCreateImageDownloader::onRequestImgIdFinish"),
                  {{QStringLiteral("slideIndex"), match.pageIndex},
                   {QStringLiteral("requestBody"), match.pageInfo.toVariantMap()},
                   {QStringLiteral("responseData"), QString::fromUtf8(data)}});

    const MatcherAnswer answer = readMatcherAnswer(data, m_usedIds);
    // Library ids chosen here are barred for later pages, so a library picture is not repeated
    // across the pages of this object. Addresses of generated pictures are not recorded.
    for (const MatcherChoice &choice : answer.choices) {
        if (choice.kind == 1)
            m_usedIds.insert(choice.id);
    }
    // An unusable answer reports the page with an empty map, so the listener learns that it has
    // ended without pictures.
    if (!answer.usable) {
        emit sigImgDownloadFinished(match.pageIndex, ImageInfoMap());
        return;
    }
    // One slot without candidates gives up the whole page. This comes before the slots are
    // registered, so no half-filled page record stays behind.
    if (answer.emptySlot) {
        emit sigTextMatchImgError(match.pageIndex);
        return;
    }
    const std::vector<MatcherChoice> &choices = answer.choices;
    // Every slot joins the page's record first: a download that the manager
    // answers at once cannot report the page before its later slots.
    for (const MatcherChoice &choice : choices) {
        // The source noted for a slot is the library id, a fixed word for a generated picture, or
        // nothing when no candidate was chosen.
        const QString source = choice.kind == 1 ? choice.id
            : choice.kind == 2                  ? QStringLiteral("TextGenerateImg")
                                                : QString();
        registerPicture(match.pageIndex, choice.pictureIndex, source);
    }
    // With no slots no picture will ever finish, so finishPicture would not report the page; it is
    // reported here.
    if (choices.empty())
        emit sigImgDownloadFinished(match.pageIndex, ImageInfoMap());
    for (const MatcherChoice &choice : choices) {
        if (choice.kind == 1) {
            // False means no request went out and no answer will come. The slot has to be ended
            // here, or the page's count would stay one short.
            if (!requestImgUrl(choice.id, match.pageIndex, choice.pictureIndex))
                markImgFailed(match.pageIndex, choice.pictureIndex);
        } else if (choice.kind == 2) {
            QString url = choice.id;
            // Removes the marker from the address: "pic-internal.png" becomes "pic.png".
            url.remove(QStringLiteral("-internal"), Qt::CaseSensitive);
            startDownload(match.pageIndex, choice.pictureIndex, url);
        }
    }
    // Slots without a chosen candidate still count on the page and are ended as failed. If none
    // had a choice, the last call here reports the page.
    for (const MatcherChoice &choice : choices) {
        if (choice.kind == 0)
            markImgFailed(match.pageIndex, choice.pictureIndex);
    }
}

KTextCreateImageDownloader::MatcherAnswer KTextCreateImageDownloader::readMatcherAnswer(const QByteArray &data,
                                                                                   const QSet<QString> &usedIds)
{
    MatcherAnswer answer;
    QJsonObject object;
    if (!usableAnswer(data, object))
        return answer;
    answer.usable = true;
    // A working copy that also bars ids picked for earlier slots of this answer: if two slots both
    // list a and then b, the first gets a and the second b.
    QSet<QString> taken = usedIds;
    const QJsonObject answerSlots = object.value(QStringLiteral("data")).toObject();
    for (auto it = answerSlots.constBegin(); it != answerSlots.constEnd(); ++it) {
        const QJsonArray candidates = it.value().toArray();
        if (candidates.isEmpty()) {
            // Reading stops at the first slot without candidates; choices made before it stay in
            // the answer.
            answer.emptySlot = true;
            return answer;
        }
        MatcherChoice choice;
        choice.pictureIndex = indexOfKey(it.key());
        for (const QJsonValue &value : candidates) {
            const QJsonObject candidate = value.toObject();
            // A missing type reads as 0, a library picture.
            const int type = candidate.value(QStringLiteral("type")).toInt(0);
            // The first usable candidate in the reply's order wins. A library id that is empty or
            // already taken is passed over, and the search goes on with the next candidate.
            if (type == 0) {
                const QString id = candidate.value(QStringLiteral("third_id2")).toString();
                if (!id.isEmpty() && !taken.contains(id)) {
                    taken.insert(id);
                    choice.kind = 1;
                    choice.id = id;
                    break;
                }
            } else if (type == 1) {
                const QString id = candidate.value(QStringLiteral("img_id")).toString();
                if (!id.isEmpty()) {
                    choice.kind = 2;
                    choice.id = id;
                    break;
                }
            }
        }
        // Added even when no candidate fitted, so that the slot still joins the page's record.
        answer.choices.push_back(choice);
    }
    return answer;
}

std::optional<QString> KTextCreateImageDownloader::readPictureAddress(const QByteArray &data)
{
    QJsonObject object;
    if (!usableAnswer(data, object))
        return std::nullopt;
    const QJsonArray lists = object.value(QStringLiteral("data")).toObject().value(QStringLiteral("lists")).toArray();
    if (lists.isEmpty())
        return std::nullopt;
    // An entry without storage_url still gives a value, the empty string; only a rejected answer
    // or an empty list gives none.
    return lists.first().toObject().value(QStringLiteral("storage_url")).toString();
}

std::optional<QString> KTextCreateImageDownloader::readStrategyVersion(const QByteArray &data)
{
    QJsonObject object;
    if (!usableAnswer(data, object))
        return std::nullopt;
    // A missing version gives an empty string rather than no value, so the strategy signal is
    // still emitted with it.
    return object.value(QStringLiteral("data")).toObject().value(QStringLiteral("version")).toString();
}

// False means the arguments were refused and nothing was sent; the caller then has to end the slot
// itself. After true, onRequestImgUrlFinish takes over.
bool KTextCreateImageDownloader::requestImgUrl(const QString &libraryId, int pageIndex, int pictureIndex)
{
    if (libraryId.isEmpty() || pageIndex < 0 || pictureIndex < 0)
        return false;
    const QString url = templateservice::domainBase() + QStringLiteral("/download/v2/adapter/picture/1");
    const QString requestId = KxYexAigcNetwork::instance()->request(
        QStringLiteral("POST"), url, pictureAdapterHeaders(),
        QJsonDocument(buildPictureAdapterBody(libraryId)).toJson(QJsonDocument::Indented), this,
        QStringLiteral("onRequestImgUrlFinish"), QVariantMap(), true, false, QString());
    // The answer carries only the request id, so the page and slot are filed under it for
    // takePendingPicture.
    m_pendingPictures.insert(requestId, PendingPicture{pageIndex, pictureIndex});
    return true;
}

QJsonObject KTextCreateImageDownloader::buildPictureAdapterBody(const QString &libraryId) const
{
    // The last position tells the two template kinds apart, from the flag set by the latest
    // requestImgId call.
    return pictureAdapterBody(
        libraryId, templateservice::newDownloadKey(),
        {QStringLiteral("newest_0_aibtn"), QStringLiteral("pc_fenro_aigenerateppt"), QStringLiteral("aigenerateppt"),
         m_customTemplate ? QStringLiteral("yex_null_custommb") : QStringLiteral("yex_null_uploadmb")});
}

// Built anew for each request, because the request id has to be fresh. The values are passed as
// UTF-8 bytes, not as strings.
QVariantMap KTextCreateImageDownloader::pictureAdapterHeaders()
{
    return {{QStringLiteral("Content-Type"), QByteArray("application/json")},
            {QStringLiteral("rmsp"), templateservice::rmsp().toUtf8()},
            {QStringLiteral("zep-fenro-request-id"), newUuidKey().toUtf8()}};
}

// The common start of the two picture answers: it moves the filed entry into picture and logs the
// reply. On false picture is untouched and the handler has to stop; because the entry is erased, a
// second answer with the same id also gives false.
bool KTextCreateImageDownloader::takePendingPicture(const QString &requestId, const QString &writer,
                                                    const QByteArray &data, PendingPicture &picture)
{
    const auto found = m_pendingPictures.find(requestId);
    if (found == m_pendingPictures.end())
        return false;
    picture = found.value();
    m_pendingPictures.erase(found);
    logVariantMap(writer, {{QStringLiteral("slideIndex"), picture.pageIndex},
                           {QStringLiteral("diagramIndex"), picture.pictureIndex},
                           {QStringLiteral("responseData"), QString::fromUtf8(data)}});
    return true;
}

void KTextCreateImageDownloader::onRequestImgUrlFinish(const QString &requestId, const QByteArray &data)
{
    PendingPicture picture;
    if (!takePendingPicture(requestId, QStringLiteral("KTextCreateImageDownloader::onRequestImgUrlFinish"), data,
                            picture))
        return;
    // Either way the slot moves towards its end: the download reports through
    // onDownloadImgFinished, and a missing address fails the slot at once.
    if (const std::optional<QString> address = readPictureAddress(data))
        startDownload(picture.pageIndex, picture.pictureIndex, *address);
    else
        markImgFailed(picture.pageIndex, picture.pictureIndex);
}

void KTextCreateImageDownloader::onRequestText2ImgFinish(const QString &requestId, const QByteArray &data)
{
    PendingPicture picture;
    if (!takePendingPicture(requestId, QStringLiteral("KTextCreateImageDownloader::onRequestText2ImgFinish"), data,
                            picture))
        return;
    QJsonObject object;
    if (!usableAnswer(data, object)) {
        markImgFailed(picture.pageIndex, picture.pictureIndex);
        return;
    }
    const QJsonObject images = object.value(QStringLiteral("data")).toObject();
    // The slot comes from the key of each entry in the answer; the filed slot serves the log and
    // the case of an unusable answer.
    for (auto it = images.constBegin(); it != images.constEnd(); ++it) {
        const QJsonArray list = it.value().toArray();
        if (!list.isEmpty())
            startDownload(picture.pageIndex, indexOfKey(it.key()),
                          list.first().toObject().value(QStringLiteral("image_url")).toString());
    }
}

// Registers the slot before starting, since finishPicture drops a result whose page has no record.
// For a page not yet known this makes a page of one picture, reported as soon as that picture
// ends.
void KTextCreateImageDownloader::downloadImg(int pageIndex, int pictureIndex, const QString &url)
{
    registerPicture(pageIndex, pictureIndex, QString());
    startDownload(pageIndex, pictureIndex, url);
}

void KTextCreateImageDownloader::registerPicture(int pageIndex, int pictureIndex, const QString &source)
{
    // The page record is created with its first slot. Registering a slot again replaces its entry
    // and does not raise the number of pictures the page waits for.
    m_pages[pageIndex].pictures[pictureIndex] = ImageInfo{QString(), source};
}

void KTextCreateImageDownloader::startDownload(int pageIndex, int pictureIndex, const QString &url)
{
    // The tag travels with the download and is what onDownloadImgFinished uses to find the page
    // and slot again.
    m_downloader->downloadFile(QVariant::fromValue(TextImgDownloadInfo{pageIndex, pictureIndex}), url);
}

void KTextCreateImageDownloader::onDownloadImgFinished(const QVariant &tag, const QByteArray &path, bool ok)
{
    const TextImgDownloadInfo info = tag.value<TextImgDownloadInfo>();
    logVariantMap(QStringLiteral("KTextCreateImageDownloader::onDownloadImgFinished"),
                  {{QStringLiteral("slide index"), info.slideIndex},
                   {QStringLiteral("diagram index"), info.diagramIndex},
                   {QStringLiteral("download status: "), ok}});
    // On success the bytes are the path of the saved file in UTF-8, not the picture itself. A
    // failure passes an empty path, which is how listeners tell the two apart.
    finishPicture(info.slideIndex, info.diagramIndex, ok ? QString::fromUtf8(path) : QString());
}

void KTextCreateImageDownloader::markImgFailed(int pageIndex, int pictureIndex)
{
    finishPicture(pageIndex, pictureIndex, QString());
}

// Ends one slot, with an empty path for a failure. The count rises with each call without checking
// the slot, so a registered slot must be ended exactly once: three slots need three calls before
// the page is reported.
void KTextCreateImageDownloader::finishPicture(int pageIndex, int pictureIndex, const QString &path)
{
    const auto found = m_pages.find(pageIndex);
    // A result that comes after its page was reported finds no record and is dropped.
    if (found == m_pages.end())
        return;
    PageRecord &record = found.value();
    record.pictures[pictureIndex].path = path;
    ++record.finished;
    if (record.finished == static_cast<int>(record.pictures.size())) {
        // The map is copied and the record erased before the signal, so a listener that starts the
        // same page again from its handler gets a fresh record and not one about to be erased.
        const ImageInfoMap pictures = record.pictures;
        m_pages.erase(found);
        emit sigImgDownloadFinished(pageIndex, pictures);
    }
}

bool KTextCreateImageDownloader::requestImgStrategy()
{
    const QString keyId = templateservice::secretSetting(QLatin1String(kStrategyKeyIdSetting));
    const QString secret = templateservice::secretSetting(QLatin1String(kStrategySecretSetting));
    // Both values are needed for the signature, so a missing one stops the query before anything
    // is sent.
    if (keyId.isEmpty() || secret.isEmpty()) {
        logError(QStringLiteral("KTextCreateImageDownloader::requestImgStrategy"),
                 QStringLiteral("the strategy credentials are missing in the settings group kyexaigc"));
        return false;
    }
    QUrl url(kxhttphost::domainUrl(QStringLiteral("tervalo")));
    url.setPath(QStringLiteral("/v1/beautify/version"));
    // The hash is taken over the path of the address, "/v1/beautify/version", and not over the
    // body, which is empty for this GET.
    const QString contentMd5 =
        QString::fromLatin1(QCryptographicHash::hash(url.path().toUtf8(), QCryptographicHash::Md5).toHex());
    // The English locale keeps day and month names independent of the user's language, and the
    // time is taken in UTC because the text ends in a fixed GMT. Without an AM/PM mark "hh" counts
    // 24 hours.
    const QString date = QLocale(QLocale::English).toString(QDateTime::currentDateTimeUtc(),
                                                            QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
        + QStringLiteral(" GMT");
    const QString contentType = QStringLiteral("application/x-www-form-urlencoded");
    // Secret, content hash, content type and date are joined in this order without separators. The
    // headers send the same variables that were signed; taking the time again there could give
    // another second, and the signature would no longer fit the date.
    const QString signature = QString::fromLatin1(
        QCryptographicHash::hash((secret + contentMd5 + contentType + date).toUtf8(), QCryptographicHash::Sha1).toHex());
    const QVariantMap headers{{QStringLiteral("Content-Md5"), contentMd5.toUtf8()},
                              {QStringLiteral("Content-Type"), contentType.toUtf8()},
                              {QStringLiteral("Date"), date.toUtf8()},
                              {QStringLiteral("Authorization"),
                               QStringLiteral("ZEP-2:%1:%2").arg(keyId, signature).toUtf8()}};
    // The id of this request is not filed, so its answer is taken as it comes and concurrent
    // queries are not told apart.
    KxYexAigcNetwork::instance()->request(QStringLiteral("GET"), url.toString(), headers, QByteArray(), this,
                                          QStringLiteral("onRequestImgStrategyFinish"), QVariantMap(), false,
                                          false, QString());
    return true;
}

void KTextCreateImageDownloader::onRequestImgStrategyFinish(const QString &requestId, const QByteArray &data)
{
    Q_UNUSED(requestId);
    logVariantMap(QStringLiteral("KTextCreateImageDownloader::onRequestImgStrategyFinish"),
                  {{QStringLiteral("responseData"), QString::fromUtf8(data)}});
    // An unusable answer emits nothing, so a listener must not rely on the signal to learn that
    // the query has ended.
    if (const std::optional<QString> version = readStrategyVersion(data))
        emit sigImgStrategy(*version);
}
