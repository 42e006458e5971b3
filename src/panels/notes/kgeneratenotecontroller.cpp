/*
 * Generates speaker notes for chosen slides, writes them into the document and lets the user keep
 * them, replace the old ones or undo them. Control moves through an edit, a loading and a
 * completed panel. The first slide with text gets a start generator; its answer creates the
 * generators of the later slides, which are asked in batches. Replies may come in any order but
 * are written in slide order, and a record of each one lets the later steps find its text again.
 * Writes go through the transaction controller, so that undoAll can take them back.
 */
#include "panels/notes/kgeneratenotecontroller.h"

#include "core/records/knavimoreplymsg.h"
#include "core/records/knavimorequestmsg.h"
#include "core/sdk/yexaigcproxy.h"
#include "transport/shared/kserviceerrorcode.h"
#include "panels/instructions/kyexaigcinstructionmanager.h"
#include "panels/box/kyexaigcboxregistry.h"
#include "support/hostui/kyexpanelhost.h"
#include "panels/notes/knotescompletedwidget.h"
#include "panels/notes/knoteseditwidget.h"
#include "panels/notes/knotesloadingwidget.h"
#include "panels/notes/kyexnotegeneratorex.h"
#include "panels/widgets/kyexfreedragwidget.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kyexidentifiers.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyexslidenotes.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/knoteusagerecord.h"

#include "hoxel/kxmainwindow.h"
#include "hoxel/kxpanelist.h"
#include "hoxel/kzepstyle.h"
#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "mralite/kapplication.h"
#include "mralite/kappskin.h"
#include "mralite/klitewidgets.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexselectionapi.h"

#include <QApplication>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QParallelAnimationGroup>

#include <cmath>

namespace {
// Serves as the batch length and as the divisor that tells when a batch has been answered, so both
// must use this one value.
constexpr int kBatchSize = 12;
const char *const kBillingCode = "zep_yex_generate_speech";

// The characters of a written note in the notes body of its slide.
KComPtr<IKTextRange> noteCharacters(IKDocument *host, const NoteHighlightRecord &record)
{
    const KComPtr<IKPresentation> presentation = KComPtr<IKDocument>(host).query<IKPresentation>();
    KComPtr<IKSlide> slide;
    getSlideAt(presentation.get(), record.slideIndex, slide.put());
    // A lookup may find nothing, for instance when the slide has gone since the note was written.
    // The callers get a null range and leave that record alone.
    if (!slide)
        return KComPtr<IKTextRange>();
    KComPtr<IKShape> shape;
    notesPlaceholderAt(slide.get(), record.shapeIndex, shape.put());
    const KComPtr<IKShapeEx> ex = shape.query<IKShapeEx>();
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    if (!ex || FAILED(ex->getTextFrame2(frame.put())) || !frame || FAILED(frame->getTextRange(range.put())) || !range)
        return KComPtr<IKTextRange>();
    const KComPtr<IKTextRangeEx> rangeEx = range.query<IKTextRangeEx>();
    KComPtr<IKTextRange> part;
    if (rangeEx)
        rangeEx->getCharacters(record.begin, record.end, part.put());
    return part;
}

KComPtr<IKTextFont> fontOf(IKTextRange *part)
{
    const KComPtr<IKTextRangeEx> partEx = KComPtr<IKTextRange>(part).query<IKTextRangeEx>();
    KComPtr<IKTextFont> font;
    if (partEx)
        partEx->getFont(font.put());
    return font;
}

// Marks the characters with the highlight colour (0x00BBGGRR).
void setCharactersHighlight(IKTextRange *part, int bgr)
{
    const KComPtr<IKTextFont> font = fontOf(part);
    KComPtr<IKTextColor> color;
    if (font && SUCCEEDED(font->getHighlight(color.put())) && color)
        color->setRGB(bgr);
}

// The document's colour operations take 0x00BBGGRR.
int hostOrder(quint32 rgb)
{
    // Red and blue change places and green stays: 0xDCD4EA becomes 0xEAD4DC.
    return int(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

QWidget *documentArea()
{
    KxMainWindow *window = kyexpanels::currentMainWindow();
    return window ? window->floatingPanelParent() : nullptr;
}

QWidget *workspace()
{
    KxMainWindow *window = kyexpanels::currentMainWindow();
    return window ? window->workAreaWidget() : nullptr;
}

int roundAway(double value)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::lround(value));
}
} // namespace

KGenerateNoteController::KGenerateNoteController(IKDocument *document)
    : IYexAigcBoxController(document), m_usageRecord(new KNoteUsageRecord)
{
    m_transactionController = std::make_shared<KTransactionController>(document);
    m_transactionController->setName(QCoreApplication::translate("kyexnavimo_translate", "generateNote"));
    // The filter sits on the application, not on the panels, to see presses in the main window and
    // Escape wherever the focus is. eventFilter therefore has to sort out events that do not
    // concern this box.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    if (document) {
        const KComPtr<ITransactionEventSource> source = KComPtr<IKDocument>(document).query<ITransactionEventSource>();
        // The source is given a plain pointer to this object. m_advised remembers a successful
        // registration, so that unadviseTransactionEvent can withdraw it before the object goes.
        if (source && SUCCEEDED(source->registerTransactionSink(static_cast<ITransactionEvent *>(this), 0)))
            m_advised = true;
    }
    m_boxType = GenerateNotes;
    m_requestParams.insert(QStringLiteral("intention_code"), QLatin1String(kBillingCode));
    // Written notes carry a colour chosen for the current skin, so a skin change has to colour
    // them again.
    if (KAppSkin *skin = KApplication::skin())
        connect(skin, &KAppSkin::skinChanged, this, &KGenerateNoteController::resetNotesHighLight);
}

