/*
 * Matches a paper's pictures to the slides generated from it, places them and deletes the picture
 * files. setParams() comes first and decides whether matching takes place; startMergeSlides() then
 * posts the whole outline, and onMatchPictureFinished() stores the reply by slide.
 * insertMatchedPictures() uses those matches and removes the files at its end, so it belongs after
 * the reply and before any other cleanup. The matches and request flags are shared by these steps,
 * and abortMatchRequest() resets them before a new request. Rewriting the author, company and
 * subtitle nodes needs only the author name from setParams().
 */
#include "conversion/kyexaipaper2ppt.h"

#include "conversion/kyexaipaper2ppthttpclient.h"
#include "conversion/kyexpaperpictureplacement.h"
#include "panels/box/kyexaigcboxregistry.h"
#include "support/system/kyexcryptowrappers.h"
#include "support/system/kyexfileattributes.h"
#include "transport/shared/kyexpageboundary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

QString paperTempFolder()
{
    // The separator at the end is needed: a file name is appended to this path directly.
    return QDir::tempPath() + QDir::separator() + QStringLiteral("paperppt") + QDir::separator();
}

QString paperPictureName(const QString &name)
{
    // A name that would have to change is refused, not shortened: "x/a.png" gives an empty text
    // instead of "a.png", which could be the name of another picture.
    return KYexPageBoundary::plainFileName(name) == name ? name : QString();
}

namespace {

// The result of each removal is ignored, so a file that is already gone does not keep the others
// from being deleted, and a repeated cleanup does no harm.
void removePaperPictures(const QStringList &names)
{
    const QString folder = paperTempFolder();
    // Another local user could have put a link in place of the shared folder.
    if (!isOwnFolder(folder))
        return;
    for (const QString &name : names) {
        const QString plain = paperPictureName(name);
        if (plain.isEmpty())
            continue; // a name that would leave the folder is not ours to delete
        QFile::remove(folder + plain);
    }
}

// Searches depth first: the node's own text, then each child in order with all below it. For a
// node without text whose children are {} and {"text": "Intro"} it gives "Intro". A child that is
// no object reads as an empty one and is passed over.
QString firstText(const QJsonObject &node)
{
    const QString own = node.value(QStringLiteral("text")).toString();
    if (!own.isEmpty())
        return own;
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray()) {
        const QString text = firstText(child.toObject());
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

// The order of each list is the order in which rewriteOutlineInfoNodes() appends the new nodes. An
// empty list leaves a page of that type untouched.
QStringList infoNodeTypes(const QString &pageType)
{
    if (pageType == QLatin1String("pt_title"))
        return {QStringLiteral("nt_author"), QStringLiteral("nt_company"), QStringLiteral("nt_subtitle")};
    if (pageType == QLatin1String("pt_end"))
        return {QStringLiteral("nt_author"), QStringLiteral("nt_company")};
    if (pageType == QLatin1String("pt_section_title"))
        return {QStringLiteral("nt_subtitle")};
    return {};
}

} // namespace

namespace {
IKPaper2Ppt *makePaper2Ppt(QObject *parent)
{
    return new KYexAiPaper2Ppt(parent);
}

// Paper runs make their picture matcher through this factory.
const bool kFactorySet = (IKPaper2Ppt::setFactory(&makePaper2Ppt), true);
} // namespace

KYexAiPaper2Ppt::KYexAiPaper2Ppt(QObject *parent) : IKPaper2Ppt(parent)
{
}

KYexAiPaper2Ppt::~KYexAiPaper2Ppt() = default;

// Replaces what an earlier paper left, but leaves a pending request and its matches alone; those
// are reset by abortMatchRequest().
void KYexAiPaper2Ppt::setParams(const QJsonObject &paper2ppt, const QJsonObject &extra)
{
    m_paperParams = paper2ppt;
    m_shapeFileNames.clear();
    const QJsonValue list = paper2ppt.value(QStringLiteral("shapeFileNameList"));
    if (list.isArray()) {
        for (const QJsonValue &v : list.toArray())
            m_shapeFileNames.append(v.toString());
    }
    m_authorName = paper2ppt.value(QStringLiteral("authorName")).toString();
    m_matchPicture = true;
    // Matching is on unless the value is the boolean false: an absent key or the text "false"
    // leaves it on. It still goes off below when the paper names no pictures.
    const QJsonValue match = paper2ppt.value(QStringLiteral("isMatchPicture"));
    if (!match.isUndefined())
        m_matchPicture = match.isBool() ? match.toBool() : true;
    if (m_matchPicture && m_shapeFileNames.isEmpty())
        m_matchPicture = false;
    m_outlineSlides.clear();
    m_mergeOutline = QJsonObject();
    m_reportFields.clear();
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (!it.key().isEmpty())
            m_reportFields.insert(it.key(), it.value().toString());
    }
}

