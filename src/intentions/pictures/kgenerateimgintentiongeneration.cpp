// Picture generation requests of the picture intention: the page's generate
// call, the preparatory prompt steps (optimisation, foreign-word
// identification, style recommendation), the batches of picture requests,
// the toast and the usage events of every request and reply.
#include "intentions/pictures/kgenerateimgintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/records/knavimoreplymsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "intentions/pictures/kgenerateimg.h"
#include "intentions/pictures/kgenerateimgclient.h"
#include "intentions/pictures/kgenpicusage.h"
#include "intentions/pictures/kpicreplyresources.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kapplication.h"
#include "mralite/kcoreapplication.h"
#include "mralite/klitewidgets.h"
#include "support/hostui/kyexpanelhost.h"
#include "transport/shared/kyexhostqueries.h"
#include "support/config/kyexremoteconfig.h"
#include "support/selection/kyexshapetext.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/shared/kyexbaselog.h"

#include <QDateTime>
#include <QMainWindow>
#include <QJsonDocument>
#include <QtMath>

namespace {
// The remote configuration project under which the picture settings in this code are looked up,
// the switches as well as the texts and the batch.
constexpr qint64 kPictureProject = 61209;

// An expiry of 0, which is also what unparsable text gives, is neither expired nor live:
// requestGeneratePic then resets nothing, while ensurePicSession still creates a session. The two
// tests are thus not opposites, and one cannot replace the other. Times are compared in
// milliseconds since the epoch.
bool sessionExpired(KGenerateImg *worker)
{
    const qint64 expiry = worker->client()->sessionExpireTime().toLongLong();
    return expiry > 0 && expiry <= QDateTime::currentMSecsSinceEpoch();
}

bool sessionLive(KGenerateImg *worker)
{
    const qint64 expiry = worker->client()->sessionExpireTime().toLongLong();
    return expiry > 0 && expiry > QDateTime::currentMSecsSinceEpoch();
}
} // namespace

// ---- remote configuration

bool KGenerateImgIntention::pictureConfigBool(const QString &key)
{
    return remoteBool(remoteConfigItem(kPictureProject, key), false);
}

QString KGenerateImgIntention::pictureConfigString(const QString &key)
{
    return remoteText(remoteConfigItem(kPictureProject, key));
}

int KGenerateImgIntention::pictureBatch()
{
    // The batch divides the picture count: a value below 1 counts as 1.
    return qMax(1, remoteInt(remoteConfigItem(kPictureProject, QStringLiteral("genPicBatch")), 1));
}

// Only the ratio of the call's size matters, held between 1:4 and 4:1, and the result aims at an
// area of 1048576 pixels. 500 × 500 gives 1024 × 1024; 1280 × 720 gives 1365 × 767; 6000 × 1000
// has ratio 6, is cut to 4 and gives 2048 × 512. The height must not be 0, which
// requestGeneratePic ensures through its defaults.
QSize KGenerateImgIntention::pictureSize(int width, int height)
{
    double ratio = double(width) / double(height);
    if (ratio > 4.0)
        ratio = 4.0;
    if (ratio <= 0.25)
        ratio = 0.25;
    int w = int(std::sqrt(ratio * 1048576.0));
    int h = int(w / ratio);
    // Keeps each side between 512 and 2048, since truncating to int can land a side just below the
    // lower limit near the extreme ratios.
    auto clamp = [](int v) { return v > 2048 ? 2048 : (v <= 512 ? 512 : v); };
    w = clamp(w);
    h = clamp(h);
    if (qint64(w) * h > 1048576) {
        if (w > h) {
            w = 1048576 / h;
            if (w <= h)
                h = 1048576 / w;
        } else {
            h = 1048576 / w;
        }
    }
    return QSize(w, h);
}

// Number 5 with batch 2 gives 2 pictures at offset 0 with text B, 2 at offset 2 with text A, and
// the remaining 1 at offset 4 with text A. Number 3 with batch 4 has no full share, so the loop
// only moves the offset to 16 and a single request for 3 is left. The batch must be at least 1, as
// it is the divisor.
QList<PicBatchStep> KGenerateImgIntention::batchPlan(int number, int batch)
{
    QList<PicBatchStep> plan;
    int offset = 0;
    for (int i = 0; i < batch; ++i, offset += batch) {
        if (number / batch > 0)
            plan.append({number / batch, offset, bool(i & 1)});
    }
    if (number % batch != 0)
        plan.append({number % batch, offset, true});
    return plan;
}

