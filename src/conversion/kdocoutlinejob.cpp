/*
 * Turns a document, or its plain text, into a levelled outline for slides. A catalog reply says
 * which paragraphs are headings; buildParagraphs() joins those tags with the document's texts, and
 * the result is cut into chunks of body text under a heading. Short chunks become outline lines at
 * once, longer ones go out as prompt requests whose slots write into the shared m_outlineEntries.
 * Its keys keep the lines in document order, whatever order the replies come in.
 * tryAssembleOutline() runs after each step and emits the outline once no chunk and no condensing
 * batch is still out. A document without usable headings goes out whole as a single request
 * instead.
 */
#include "conversion/kdocoutlinejob.h"

#include "core/records/knavimoreplymsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "generation/ikgenerationrun.h"
#include "generation/ikmultiformat2ppt.h"
#include "generation/kleveltexts.h"
#include "generation/krequestpromptpool.h"
#include "support/config/kyexremoteconfig.h"
#include "transport/shared/kyexjsonutils.h"
#include "support/text/kyextextutils.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include <cmath>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {
// Compared with the whole reply content, so it counts only when nothing else stands in the reply.
// A chunk answered this way adds no lines but is still counted as done.
const QString kRefusal = QStringLiteral("无法输出");
const QRegularExpression kBodyMark(QStringLiteral("^\\*\\s*"));
const QRegularExpression kSecondMark(QStringLiteral("^\\$\\s*"));
const QRegularExpression kThirdMark(QStringLiteral("^\\%\\s*"));
// Needs both the numeral and the mark after it: "#一、背景" gives "背景", while a line such as "# 背景"
// does not match and is not a first-level line.
const QRegularExpression kFirstMark(QStringLiteral("^#[一二三四五六七八九十]+、\\s*"));
const QRegularExpression kTopicMark(QStringLiteral("^\\s*主题：\\s*"));

// Removes the marker from a copy of the line; true when it was there.
bool takeMarker(const QRegularExpression &marker, const QString &line, QString *text)
{
    // The marker patterns are anchored at the line start, so at most one marker goes and later
    // ones in the text stay. The output is left untouched when nothing matched.
    QString copy = line;
    copy.remove(marker);
    if (copy == line)
        return false;
    *text = copy;
    return true;
}

// A name that is none of the four signs falls through to the topic pattern, so a new marker needs
// its own branch here before it is used in a marker list.
const QRegularExpression &markerOf(const QString &name)
{
    if (name == QLatin1String("*"))
        return kBodyMark;
    if (name == QLatin1String("$"))
        return kSecondMark;
    if (name == QLatin1String("%"))
        return kThirdMark;
    if (name == QLatin1String("#"))
        return kFirstMark;
    return kTopicMark;
}

// A missing level in the nested maps yields an empty string, so callers see an absent content and
// an empty one alike.
QString replyContent(const KNavimoReplyMsg &reply)
{
    return reply.msgBody().value(QStringLiteral("message")).toMap().value(QStringLiteral("content")).toString();
}

// A heading on one line: a line break between its words keeps them apart as
// a space does.
QString withoutLineBreaks(const QString &text)
{
    // Blanks around the break are taken with it, so "Goals \r\n  Scope" becomes "Goals Scope" with
    // a single space.
    static const QRegularExpression breaks(QStringLiteral("[ \\t]*[\\r\\n]+[ \\t]*"));
    return QString(text).replace(breaks, QStringLiteral(" ")).trimmed();
}

// Splits at line feeds only. With "\r\n" endings the carriage return stays on each line, which is
// why callers remove it, and a line holding just "\r" still counts as a line.
QStringList nonEmptyLines(const QString &content)
{
    return content.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Outline entries of a chunk take keys of their own: a reply with more lines
// than its chunk has paragraphs must not overwrite the next chunk's heading.
constexpr int kLinesPerChunk = 1000;
// Paragraph 7 gives 7000 for its first line and 7003 for its fourth. Lines past the 1000th share
// the last slot, 7999, where the latest one stays. Negative paragraph keys sort before the
// document: -1 covers -1000 to -1, so it never reaches paragraph 0.
int entryKey(int paragraphKey, int line = 0)
{
    return paragraphKey * kLinesPerChunk + qMin(line, kLinesPerChunk - 1);
}

const char kThreeLevelCode[] = "yex_generate_abbreviation_three_outline_second";
const char kTwoLevelCode[] = "yex_generate_abbreviation_two_outline_second";
const char kMainTextCode[] = "ppt_generate_abbreviation_text_fourth_version";
// Sent for a chunk whose kMainTextCode request ended in a model error, with the same heading and
// text.
const char kMainTextRetryCode[] = "ppt_generate_abbreviation_text_third_version";
const char kCondenseCode[] = "ppt_generate_abbreviation_first_sametext";
const char kFullOutlineCode[] = "yex_ppt_generate_full_outline_second_version";
} // namespace

