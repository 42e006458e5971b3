/*
 * Produces speaker notes by running a chain of generators and writing their results into the
 * presentation in slide order. The generator in first place finds out the requirement and topic;
 * its signal then creates one generator for each further slide with text, and all of them, the
 * first included, are asked for a note in batches. Notes may arrive in any order: m_notes holds
 * them, m_pending tells when a batch has answered, and m_awaitedSlide marks the slide to be
 * written next. A failure stops the run if its slide still has content, otherwise the slide is
 * dropped. Retries reuse the generators where they can.
 */
#include "intentions/generation/kgeneratenoteintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"
#include "core/records/knavimoreplymsg.h"
#include "intentions/generation/kyexnotegenerator.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyexslidenotes.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kslideprogressdetail.h"
#include "usage/kyexnavimoinfocollect.h"

#include "mra/kcomptr.h"
#include "yexcore/kyexcoreapi.h"

#include <QCoreApplication>
#include <QStringList>

#include <utility>

namespace {
const KIntentionFactoryItem<KGenerateNoteIntention> s_generateNoteItem(u"KGenerateNoteIntention",
                                                                       u"ppt_generate_note");

// Sent as function_code: the first when the question holds a real requirement, the second when it
// is generic and only the topic is needed, the third for each slide of a batch.
const char *const kNoteRequestCode = "ppt_note_request";
const char *const kNoteThemeCode = "ppt_note_theme";
const char *const kNoteTypeCode = "ppt_note_type";
} // namespace

KGenerateNoteIntention::KGenerateNoteIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : IIntention(intentionCode, navimo, parent)
{
    m_billingKey = QStringLiteral("zep_yex_generate_note");
    if (m_transaction)
        m_transaction->setName(QCoreApplication::translate("kyexnavimo_translate", "generateNote"));
}

KGenerateNoteIntention::~KGenerateNoteIntention()
{
    deleteGenerators();
}

IKPresentation *KGenerateNoteIntention::presentation() const
{
    return m_transaction ? m_transaction->host() : nullptr;
}

// ---- run state

void KGenerateNoteIntention::markAllStopped()
{
    // Stops the generators as well as the run. The note and slide error handlers return early
    // while m_stopped is set; resetRun() clears it, and dispatchGenerators() wakes the generators
    // again one by one.
    for (KYexNoteGenerator *generator : qAsConst(m_generators))
        generator->setStopped(true);
    m_stopped = true;
}

void KGenerateNoteIntention::deleteGenerators()
{
    // The member list is emptied before the objects are destroyed, so code that runs during the
    // deletion finds no dangling pointer in it.
    const QList<KYexNoteGenerator *> generators = m_generators;
    m_generators.clear();
    qDeleteAll(generators);
}

// Clears the progress of a run but keeps the generators. m_awaitedSlide and m_requestMap are lost,
// so callers set both afterwards, before dispatchGenerators(), which does nothing while the
// awaited slide is -1.
void KGenerateNoteIntention::resetRun()
{
    m_stopped = false;
    m_notesWritten = false;
    m_awaitedSlide = -1;
    m_notes.clear();
    m_requestMap.clear();
    m_pending.clear();
    m_completed = false;
}

// The start page generator is looked for in first place only, so it has to stay at the head of the
// list. -1 means there is none.
int KGenerateNoteIntention::startPageSlideIndex() const
{
    if (!m_generators.isEmpty() && qobject_cast<KYexNoteStartPageGenerator *>(m_generators.first()))
        return m_generators.first()->slideIndex();
    return -1;
}

int KGenerateNoteIntention::indexOfGenerator(int slideIndex) const
{
    for (int i = 0; i < m_generators.size(); ++i) {
        if (m_generators.at(i)->slideIndex() == slideIndex)
            return i;
    }
    return -1;
}

// Unique connections make it harmless to connect a generator again, as a restart and the first
// batch do; without them a handler would run twice for one signal.
void KGenerateNoteIntention::connectGenerator(KYexNoteGenerator *generator)
{
    connect(generator, &KYexNoteGenerator::requireNoteGeneratorFinished, this,
            &KGenerateNoteIntention::onHandleRequireNoteGenerate, Qt::UniqueConnection);
    connect(generator, &KYexNoteGenerator::errorOccur, this, &KGenerateNoteIntention::onHandleErrorOccur,
            Qt::UniqueConnection);
    connect(generator, &KYexNoteGenerator::errorFinished, this, &KGenerateNoteIntention::onHandleErrorFinished,
            Qt::UniqueConnection);
    if (auto *start = qobject_cast<KYexNoteStartPageGenerator *>(generator))
        connect(start, &KYexNoteStartPageGenerator::requireNoteRequestFinished, this,
                &KGenerateNoteIntention::onHandleRequireNoteRequest, Qt::UniqueConnection);
}