// ---- the generate call

void KGenerateImgIntention::requestGeneratePic(const QVariantMap &message)
{
    const QString method = QStringLiteral("requestGeneratePic");
    const QVariantMap p = message.value(QStringLiteral("params")).toMap();
    if (p.isEmpty()) {
        sendErrorMsg(m_bubbleId, method, QStringLiteral("params not find"));
        return;
    }
    const QString prompt = p.value(QStringLiteral("prompt")).toString();
    const QVariantList style = p.value(QStringLiteral("style")).toList();
    // A style list whose maps hold no entries counts as a missing style.
    bool hasStylePair = false;
    for (const QVariant &s : style)
        hasStylePair = hasStylePair || !s.toMap().isEmpty();
    if (prompt.isEmpty() || !hasStylePair) {
        sendErrorMsg(m_bubbleId, method, QStringLiteral("prompt or style not find"));
        return;
    }
    m_billingKey = QStringLiteral("zep_yex_generate_picture");
    const int number = p.contains(QStringLiteral("number")) ? p.value(QStringLiteral("number")).toInt() : 1;
    int width = p.value(QStringLiteral("width")).toInt();
    int height = p.value(QStringLiteral("height")).toInt();
    // Each side has its own default, so a width of 1000 without a height becomes 1000 × 720. Text
    // that is no number converts to 0 and takes the default too; negative values are refused
    // below.
    if (width == 0)
        width = 1280;
    if (height == 0)
        height = 720;
    if (width < 0 || height < 0) {
        showPicToast(tr("Generation failed. Please adjust the proportion and try again later"), 0, 2);
        sendErrorMsg(m_bubbleId, method, QStringLiteral("width or height not find"));
        return;
    }
    const QSize size = pictureSize(width, height);
    const QString entry = p.value(QStringLiteral("entry")).toString();
    // Later steps read this flag from the intention and not from the record, so it has to be set
    // before the first request is sent.
    m_background = entry.contains(QLatin1String("background"));
    m_usage->setTrack(m_bubbleId, PicTrackInfo{entry, p.value(QStringLiteral("actionId")).toString(),
                                               p.value(QStringLiteral("trackId")).toString()});
    GenPicRecord record;
    // The maps are flattened into one list of name and value pairs. The order counts: styledTexts
    // uses the value of the first pair, and the names are what the style recommendation chooses
    // from.
    for (const QVariant &s : style) {
        const QVariantMap map = s.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            record.styles.append({it.key(), it.value().toString()});
    }
    record.number = number;
    record.width = size.width();
    record.height = size.height();
    record.bubbleId = m_bubbleId;
    record.prompt = prompt;
    // Both prompts start equal, so without an optimisation step texts A and B come out the same. A
    // successful optimisation reply replaces promptAlt and leaves prompt as the user wrote it.
    record.promptAlt = prompt;
    record.ratioType = p.value(QStringLiteral("ratioType")).toString();
    record.recommendedStyle = p.value(QStringLiteral("recommendedStyle")).toInt();
    // Drops the expired session early; ensurePicSession creates the new one just before pictures
    // are requested.
    if (m_worker && sessionExpired(m_worker))
        m_worker->client()->resetChatSession();
    m_scene = pictureConfigString(QStringLiteral("scene"));
    m_replaceSensitive = pictureConfigBool(QStringLiteral("replace_sensitive_words"));
    // Optimisation comes first even when prompt design is on as well, because its reply handler
    // checks "openPromptDesign" again and then sends the identification request itself.
    if (pictureConfigBool(QStringLiteral("openOptimizeDefalut")))
        sendPreparatoryRequest(message, record, true);
    else if (pictureConfigBool(QStringLiteral("openPromptDesign")))
        sendPreparatoryRequest(message, record, false);
    else
        requestPicStyleRecommend(record);
}

void KGenerateImgIntention::secText(KNavimoRequestMsg &request) const
{
    request.setSecText(QStringLiteral("AI_ZEP_PPT"), m_scene.isEmpty() ? QStringLiteral("text_image") : m_scene);
}