// Pool and collector are taken from the run's context once, here. Without a run there is no pool
// to queue in, and acceptReply() turns down every reply.
KDocOutlineJob::KDocOutlineJob(IKGenerationRun *generation, QObject *parent)
    : KYexJob(parent), m_generation(generation)
{
    if (generation) {
        const KGenerationRunContext context = generation->context();
        m_pool = context.promptPool;
        m_infoCollect = context.infoCollect;
    }
}

KDocOutlineJob::~KDocOutlineJob() = default;

// Longest text, in QString units, that may go out as one full-outline request. A text of exactly
// this length still passes; one more unit ends the job with dialog code 1.
int KDocOutlineJob::docFullTextLimit()
{
    return remoteInt(remoteConfigMapItem(44314, QStringLiteral("docFullTextCount")), 2000);
}

// Lower text lengths for the three kinds of chunk request, smallest first. They are read on the
// first call and kept for the life of the process, so a later change of the remote value is not
// picked up. The array may be shorter than three; requestChunkOutline() fills the gaps with the
// defaults.
QVector<int> KDocOutlineJob::promptMinCounts()
{
    static const QVector<int> counts = [] {
        const RemoteConfigValuePtr item = remoteConfigMapItem(44314, QStringLiteral("promptMinCountArray"));
        if (!isRemoteArray(item))
            return QVector<int>{25, 100, 200};
        QVector<int> values;
        const QJsonArray array = configValueToJsonValue(item).toArray();
        // Rounding comes before the conversion to int, so 24.6 counts as 25. An element that is no
        // number becomes 0 and keeps its place, since the position decides which request it
        // limits.
        for (const QJsonValue &element : array)
            values << (element.isDouble() ? jsonTruncatedInt(QJsonValue(std::round(element.toDouble()))) : 0);
        return values;
    }();
    return counts;
}

// Makes paragraph text fit for prompts and for the emptiness test in buildParagraphs(): a
// paragraph made only of blanks and unseen characters comes out empty.
QString KDocOutlineJob::cleanParagraph(const QString &text)
{
    // The range starts at 0x10, so line feeds and carriage returns inside a paragraph survive.
    // Headings lose them later through withoutLineBreaks().
    static const QRegularExpression controls(QStringLiteral("[\\x{0010}-\\x{001F}]"));
    // Characters no reader sees: zero-width spaces, word joiners, direction
    // marks and byte-order marks.
    static const QRegularExpression unseen(QStringLiteral("[\\x{200B}\\x{200E}\\x{200F}\\x{061C}\\x{2060}\\x{FEFF}]"));
    QString cleaned = text;
    cleaned.remove(QChar(0x1)).remove(QChar(0x2)).remove(QChar(0xC));
    // A tab stands between words: they stay apart.
    cleaned.replace(QChar(0x9), QLatin1Char(' '));
    cleaned.remove(controls);
    cleaned.remove(unseen);
    cleaned.replace(QChar(0x3000), QLatin1Char(' ')).replace(QChar(0xA0), QLatin1Char(' '));
    // Trimming has to come last: a zero-width space in front of a blank would otherwise shield
    // that blank from it.
    return cleaned.trimmed();
}

// Empty paragraphs add no blank line, and the result never begins or ends with a separator of its
// own.
void KDocOutlineJob::appendParagraph(QString &text, const QString &paragraph)
{
    if (paragraph.isEmpty())
        return;
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    text += paragraph;
}

void KDocOutlineJob::startCatalog(const QString &requestId, const QJsonObject &docJson)
{
    begin();
    // Replies with another id are ignored, so this must be set before the catalog reply arrives.
    // clearState() empties it again and must not run in between.
    m_catalogRequestId = requestId;
    m_docJson = docJson;
}

void KDocOutlineJob::startFullOutline(const QString &text)
{
    begin();
    queueFullOutline(text);
}

void KDocOutlineJob::queueFullOutline(const QString &text)
{
    const QString id = queueRequest(QLatin1String(kFullOutlineCode), {{QStringLiteral("input"), text}},
                                    "onHandle_RegenerationToPpt_ResponseResult");
    // Registered like a chunk, under key 0, so that chunkOfReply() recognises the answer.
    // m_pendingRequests is not raised: this request stands alone, and its slot assembles the
    // outline directly.
    m_chunkRequests.insert(0, qMakePair(1, id));
}

// Returns the pool's own id, which differs from the id a reply carries; chunkOfReply() translates
// between them. An empty result means nothing was queued. The slot is passed as text, so renaming
// a reply slot means changing these strings too, and the compiler will not point them out.
QString KDocOutlineJob::queueRequest(const QString &functionCode, const QVariantMap &params, const char *slot)
{
    KRequestPromptPool *pool = m_pool;
    if (!pool)
        return QString();
    const QString id = pool->addRequest(functionCode, params, this, slot, false);
    pool->tryExecNextRequest();
    return id;
}

// Ends the job in error with the same number for the dialog and the finish. Codes chosen in this
// class are 0 when there is nothing to make an outline from and 1 when the full text is too long;
// others come from the service's result.
void KDocOutlineJob::endWithDialog(int code)
{
    emit errorDialogRequested(code);
    finishError(QString::number(code));
}

void KDocOutlineJob::endWithServiceError(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    emit requestParamChanged(QStringLiteral("request_id"), requestId);
    endWithDialog(KServiceErrorCode::number(result.resultMap));
}