KGenerateNoteController::~KGenerateNoteController()
{
    // Comes first, so that the source no longer calls this object while its generators and records
    // are taken down.
    unadviseTransactionEvent();
    deleteGenerators();
    qDeleteAll(m_highlights);
    m_highlights.clear();
}

IKPresentation *KGenerateNoteController::presentation() const
{
    return m_transactionController ? m_transactionController->host() : nullptr;
}

KNotesEditWidget *KGenerateNoteController::editWidget() const
{
    return m_editWidget;
}

KNotesLoadingWidget *KGenerateNoteController::loadingWidget() const
{
    return m_loadingWidget;
}

KNotesCompletedWidget *KGenerateNoteController::completedWidget() const
{
    return m_completedWidget;
}

QString KGenerateNoteController::slideTextOf(int slide) const
{
    return slideTextAt(presentation(), slide);
}

QString KGenerateNoteController::openPosition() const
{
    return m_openParams.value(QStringLiteral("open_position")).toString();
}

// ---- opening

void KGenerateNoteController::openWithParams(const QVariantMap &params)
{
    m_openParams = params;
    openInfoParams();
}

void KGenerateNoteController::prepareInfoParams()
{
    showBox(m_openParams);
}

void KGenerateNoteController::restartSession(const QString &chatSessionId)
{
    // Covers the case that the base call destroys this object: no member may be read until the
    // guard has been checked.
    QPointer<KGenerateNoteController> self(this);
    IYexAigcBoxController::restartSession(chatSessionId);
    if (self && m_aigcProxy)
        showBox(m_openParams);
}

void KGenerateNoteController::showBox(const QVariantMap &params)
{
    if (!m_aigcProxy)
        return;
    KComPtr<IKSlideRange> range;
    if (SUCCEEDED(viewSlideRange(range.put())) && range) {
        int count = 0;
        range->getCount(&count);
    }
    // Kept once it is set, so that the three panels get the same parent even when they are created
    // later.
    if (!m_panelParent)
        m_panelParent = documentArea();
    KYexnavimoUtilLite::hideTpNavimoPane();
    m_usageRecord->sessionId = m_aigcProxy->chatSessionId();
    m_usageRecord->openPosition = params.value(QStringLiteral("open_position")).toString();
    reportNoteOpen(*m_usageRecord);
    showEditWidget(0, true);
    KYexAigcInstructionManager *instructions = KYexAigcInstructionManager::instance();
    // Presets that are loaded already are applied at once; the connection below serves those that
    // arrive later. It is unique because showBox runs again after a session restart.
    if (!instructions->presetInstructions()->isEmpty())
        onInstructionRequestSuccess();
    connect(instructions, &KYexAigcInstructionManager::sigInstructionRequestSuccess, this,
            &KGenerateNoteController::onInstructionRequestSuccess, Qt::UniqueConnection);
    if (KxApplication *app = KxApplication::instance())
        app->lockDocument(m_document, 2, false);
}

// ---- sending

void KGenerateNoteController::onGenerateStart(QVariantMap params, std::set<int> slides)
{
    // Stays set from an accepted send until the run is reset or ends with nothing written, so a
    // second send in between is ignored. OnFilterNotify reads it as well.
    if (m_awaitingDecision)
        return;
    // The set is sorted, so an entry of -1, which means no slide, would be the first one.
    if (slides.empty() || *slides.begin() == -1) {
        showToast(tr("No slides selected, unable to generate notes."));
        return;
    }
    // One slide with text is enough to start; startRun and createContentGenerators pass over the
    // empty ones.
    bool anyText = false;
    for (int slide : slides) {
        if (!slideTextOf(slide).isEmpty()) {
            anyText = true;
            break;
        }
    }
    if (!anyText) {
        showToast(tr("The slides content is empty and cannot generate notes"));
        return;
    }
    m_awaitingDecision = true;
    setNoteUsedFileRange(*m_usageRecord, params, slides);
    reportNoteClickRequest(*m_usageRecord);
    m_elapsed.start();
    m_selectedSlides = slides;
    // Creates the loading panel at its first use, so it must run before the calls on
    // m_loadingWidget.
    showLoadingWidget();
    m_loadingWidget->setProgress(0, int(slides.size()));
    m_loadingWidget->setFocus();
    startRun(params);
    // One selected slide with notes is enough; the completed panel gets this flag as its replace
    // choice.
    m_hasOldNotes = false;
    for (int slide : m_selectedSlides) {
        if (slideHasNotes(presentation(), slide)) {
            m_hasOldNotes = true;
            break;
        }
    }
}