// Streaming is off, so the reply handlers can read the whole text from one result. The slot is
// given by name as a string, so renaming a handler means changing the strings passed here as well.
// The returned id is the key under which callers keep what the reply will need.
QString KGenerateImgIntention::sendModelRequest(KNavimoRequestMsg &request, const char *slot)
{
    secText(request);
    request.setStream(false);
    const QString id = sendCompletionMsg(request, this, slot, 1, false);
    unlock();
    return id;
}

namespace {
QString optimiseCode(bool background)
{
    return background ? QStringLiteral("yex_generate_background_picture_optimize")
                      : QStringLiteral("yex_generate_picture_optimize");
}
} // namespace

void KGenerateImgIntention::sendPreparatoryRequest(const QVariantMap &message, GenPicRecord &record, bool optimise)
{
    KNavimoRequestMsg request(message);
    QString activeText;
    activePresentationText(activeText);
    const QString code = optimise ? optimiseCode(m_background) : QStringLiteral("yex_picture_identify_foreigner");
    request.setFunctionCode(code);
    // The optimisation gets the slide and presentation texts as context. Identification gets two
    // inputs, which are equal here because no optimised text exists yet; after an optimisation,
    // input1 carries the optimised text instead.
    if (optimise)
        request.setFunctionParameters({{QStringLiteral("this_page"), currentSlideText()},
                                       {QStringLiteral("home_page"), activeText},
                                       {QStringLiteral("input"), record.prompt}});
    else
        request.setFunctionParameters({{QStringLiteral("input"), record.prompt}, {QStringLiteral("input1"), record.prompt}});
    const QString id = sendModelRequest(request, optimise ? "onHandleOptimizePromptDefault" : "OnHandleForeignIdentify");
    m_records.insert(id, record);
    reportPicCreateRequest(QStringLiteral("ai_createrequest"),
                           trackFields(record, code, id, record.prompt), record);
}

QVariantMap KGenerateImgIntention::trackFields(const GenPicRecord &record, const QString &functionCode,
                                               const QString &requestId, const QString &content) const
{
    return m_usage->trackFields(record, functionCode, requestId, content);
}

// ---- batches

void KGenerateImgIntention::ensurePicSession()
{
    if (m_worker && sessionLive(m_worker))
        return;
    if (!m_worker) {
        m_worker = new KGenerateImg(m_document, nullptr);
        connect(m_worker, &KGenerateImg::sigGenerateResult, this, &KGenerateImgIntention::onHandleGeneratePicRequest);
    }
    if (m_worker->client())
        m_worker->client()->createChatSession();
}

// The fallback when a preparatory step fails: it sends the user's own prompt without style,
// optimised text or design text, so the useA choice of the steps plays no part.
void KGenerateImgIntention::requestGeneratePicBatch(GenPicRecord &record)
{
    ensurePicSession();
    const int batch = pictureBatch();
    const QString content = m_background ? tr("ppt background,%1").arg(record.prompt) : record.prompt;
    const QList<PicBatchStep> plan = batchPlan(record.number, batch);
    // Must come before the requests, because submitPicture stores a copy of the record for each
    // id, and those copies have to carry the new generation number and the expected reply count.
    beginGeneration(record, plan.size());
    for (const PicBatchStep &step : plan)
        sendGeneratePicRequest(record, step.num, content, step.offset);
}

// Sends one picture request and files a copy of the record under its id, so a batch leaves one
// entry for each accepted request. An empty id, from the worker or for want of one, means nothing
// was sent: the user and the page are told and no record is kept. The usage event is reported in
// both cases.
QString KGenerateImgIntention::submitPicture(GenPicRecord &record, const QString &content, int num, int offset)
{
    const QVariantMap params{{QStringLiteral("num"), num},
                             {QStringLiteral("content"), content},
                             {QStringLiteral("width"), record.width},
                             {QStringLiteral("height"), record.height},
                             {QStringLiteral("openReplaceSensitive"), m_replaceSensitive},
                             {QStringLiteral("scene"), m_scene},
                             {QStringLiteral("search_res_offset"), offset}};
    const QString id = m_worker ? m_worker->submitPictureRequest(params) : QString();
    reportPicCreateRequest(QStringLiteral("ai_createrequest"),
                           trackFields(record, QStringLiteral("zep_yex_generate_picture"), id, content), record);
    if (id.isEmpty()) {
        showPicToast(tr("Service exception, please check the network and try again"), 0, 2);
        sendErrorMsg(m_bubbleId, QStringLiteral("requestGeneratePic"), QStringLiteral("prompt or style not find"));
        return id;
    }
    m_records.insert(id, record);
    return id;
}