bool KGenerateNoteIntention::isGenericQuestion(const QString &question)
{
    // The whole question must equal one of the phrases, including case: "notes" matches, "notes
    // for beginners" does not. The list is built on the first call, so it keeps the translations
    // in force at that moment.
    static const QStringList phrases{tr("generate speech notes"), tr("generate notes"), tr("notes"),
                                     tr("generate speech text"),  tr("generate text"),  tr("text")};
    return phrases.contains(question);
}

// ---- start

void KGenerateNoteIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    deleteGenerators();
    resetRun();
    logVariantMap(QStringLiteral("KGenerateNoteIntention::exec"), request.resultMap);
    if (m_infoCollect)
        m_infoCollect->functionCode = QLatin1String(kNoteRequestCode);

    KNavimoReplyMsg reply(request, false);
    const QVariantMap map = completeIpcResultMap(request);
    int index = -1;
    QString text;
    // 0 starts the search at the front of the deck. If no slide has text, the run ends here with a
    // failure bubble and no generator is created.
    if (!nextSlideText(presentation(), 0, index, text)) {
        sendReplyBubble(reply, tr("the slide has no text, AI cannot generate speech notes for you"),
                        BubbleStateFailure, false);
        reportIntercept();
        return;
    }
    sendProgressBubble(request, tr("Full speech notes are being generated for you, please wait"));
    auto *start = new KYexNoteStartPageGenerator(index, text, this);
    start->setQuestion(m_questionText);
    m_generators.append(start);
    connectGenerator(start);
    startRequestChain(start, map);
}

// Sends the first request of the chain. A generic question such as "notes" gets a fixed
// requirement text and goes straight to the topic request; any other question goes to the
// requirement request first.
void KGenerateNoteIntention::startRequestChain(KYexNoteGenerator *generator, const QVariantMap &map)
{
    QVariantMap request = map;
    if (isGenericQuestion(m_questionText)) {
        request.insert(QStringLiteral("function_code"), QLatin1String(kNoteThemeCode));
        generator->setRequest(tr("no request"));
        generator->execRequest(request, "onHandle_ppt_note_theme_Response");
    } else {
        request.insert(QStringLiteral("function_code"), QLatin1String(kNoteRequestCode));
        generator->execRequest(request, "onHandle_ppt_note_request_Response");
    }
}

// Runs when the start page generator has finished its chain. resetRun() comes first because it
// would wipe the request map and the awaited slide set below. The first batch begins with the
// start page generator itself, which also delivers the note of its own slide.
void KGenerateNoteIntention::onHandleRequireNoteRequest(knavimo::KNavimoIpcResult reply)
{
    reportRequestResult(reply);
    resetRun();
    createContentGenerators();
    m_requestMap = completeIpcResultMap(reply);
    m_requestMap.insert(QStringLiteral("function_code"), QLatin1String(kNoteTypeCode));
    m_awaitedSlide = startPageSlideIndex();
    dispatchGenerators();
}

// Adds generators behind the start page one by walking on from its slide, so the list is in slide
// order, which the writing relies on. Question, requirement and topic are copied from the start
// generator now, so its chain must be finished before this is called.
void KGenerateNoteIntention::createContentGenerators()
{
    const int startSlide = startPageSlideIndex();
    if (startSlide < 0)
        return;
    const KYexNoteGenerator *start = m_generators.first();
    int from = startSlide;
    int index = -1;
    QString text;
    while (nextSlideText(presentation(), from, index, text)) {
        auto *generator = new KYexNoteGenerator(index, text, this);
        generator->setQuestion(start->question());
        generator->setRequest(start->request());
        generator->setTopic(start->topic());
        m_generators.append(generator);
        if (index <= from)
            break; // the host answered no later slide: never loop on one
        from = index;
    }
}