void KGenerateNoteController::startRun(const QVariantMap &params)
{
    m_awaitedSlide = -1;
    QString text;
    // The set runs in ascending order, so the first slide with text starts the run: with 1, 2 and
    // 5 selected and slide 1 empty, the start generator gets slide 2.
    for (int slide : m_selectedSlides) {
        text = slideTextOf(slide);
        if (!text.isEmpty()) {
            m_awaitedSlide = slide;
            break;
        }
    }
    if (m_awaitedSlide < 0)
        return;
    const QString require = params.value(QStringLiteral("require")).toString();
    m_usageRecord->setRequestContent(require);
    setNoteUsedFileRange(*m_usageRecord, params, m_selectedSlides);
    auto *start = new KYexNoteStartPageGeneratorEx(m_awaitedSlide, text, this);
    connect(start, &KYexNoteStartPageGeneratorEx::requireNoteRequestFinished, this,
            &KGenerateNoteController::onHandleRequireNoteRequest, Qt::UniqueConnection);
    start->setQuestion(require);
    m_generators.append(start);
    startRequestChain(start, params);
}

// Takes params by value, so the function code added here does not reach the caller's map. The
// track and event ids are new for each chain.
void KGenerateNoteController::startRequestChain(KYexNoteGeneratorEx *generator, QVariantMap params)
{
    m_requestParams.insert(QStringLiteral("track_id"), newUuidString());
    m_requestParams.insert(QStringLiteral("event_id"), newUuidString());
    m_requestParams.insert(QStringLiteral("request_source"), QStringLiteral("request"));
    // A requirement from the user goes out as ppt_note_request. Without one the theme request is
    // used, and the text "no request" is stored in the generator, from which
    // createContentGenerators hands it to the later slides.
    if (!params.value(QStringLiteral("require")).toString().isEmpty()) {
        m_requestParams.insert(QStringLiteral("function_code"), QStringLiteral("ppt_note_request"));
        params.insert(QStringLiteral("function_code"), QStringLiteral("ppt_note_request"));
        generator->execRequest(params, "onHandle_ppt_note_request_Response");
    } else {
        m_requestParams.insert(QStringLiteral("function_code"), QStringLiteral("ppt_note_theme"));
        params.insert(QStringLiteral("function_code"), QStringLiteral("ppt_note_theme"));
        generator->setRequest(QStringLiteral("no request"));
        generator->execRequest(params, "onHandle_ppt_note_theme_Response");
    }
}

QString KGenerateNoteController::beginSendCompletionMsg(KNavimoRequestMsg &msg, QObject *receiver, const char *slot)
{
    // Without a proxy nothing is sent or reported, and the caller gets an empty id.
    if (!m_aigcProxy)
        return QString();
    if (isBaseWriteLogOn())
        logInfo(QStringLiteral("KGenerateNoteController::beginSendCompletionMsg"),
                QString::fromUtf8(msg.toJsonBytes()));
    msg.setBillingData(QVariantMap{{QStringLiteral("intention_code"), QLatin1String(kBillingCode)}});
    msg.setStream(false);
    QString requestId;
    m_aigcProxy->sendCompletionMsg(requestId, msg.toJson(), receiver, QString::fromLatin1(slot), QJsonObject());
    // The usage record holds one request at a time, so reports made after this point refer to the
    // newest one.
    m_usageRecord->requestId = requestId;
    m_usageRecord->setFunctionCode(msg.functionCode());
    reportNoteCreateRequest(*m_usageRecord);
    return requestId;
}

QVariantMap KGenerateNoteController::completeIpcResultMap(const knavimo::KNavimoIpcResult &result,
                                                          const QVariant &msgContent) const
{
    QVariantMap map = result.resultMap;
    // A missing key reads as a null QVariant. Only then are the content and the session id added,
    // the id being taken from the parsed reply; a result with a session id passes unchanged.
    if (map.value(QStringLiteral("chat_sess_id")).isNull()) {
        map.insert(QStringLiteral("msg_content"), msgContent);
        map.insert(QStringLiteral("chat_sess_id"), KNavimoReplyMsg(result, false).value(QStringLiteral("chat_sess_id")));
    }
    return map;
}

void KGenerateNoteController::onHandleRequireNoteRequest(knavimo::KNavimoIpcResult result)
{
    // Clears the awaited slide and the request map, so both are set after it. It leaves
    // m_generators alone, where the start generator still holds the first place.
    resetRun();
    createContentGenerators();
    const KYexNoteGeneratorEx *first = m_generators.value(0);
    m_requestMap = completeIpcResultMap(result, first ? first->question() : QString());
    m_requestMap.insert(QStringLiteral("function_code"), QStringLiteral("ppt_note_type"));
    m_awaitedSlide = first ? first->slideIndex() : -1;
    dispatchGenerators();
}

void KGenerateNoteController::createContentGenerators()
{
    auto *start = qobject_cast<KYexNoteStartPageGeneratorEx *>(m_generators.value(0));
    if (!start || !m_selectedSlides.count(start->slideIndex()))
        return;
    // Slides before the start slide had no text, so the search goes on behind it. With 2, 3 and 5
    // selected, 2 as the start and 3 empty, the list becomes the generators of 2 and 5, still in
    // slide order, which the writing loop relies on.
    for (auto it = m_selectedSlides.upper_bound(start->slideIndex()); it != m_selectedSlides.end(); ++it) {
        const QString text = slideTextOf(*it);
        if (text.isEmpty())
            continue;
        auto *generator = new KYexNoteGeneratorEx(*it, text, this);
        generator->setQuestion(start->question());
        generator->setRequest(start->request());
        generator->setTopic(start->topic());
        m_generators.append(generator);
    }
}