void KGenerateImgIntention::sendGeneratePicRequest(GenPicRecord &record, int num, const QString &content, int offset)
{
    submitPicture(record, content, num, offset);
}

// Text A is built from the original prompt and text B from the optimised one. The design text is
// added where the identification step flagged the chosen text: with design "flat" and text "cat",
// "front" gives "flat,cat" and any other place gives "cat,flat".
void KGenerateImgIntention::sendGeneratePicRequestOfTexts(GenPicRecord &record, int num, const QString &textA,
                                                          const QString &textB, bool useA, int offset)
{
    const QString design = pictureConfigString(QStringLiteral("promptDesign"));
    const bool front = pictureConfigString(QStringLiteral("insertPlace")) == QLatin1String("front");
    QString content = useA ? textA : textB;
    if (useA)
        record.promptAlt = record.prompt;
    if (useA ? record.designOnA : record.designOnB)
        content = front ? design + QLatin1Char(',') + content : content + QLatin1Char(',') + design;
    submitPicture(record, content, num, offset);
}

void KGenerateImgIntention::sendGeneratePicRequestAfterReply(GenPicRecord &record, const QString &previousId,
                                                             int num, const QString &textA, const QString &textB,
                                                             bool useA, int offset)
{
    // Removing the same id again for the later steps of a batch does nothing. The record passed in
    // must be a copy and not a reference to this map entry, which would be gone before the next
    // line uses it.
    m_records.remove(previousId);
    sendGeneratePicRequestOfTexts(record, num, textA, textB, useA, offset);
}

// With prompt "cat" and a first style value "ink", text A is "cat，ink", or the translated
// background phrase holding both. The two-argument form of arg fills both places in one pass, so a
// "%2" typed by the user in the prompt is not replaced by the style.
void KGenerateImgIntention::styledTexts(const GenPicRecord &record, QString &textA, QString &textB) const
{
    const QString style = record.styles.isEmpty() ? QString() : record.styles.first().second;
    if (m_background) {
        textA = tr("ppt background,%1,%2").arg(record.prompt, style);
        textB = tr("ppt background,%1,%2").arg(record.promptAlt, style);
    } else {
        textA = QStringLiteral("%1%2%3").arg(record.prompt, QStringLiteral("，"), style);
        textB = QStringLiteral("%1%2%3").arg(record.promptAlt, QStringLiteral("，"), style);
    }
}

// With 4 pictures in batches of 2, the first request for 2 uses text B, the optimised prompt, and
// the second uses text A, the original. With a batch of 1 the whole number goes out in one request
// with text B.
void KGenerateImgIntention::sendStyledBatch(GenPicRecord &record, const QString &previousId)
{
    ensurePicSession();
    QString textA, textB;
    styledTexts(record, textA, textB);
    const QList<PicBatchStep> plan = batchPlan(record.number, pictureBatch());
    beginGeneration(record, plan.size());
    for (const PicBatchStep &step : plan) {
        if (previousId.isEmpty())
            sendGeneratePicRequestOfTexts(record, step.num, textA, textB, step.useA, step.offset);
        else
            sendGeneratePicRequestAfterReply(record, previousId, step.num, textA, textB, step.useA, step.offset);
    }
}

// Generation numbers come from one counter for the whole intention, so no two bubbles share one.
// Storing the newest number for the bubble is what lets replies of an older generation be told
// apart, and clearing the count and the pictures keeps results of the two from mixing.
void KGenerateImgIntention::beginGeneration(GenPicRecord &record, int expectedReplies)
{
    record.expectedReplies = expectedReplies;
    record.generation = ++m_lastGeneration;
    m_generationOfBubble.insert(record.bubbleId, record.generation);
    m_repliesPerBubble.remove(record.bubbleId);
    m_picturesPerBubble.remove(record.bubbleId);
}