// Starts the generators of one batch from the awaited slide. A batch is
// done when every one of its requests has answered (a note, or a slide
// that was dropped); the next batch starts from the awaited slide then, so
// a slide that never gives a note cannot hold the run.
void KGenerateNoteIntention::dispatchGenerators()
{
    const int first = indexOfGenerator(m_awaitedSlide);
    if (first < 0)
        return;
    // With 30 generators and the awaited slide at position 0, this takes positions 0 to 11; later
    // batches starting at 12 and 24 take 12 to 23 and 24 to 29.
    const int last = qMin(first + kBatchSize, m_generators.size());
    // Copy: a generator may be dropped while the batch is being started.
    const QList<KYexNoteGenerator *> batch = m_generators.mid(first, last - first);
    // All slides are marked as pending before the first request goes out. If they were marked one
    // by one, a generator that answers at once would empty the set and continueRun() would start
    // another batch too early.
    for (KYexNoteGenerator *generator : batch)
        m_pending.insert(generator->slideIndex());
    for (KYexNoteGenerator *generator : batch) {
        // An answer that arrives during this loop can drop a generator or stop the run, so both
        // are checked again for each one. The list test comes first because a dropped generator
        // must not be used any more.
        if (!m_generators.contains(generator) || m_stopped)
            continue;
        generator->setStopped(false);
        // Generators made by createContentGenerators() get their connections here; the start page
        // generator already has them.
        connect(generator, &KYexNoteGenerator::requireNoteGeneratorFinished, this,
                &KGenerateNoteIntention::onHandleRequireNoteGenerate, Qt::UniqueConnection);
        connect(generator, &KYexNoteGenerator::errorOccur, this, &KGenerateNoteIntention::onHandleErrorOccur,
                Qt::UniqueConnection);
        if (generator->skipRequireSlideTypefromLLM())
            continue;
        // Generators can change this shared map through requestMap(), so the function code is set
        // again before each request.
        m_requestMap.insert(QStringLiteral("function_code"), QLatin1String(kNoteTypeCode));
        generator->execRequest(m_requestMap, "onHandle_ppt_note_type_Response");
    }
}

// ---- notes

QString KGenerateNoteIntention::progressText(bool done) const
{
    // For a finished or stopped run the awaited slide may have no note yet, so the number is taken
    // from the notes. With notes for slides 1, 2 and 6 and slide 4 awaited, 6 came early; the note
    // before the first key not below 4 is slide 2, so 2 is shown.
    int n = m_awaitedSlide;
    if (done && !m_notes.isEmpty()) {
        if (m_notes.lastKey() < n)
            n = m_notes.lastKey();
        for (auto it = m_notes.constBegin(); it != m_notes.constEnd(); ++it) {
            auto next = it + 1;
            if (next != m_notes.constEnd() && next.key() >= m_awaitedSlide) {
                n = it.key();
                break;
            }
        }
    }
    // If the slide count is 0, the slide of the last generator serves as the total.
    int m = slideCount(presentation());
    if (m == 0 && !m_generators.isEmpty())
        m = m_generators.last()->slideIndex();
    const QString prefix = done ? tr("Generated speech notes(") : tr("Generating speech notes(");
    // The translated "page)" closes the bracket opened in the prefix, giving for example
    // "Generating speech notes(3/10page)".
    return prefix + QStringLiteral("%1/%2%3").arg(n).arg(m).arg(tr("page)"));
}

void KGenerateNoteIntention::postProgress()
{
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(), false);
    reply.setNeedStopButton(true);
    sendReplyBubble(reply, progressText(false), BubbleStateWorking, false);
}

void KGenerateNoteIntention::onHandleRequireNoteGenerate(QString note, int slideIndex)
{
    if (m_stopped)
        return;
    // A note for a later slide is only stored here. It is written when the awaited slide's note
    // arrives and the loop in writeNotesInOrder() reaches it. A second note for the same slide
    // replaces the first in the map.
    m_notes.insert(slideIndex, note);
    m_pending.remove(slideIndex);
    postProgress();
    if (slideIndex == m_awaitedSlide)
        writeNotesInOrder();
    continueRun();
}