int KGenerateNoteController::indexOfGenerator(int slide) const
{
    // Returns the place in the list, which differs from the slide number; -1 means that the slide
    // has no generator.
    for (int i = 0; i < m_generators.size(); ++i) {
        if (m_generators.at(i)->slideIndex() == slide)
            return i;
    }
    return -1;
}

void KGenerateNoteController::dispatchGenerators()
{
    const int first = indexOfGenerator(m_awaitedSlide);
    if (first < 0)
        return;
    // mid() stops at the end of the list. With 30 generators the batches cover the indexes 0 to
    // 11, 12 to 23 and 24 to 29.
    const QList<KYexNoteGeneratorEx *> batch = m_generators.mid(first, kBatchSize);
    for (KYexNoteGeneratorEx *generator : batch) {
        // Connected before the skip below, so that a generator without a slide type request can
        // still deliver its note here. The unique connection keeps a note from arriving twice if a
        // generator is dispatched again.
        connect(generator, &KYexNoteGeneratorEx::requireNoteGeneratorFinished, this,
                &KGenerateNoteController::onHandleRequireNoteGenerate, Qt::UniqueConnection);
        if (generator->skipRequireSlideTypefromLLM())
            continue;
        m_requestMap.insert(QStringLiteral("function_code"), QStringLiteral("ppt_note_type"));
        generator->execRequest(m_requestMap, "onHandle_ppt_note_type_Response");
    }
}

// ---- notes

void KGenerateNoteController::onHandleRequireNoteGenerate(QString note, int slideIndex)
{
    // Notes that were under way when the run was stopped are not written any more.
    if (m_stopped)
        return;
    m_notes.insert(slideIndex, note);
    bool allWritten = false;
    // A note for a later slide only waits in m_notes; the awaited slide's note sets off the
    // writing.
    if (slideIndex == m_awaitedSlide) {
        int g = indexOfGenerator(m_awaitedSlide);
        auto n = m_notes.find(m_awaitedSlide);
        // Generators and notes are walked side by side until a slide has no note yet, which needs
        // m_notes sorted by slide. With generators for 2, 5 and 7, note 7 waits, note 2 is written
        // alone and makes 5 the awaited slide, and note 5 is then written together with 7.
        while (g >= 0 && g < m_generators.size() && n != m_notes.end() && m_generators.at(g)->slideIndex() == n.key()) {
            m_awaitedSlide = n.key();
            // The first write of a run begins with 0 and later ones with 2. resetRun clears the
            // flag, so the next run begins with 0 again.
            m_transactionController->begin(m_notesWritten ? 2 : 0);
            // The map also carries answers: after the write, begin, end and shapeIndex are read
            // back from it, and noteCharacters uses them to find the text.
            QVariantMap write{{QStringLiteral("replaceOldText"), false},
                              {QStringLiteral("hightLight"), true},
                              {QStringLiteral("brightness"), qint64(highlightColor())}};
            auto *record = new NoteHighlightRecord;
            record->slideIndex = m_awaitedSlide;
            QString text = n.value();
            // An empty note counts as a failure. The apology is written in its place, and the
            // failed mark makes the later steps delete that text instead of keeping it.
            if (text.isEmpty()) {
                m_someFailed = true;
                record->failed = true;
                text = tr("Sorry, the slide on this page cannot be parsed.Please try to adjust the content and try "
                          "again.");
            }
            if (!writeSlideNotes(presentation(), text, m_awaitedSlide, write)) {
                // The host took no text: the slide keeps its notes, and the
                // result names it among the failed ones.
                m_someFailed = true;
                record->failed = true;
                record->written = false;
            }
            m_transactionController->end(true);
            record->begin = write.value(QStringLiteral("begin")).toInt();
            record->end = write.value(QStringLiteral("end")).toInt();
            record->shapeIndex = write.value(QStringLiteral("shapeIndex")).toInt();
            record->note = text;
            m_highlights.append(record);
            m_notesWritten = true;
            // Counts notes in the document, failure texts included, not replies that are still
            // waiting for an earlier slide.
            ++m_writtenCount;
            if (m_loadingWidget)
                m_loadingWidget->setDone(m_writtenCount);
            ++g;
            ++n;
        }
        if (g >= m_generators.size())
            allWritten = true;
        else if (g >= 0)
            m_awaitedSlide = m_generators.at(g)->slideIndex();
    }
    // With every note written there is no further batch (the awaited slide
    // still names the last one written, which must not be asked again).
    if (!allWritten && m_notes.size() % kBatchSize == 0)
        dispatchGenerators();
    // The sizes match when each generator has answered. No gap is left then, so the loop above has
    // been through the whole list. With 24 generators, 12 notes bring the second batch and 24
    // bring the completed panel.
    if (m_generators.size() == m_notes.size()) {
        showCompletedWidget();
        reportNoteFinishRequest(*m_usageRecord, m_elapsed.isValid() ? m_elapsed.elapsed() : 0, 0);
    }
}

// ---- stop and errors