void KGenerateImgIntention::requestPicStyleRecommend(GenPicRecord &record)
{
    // The value 0 means no recommendation is wanted, so the pictures are requested at once. The
    // empty previous id matters: the record may be a reference into m_records, and with no id to
    // remove that entry stays alive.
    if (record.recommendedStyle == 0) {
        sendStyledBatch(record, QString());
        return;
    }
    // Style names are joined with a comma after each, as in "ink,oil,". The reply is later
    // compared with these names, so they are sent exactly as the record holds them.
    QString preset;
    for (const auto &style : record.styles)
        preset += QStringLiteral("%1,").arg(style.first);
    QString activeText;
    activePresentationText(activeText);
    // The braces matter: with parentheses around QVariantMap() this line would declare a function
    // instead of creating a request.
    KNavimoRequestMsg request{QVariantMap()};
    request.setFunctionCode(QStringLiteral("yex_recommended_style"));
    request.setFunctionParameters({{QStringLiteral("this_page"), currentSlideText()},
                                   {QStringLiteral("home_page"), activeText},
                                   {QStringLiteral("input"), record.promptAlt},
                                   {QStringLiteral("preset_style"), preset}});
    const QString id = sendModelRequest(request, "onHandlePicStyleRecommended");
    reportPicCreateRequest(QStringLiteral("ai_createrequest"),
                           trackFields(record, QStringLiteral("yex_recommended_style"), id, record.promptAlt), record);
    m_records.insert(id, record);
}

// ---- the page's prompt optimisation

void KGenerateImgIntention::requestPromptOptimize(const QVariantMap &message)
{
    m_billingKey = QStringLiteral("zep_yex_generate_picture_prompt");
    const QVariantMap p = message.value(QStringLiteral("params")).toMap();
    if (p.isEmpty()) {
        sendErrorMsg(m_bubbleId, QStringLiteral("requestPromptOptimize"), QStringLiteral("params not find"));
        return;
    }
    const QString prompt = p.value(QStringLiteral("prompt")).toString();
    KNavimoRequestMsg request(message);
    m_scene = pictureConfigString(QStringLiteral("scene"));
    const QString code = optimiseCode(m_background);
    QString activeText;
    activePresentationText(activeText);
    request.setFunctionCode(code);
    request.setFunctionParameters({{QStringLiteral("this_page"), currentSlideText()},
                                   {QStringLiteral("home_page"), activeText},
                                   {QStringLiteral("input"), prompt}});
    const QString id = sendModelRequest(request, "onHandlePicturePromptOptimize");
    reportPicCreateRequest(QStringLiteral("ai_createrequest"),
                           {{QStringLiteral("open_position"), p.value(QStringLiteral("entry")).toString()},
                            {QStringLiteral("content_source"), QStringLiteral("input_content")},
                            {QStringLiteral("action_id"), p.value(QStringLiteral("actionId")).toString()},
                            {QStringLiteral("track_id"), p.value(QStringLiteral("trackId")).toString()},
                            {QStringLiteral("function_name"), QStringLiteral("optimize")},
                            {QStringLiteral("function_code"), code},
                            {QStringLiteral("request_id"), id},
                            {QStringLiteral("ai_request_content"), prompt},
                            {QStringLiteral("page_name"), QStringLiteral("generate_begin")}},
                           GenPicRecord());
    // The bubble is stored with the prompt, so the answer goes to the bubble that asked and not to
    // whichever one m_bubbleId names when the reply arrives.
    m_optimizeRequests.insert(id, {prompt, m_bubbleId});
}

// The usage event is reported before the result is judged, so failed replies are counted too. An
// unknown request id gives an empty prompt and an empty bubble id instead of an error.
void KGenerateImgIntention::onHandlePicturePromptOptimize(QString requestId, knavimo::KNavimoIpcResult result)
{
    const QPair<QString, QString> pending = m_optimizeRequests.value(requestId);
    reportPicRequestResult(QStringLiteral("ai_requestresult"), result, trackOf(pending.second), GenPicRecord());
    canContinueCode(result);
    if (!isSuccessResponseResult(result, false)) {
        sendErrorMsg(pending.second, QStringLiteral("requestPromptOptimize"), QStringLiteral("gen pic fail"));
        return;
    }
    const QString text = picreply::replyMessageContent(result);
    if (text.isEmpty()) {
        showPicToast(tr("Unable to optimize, please adjust the description and try again"), 0, 2);
        sendErrorMsg(pending.second, QStringLiteral("requestPromptOptimize"), QStringLiteral("optimize text empty"));
        return;
    }
    logVariantMap(QStringLiteral("KGenerateImgIntention::onHandlePicturePromptOptimize"), result.resultMap);
    // The page gets the new text together with the text it was made from.
    sendToPage({{QStringLiteral("method"), QStringLiteral("updatePrompt")},
                {QStringLiteral("bubble_id"), pending.second},
                {QStringLiteral("params"), QVariantMap{{QStringLiteral("Prompt"), text},
                                                       {QStringLiteral("intput"), pending.first}}}});
}