void KYexAiPaper2Ppt::readOutlineTree(const QJsonObject &outline)
{
    m_outlineSlides.clear();
    // A missing or wrongly typed "root_node" or "children" reads as empty in Qt's JSON classes, so
    // such an outline gives no slides.
    const QJsonArray pages =
        outline.value(QStringLiteral("root_node")).toObject().value(QStringLiteral("children")).toArray();
    for (const QJsonValue &value : pages) {
        const QJsonObject page = value.toObject();
        m_outlineSlides.append({firstText(page), page.value(QStringLiteral("page_type")).toString(),
                                page.value(QStringLiteral("node_type")).toString()});
    }
}

// Works only on pages that have a type and a list of children; an outline without a usable root or
// page list stays as it is. Qt's JSON values are copies, so each changed level has to be written
// back: page into pages, pages into the root, the root into the outline.
void KYexAiPaper2Ppt::rewriteOutlineInfoNodes(QJsonObject &outline) const
{
    const QJsonValue rootValue = outline.value(QStringLiteral("root_node"));
    if (!rootValue.isObject())
        return;
    QJsonObject root = rootValue.toObject();
    const QJsonValue pagesValue = root.value(QStringLiteral("children"));
    if (!pagesValue.isArray())
        return;
    QJsonArray pages = pagesValue.toArray();
    for (int i = 0; i < pages.size(); ++i) {
        QJsonObject page = pages.at(i).toObject();
        if (!page.contains(QStringLiteral("page_type")) || !page.value(QStringLiteral("children")).isArray())
            continue;
        const QStringList types = infoNodeTypes(page.value(QStringLiteral("page_type")).toString());
        if (types.isEmpty())
            continue;
        // Old info nodes are dropped and new ones put at the end. On a "pt_end" page the children
        // nt_subtitle, nt_author, x become nt_subtitle, x, nt_author, nt_company: the subtitle
        // stays because it is not in the list for that page. Running it again therefore adds no
        // duplicates.
        QJsonArray kept;
        for (const QJsonValue &child : page.value(QStringLiteral("children")).toArray()) {
            const QJsonObject node = child.toObject();
            if (child.isObject() && node.contains(QStringLiteral("node_type"))
                && types.contains(node.value(QStringLiteral("node_type")).toString()))
                continue;
            kept.append(child);
        }
        // Each listed type gets a node even if the page had none. All but the author hold a single
        // space.
        for (const QString &type : types) {
            kept.append(QJsonObject{{QStringLiteral("node_type"), type},
                                    {QStringLiteral("text"),
                                     type == QLatin1String("nt_author") ? m_authorName : QStringLiteral(" ")}});
        }
        page.insert(QStringLiteral("children"), kept);
        pages.replace(i, page);
    }
    root.insert(QStringLiteral("children"), pages);
    outline.insert(QStringLiteral("root_node"), root);
}

void KYexAiPaper2Ppt::startMergeSlides(const QJsonObject &outline)
{
    if (!m_matchPicture)
        return;
    // Ends any earlier request first, so that its late reply cannot be taken for the answer to
    // this outline, and clears the old matches and flags.
    abortMatchRequest();
    m_mergeOutline = outline;
    // A copy, so the outline added for this request does not stay in the paper's parameters.
    QJsonObject body = m_paperParams;
    body.insert(QStringLiteral("pptJson"),
                QJsonObject{{QStringLiteral("pptx"), outline}, {QStringLiteral("merge_slides"), true}});
    m_httpClient = new KYexAiPaper2PptHttpClient(&m_reportFields, this);
    // The connection and the time-out are set before posting, so both already hold when the
    // request starts.
    connect(m_httpClient, &KYexAiPaper2PptHttpClient::requireFinished, this, &KYexAiPaper2Ppt::onMatchPictureFinished);
    m_httpClient->setRequestTimeout(m_requestTimeoutMs);
    m_httpClient->postMatchPicture(body);
    m_matchRequested = true;
}