// Forgetting the request ids is what makes late replies of an earlier run harmless: they no longer
// match a chunk or a batch. The level count is kept, as buildParagraphs() sets it anew before
// anything reads it.
void KDocOutlineJob::clearState()
{
    m_catalogEntries.clear();
    m_outlineEntries.clear();
    m_condensePending = false;
    m_chunkInputs.clear();
    m_condenseKeys.clear();
    m_condenseRequests.clear();
    m_condenseEnds.clear();
    m_catalogRequestId.clear();
    m_chunkRequests.clear();
    m_pendingRequests = 0;
}

// Keeps the pairs as a list in reply order instead of a map, because the same tag may come more
// than once and the order matters when a paragraph has several tags.
QVector<QPair<QString, QStringList>> KDocOutlineJob::parseCatalogEntries(const QVariantMap &bizBody)
{
    QVector<QPair<QString, QStringList>> entries;
    const QVariantList data =
        bizBody.value(QStringLiteral("biz_info")).toMap().value(QStringLiteral("formatting_data")).toList();
    for (const QVariant &element : data) {
        const QVariantMap map = element.toMap();
        entries.append({map.value(QStringLiteral("tag_code")).toString(), map.value(QStringLiteral("ids")).toStringList()});
    }
    return entries;
}

// The numbers are compared by size elsewhere: headings are 1 to 7, body text is 10 and so never
// counts as a heading, and 11 marks whatever else is left out of the chunks, the document title
// included.
int KDocOutlineJob::catalogTagKind(const QString &tag)
{
    static const QHash<QString, int> kinds{{QStringLiteral("catalog_h1"), 1}, {QStringLiteral("catalog_h2"), 2},
                                           {QStringLiteral("catalog_h3"), 3}, {QStringLiteral("catalog_h4"), 4},
                                           {QStringLiteral("catalog_h5"), 5}, {QStringLiteral("catalog_h6"), 6},
                                           {QStringLiteral("catalog_h7"), 7}, {QStringLiteral("main_text"), 10}};
    return kinds.value(tag, 11);
}

// Picks how many heading levels the outline takes from the document. Each first-level heading
// opens a section, whose depth is the deepest heading in it, capped at 3; the depth most sections
// share wins. For h1 h2, h1, h1 h2 the depths are 2, 1, 2 and the result is 2. The result is 0
// only when there is no first-level heading.
int KDocOutlineJob::levelCountOf(const QMap<int, QPair<int, QString>> &paragraphs)
{
    QVector<int> sections;
    int runningMax = 0;
    for (auto it = paragraphs.cbegin(); it != paragraphs.cend(); ++it) {
        const int kind = it.value().first;
        if (kind == 11)
            continue;
        if (kind == 1) {
            sections.append(1);
            runningMax = 1;
        } else if (kind == 10) {
            // Body text before the first heading opens a section of depth 0. Since this needs an
            // empty list, there is at most one, and deeper headings that follow it cannot raise
            // it.
            if (sections.isEmpty())
                sections.append(0);
        } else if (!sections.isEmpty()) {
            const int m = qMax(kind, runningMax);
            runningMax = sections.last() != 0 ? m : 0;
            sections.last() = qMin(runningMax, 3);
        }
    }
    if (sections.isEmpty())
        return 0;
    QMap<int, int> counts;
    int smallest = 3;
    for (int depth : sections) {
        ++counts[depth];
        smallest = qMin(smallest, depth);
    }
    const QList<int> values = counts.values();
    const bool even = std::all_of(values.cbegin(), values.cend(), [&](int c) { return c == values.first(); });
    // When every depth occurs equally often there is no majority, and the shallowest one is taken.
    // Leading text plus one h1 h2 section gives depths 0 and 2, hence 1, because a real heading
    // exists and 0 would send the whole text out as one request.
    if (even)
        return counts.size() == 1 ? counts.firstKey() : (smallest == 0 ? 1 : smallest);
    const int best = *std::max_element(values.cbegin(), values.cend());
    // The map runs in rising order, so of several depths that share the highest count the
    // shallowest wins: two sections of depth 1, two of depth 2 and one of depth 3 give 1.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() == best)
            return it.key();
    }
    return 0;
}

// Maps heading kinds to outline levels. With a single heading level the headings move down to
// level 2, under the empty level-1 entry that requestOutlinesFromParagraphs() adds. Kinds not in
// the map are treated as body text.
QMap<int, int> KDocOutlineJob::splitLevelMap() const
{
    switch (m_levelCount) {
    case 1:
        return {{1, 2}};
    case 2:
        return {{1, 1}, {2, 2}};
    case 3:
        return {{1, 1}, {2, 2}, {3, 3}};
    default:
        return {};
    }
}