// ---- replies of the generation steps

bool KGenerateImgIntention::openGenerationReply(const QString &requestId, const knavimo::KNavimoIpcResult &result,
                                                GenPicRecord &record, QString &text)
{
    reportPicRequestResult(QStringLiteral("ai_requestresult"), result, trackOf(record.bubbleId), record);
    canContinueCode(result);
    Q_UNUSED(requestId)
    if (!isSuccessResponseResult(result, false)) {
        requestGeneratePicBatch(record);
        return false;
    }
    text = picreply::replyMessageContent(result);
    if (text.isEmpty()) {
        showPicToast(tr("Unable to provide suitable images, please adjust the description and try again"), 0, 2);
        sendErrorMsg(record.bubbleId, QStringLiteral("requestGeneratePic"), QStringLiteral("reply text empty"));
        return false;
    }
    return true;
}

void KGenerateImgIntention::onHandleOptimizePromptDefault(QString requestId, knavimo::KNavimoIpcResult result)
{
    // A reference into the map, so setting promptAlt below also updates the stored record. QMap
    // keeps references to its entries valid when others are inserted, which the next step does.
    GenPicRecord &record = m_records[requestId];
    QString text;
    if (!openGenerationReply(requestId, result, record, text))
        return;
    logVariantMap(QStringLiteral("KGenerateImgIntention::onHandleOptimizePromptDefault"), result.resultMap);
    record.promptAlt = text;
    if (!pictureConfigBool(QStringLiteral("openPromptDesign"))) {
        requestPicStyleRecommend(record);
        return;
    }
    KNavimoRequestMsg request{QVariantMap()};
    request.setFunctionCode(QStringLiteral("yex_picture_identify_foreigner"));
    request.setFunctionParameters({{QStringLiteral("input"), record.prompt}, {QStringLiteral("input1"), text}});
    // The copy gets its own entry under the new request id, so the next reply finds the optimised
    // text along with the rest of the record.
    const GenPicRecord copy = record;
    const QString id = sendModelRequest(request, "OnHandleForeignIdentify");
    m_records.insert(id, copy);
    reportPicCreateRequest(QStringLiteral("ai_createrequest"),
                           trackFields(copy, QStringLiteral("yex_picture_identify_foreigner"), id, text), copy);
}

void KGenerateImgIntention::OnHandleForeignIdentify(QString requestId, knavimo::KNavimoIpcResult result)
{
    GenPicRecord &record = m_records[requestId];
    QString text;
    if (!openGenerationReply(requestId, result, record, text))
        return;
    // The first line answers for the original prompt and the second for the optimised one, in the
    // order they were sent. "是\n否" sets designOnA alone. The comparison is exact, so extra
    // characters in a line count as no, and empty lines are dropped before counting.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString yes = QStringLiteral("是");
    if (!lines.isEmpty() && lines.at(0) == yes)
        record.designOnA = true;
    if (lines.size() > 1 && lines.at(1) == yes)
        record.designOnB = true;
    GenPicRecord copy = record;
    requestPicStyleRecommend(copy);
}

void KGenerateImgIntention::onHandlePicStyleRecommended(QString requestId, knavimo::KNavimoIpcResult result)
{
    // Works on a copy because sendStyledBatch removes the entry of this request id while the
    // record is still being used for the new requests.
    GenPicRecord record = m_records.value(requestId);
    if (!m_records.contains(requestId))
        m_records.insert(requestId, record);
    QString text;
    if (!openGenerationReply(requestId, result, record, text))
        return;
    // Only the first style is used for the text, so the recommended one overwrites it: with ink,
    // oil and pastel, the reply "oil" leaves oil, oil and pastel. The reply must equal a style
    // name exactly; without a match the first style stays.
    for (const auto &style : record.styles) {
        if (style.first == text) {
            record.styles[0] = style;
            break;
        }
    }
    sendStyledBatch(record, requestId);
    logVariantMap(QStringLiteral("KGenerateImgIntention::onHandlePicStyleRecommended"), result.resultMap);
}