// The request counts as finished whatever the reply holds, and the signal is sent in each case, so
// nobody waits in vain. A reply without a list leaves the matches empty after a normal start, and
// insertion then adds no slides.
void KYexAiPaper2Ppt::onMatchPictureFinished(const QJsonObject &data)
{
    m_matchFinished = true;
    bool hasList = false;
    const QMap<int, PaperSlideMatch> matches = readSlideMatches(data, &hasList);
    if (hasList)
        m_slideMatches = matches;
    emit matchPictureFinished();
}

int KYexAiPaper2Ppt::insertMatchedPictures(IKPresentation *presentation)
{
    m_addedSlideCount = 0;
    if (!m_slideMatches.isEmpty()) {
        PicturePlacementContext context;
        context.presentation = presentation;
        context.pictureFolder = paperTempFolder();
        context.slideMatches = m_slideMatches;
        int added = 0;
        if (isOwnFolder(context.pictureFolder)) {
            readSlideSize(presentation, context.slideHeight, context.slideWidth);
            // Slides added so far push the later ones back. With matches for slides 2 and 5, if
            // the first adds one slide, the second is placed at 5 + 1 = 6. This relies on QMap
            // going through its keys in ascending order.
            for (auto it = context.slideMatches.cbegin(); it != context.slideMatches.cend(); ++it)
                added += placeMatchedPictures(context, it.key() + added, it.value());
        }
        m_addedSlideCount = added;
    }
    // Runs even when nothing was matched or placed, as the files have no further use; it has to
    // stay behind the placing, which works from that folder.
    removeTempFiles();
    return m_addedSlideCount;
}

void KYexAiPaper2Ppt::abortMatchRequest()
{
    m_matchFinished = false;
    m_matchRequested = false;
    m_slideMatches.clear();
    if (m_httpClient) {
        m_httpClient->reportDiscontinue();
        // deleteLater() keeps the client alive until the event loop runs again, so it could still
        // deliver a reply; cutting the connection first prevents that. Setting the pointer to null
        // lets this method be called repeatedly.
        disconnect(m_httpClient, &KYexAiPaper2PptHttpClient::requireFinished, this,
                   &KYexAiPaper2Ppt::onMatchPictureFinished);
        m_httpClient->deleteLater();
        m_httpClient = nullptr;
    }
}

void KYexAiPaper2Ppt::cancel()
{
    abortMatchRequest();
    removeTempFiles();
}

void KYexAiPaper2Ppt::removeTempFiles()
{
    if (!m_shapeFileNames.isEmpty())
        removePaperPictures(m_shapeFileNames);
}

// Static because it takes the picture names from the outline file itself and needs no matcher that
// has been given parameters. Whatever cannot be read or understood ends it without deleting
// anything.
void KYexAiPaper2Ppt::removeTempFilesOfOutlineFile(const QString &outlinePath)
{
    if (!isOwnFolder(paperTempFolder()) || !QFileInfo(outlinePath).isFile())
        return;
    QFile file(outlinePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(aesCbcCryptText(file.readAll(), false));
    file.close();
    if (!document.isObject())
        return;
    // The whole path outline, data, paper2ppt, shapeFileNameList can be walked before any test,
    // because a missing step just yields an empty object. The check below then covers all levels
    // at once.
    const QJsonValue outline = document.object().value(QStringLiteral("outline"));
    const QJsonValue data = outline.toObject().value(QStringLiteral("data"));
    const QJsonValue paper = data.toObject().value(QStringLiteral("paper2ppt"));
    const QJsonValue list = paper.toObject().value(QStringLiteral("shapeFileNameList"));
    if (!outline.isObject() || !data.isObject() || !paper.isObject() || !list.isArray())
        return;
    QStringList names;
    // An entry that is no string becomes an empty name, which removePaperPictures() skips.
    for (const QJsonValue &v : list.toArray())
        names.append(v.toString());
    removePaperPictures(names);
}

namespace {
// A refused generation command drops the paper pictures its outline file names.
const KYexOutlineCleanupRegistration paperPicturesOfRefusedOutline(&KYexAiPaper2Ppt::removeTempFilesOfOutlineFile);
} // namespace