void KGenerateNoteController::onStopBtnClicked()
{
    const qint64 elapsed = m_elapsed.isValid() ? m_elapsed.elapsed() : 0;
    m_stopped = true;
    markAllStopped();
    // Copied first, because finishAfterStop sets the count back to 0 when nothing was written. The
    // copy decides whether a decision is pending and which outcome is reported: 1 with notes, 2
    // without.
    const int written = m_writtenCount;
    finishAfterStop();
    m_awaitingDecision = written > 0;
    reportNoteFinishRequest(*m_usageRecord, elapsed, written > 0 ? 1 : 2);
}

void KGenerateNoteController::handleGeneratorError(const QVariantMap &result)
{
    // Several generators of a batch may fail one after the other; only the first failure shows a
    // message and ends the run.
    if (m_stopped)
        return;
    m_stopped = true;
    markAllStopped();
    const int code = KServiceErrorCode::number(result);
    if (code == servicecode::Unparsable)
        showToast(tr("Note generation terminated, please check the slide content"));
    else if (code == 401 || code == 500)
        showToast(tr("Network error.Please try again later"));
    else
        showToast(tr("Service is abnormal, please try again later"));
    finishAfterStop();
}

void KGenerateNoteController::finishAfterStop()
{
    // With nothing in the document there is nothing to decide, so the user goes back to the edit
    // panel and may send again. With at least one note written, the completed panel asks what to
    // do with it.
    if (m_writtenCount == 0) {
        m_awaitingDecision = false;
        showEditWidget(2, false);
        deleteGenerators();
        resetRun();
    } else {
        showCompletedWidget();
    }
}

// Clears the state of one run. The selected slides and the generators stay, since
// onHandleRequireNoteRequest calls this in the middle of a run and still needs both. The records
// in m_highlights are owned by this class and deleted here.
void KGenerateNoteController::resetRun()
{
    m_awaitedSlide = -1;
    m_notes.clear();
    qDeleteAll(m_highlights);
    m_highlights.clear();
    m_requestMap.clear();
    m_writtenCount = 0;
    m_notesWritten = false;
    m_stopped = false;
    m_someFailed = false;
}

void KGenerateNoteController::deleteGenerators()
{
    // A generator may be the caller (its reply slot reports an error): they
    // are silenced now and go once that call has returned.
    const QList<KYexNoteGeneratorEx *> generators = m_generators;
    m_generators.clear();
    for (KYexNoteGeneratorEx *generator : generators) {
        generator->setStopped(true);
        // Cuts the links to this controller only, so a note finished before the deferred deletion
        // no longer arrives.
        generator->disconnect(this);
        generator->deleteLater();
    }
}

void KGenerateNoteController::markAllStopped()
{
    // The generators stay in the list, unlike in deleteGenerators, and are removed when the run is
    // given up.
    for (KYexNoteGeneratorEx *generator : qAsConst(m_generators))
        generator->setStopped(true);
}

// ---- decisions

void KGenerateNoteController::onCompleteBtnClicked()
{
    // One transaction spans the slides. Generated notes stay and lose only their highlight, while
    // failure texts are taken out.
    m_transactionController->begin(2);
    for (const NoteHighlightRecord *record : qAsConst(m_highlights))
        removeNoteHighlight(m_document, *record);
    m_transactionController->end(true);
    reportNoteResultUse(*m_usageRecord, 0);
    closeBox();
}

void KGenerateNoteController::onReplaceBtnClicked()
{
    m_transactionController->begin(2);
    reportNoteResultUse(*m_usageRecord, 1);
    for (const NoteHighlightRecord *record : qAsConst(m_highlights)) {
        // A failed slide has no new note: taking the failure text out leaves
        // its own notes (or none) as they were.
        removeNoteHighlight(m_document, *record);
        if (record->failed)
            continue;
        // The first write of this text went out with replaceOldText false; this one repeats it
        // with true, after the highlighted copy has lost its colour.
        QVariantMap replace{{QStringLiteral("replaceOldText"), true}};
        writeSlideNotes(presentation(), record->note, record->slideIndex, replace);
    }
    m_transactionController->end(true);
    closeBox();
}

void KGenerateNoteController::onDeprecatedBtnClicked()
{
    reportNoteResultUse(*m_usageRecord, 2);
    // Has to come before closeBox, which may destroy this object.
    m_transactionController->undoAll();
    closeBox();
}

void KGenerateNoteController::onCompleteCloseBtnClicked()
{
    // Ends like onDeprecatedBtnClicked; only the reported value differs, 6 instead of 2.
    reportNoteResultUse(*m_usageRecord, 6);
    m_transactionController->undoAll();
    closeBox();
}

void KGenerateNoteController::onResetToNormalState()
{
    reportNoteResultUse(*m_usageRecord, 7);
    // The notes are undone first. The records that resetRun then deletes point at positions in
    // that text and are of no use without it. The 3 places the edit panel where the completed one
    // stood.
    m_transactionController->undoAll();
    showEditWidget(3, false);
    deleteGenerators();
    resetRun();
    m_awaitingDecision = false;
}

void KGenerateNoteController::onSendFinishSessionInfo()
{
    reportNoteFinishSession(*m_usageRecord);
}