// ---- toast

void KGenerateImgIntention::showPicToast(const QString &text, int anchor, int messageType)
{
    // Without the assistant object no document is passed, and showToastWith then returns without
    // showing anything.
    showToastWith(m_toast, m_navimo ? m_document : nullptr, text, anchor, messageType);
}

namespace {
// Looks at the active view of each main window, so a document open in a view that is not active is
// not found, and the toast is then skipped.
KxMainWindow *mainWindowShowing(IKDocument *document)
{
    for (QMainWindow *candidate : KApplication::getMainWindows()) {
        auto *window = qobject_cast<KxMainWindow *>(candidate);
        KxView *view = window ? window->getActiveCoreView() : nullptr;
        if (view && view->coreDocument() == document)
            return window;
    }
    return nullptr;
}

// For anchor 0, a task pane that exists but is hidden gives no anchor; the work area stands in
// only when the window has no pane at all. Anchor 1 ignores the window passed in and uses the
// current main window.
QWidget *toastAnchor(KxMainWindow *window, int anchor)
{
    if (anchor == 0) {
        if (KxTaskPaneContainer *pane = window->taskpaneContainer())
            return pane->isVisible() ? pane->titleWidget() : nullptr;
        return window->workAreaWidget();
    }
    if (anchor == 1) {
        KxMainWindow *current = kyexpanels::currentMainWindow();
        return current ? current->workAreaWidget() : nullptr;
    }
    return nullptr;
}
} // namespace

void KGenerateImgIntention::showToastWith(QPointer<KLiteToastWidget> &toast, IKDocument *document, const QString &text,
                                          int anchor, int messageType)
{
    KxMainWindow *window = document ? mainWindowShowing(document) : nullptr;
    if (!window)
        return;
    // The QPointer turns null when the toast is destroyed, for instance along with its parent, so
    // the next call makes a new one instead of using a dangling pointer.
    if (!toast)
        toast = new KLiteToastWidget(window->floatingPanelParent(), Qt::Tool);
    // A text that arrives while a toast is visible is dropped, not queued.
    if (toast->isVisible())
        return;
    // The copy message is recognised by its translated text, so callers must pass this class's own
    // translation to get the short fade of 1 instead of 500.
    const int showUp = text == tr("copy success") ? 1 : 500;
    toast->setMessageType(messageType);
    toast->setShowUpDuration(showUp);
    toast->setShowStayDuration(2500);
    toast->setShowOffDuration(showUp);
    toast->setAutoHide(true);
    toast->setAutoVisible(true);
    toast->setDefaultText(text);
    // A pane that is hidden, or an anchor choice the page does not have,
    // leaves nothing to show the toast at.
    if (QWidget *at = toastAnchor(window, anchor))
        toast->show(at, Qt::AlignTop);
}

// ---- usage events

QString KGenerateImgIntention::contentDetail(const GenPicRecord &record)
{
    return KGenPicUsage::contentDetail(record);
}

const QHash<QString, QString> &KGenerateImgIntention::usageBaseFields() const
{
    return m_usage->baseFields();
}

// Looked up by bubble when a reply arrives, so the result event can carry the entry, action and
// track ids that the page sent with its generate call.
PicTrackInfo KGenerateImgIntention::trackOf(const QString &bubbleId) const
{
    return m_usage->trackOf(bubbleId);
}

void KGenerateImgIntention::reportPicCreateRequest(const QString &eventName, const QVariantMap &fields,
                                                   const GenPicRecord &record)
{
    m_usage->reportPicCreateRequest(eventName, fields, record);
}

void KGenerateImgIntention::reportPicRequestResult(const QString &eventName, const knavimo::KNavimoIpcResult &result,
                                                   const PicTrackInfo &track, const GenPicRecord &record)
{
    // This call is static and sees nothing of the intention, so the document and the intention
    // code have to be handed over.
    KGenPicUsage::reportPicRequestResult(eventName, result, track, record, m_document, intentionCode());
}