// Walks the generators and the notes side by side, both in ascending slide order, and stops at the
// first generator without a note. With generators for slides 1, 3, 4 and 6 and notes for 1, 3 and
// 6, it writes 1 and 3; then slide 4 meets note 6, so the loop ends and 4 becomes the awaited
// slide.
void KGenerateNoteIntention::writeNotesInOrder()
{
    if (!m_notes.contains(m_awaitedSlide))
        return;
    discardIfEnded();
    int gi = indexOfGenerator(m_awaitedSlide);
    auto it = m_notes.constFind(m_awaitedSlide);
    while (gi >= 0 && gi < m_generators.size() && it != m_notes.constEnd() &&
           m_generators.at(gi)->slideIndex() == it.key()) {
        // Checked between two slides, so a stop never leaves a transaction step open.
        if (m_stopped)
            return;
        m_awaitedSlide = it.key();
        postProgress();
        // Each slide is a step of its own. The first write of a run begins with 0 and later ones
        // with 2; as resetRun() clears m_notesWritten, a new attempt begins with 0 again.
        if (m_transaction)
            m_transaction->begin(m_notesWritten ? 2 : 0);
        QVariantMap options{{QStringLiteral("replaceOldText"), true}};
        writeSlideNotes(presentation(), it.value(), it.key(), options);
        if (m_transaction)
            m_transaction->end(true);
        m_notesWritten = true;
        ++gi;
        ++it;
    }
    // When every generator has been written, there is no next one and the awaited slide stays at
    // the last slide.
    if (gi >= 0 && gi < m_generators.size())
        m_awaitedSlide = m_generators.at(gi)->slideIndex();
}

// Called after each note and each dropped slide. With 14 generators, the 12th note empties
// m_pending while 12 is less than 14, so the last two are started; when the 14th note is in, the
// run completes.
void KGenerateNoteIntention::continueRun()
{
    if (m_stopped)
        return;
    if (m_pending.isEmpty() && m_notes.size() < m_generators.size())
        dispatchGenerators();
    // Generators that answer at once can bring this method back in while it is still dispatching.
    // The sizes are therefore compared after that call, and m_completed lets the closing bubble be
    // sent only once.
    if (m_generators.isEmpty() || m_notes.size() != m_generators.size() || m_completed)
        return;
    m_completed = true;
    m_upperScreenInfo.bizData.clear();
    int number = 1;
    // QMap iterates by ascending key, so the texts are listed in slide order whatever the order of
    // arrival.
    for (auto it = m_notes.constBegin(); it != m_notes.constEnd(); ++it, ++number)
        m_upperScreenInfo.bizData.append(tr("slide") + QString::number(number) + QStringLiteral(": ") + it.value());
    m_upperScreenPending = true;
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(), false);
    sendReplyBubble(reply, tr("speech notes have been generated, please review"), BubbleStateDecision, false);
}

// ---- errors

void KGenerateNoteIntention::sendRunError(int errorCode, bool alreadyShown)
{
    if (alreadyShown)
        return;
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(), false);
    const QString text = errorTextForCode(errorCode, reply);
    sendErrorBubble(reply, text);
}

void KGenerateNoteIntention::onHandleErrorFinished(int errorCode)
{
    // The flag is read and cleared in one step, so it silences the bubble for a single failure and
    // not for the next one.
    const bool shown = std::exchange(m_replyErrorShown, false);
    markAllStopped();
    sendRunError(errorCode, shown);
}

void KGenerateNoteIntention::onHandleErrorOccur(int slideIndex, int errorCode)
{
    // Taken before the stop check, so that a failure ignored after a stop still uses up its flag.
    const bool shown = std::exchange(m_replyErrorShown, false);
    if (m_stopped)
        return;
    IKPresentation *deck = presentation();
    // Looks the slide up in the presentation as it is now, since it may have been edited or
    // removed since the run began. If it still has content the failure is real, and the whole run
    // stops.
    for (int index = nextContentSlideIndex(deck, 0); index > 0; index = nextContentSlideIndex(deck, index)) {
        if (index == slideIndex) {
            markAllStopped();
            sendRunError(errorCode, shown);
            return;
        }
    }
    // The slide has no content any more: drop it, the others go on.
    m_notes.remove(slideIndex);
    // Without this the batch would wait for a slide that no longer answers.
    m_pending.remove(slideIndex);
    const int position = indexOfGenerator(slideIndex);
    if (position >= 0) {
        KYexNoteGenerator *generator = m_generators.takeAt(position);
        generator->setStopped(true);
        generator->disconnect(this);
        // The handler runs inside a signal of this generator, so it must not be deleted on the
        // spot. It is stopped and disconnected first, so it can send nothing more to the intention
        // before it goes.
        generator->deleteLater();
        if (m_awaitedSlide == slideIndex) {
            // takeAt() moved the following generator into this position. If slides 1, 3 and 4 were
            // listed and 3 is dropped, position 1 now holds slide 4, whose note may already be
            // waiting and can be written at once.
            if (position < m_generators.size()) {
                m_awaitedSlide = m_generators.at(position)->slideIndex();
                writeNotesInOrder();
            }
        }
    }
    // With no slide left there is nothing to continue, so the failure is shown after all.
    if (m_generators.isEmpty()) {
        sendRunError(errorCode, shown);
        return;
    }
    // Dropping a slide lowers the number of notes needed, so this can start the next batch or
    // complete the run.
    continueRun();
}