void KGenerateNoteController::removeNoteHighlight(IKDocument *host, const NoteHighlightRecord &record)
{
    // Nothing was inserted for such a record, so its positions must not be used to change text.
    if (!record.written)
        return;
    const KComPtr<IKTextRange> part = noteCharacters(host, record);
    if (!part)
        return;
    // A failure text is removed as a whole, while a real note only loses its colour.
    if (record.failed)
        part->setText(QString());
    else
        if (const KComPtr<IKTextFont> font = fontOf(part.get()))
            font->clearHighlight();
}

quint32 KGenerateNoteController::highlightColor()
{
    KAppSkin *skin = KApplication::skin();
    // Both colours are 0xRRGGBB; colourHighlight passes them through hostOrder before they reach
    // the document.
    return skin && skin->isDarkSkin() ? 0x483968u : 0xDCD4EAu;
}

void KGenerateNoteController::resetNotesHighLight()
{
    // Without records no transaction is opened, so a skin change before the first note leaves the
    // document untouched.
    if (m_highlights.isEmpty())
        return;
    m_transactionController->begin(2);
    for (const NoteHighlightRecord *record : qAsConst(m_highlights))
        colourHighlight(*record, highlightColor());
    m_transactionController->end(true);
}

void KGenerateNoteController::colourHighlight(const NoteHighlightRecord &record, quint32 rgb)
{
    const KComPtr<IKTextRange> part = noteCharacters(m_document, record);
    if (part)
        setCharactersHighlight(part.get(), hostOrder(rgb));
}

void KGenerateNoteController::onInstructionRequestSuccess()
{
    // Keeps a later success signal from overwriting the instruction in the edit panel. If that
    // panel is missing or still empty, the default is applied again.
    if (m_instructionApplied && m_editWidget && !m_editWidget->instructionJson().isEmpty())
        return;
    m_instructionApplied = true;
    if (m_editWidget)
        m_editWidget->applyDefaultInstruction();
}

// ---- panels

void KGenerateNoteController::animatePanel(QWidget *panel, bool adjust, int page)
{
    auto *drag = qobject_cast<KYexFreeDragWidget *>(panel);
    // The cast also gives null for a null panel; neither that nor a widget of another class is
    // shown or reported.
    if (!drag)
        return;
    drag->show();
    drag->raise();
    drag->prepareShowHideAnimation(true, adjust);
    addAnimation(drag->showAnimationGroup());
    startAnimation();
    reportNoteFuncShow(*m_usageRecord, page);
}

// fromPanel tells whose place the edit panel takes, 2 for the loading and 3 for the completed
// panel. firstOpen overrides it and places the panel by the work area. With neither, the position
// stays at 0, 0.
void KGenerateNoteController::showEditWidget(int fromPanel, bool firstOpen)
{
    if (m_loadingWidget)
        m_loadingWidget->hide();
    if (m_completedWidget)
        m_completedWidget->hide();
    if (!m_editWidget) {
        m_editWidget = new KNotesEditWidget(m_panelParent, m_document);
        connect(m_editWidget.data(), &KNotesEditWidget::sigSendBtnClicked, this,
                &KGenerateNoteController::onGenerateStart);
    }
    QPoint pos;
    if (firstOpen) {
        QWidget *work = workspace();
        QWidget *area = documentArea();
        if (work && area) {
            const QPoint workTopLeft = work->mapToGlobal(QPoint(0, 0));
            // Centres the panel across the work area: with a left edge of 100, a width of 1200 and
            // a panel 400 wide, x is 100 + 800 / 2 = 500.
            const int x = workTopLeft.x() + (work->width() - m_editWidget->width()) / 2;
            // Puts the panel's lower end 180 scaled units above the bottom of the document area.
            // At a scale of 1, a bottom at 1000 and a panel height of 200 give 1000 - 180 - 200 =
            // 620.
            const int y = area->mapToGlobal(QPoint(0, area->height())).y() - int(KZEPStyle::dpiScaled(180))
                          - m_editWidget->height();
            // x and y are global, but move() expects the coordinates of the parent when there is
            // one.
            pos = m_editWidget->parentWidget() ? m_editWidget->parentWidget()->mapFromGlobal(QPoint(x, y))
                                               : QPoint(x, y);
        }
    } else if (fromPanel == 2) {
        pos = alignPanel(m_loadingWidget, m_editWidget);
    } else if (fromPanel == 3) {
        pos = alignPanel(m_completedWidget, m_editWidget);
    }
    m_editWidget->clearInputSelection();
    m_editWidget->move(pos);
    animatePanel(m_editWidget, true, 0);
}

void KGenerateNoteController::showLoadingWidget()
{
    if (m_editWidget)
        m_editWidget->hide();
    if (!m_loadingWidget) {
        m_loadingWidget = new KNotesLoadingWidget(m_panelParent);
        connect(m_loadingWidget.data(), &KNotesLoadingWidget::sigStopBtnClicked, this,
                &KGenerateNoteController::onStopBtnClicked);
    }
    // The edit panel is hidden by now but keeps its geometry, which is enough to align with.
    m_loadingWidget->move(alignPanel(m_editWidget, m_loadingWidget));
    animatePanel(m_loadingWidget, true, 1);
}