// Gate for the reply slots: false once the run is gone or stopped, and then status is not written,
// so callers must test the result first. An accepted reply is also reported to the collector, even
// if the slot then finds that it belongs to no chunk.
bool KDocOutlineJob::acceptReply(const knavimo::KNavimoIpcResult &result, const QString &functionCode,
                                 int *status)
{
    IKGenerationRun *generation = m_generation;
    if (!generation || generation->isGenerationStopped())
        return false;
    *status = KNavimoReplyMsg(result, false).replyStatus();
    if (m_infoCollect)
        m_infoCollect->reportRequestResult(generation->context().themeSceneInfo, result, functionCode);
    return true;
}

void KDocOutlineJob::onHandle_CatalogToPpt_ResponseResult(const QString &requestId,
                                                          const knavimo::KNavimoIpcResult &result)
{
    IKGenerationRun *generation = m_generation;
    if (!generation)
        return;
    // Emitted before the id is compared, so listeners also hear of catalog replies this job goes
    // on to ignore.
    emit sessionRequestFinished(QStringLiteral("paper_format"), result);
    int status = 0;
    if (requestId != m_catalogRequestId || !acceptReply(result, QStringLiteral("paper_format"), &status))
        return;
    const KNavimoReplyMsg reply(result, false);
    // The catalog may come in several replies. Entries pile up here, and only the finished status
    // moves on to buildParagraphs().
    m_catalogEntries += parseCatalogEntries(reply.bizBody());
    if (status == ReplyStatusError) {
        emit runAborted();
        endWithServiceError(requestId, result);
        return;
    }
    if (status != ReplyStatusFinished)
        return;
    if (m_catalogEntries.isEmpty()) {
        endWithDialog(0);
        return;
    }
    buildParagraphs();
}