// ---- panel events

void KGenerateNoteIntention::requestDestroy(const QVariantMap &stopEvent)
{
    // An empty event ends the intention without a bubble. If notes were written, the intention is
    // kept alive and asks for a decision on them; the base class is called only when there is
    // nothing to decide.
    markAllStopped();
    if (stopEvent.isEmpty()) {
        IIntention::requestDestroy(stopEvent);
        return;
    }
    KNavimoReplyMsg reply(stopEvent, false);
    if (m_notesWritten) {
        sendReplyBubble(reply, progressText(true), BubbleStateDecision, true);
        return;
    }
    sendReplyBubble(reply, tr("stopped generating speech notes"), BubbleStateFinal, false);
    IIntention::requestDestroy(stopEvent);
}

void KGenerateNoteIntention::onActionEvent(const QVariantMap &event)
{
    m_transactionOpen = true; // the first write of the new attempt undoes the previous notes
    IIntention::onActionEvent(event);
    sendRetryingBubble(event, true);
    // Has to be read before resetRun() clears it. If nothing was written, the chain starts over
    // from the requirement or topic; otherwise the generators keep what they learned and only the
    // notes are asked for again.
    if (!m_notesWritten) {
        restartFromStartPage(event);
        return;
    }
    resetRun();
    m_requestMap = event;
    m_requestMap.insert(QStringLiteral("function_code"), QLatin1String(kNoteTypeCode));
    m_awaitedSlide = startPageSlideIndex();
    dispatchGenerators();
}

void KGenerateNoteIntention::restartFromStartPage(const QVariantMap &event)
{
    resetRun();
    KYexNoteGenerator *start = nullptr;
    // The start page generator is taken out of the list so that deleteGenerators() spares it. The
    // others must go, because createContentGenerators() appends a new set when the chain is
    // finished.
    if (!m_generators.isEmpty() && qobject_cast<KYexNoteStartPageGenerator *>(m_generators.first()))
        start = m_generators.takeFirst();
    deleteGenerators();
    if (!start)
        return;
    m_generators.append(start);
    m_awaitedSlide = start->slideIndex();
    start->setStopped(false);
    connectGenerator(start);
    startRequestChain(start, event);
}

void KGenerateNoteIntention::setFailRetry(const QVariantMap &event)
{
    IIntention::setFailRetry(event);
    sendRetryingBubble(event, true);
    m_transactionOpen = true;
    // Unlike onActionEvent(), this keeps no generator: the event is wrapped as a new request and
    // handleRequest() builds everything afresh, including the search for the first slide with
    // text.
    handleRequest(knavimo::KNavimoIpcResult(0, event));
}

void KGenerateNoteIntention::onDecisionEvent(const QVariantMap &event)
{
    QVariantMap copy = event;
    // The progress detail goes into a copy, which the base class receives for every decision; only
    // a positive one also posts a text.
    copy.insert(QStringLiteral("infocollect_contend_detail"),
                makeSlideProgressDetail(m_awaitedSlide, slideCount(presentation())));
    if (event.value(QStringLiteral("decision_code")).toString() == QLatin1String("positive")) {
        KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, event), false);
        // The reply carries the bubble id from the event, so it refers to the bubble the user
        // decided on.
        reply.setBubbleId(event.value(QStringLiteral("bubble_id")).toString());
        reply.setTextBubble(tr("speech notes have been apply, please review"));
        postToHostCallback(reply.toVariantMap());
    }
    IIntention::onDecisionEvent(copy);
}

bool KGenerateNoteIntention::isAvailable()
{
    // The host's presentation service stands for the active presentation
    // object; the feature needs it and an open presentation.
    if (!activePresentationObject())
        return false;
    KComPtr<IKPresentation> active;
    // A call that succeeds without returning a presentation counts as not available too. The smart
    // pointer releases the reference on return.
    return SUCCEEDED(activePresentation(active.put())) && active;
}

QString KGenerateNoteIntention::completionText()
{
    return tr("generate speech notes is complete, the content generated by AI is for reference only, please pay "
              "attention to the accuracy of information");
}

const char *KGenerateNoteIntention::defaultFunctionCode()
{
    return "ppt_generate_note";
}