void KGenerateNoteController::showCompletedWidget()
{
    if (m_loadingWidget)
        m_loadingWidget->hide();
    // failedSlides reads the records, so the message can list the slides, as in "Slides: 3, 7".
    if (m_someFailed)
        showToast(tr("Failed to generate notes for some slides.") + QLatin1Char(' ')
                  + tr("Slides: %1").arg(failedSlides().join(QStringLiteral(", "))));
    // The connections belong to the creation of the panel; made again at a later showing, they
    // would run each decision twice.
    if (!m_completedWidget) {
        m_completedWidget = new KNotesCompletedWidget(m_panelParent);
        KNotesCompletedWidget *w = m_completedWidget;
        connect(w, &KNotesCompletedWidget::sigDrapOutBtnClicked, this, &KGenerateNoteController::onDeprecatedBtnClicked);
        connect(w, &KNotesCompletedWidget::sigBackBtnClicked, this, &KGenerateNoteController::onResetToNormalState);
        connect(w, &KNotesCompletedWidget::sigCompletedBtnClicked, this, &KGenerateNoteController::onCompleteBtnClicked);
        connect(w, &KNotesCompletedWidget::sigReplaceOldContentBtnClicked, this,
                &KGenerateNoteController::onReplaceBtnClicked);
        connect(w, &KNotesCompletedWidget::sigExitWidget, this, &KGenerateNoteController::onCompleteCloseBtnClicked);
    }
    m_completedWidget->move(alignPanel(m_loadingWidget, m_completedWidget));
    m_completedWidget->setReplaceChoice(m_hasOldNotes);
    animatePanel(m_completedWidget, m_panelParent && m_panelParent == documentArea(), 2);
}

// Finds the position, in the coordinates of the parent, at which one panel takes the place of
// another. Panels in the document area go through boundedRect; elsewhere the position is worked
// out from the two sizes and kept off negative values.
QPoint KGenerateNoteController::alignPanel(QWidget *from, QWidget *to) const
{
    auto *target = qobject_cast<KYexFreeDragWidget *>(to);
    if (!from || !target)
        return QPoint();
    QRect r = from->geometry();
    // While the source is still moving, its geometry is only a passing one, so the end of its
    // animation is used.
    if (auto *source = qobject_cast<KYexFreeDragWidget *>(from)) {
        if (source->showAnimationState() == QAbstractAnimation::Running)
            r = source->targetGeometry();
    }
    QWidget *toParent = to->parentWidget();
    QWidget *fromParent = from->parentWidget();
    // Centres the target on the source with the same top. For a source at x 100 with a width of
    // 200, QRect gives the centre 199, and a target 300 wide starts at 199 - 150 = 49.
    const QPoint candidateTopLeft(r.center().x() - to->geometry().width() / 2, r.top());
    QRect candidate(toParent ? toParent->mapToGlobal(candidateTopLeft) : candidateTopLeft, to->size());
    // The completed panel shares the lower edge of its source instead of the upper one, so a
    // difference in height shows at the top.
    if (to == m_completedWidget.data()) {
        const QPoint bottomLeft = fromParent ? fromParent->mapToGlobal(r.bottomLeft()) : r.bottomLeft();
        candidate.moveBottom(bottomLeft.y());
    }
    // The candidate is in global coordinates here, so the bounded result has to be mapped back for
    // move().
    if (toParent && toParent == documentArea())
        return toParent->mapFromGlobal(target->boundedRect(candidate).topLeft());
    const int dw = to->width() - from->width();
    const int dh = to->height() - from->height();
    // Half of the extra width goes to the left: from 200 to 300, dw is 100 and the left edge moves
    // by 50. The top computed here does not last, since moveBottom then lines up the lower edges.
    QRect rect(r.left() - roundAway(dw * 0.5), r.top() + (dh / 2 - roundAway(dh * 0.5)), to->width(), to->height());
    rect.moveBottom(r.bottom());
    // A panel taller than the space above the shared lower edge is pushed down to 1, and one too
    // far left is pushed right in the same way.
    if (rect.top() < 0)
        rect.moveTop(1);
    if (rect.left() < 0)
        rect.moveLeft(1);
    return rect.topLeft();
}

QStringList KGenerateNoteController::failedSlides() const
{
    QStringList slides;
    for (const NoteHighlightRecord *record : qAsConst(m_highlights))
        if (record->failed)
            slides << QString::number(record->slideIndex);
    return slides;
}

void KGenerateNoteController::showToast(const QString &text)
{
    // The toast has no parent and deletes itself when it closes, so it can outlast this box, for
    // instance when the box closes right after the message.
    auto *toast = new KLiteToastWidget(nullptr);
    toast->setWindowFlags(toast->windowFlags() | Qt::Tool);
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setMessageType(2);
    toast->setAutoHide(true);
    toast->setShowUpTime(500);
    toast->setStayTime(2500);
    toast->setText(text);
    toast->showAt(workspace());
}

// ---- closing

void KGenerateNoteController::closeBox()
{
    if (m_editWidget)
        m_editWidget->close();
    if (m_loadingWidget)
        m_loadingWidget->close();
    if (m_completedWidget)
        m_completedWidget->close();
    // Copied because the base call may destroy this object. Afterwards the member is read only if
    // the guard still holds, and the local copy serves otherwise.
    IKDocument *document = m_document;
    QPointer<KGenerateNoteController> self(this);
    IYexAigcBoxController::closeBox();
    if (KxApplication *app = KxApplication::instance())
        app->lockDocument(self ? m_document : document, 0, true);
}