// Joins the catalog's tags with the document's texts into one map sorted by paragraph number,
// repairs the heading structure, and sends the result on. The map is complete only after both the
// tags and the texts are in.
void KDocOutlineJob::buildParagraphs()
{
    IKGenerationRun *generation = m_generation;
    QMap<int, QPair<int, QString>> map;
    QSet<int> titles;
    QSet<int> levelOnes;
    for (const auto &entry : qAsConst(m_catalogEntries)) {
        const int kind = catalogTagKind(entry.first);
        for (const QString &id : entry.second) {
            const QStringList parts = id.split(QStringLiteral("0_"));
            // An id without a paragraph number names no paragraph.
            if (parts.size() < 2)
                continue;
            // An id such as "0_12#3" gives paragraph 12: the part after "0_" is cut at the "#".
            const int n = parts.at(1).split(QLatin1Char('#')).first().toInt();
            if (entry.first == QLatin1String("general_doc_title"))
                titles.insert(n);
            else if (entry.first == QLatin1String("catalog_h1"))
                levelOnes.insert(n);
            // Kind 11 wins whichever order the tags come in: it replaces another kind and is not
            // replaced itself. A paragraph tagged both as title and as first-level heading thus
            // stays out of the headings for now, though levelOnes remembers it. Between other
            // kinds the later tag wins.
            if (!(map.contains(n) && map.value(n).first == 11))
                map.insert(n, {kind, QString()});
        }
    }
    const int titleKey = titles.isEmpty() ? -1 : *std::min_element(titles.cbegin(), titles.cend());

    // Starting at 4 means that only kinds 1 to 3 can lower it. A final value of 2 or 3 therefore
    // says that second- or third-level headings exist without any first-level one.
    int lowestKind = 4;
    int firstHeadingKey = -1;
    bool found = false;
    const QJsonArray doc = readDocArray(m_docJson);
    // One cursor moves through the map while the document array is read once. This relies on the
    // array listing paragraphs in rising number order; the cursor stays on its paragraph until the
    // matching element turns up.
    auto cursor = map.begin();
    for (int i = 0; i < doc.size() && cursor != map.end(); ++i) {
        const QJsonObject element = doc.at(i).toObject();
        const QJsonValue idValue = element.value(QStringLiteral("id"));
        const QString id = idValue.isString() ? idValue.toString() : QString::number(idValue.toInt());
        if (id != QStringLiteral("0_%1").arg(cursor.key()) || element.value(QStringLiteral("para")).toObject().isEmpty())
            continue;
        const int kind = cursor.value().first;
        const QString text = cleanParagraph(element.value(QStringLiteral("content")).toString());
        if (text.isEmpty() && kind >= 1 && kind <= 7) {
            // A heading without text (a picture alone) is no heading: the
            // text under it stays in the chunk before.
            cursor = map.erase(cursor);
            continue;
        }
        if (kind < lowestKind) {
            lowestKind = kind;
            // Only the first heading of kinds 1 to 3 is looked at. firstHeadingKey is set when
            // that heading is of kind 2 or 3, that is, when it has no first-level heading above
            // it, even if one follows later.
            if (!found) {
                if (kind == 1) {
                    found = true;
                } else if (kind == 2 || kind == 3) {
                    firstHeadingKey = cursor.key();
                    found = true;
                }
            }
        }
        cursor.value().second = text;
        ++cursor;
    }
    QString paragraphText;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        appendParagraph(paragraphText, it.value().second);
    emit paragraphTextRead(paragraphText);

    // A heading of level two or three must not stand without a parent. The nearest earlier
    // paragraph that was tagged first-level but overruled by another tag becomes that parent;
    // failing this, an empty first-level heading is put at -1, ahead of all paragraphs. With an h2
    // at 5 and the first h1 at 9, the h2 gets the empty one.
    if (firstHeadingKey != -1) {
        int promoted = -1;
        for (int key : qAsConst(levelOnes)) {
            if (key < firstHeadingKey && map.contains(key))
                promoted = qMax(promoted, key);
        }
        if (promoted != -1)
            map[promoted].first = 1;
        else if (map.value(firstHeadingKey).first != 10)
            map.insert(-1, {1, QString()});
    }
    if (lowestKind == 2 || lowestKind == 3)
        map.insert(-1, {1, QString()});

    // Must be set before the next call, which reads it to cut the chunks and to choose their
    // requests.
    m_levelCount = levelCountOf(map);
    requestOutlinesFromParagraphs(map);

    // With level count 0 the topic comes from the full-outline reply instead. Otherwise the title
    // with the lowest number gives it, or else the file name: "D:\a\report.v2.docx" gives
    // "report.v2". When no request was needed, the outline has already been emitted by the time
    // topicRead goes out.
    if (m_levelCount != 0 && generation && !generation->isGenerationStopped()) {
        QString topic = titleKey != -1 ? map.value(titleKey).second
                                       : QFileInfo(QString(m_docPath).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
        topic = removeCjkSpaces(topic).left(50);
        emit topicRead(topic);
    }
}

// Walks the paragraphs in order and gathers body text until the next heading that counts. Such
// headings become outline entries at once; the text between them goes to requestChunkOutline().
// Headings deeper than the level count are gathered as body text, without their numbering.
void KDocOutlineJob::requestOutlinesFromParagraphs(const QMap<int, QPair<int, QString>> &paragraphs)
{
    if (m_levelCount == 0) {
        QString text;
        for (auto it = paragraphs.cbegin(); it != paragraphs.cend(); ++it)
            appendParagraph(text, it.value().second);
        if (text.isEmpty()) {
            endWithDialog(0);
        } else if (text.size() > docFullTextLimit()) {
            endWithDialog(1);
        } else {
            queueFullOutline(text);
        }
        return;
    }
    // Parent for the headings, which sit on level 2 in this case. Key -2 puts it even before the
    // entry that leading text gets at -1.
    if (m_levelCount == 1)
        m_outlineEntries.insert(entryKey(-2), {1, QString()});
    const QMap<int, int> split = splitLevelMap();
    // The request type is one more than the level of the heading above the text, so it names the
    // level at which lines below that heading may begin.
    const auto typeOfLevel = [](int level) { return level == 1 ? 2 : level == 2 ? 3 : (level == 3 || level == 4) ? 4 : 1; };
    QString body, heading;
    int chunkKey = -1, chunkLevel = 0;
    bool sent = false;
    for (auto it = paragraphs.cbegin(); it != paragraphs.cend(); ++it) {
        const int kind = it.value().first;
        const QString &text = it.value().second;
        if (kind == 11)
            continue;
        if (kind <= m_levelCount && !body.isEmpty()) {
            // The text gathered so far is the chunk of the heading it stands
            // under, also when a deeper heading follows. Text before the first
            // heading is a chunk of its own, under an empty top heading.
            if (chunkLevel == 0) {
                chunkLevel = split.first();
                m_outlineEntries.insert(entryKey(-1), {chunkLevel, QString()});
            }
            sent = requestChunkOutline(chunkKey, typeOfLevel(chunkLevel), heading, body);
            body.clear();
            heading.clear();
        }
        // The heading empties the body again, so a chunk takes the number of its first paragraph
        // with text. A heading at 3 with text from 4 on has its own entry at 3000, and the reply's
        // lines start at 4000, right after it.
        if (body.isEmpty())
            chunkKey = it.key();
        appendParagraph(body, kind == 10 ? text : removeLeadingNumbering(text));
        if (split.contains(kind)) {
            chunkLevel = split.value(kind);
            // Earlier text was sent off above, so the body holds nothing but this heading here.
            body = withoutLineBreaks(body);
            heading = body;
            m_outlineEntries.insert(entryKey(chunkKey), {chunkLevel, heading});
            body.clear();
        }
    }
    if (!body.isEmpty() && chunkLevel != 0)
        sent = requestChunkOutline(chunkKey, typeOfLevel(chunkLevel), heading, body);
    // No chunk at all means the document has headings but no text under them. If every chunk was
    // short, no reply will ever come, so the assembly must be tried from here.
    if (!sent)
        endWithDialog(0);
    else
        tryAssembleOutline();
}

// Chooses the request by text length and by the level above. With the default limits and level
// count 3, 250 characters under a level-1 heading ask for three levels, under level 2 for two
// levels, and under level 3 for main text lines; 20 characters become an outline line without a
// request. With level count 1, the three-level request is not used.
bool KDocOutlineJob::requestChunkOutline(int chunkKey, int requestType, const QString &heading,
                                         const QString &body)
{
    const QVector<int> limits = promptMinCounts();
    const auto limit = [&](int i) { return i < limits.size() ? limits.at(i) : QVector<int>{25, 100, 200}.at(i); };
    const int n = body.size();
    const QVariantMap params{{QStringLiteral("input"), withoutLineBreaks(heading)}, {QStringLiteral("text"), body}};
    if (n > limit(2) && m_levelCount != 1 && requestType == 2) {
        // Counted before the request is handed to the pool, so the count already covers it when
        // its reply comes.
        ++m_pendingRequests;
        m_chunkRequests.insert(chunkKey, {2, queueRequest(QLatin1String(kThreeLevelCode), params,
                                                          "onHandle_MainTextThreeLevelToPpt_ResponseResult")});
    } else if (n > limit(1) && (m_levelCount == 1 || requestType < 4)) {
        ++m_pendingRequests;
        m_chunkRequests.insert(chunkKey, {3, queueRequest(QLatin1String(kTwoLevelCode), params,
                                                          "onHandle_MainTextTwoLevelToPpt_ResponseResult")});
    } else if (n > limit(0) && (m_levelCount == 1 || requestType < 5)) {
        ++m_pendingRequests;
        // Heading and text are kept for this kind of request only, as it is the one that may be
        // sent again.
        m_chunkInputs.insert(chunkKey, {withoutLineBreaks(heading), body});
        m_chunkRequests.insert(chunkKey, {4, queueRequest(QLatin1String(kMainTextCode), params,
                                                          "onHandle_MainTextToPpt_ResponseResult")});
    } else {
        // One outline line: the paragraphs of the body stay apart by a space.
        m_outlineEntries.insert(entryKey(chunkKey), {4, QString(body).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'))});
    }
    return true;
}

// Finds the chunk a reply belongs to. An empty pool id must be turned away before the search,
// since a chunk that could not be queued is stored with an empty id and would match it.
bool KDocOutlineJob::chunkOfReply(const QString &requestId, int *key, int *kind) const
{
    KRequestPromptPool *pool = m_pool;
    if (!pool)
        return false;
    const QString poolId = pool->getPoolRequestId(requestId);
    if (poolId.isEmpty())
        return false;
    for (auto it = m_chunkRequests.cbegin(); it != m_chunkRequests.cend(); ++it) {
        if (it.value().second == poolId) {
            *key = it.key();
            *kind = it.value().first;
            return true;
        }
    }
    return false;
}

// To be called once for each counted chunk, whether it brought lines, was refused or failed; the
// outline waits until the count is back at 0.
void KDocOutlineJob::chunkDone()
{
    --m_pendingRequests;
    tryAssembleOutline();
}

void KDocOutlineJob::chunkFailed(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    // The count goes down before the error is raised, so if this was the last open chunk, assembly
    // is tried with the other chunks' lines first.
    chunkDone();
    endWithServiceError(requestId, result);
}

// Turns reply lines into level and text pairs in reply order; with {"%", 3}, "%Goals" gives level
// 3 and "Goals". The first marker that fits decides, and a line without a listed marker is
// dropped.
QVector<QPair<int, QString>> KDocOutlineJob::markedLines(const QString &content,
                                                         const QVector<QPair<QString, int>> &markers)
{
    QVector<QPair<int, QString>> lines;
    for (const QString &line : nonEmptyLines(content)) {
        for (const auto &marker : markers) {
            QString text;
            if (takeMarker(markerOf(marker.first), line, &text)) {
                lines.append({marker.second, removeLeadingNumbering(text).remove(QLatin1Char('\r'))});
                break;
            }
        }
    }
    return lines;
}

// Takes the lines that begin with "##", so "## Scope" gives "Scope". Other lines, a single "#"
// title among them, are skipped, and so is a "##" with nothing after it.
QStringList KDocOutlineJob::subheadingLines(const QString &content)
{
    static const QRegularExpression subheading(QStringLiteral("^\\##\\s*"));
    QStringList texts;
    for (const QString &line : nonEmptyLines(content)) {
        QString text = line;
        text.remove(QLatin1Char('\r'));
        const QString before = text;
        text.remove(subheading);
        if (text == before)
            continue;
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

// Writes the subheadings to consecutive keys from the chunk's first slot. Content without any
// leaves the chunk without lines.
void KDocOutlineJob::insertSubheadings(int key, int kind, const QString &content)
{
    int line = 0;
    for (const QString &text : subheadingLines(content))
        m_outlineEntries.insert(entryKey(key, line++), {kind, text});
}

// The marker replies of a chunk (three-level and two-level outlines).
#define MARKER_REPLY_SLOT(slotName, code, ...)                                                                        \
    void KDocOutlineJob::slotName(const QString &requestId, const knavimo::KNavimoIpcResult &result)                  \
    {                                                                                                                \
        int status = 0, key = 0, kind = 0;                                                                           \
        if (!acceptReply(result, QLatin1String(code), &status))                                                      \
            return;                                                                                                  \
        const bool chunk = chunkOfReply(requestId, &key, &kind);                                                     \
        if (status == ReplyStatusError) {                                                                            \
            if (chunk)                                                                                               \
                chunkFailed(requestId, result);                                                                      \
            return;                                                                                                  \
        }                                                                                                            \
        if (status != ReplyStatusFinished || !chunk)                                                                 \
            return;                                                                                                  \
        const QString content = replyContent(KNavimoReplyMsg(result, false));                                        \
        if (content != kRefusal) {                                                                                   \
            int line = 0;                                                                                            \
            for (const auto &marked : markedLines(content, __VA_ARGS__))                                             \
                m_outlineEntries.insert(entryKey(key, line++), marked);                                              \
        }                                                                                                            \
        chunkDone();                                                                                                 \
    }

// Both slots share one body and differ in their markers: the two-level one does not list "$", so
// such lines are dropped there. The marker list comes in as __VA_ARGS__ because the preprocessor
// splits it at its commas.
MARKER_REPLY_SLOT(onHandle_MainTextThreeLevelToPpt_ResponseResult, kThreeLevelCode,
                  {{QStringLiteral("*"), 4}, {QStringLiteral("%"), 3}, {QStringLiteral("$"), 2}})
MARKER_REPLY_SLOT(onHandle_MainTextTwoLevelToPpt_ResponseResult, kTwoLevelCode,
                  {{QStringLiteral("*"), 4}, {QStringLiteral("%"), 3}})
#undef MARKER_REPLY_SLOT

void KDocOutlineJob::onHandle_MainTextToPpt_ResponseResult(const QString &requestId,
                                                           const knavimo::KNavimoIpcResult &result)
{
    int status = 0, key = 0, kind = 0;
    if (!acceptReply(result, QLatin1String(kMainTextCode), &status) || !chunkOfReply(requestId, &key, &kind))
        return;
    if (status == ReplyStatusError) {
        // Only a model error is worth a second request; other errors end the job. The pending
        // count stays as it is, because the chunk is still open and the retry's slot will close
        // it.
        if (!IKMultiFormat2Ppt::isModelErrorText(result.resultMap.value(QStringLiteral("error_message")).toString())) {
            chunkFailed(requestId, result);
            return;
        }
        const QPair<QString, QString> input = m_chunkInputs.value(key);
        // Replaces the chunk's stored id, so further replies to the first request no longer match
        // any chunk.
        m_chunkRequests.insert(key, {4, queueRequest(QLatin1String(kMainTextRetryCode),
                                                     {{QStringLiteral("input"), input.first},
                                                      {QStringLiteral("text"), input.second}},
                                                     "onHandle_MainTextToPpt_ResponseResult_Minimax")});
        return;
    }
    if (status != ReplyStatusFinished)
        return;
    const QString content = replyContent(KNavimoReplyMsg(result, false));
    const QStringList lines = nonEmptyLines(content);
    static const QRegularExpression heading(QStringLiteral("^\\#\\s*"));
    // A reply without any line is taken as a refusal.
    if (content != kRefusal && !lines.isEmpty()) {
        // Two shapes of reply are told apart by the first line. With a leading "#" the "##" lines
        // below it become the outline lines. Otherwise the reply is plain text: its first line is
        // stored as a provisional entry, and its key is noted so that the line can be condensed
        // later.
        if (!heading.match(lines.first()).hasMatch()) {
            m_condenseKeys.append(entryKey(key));
            m_condensePending = true;
            m_outlineEntries.insert(entryKey(key), {kind, lines.first().trimmed().remove(QLatin1Char('\r'))});
        } else {
            insertSubheadings(key, kind, content);
        }
    }
    chunkDone();
}

// Answers the second request of a chunk. It takes "##" lines only, notes nothing for condensing,
// and a further error is not retried.
void KDocOutlineJob::onHandle_MainTextToPpt_ResponseResult_Minimax(const QString &requestId,
                                                                   const knavimo::KNavimoIpcResult &result)
{
    int status = 0, key = 0, kind = 0;
    if (!acceptReply(result, QLatin1String(kMainTextRetryCode), &status) || !chunkOfReply(requestId, &key, &kind))
        return;
    if (status == ReplyStatusError) {
        chunkFailed(requestId, result);
        return;
    }
    if (status != ReplyStatusFinished)
        return;
    const QString content = replyContent(KNavimoReplyMsg(result, false));
    if (content != kRefusal) {
        insertSubheadings(key, kind, content);
    }
    chunkDone();
}

void KDocOutlineJob::onHandle_RegenerationToPpt_ResponseResult(const QString &requestId,
                                                               const knavimo::KNavimoIpcResult &result)
{
    int status = 0, key = 0, kind = 0;
    // Like the chunks' replies, an error counts only for the request of this run.
    if (!acceptReply(result, QLatin1String(kFullOutlineCode), &status) || !chunkOfReply(requestId, &key, &kind))
        return;
    if (status == ReplyStatusError) {
        emit runAborted();
        endWithServiceError(requestId, result);
        return;
    }
    if (status != ReplyStatusFinished)
        return;
    const QString content = replyContent(KNavimoReplyMsg(result, false));
    // Plain running numbers serve as keys here: this reply supplies the whole outline, so there
    // are no chunks to keep apart.
    int next = 0;
    for (const QString &line : nonEmptyLines(content)) {
        QString text;
        if (takeMarker(kTopicMark, line, &text)) {
            emit topicRead(removeCjkSpaces(text));
            continue;
        }
        const QVector<QPair<int, QString>> marked = markedLines(
            line, {{QStringLiteral("%"), 3}, {QStringLiteral("$"), 2}, {QStringLiteral("#"), 1}, {QStringLiteral("*"), 4}});
        if (!marked.isEmpty())
            m_outlineEntries.insert(next++, marked.first());
    }
    // No line had a known marker. The raw content goes to the page as a single level-1 entry, and
    // outlineAssembled is not emitted.
    if (next == 0) {
        emit runFinished();
        emit pageMessage({{QStringLiteral("code"), 0},
                         {QStringLiteral("finish"), true},
                         {QStringLiteral("outline"), QVariantList{QVariantMap{{QStringLiteral("level"), 1},
                                                                              {QStringLiteral("content"), content}}}}});
        return;
    }
    tryAssembleOutline();
}

// Safe to call after every step, as it returns while something is still out. The gates run in
// order: all chunks answered, then the condensing batches sent once, then their replies in. Only
// after that are the entries turned into the outline.
void KDocOutlineJob::tryAssembleOutline()
{
    IKGenerationRun *generation = m_generation;
    if (!generation || generation->isGenerationStopped() || m_pendingRequests != 0)
        return;
    if (m_condensePending && !m_condenseKeys.isEmpty()) {
        requestContentCondensation();
        return;
    }
    if (!m_condenseRequests.isEmpty())
        return;
    std::vector<LevelText> outline;
    for (auto it = m_outlineEntries.cbegin(); it != m_outlineEntries.cend(); ++it) {
        const int level = it.value().first;
        const auto next = std::next(it);
        // An empty heading is kept only as a parent. The empty level-1 entry at -1000 is dropped
        // when another level-1 line follows it and stays when a level-2 line does, which would
        // otherwise have nothing above it.
        if ((level == 1 || level == 2) && it.value().second.isEmpty() && next != m_outlineEntries.cend()
            && next.value().first <= level)
            continue;
        outline.push_back({KOutLineLevel(level), it.value().second});
    }
    m_outlineEntries.clear();
    emit outlineAssembled(outline);
    finishSuccess();
}

// Sends the provisional lines in batches, one per row, and notes for each batch which positions of
// m_condenseKeys it covers.
void KDocOutlineJob::requestContentCondensation()
{
    // Sent once: the batches are out until their replies come.
    m_condensePending = false;
    QString batch;
    int ordinal = 0;
    for (int i = 0; i < m_condenseKeys.size(); ++i) {
        batch += m_outlineEntries[m_condenseKeys.at(i)].second + QLatin1Char('\n');
        // The size is tested after a line is added, so a batch may run past 800. Lines of 500, 400
        // and 300 characters make 501, then 902, which is sent for positions 0 and 1; the third
        // goes alone, from 2 up to end 3.
        if (batch.size() > 800 || i == m_condenseKeys.size() - 1) {
            const QString id = queueRequest(QLatin1String(kCondenseCode), {{QStringLiteral("input"), batch}},
                                            "onHandle_Content_ResponseResult_Tervalo");
            m_condenseRequests.insert(id, ordinal);
            m_condenseEnds.insert(id, i + 1);
            ordinal = i + 1;
            batch.clear();
        }
    }
}

void KDocOutlineJob::onHandle_Content_ResponseResult_Tervalo(const QString &requestId,
                                                             const knavimo::KNavimoIpcResult &result)
{
    int status = 0;
    if (!acceptReply(result, QLatin1String(kCondenseCode), &status) || !m_pool)
        return;
    const QString poolId = m_pool->getPoolRequestId(requestId);
    // Only a reply of a batch still out counts (a late one of an earlier run does not).
    if (!m_condenseRequests.contains(poolId))
        return;
    if (status == ReplyStatusError) {
        // The batch is taken off first, so that it no longer holds up the assembly. Its entries
        // keep the provisional lines.
        m_condenseRequests.remove(poolId);
        tryAssembleOutline();
        endWithServiceError(requestId, result);
        return;
    }
    if (status != ReplyStatusFinished)
        return;
    const QString content = replyContent(KNavimoReplyMsg(result, false));
    // Taking the batch out marks it as answered; without that, the call at the end would still
    // find it waiting.
    const int first = m_condenseRequests.take(poolId);
    if (content != kRefusal) {
        // A batch writes its own keys only: the next batch begins where it ends.
        const int end = qMin(m_condenseEnds.value(poolId), int(m_condenseKeys.size()));
        // Reply lines match keys by position alone. A batch covering positions 2 to 4 writes three
        // lines and ignores a fourth; with fewer lines, the remaining entries keep their
        // provisional text. Blank lines do not use up a key.
        int pos = first;
        for (const QString &line : nonEmptyLines(content)) {
            if (pos >= end)
                break;
            const QString text = line.trimmed().remove(QLatin1Char('\r'));
            if (!text.isEmpty())
                m_outlineEntries[m_condenseKeys.at(pos++)] = {4, text};
        }
    }
    tryAssembleOutline();
}