void KGenerateNoteController::detachHost()
{
    // Needs m_document to reach the event source, so it runs before the base detaches.
    unadviseTransactionEvent();
    IYexAigcBoxController::detachHost();
}

void KGenerateNoteController::unadviseTransactionEvent()
{
    if (m_advised && m_document) {
        const KComPtr<ITransactionEventSource> source =
            KComPtr<IKDocument>(m_document).query<ITransactionEventSource>();
        if (source)
            source->unregisterTransactionSink(static_cast<ITransactionEvent *>(this));
    }
    // A second call, as from the destructor after detachHost, skips the unregistering but still
    // asks for the unlock.
    m_advised = false;
    unlockWindow();
}

void KGenerateNoteController::unlockWindow()
{
    if (KxApplication *app = KxApplication::instance())
        app->lockDocument(m_document, 0, true);
}

int KGenerateNoteController::OnFilterNotify(mraNotify *notify)
{
    // The base call may destroy this object, so the guard is checked before any member is read.
    QPointer<KGenerateNoteController> self(this);
    IYexAigcBoxController::OnFilterNotify(notify);
    // Only a close request during a run or before the user's decision gets past this line; it
    // brings up the dialog and is answered with 0 instead of 1.
    if (!self || !notify || notify->type != kNotifyCloseConfirm || !m_awaitingDecision)
        return 1;
    KYexnavimoUtilLite::createLiteContentDialog(
        m_editWidget, tr("ZEP Presentation"),
        tr("You have not confirmed the AI generated content yet. Please confirm before closing the document."),
        tr("confirm"), QString(), true, 0);
    return 0;
}

// ---- the application's events

bool KGenerateNoteController::isHostActive() const
{
    // Each open notes box filters the application's events, so a box must react only while its own
    // document is the active one.
    return m_document && kyexpanels::isActiveDocument(m_document);
}

bool KGenerateNoteController::isPressInDocumentPane(const QPoint &globalPos) const
{
    if (!isHostActive())
        return false;
    KxPaneList *panes = KxPaneList::of(kyexpanels::currentMainWindow());
    const KxPane *pane = panes ? panes->firstPaneOfKind(0) : nullptr;
    const QWidget *view = pane ? pane->view.data() : nullptr;
    // rect() is in the view's own coordinates, so the global point is mapped before the test.
    return view && view->rect().contains(view->mapFromGlobal(globalPos));
}

void KGenerateNoteController::hideEditWidget()
{
    // The panel is only hidden, so its contents survive. The caller must have checked that it
    // exists, as eventFilter does with editVisible.
    m_editWidget->hide();
    unlockWindow();
}

bool KGenerateNoteController::eventFilter(QObject *watched, QEvent *event)
{
    // Every event of the application passes here, also those sent while one
    // of the box's widgets is being destroyed: look at the widgets only for
    // the events this filter handles.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::Wheel && type != QEvent::KeyPress)
        return false;
    // An open menu or modal dialog keeps its own input: Escape then closes the menu and does not
    // stop the run.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    const bool editVisible = m_editWidget && m_editWidget->isVisible();
    const bool loadingVisible = m_loadingWidget && m_loadingWidget->isVisible();
    const bool completedVisible = m_completedWidget && m_completedWidget->isVisible();
    if (!editVisible && !loadingVisible && !completedVisible)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPos();
        // Returning true swallows the event, so the document cannot be clicked into while notes
        // are being written.
        if (loadingVisible && isPressInDocumentPane(global))
            return true;
        KxMainWindow *window = kyexpanels::currentMainWindow();
        // A press hides the edit panel only if it falls outside the panel but inside the main
        // window that holds it. Presses in other windows, or while a different main window is
        // current, go through.
        if (editVisible && watched != m_editWidget.data() && window
            && !QRect(m_editWidget->mapToGlobal(QPoint(0, 0)), m_editWidget->size()).contains(global)
            && QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(global)
            && m_editWidget->parentWidget() == window->floatingPanelParent()) {
            hideEditWidget();
            return true;
        }
        return false;
    }
    case QEvent::Wheel:
        // Scrolling is held back only in the work area of the active document and only during a
        // run.
        return isHostActive() && watched == workspace() && loadingVisible;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape || !isHostActive())
            return false;
        // Escape means something different for each panel: it hides the edit panel, stops a run,
        // or has the completed panel ask before quitting.
        if (editVisible) {
            hideEditWidget();
        } else if (loadingVisible) {
            // Goes through the panel's signal, so Escape takes the same path as the stop button.
            emit m_loadingWidget->sigStopBtnClicked();
        } else {
            m_completedWidget->confirmQuit();
        }
        return true;
    default:
        return false;
    }
}

namespace {
IYexAigcBoxController *createGenerateNotesBox(const KYexAigcBoxContext &context)
{
    return new KGenerateNoteController(context.document);
}
// Constructed during static initialisation, so the box type registers its factory without an
// explicit call.
const KYexAigcBoxRegistration generateNotesBox(GenerateNotes, &createGenerateNotesBox);
} // namespace
