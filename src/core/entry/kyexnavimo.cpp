/*
 * Routes panel messages, entry clicks and bubble events to intentions, which are created on
 * demand, and posts replies through the stored callback. m_intentions owns the intentions by id,
 * while m_currentIntention only points at one of them or is null. A message goes from
 * handleMessage() to dispatchToIntention(), and if no intention takes it, on to
 * onIntentionRecognized(). A new intention has to pass through wireIntention() before it is used.
 * Transaction notices from the document go to the current intention alone. Links and list entries
 * keep their handlers under keys, and their events come back through handleBubbleEvent().
 */
#include "core/entry/kyexnavimo.h"

#include "core/context/kyexnavimocontext.h"
#include "core/entry/kyexnavimoaction.h"
#include "core/intentions/iintention.h"
#include "core/intentions/kintentionregistry.h"
#include "core/records/knavimobubblecontent.h"
#include "core/records/knavimodecisionpanel.h"
#include "core/records/knavimoreplymsg.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "hoxel/kcommand.h"
#include "mra/kcomptr.h"
#include "transport/shared/kyexidentifiers.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace {
const char *const kPicturePage = "kwebaigenerateimage";
const char *const kPictureCode = "yex_ai_generate_img_intention";
} // namespace

// Takes a reference on the document, which the destructor gives back, and listens to its
// transactions if the document offers that interface. With a null document both steps are skipped.
KYexNavimo::KYexNavimo(const QString &navimoId, const QVariantMap &properties, const KNavimoCallback &callback,
                       IKDocument *document, QObject *parent)
    : KNavimo(navimoId, properties, callback, parent), m_document(document)
{
    if (!m_document)
        return;
    m_document->AddRef();
    KComPtr<ITransactionEventSource> source = KComPtr<IKDocument>(m_document).query<ITransactionEventSource>();
    if (source)
        source->registerTransactionSink(this, 0);
}

// The order matters: the sink is unregistered first, so that no transaction notice arrives while
// the intentions are being deleted, and the document is released last.
KYexNavimo::~KYexNavimo()
{
    if (m_document) {
        KComPtr<ITransactionEventSource> source = KComPtr<IKDocument>(m_document).query<ITransactionEventSource>();
        if (source)
            source->unregisterTransactionSink(this);
    }
    m_actions.clear();
    m_currentIntention = nullptr;
    // The intentions go while the document is still held.
    const QMap<QString, IIntention *> intentions = m_intentions;
    // The map is emptied before the deletes, so code that runs from an intention's destructor
    // finds no deleted entries in it.
    m_intentions.clear();
    qDeleteAll(intentions);
    if (m_document) {
        m_document->Release();
        m_document = nullptr;
    }
}

// ---- host interface

void KYexNavimo::setSession(const QPointer<KNavimoClientSessionProxy> &session)
{
    m_session = session;
}

// The callback is stored before the dispatch, because replies posted during the dispatch already
// go to it.
void KYexNavimo::handleMessage(const QVariantMap &message, const KNavimoCallback &callback)
{
    setCallback(callback);
    if (dispatchToIntention(message))
        return;
    QVariantMap copy = message;
    // No intention was found or created for this code, so it is taken out, and
    // onIntentionRecognized() asks createIntention() again with an empty code.
    copy.remove(QStringLiteral("function_code"));
    onIntentionRecognized(copy);
}

void KYexNavimo::stopIntention(const QVariantMap &event)
{
    if (!m_currentIntention)
        return;
    // The finish is reported before the destroy request, while the intention is certain to exist.
    m_currentIntention->reportStopFinish();
    m_currentIntention->requestDestroy(event);
}

void KYexNavimo::registerSceneNotify(const KNavimoCallback &callback)
{
    KNavimo::registerSceneNotify(callback);
    // resetBusinessKey() posts through sceneCallback(), so the base class gets the new callback
    // first.
    resetBusinessKey();
}

QVariantMap KYexNavimo::queryHook()
{
    return QVariantMap();
}

void KYexNavimo::sessionHook1(const QVariant &) {}
void KYexNavimo::sessionHook2(const QVariant &) {}
void KYexNavimo::sessionHook3(const QVariant &) {}

QVariantMap KYexNavimo::presetData(const QString &kind)
{
    QVariantMap data;
    if (kind == QLatin1String("preset")) {
        if (QObject *command = tpCommand()) {
            data = command->property("preset_data").toMap();
            // The preset is handed out once: reading it clears the property, and the next call
            // returns an empty map under action_data.
            command->setProperty("preset_data", QVariant());
        }
    }
    return QVariantMap{{QStringLiteral("action_data"), data}};
}

// Gives the picture code a form of its own while the command's plugin is the picture page:
// "kwebaigenerateimage_yex_ai_generate_img_intention". Lookups and creation in this class apply
// the rule first, so both work with the same code. Applying it twice does no harm, since the
// longer code no longer equals kPictureCode.
QString KYexNavimo::applyPicturePageRule(const QString &code) const
{
    const QString plugin = tpCommandPluginName();
    if (plugin == QLatin1String(kPicturePage) && code == QLatin1String(kPictureCode))
        return QStringLiteral("%1_%2").arg(plugin, code);
    return code;
}

// If several intentions share the code, the one with the lowest id wins, because the map is walked
// in key order. An empty code finds nothing.
IIntention *KYexNavimo::findIntentionByCode(const QString &code) const
{
    if (code.isEmpty())
        return nullptr;
    for (IIntention *intention : m_intentions) {
        if (intention->intentionCode() == code)
            return intention;
    }
    return nullptr;
}

void KYexNavimo::wireIntention(IIntention *intention)
{
    // Queued, because this slot and the destroy slot may delete the intention that sent the
    // signal. With a direct call it would be deleted while still inside its own emit.
    connect(intention, &IIntention::sigIntentionRecognized, this, &KYexNavimo::onIntentionRecognized,
            Qt::QueuedConnection);
    connect(intention, &IIntention::sigRequestDestroy, this, &KYexNavimo::onDestroyIntention, Qt::QueuedConnection);
    connect(intention, &IIntention::sigEventDispatch, this, &KYexNavimo::sigEventDispatch);
    connect(intention, &IIntention::sigSendMsg, this, &KYexNavimo::onSendMessage);
    // From here on the map owns the intention, until onDestroyIntention() or the destructor
    // deletes it.
    m_intentions.insert(intention->intentionId(), intention);
    m_currentIntention = intention;
}

// Hands the message to the stored intention for its code, or to a new one. Returns false only when
// there is none and createIntention() gives none.
bool KYexNavimo::dispatchToIntention(const QVariantMap &message)
{
    // Only this local code follows the picture page rule; the message passed on keeps its own
    // function_code.
    const QString code = applyPicturePageRule(message.value(QStringLiteral("function_code")).toString());
    m_messageText = message.value(QStringLiteral("msg_content")).toString();
    // A message without text takes the default that onPresetMenuChange() stored for the same code.
    if (m_messageText.isEmpty() && !code.isEmpty() && m_defaultTexts.contains(code))
        m_messageText = m_defaultTexts.value(code);

    // The result replaces the current intention even when it is null, so after a failed dispatch
    // there is no current intention.
    m_currentIntention = findIntentionByCode(code);
    if (m_currentIntention) {
        m_currentIntention->handleMethodMessage(message);
        return true;
    }
    IIntention *intention = createIntention(code, this, nullptr);
    if (!intention)
        return false;
    wireIntention(intention);
    // The bubble and session ids are set before handleRequest(), so that the intention has them
    // when it starts. If the session object is gone, no session id is set here.
    intention->setIntentionBubbleId(message.value(QStringLiteral("bubble_id")).toString());
    if (m_session)
        intention->setIntentionChatSessionId(m_session->chatSessionId());
    intention->handleRequest(knavimo::KNavimoIpcResult(0, message));
    return true;
}

// Switches to an intention for the recognized code, which then gets the result. If none can be
// created, the current intention stays and handles the result itself; with no current one either,
// the result is dropped.
void KYexNavimo::onIntentionRecognized(QVariantMap result)
{
    const QString code = applyPicturePageRule(result.value(QStringLiteral("function_code")).toString());
    IIntention *intention = createIntention(code, this, nullptr);
    if (intention) {
        if (m_currentIntention) {
            // The bubble id is read before the old intention is deleted, so the new one carries on
            // in the same bubble. The deletion in turn comes before wireIntention(), which makes
            // the new intention the current one; after that, this call would delete the new one.
            intention->setIntentionBubbleId(m_currentIntention->bubbleId());
            onDestroyIntention(m_currentIntention->intentionId());
        }
        wireIntention(intention);
    }
    if (!m_currentIntention)
        return;
    m_currentIntention->setIntentionChatSessionId(result.value(QStringLiteral("chat_sess_id")).toString());
    m_currentIntention->handleRequest(knavimo::KNavimoIpcResult(0, result));
}

void KYexNavimo::onDestroyIntention(QString intentionId)
{
    // Cleared before the delete, so the pointer is never left on a deleted intention. An id that
    // is no longer in the map is harmless: take() gives null and deleting null does nothing.
    if (m_currentIntention && m_currentIntention->intentionId() == intentionId)
        m_currentIntention = nullptr;
    IIntention *intention = m_intentions.take(intentionId);
    delete intention;
}

void KYexNavimo::onSendMessage(QVariantMap message)
{
    // The event name is nested in custom_params; if it is missing, the event goes out with an
    // empty name.
    const QString method =
        message.value(QStringLiteral("custom_params")).toMap().value(QStringLiteral("method")).toString();
    responseEventNotify(method, message);
}

// Takes a call only if it has both a method and a function code, and either asks for the image
// viewer or carries the picture code. Other calls return call_success false and an invalid
// func_return.
QVariantMap KYexNavimo::callFunction(const QString &name, const QVariantMap &args)
{
    QVariant value;
    bool handled = false;
    const QString method = args.value(QStringLiteral("method")).toString();
    QString code = args.value(QStringLiteral("function_code")).toString();
    if (!method.isEmpty() && !code.isEmpty() &&
        (name == QLatin1String("open_image_viewer") || code == QLatin1String(kPictureCode))) {
        code = applyPicturePageRule(code);
        // Unlike routeEntryPanelClick(), this looks at the current intention alone and not at the
        // others in the map.
        if (m_currentIntention && m_currentIntention->intentionCode() == code) {
            value = m_currentIntention->callFunction(name, args);
            handled = true;
        } else if (IIntention *intention = createIntention(code, this, nullptr)) {
            wireIntention(intention);
            value = intention->callFunction(name, args);
            handled = true;
            // An intention made just for this call is given up again if it returned no value. The
            // destroy slot is queued, so the intention still exists until the event loop runs.
            if (!value.isValid())
                emit intention->sigRequestDestroy(intention->intentionId());
        }
    }
    // A call succeeded only when an intention took it and gave a value.
    const bool success = handled && value.isValid() && !value.isNull();
    return QVariantMap{{QStringLiteral("call_success"), success}, {QStringLiteral("func_return"), value}};
}

// Returns true only if an intention accepted the click. Clicks with no function code, or with
// neither the viewer name nor the picture code, are turned down before the current intention is
// touched.
bool KYexNavimo::routeEntryPanelClick(const QString &clickName, const QVariantMap &params)
{
    QString code = params.value(QStringLiteral("function_code")).toString();
    if (code.isEmpty())
        return false;
    if (clickName != QLatin1String("open_image_viewer") && code != QLatin1String(kPictureCode))
        return false;
    code = applyPicturePageRule(code);
    m_currentIntention = findIntentionByCode(code);
    if (m_currentIntention)
        return m_currentIntention->handleEntryPanelClick(clickName, params);
    IIntention *intention = createIntention(code, this, nullptr);
    if (!intention)
        return false;
    wireIntention(intention);
    if (intention->handleEntryPanelClick(clickName, params))
        return true;
    // The new intention declined the click, so it is not kept. Its deletion is queued and cannot
    // happen inside this call.
    emit intention->sigRequestDestroy(intention->intentionId());
    return false;
}

// ---- transaction notifications

HRESULT KYexNavimo::OnTransactionAdded(IUnknown *, const BSTR &, int)
{
    // With no current intention the notice is dropped and still answered with 0, which is S_OK.
    // The four handlers below do the same.
    if (m_currentIntention)
        m_currentIntention->onUndoStepAdded();
    return 0;
}

HRESULT KYexNavimo::OnTransactionRemoved(IUnknown *, const BSTR &, int kind)
{
    if (m_currentIntention)
        m_currentIntention->onUndoStepRemoved(kind);
    return 0;
}

HRESULT KYexNavimo::OnTransactionRestored(IUnknown *, const BSTR &, int)
{
    if (m_currentIntention)
        m_currentIntention->onUndoStepRestored();
    return 0;
}

HRESULT KYexNavimo::OnTransactionsRemoved(IUnknown *, int count)
{
    if (m_currentIntention)
        m_currentIntention->onUndoStepsRemoved(count);
    return 0;
}

HRESULT KYexNavimo::OnTransactionNotice(IUnknown *, int)
{
    if (m_currentIntention)
        m_currentIntention->onUndoNotice();
    return 0;
}

// ---- posting to the panel

void KYexNavimo::postMap(const QVariantMap &map)
{
    // Works on a copy, because the direct call below may lead back into this object and store
    // another callback.
    const KNavimoCallback cb = callback();
    if (!cb.isAlive())
        return;
    QMetaObject::invokeMethod(cb.receiver.data(), cb.method.toLatin1().constData(), Qt::DirectConnection,
                              Q_ARG(QVariantMap, map));
}

void KYexNavimo::postReply(KNavimoReplyMsg &reply)
{
    // Checked here as well as in postMap(), so that no map is built for a receiver that is gone.
    if (!callback().isAlive())
        return;
    postMap(reply.toVariantMap());
}

// ---- bubble events, links and the example answer

void KYexNavimo::handleBubbleEvent(const QString &eventName, const QVariantMap &event, const KNavimoCallback &callback)
{
    const QString bubbleId = event.value(QStringLiteral("bubble_id")).toString();
    // The numbered cases are handled without an intention. Events of other types go to the
    // intention that has the bubble.
    switch (bubbleEventTypeFromName(eventName)) {
    case 4:
        onLinkTextEvent(event);
        return;
    case 6: {
        // Only a key that names a registered action runs one.
        bool ok = false;
        // Keys are the decimal positions given out by registerListViewAction(), so "2" runs the
        // third action. Text that is not a number leaves ok false and is ignored.
        const int index = event.value(QStringLiteral("key")).toString().toInt(&ok, 10);
        if (ok && index >= 0 && index < int(m_actions.size()))
            m_actions[size_t(index)]->run(event);
        return;
    }
    case 10:
        onHomepageGuideEvent(event);
        return;
    default:
        break;
    }
    // The current intention is asked first, then the others in id order. If none has the bubble,
    // the event is dropped.
    IIntention *owner = nullptr;
    if (m_currentIntention && m_currentIntention->hasBubble(bubbleId)) {
        owner = m_currentIntention;
    } else {
        for (IIntention *intention : qAsConst(m_intentions)) {
            if (intention != m_currentIntention && intention->hasBubble(bubbleId)) {
                owner = intention;
                break;
            }
        }
    }
    QPointer<IIntention> guarded(owner);
    if (guarded)
        guarded->dispatchEvent(eventName, event, callback);
}

// Second half of the exchange that onExampleLink() starts: the panel reports the new bubble under
// its create key, and the message waiting under that key can now be dispatched with a real bubble
// id.
void KYexNavimo::createBubble(const QVariantMap &event)
{
    const QString key = event.value(QStringLiteral("create_bubble_key")).toString();
    if (m_pendingMessages.contains(key)) {
        QVariantMap message = m_pendingMessages.value(key);
        message.insert(QStringLiteral("bubble_id"), event.value(QStringLiteral("bubble_id")));
        dispatchToIntention(message);
    }
    // Read after the dispatch, which may have changed the current intention, so that a newly
    // created one also hears of its bubble.
    if (m_currentIntention)
        m_currentIntention->onBubbleCreated(event);
}

// The returned key is used as an index into m_actions, so the counter has to stay equal to the
// number of entries. Removing a single action would make later keys point at the wrong one.
QString KYexNavimo::registerListViewAction(KYexNavimoAction *action)
{
    const QString key = QString::number(m_actionCounter);
    ++m_actionCounter;
    m_actions.emplace_back(action);
    return key;
}

void KYexNavimo::appendLink(KLinkTextBubble &record, const LinkHandler &handler, const QString &text,
                            const QVariantMap &data)
{
    KLinkArea area;
    // The start of the link is the length of the text so far, so it must be taken before the
    // append. With "Try: " already there, the text "a tour" gets idx 5 and length 6.
    area.idx = record.content.length();
    area.length = text.length();
    record.content.append(text);
    // The fresh key ties the area to its handler: onLinkTextEvent() gets it back in the event and
    // looks the handler up by it.
    area.key = QUuid::createUuid().toString();
    area.originMetaData = data;
    record.linkAreas.append(area);
    if (!m_linkHandlers.contains(area.key))
        m_linkHandlers.insert(area.key, handler);
}

void KYexNavimo::buildExampleAnswer(KNavimoReplyMsg &reply, const QString &intentionCode)
{
    reply.setBubbleTemplate(BubbleTemplateLinkText);
    // The reply must already carry its bubble id here. Tracked ids are what
    // setBubblesInteractive() and onAITaskPaneVisibleChange() work on.
    m_trackedBubbles.append(reply.value(QStringLiteral("bubble_id")).toString());
    QVariantMap data{{QStringLiteral("intention_code"), intentionCode}};
    QStringList examples = exampleSentences(intentionCode);

    KLinkTextBubble record;
    if (examples.isEmpty()) {
        record.content = tr("unable to analyze the issue. Please try again with a different one");
    } else {
        record.content = tr("Sorry, the keyword you entered was not parsed, please re-enter the request and try again.") +
                         QStringLiteral("\n\n") + tr("For example:") + QStringLiteral("\n");
        // Shows at most three examples and fewer if the list runs out: five sentences give three
        // links, two give two.
        for (int pick = 0; pick < 3 && !examples.isEmpty(); ++pick) {
            // Each pick takes a random example that is still in the list, so
            // no example is shown twice.
            const int index = QRandomGenerator::global()->bounded(examples.size());
            QString example = examples.takeAt(index);
            // The line break becomes part of the example, so it is counted in the link length and
            // is also in msg_content. The third pick gets none, as it ends the text.
            if (pick < 2)
                example.append(QLatin1Char('\n'));
            // The same map serves each pick, and this insert overwrites the text of the pick
            // before it.
            data.insert(QStringLiteral("msg_content"), example);
            // The handler holds a guarded pointer, so a call after the assistant is gone does
            // nothing.
            QPointer<KYexNavimo> self(this);
            appendLink(
                record,
                [self, intentionCode, example](const QVariantMap &event) {
                    if (self)
                        self->onExampleLink(intentionCode, example, event);
                },
                example, data);
        }
    }
    reply.setLinkTextBubble(record);
}

// Shows the example as if the user had typed it, then asks for an answer bubble. The request
// itself waits in m_pendingMessages until createBubble() brings the id of that bubble.
void KYexNavimo::onExampleLink(const QString &intentionCode, const QString &example, const QVariantMap &event)
{
    KNavimoReplyMsg user(event, false);
    user.setBubbleType(QStringLiteral("user"));
    user.setNeedCreateBubble(true, newBubbleKey());
    user.setTextBubble(example);
    postReply(user);

    KNavimoReplyMsg answer(event, false);
    const QString key = newBubbleKey();
    answer.setNeedCreateBubble(true, key);
    answer.setNeedStopButton(true);
    answer.setFunctionCode(intentionCode);
    QVariantMap pending = answer.toVariantMap();
    const QVariantMap origin = event.value(QStringLiteral("origin_meta_data")).toMap();
    // The link's own data is laid over the answer's fields and wins where names are equal. This is
    // how msg_content, set in buildExampleAnswer(), reaches the pending message.
    for (auto it = origin.constBegin(); it != origin.constEnd(); ++it)
        pending.insert(it.key(), it.value());
    // Stored before posting: the post is a direct call, and the panel may report the bubble before
    // it returns.
    m_pendingMessages.insert(key, pending);
    postReply(answer);
}

// ---- entry-panel clicks, guide and link events

void KYexNavimo::handleEntryPanelClick(const QString &clickName, const QVariantMap &params)
{
    // A name that is no known panel event gives -1 and is offered to the intentions; whether one
    // took it is not reported back.
    switch (panelEventTypeFromName(clickName)) {
    case -1:
        routeEntryPanelClick(clickName, params);
        break;
    case 6:
        onPresetMenuChange(params);
        break;
    case 16:
        responseEventNotify(QStringLiteral("redirect"), params);
        break;
    case 20:
        responseEventNotify(QStringLiteral("ai_globalentrypanel_click_web"), params);
        break;
    default:
        break;
    }
}

void KYexNavimo::onPresetMenuChange(const QVariantMap &params)
{
    const QVariantMap data = params.value(QStringLiteral("data")).toMap();
    m_entryFunctionCode = data.value(QStringLiteral("function_code")).toString();
    // While this is set, resetBusinessKey() leaves the business key as it is.
    m_useDefaultData = data.value(QStringLiteral("isUsedDefaultData")).toBool();
    const QString placeholder = data.value(QStringLiteral("placeholder")).toString();
    // The first placeholder seen for a code is kept, and later ones do not replace it.
    if (!placeholder.isEmpty() && !m_defaultTexts.contains(m_entryFunctionCode)) {
        // Matches a plain or a full-width colon and captures the rest of that line after the first
        // one. "Topic: spring tour" stores " spring tour" with its leading space; a placeholder
        // without a colon stores an empty text.
        static const QRegularExpression colon(QStringLiteral("[:\uFF1A](.*)"));
        const QRegularExpressionMatch match = colon.match(placeholder);
        m_defaultTexts.insert(m_entryFunctionCode, match.hasMatch() ? match.captured(1) : QString());
    }
    onEntryGeneratePptClick(m_entryFunctionCode);
}

void KYexNavimo::onHomepageGuideEvent(const QVariantMap &event)
{
    const QString key =
        event.value(QStringLiteral("custom_params")).toMap().value(QStringLiteral("ai_func_key")).toString();
    if (key == QLatin1String("ai_history"))
        openHistoryPanel();
    else if (key == QLatin1String("yex_ai_navimo"))
        showHomepageGuide();
    else if (key == QLatin1String("yex_ai_reading"))
        showReadingWelcome();
}

void KYexNavimo::onLinkTextEvent(const QVariantMap &event)
{
    const QString key = event.value(QStringLiteral("key")).toString();
    if (!m_linkHandlers.contains(key))
        return;
    // The handler is copied out of the map, so it stays valid if running it adds new links. The
    // entry is kept, and the same link can be used again.
    const LinkHandler handler = m_linkHandlers.value(key);
    if (handler)
        handler(event);
}

// ---- welcome messages and input state

void KYexNavimo::showHomepageGuide()
{
    if (m_welcomeShown)
        return;
    // Set before posting, so that a call coming back from the panel during the post cannot show
    // the guide twice.
    m_welcomeShown = true;
    KRichListViewBubble guide;
    guide.title = tr("I can chat,respond to questions, and help you draft this presentation.\t\t\nHere are some "
                     "things you can try");
    KRichListItem topic;
    // The key leads a click on this entry back to the action through handleBubbleEvent().
    topic.key = registerListViewAction(new KYexGeneratePptAction(this, 0));
    topic.content = tr("Create a presentation");
    topic.icon = QStringLiteral("webIcon://article-summary-icon");
    guide.list.append(topic);
    KRichListItem file;
    file.key = registerListViewAction(new KYexGeneratePptAction(this, 1));
    file.content = tr("Create presentation from file");
    file.icon = QStringLiteral("webIcon://guess-questions-icon");
    guide.list.append(file);
    KRichListItem slide;
    slide.key = registerListViewAction(new KYexAddSlideAction(this, tr("Add a slide about")));
    slide.content = tr("Add a slide about");
    slide.icon = QStringLiteral("webIcon://guess-questions-icon");
    guide.list.append(slide);

    KNavimoReplyMsg reply;
    // No message waits for this bubble, so the create key is empty.
    reply.setNeedCreateBubble(true, QString());
    reply.setRichListViewBubble(guide);
    reply.setReplyStatus(ReplyStatusFinished);
    reply.setEnableInput(true);
    postReply(reply);
}

void KYexNavimo::showReadingWelcome()
{
    if (m_readingWelcomeShown)
        return;
    m_readingWelcomeShown = true;
    KRichListViewBubble welcome;
    welcome.title = tr("Hello! I am ZEP AI, I can answer questions related to the content of the document and help "
                       "you understand it quickly.");
    // Each entry has an action of its own.
    KRichListItem summary;
    // The text is set before the key, because the action is built from it.
    summary.content = tr("Summarize document content");
    summary.key = registerListViewAction(new KYexReadingAction(this, summary.content));
    summary.icon = QStringLiteral("webIcon://article-summary-icon");
    welcome.list.append(summary);
    KRichListItem questions;
    questions.content = tr("Recommendation Related Questions");
    questions.key = registerListViewAction(new KYexReadingAction(this, questions.content));
    questions.icon = QStringLiteral("webIcon://guess-questions-icon");
    welcome.list.append(questions);

    KNavimoReplyMsg reply;
    reply.setNeedCreateBubble(true, QString());
    reply.setRichListViewBubble(welcome);
    reply.setReplyStatus(ReplyStatusFinished);
    reply.setEnableInput(true);
    postReply(reply);
}

void KYexNavimo::openHistoryPanel()
{
    // The manager is looked up on each call, and without one the request is dropped.
    KNavimoManager *manager = hostNavimoManager(QString());
    if (!manager)
        return;
    manager->handleEntryPanelClick(navimoWebviewId(), QStringLiteral("ai_redirect"),
                                   {{QStringLiteral("route_name"), QStringLiteral("common-history-session")},
                                    {QStringLiteral("source"), QString()},
                                    {QStringLiteral("refresh"), true}});
}

void KYexNavimo::resetBusinessKey()
{
    // The key belongs to the preset data while that is in use, so it is neither changed nor
    // announced.
    if (m_useDefaultData)
        return;
    // The key changes even when no scene callback is alive; businessKey() then still returns
    // "Default".
    m_businessKey = QStringLiteral("Default");
    const KNavimoCallback scene = sceneCallback();
    if (scene.isAlive()) {
        const QVariantMap notice{{QStringLiteral("business_key"), m_businessKey}};
        QMetaObject::invokeMethod(scene.receiver.data(), scene.method.toLatin1().constData(), Qt::DirectConnection,
                                  Q_ARG(QVariantMap, notice));
    }
}

QVariantMap KYexNavimo::businessKey()
{
    // The fallback holds only until a key is set, and it is stored, so later calls return the same
    // one until resetBusinessKey() replaces it.
    if (m_businessKey.isEmpty())
        m_businessKey = QStringLiteral("generatePPT");
    return QVariantMap{{QStringLiteral("business_key"), m_businessKey}};
}

void KYexNavimo::postInputState(const QVariantMap &params, bool enable)
{
    KNavimoReplyMsg reply(params, false);
    // No new bubble is asked for: the reply built from params only finishes and switches the input
    // on or off.
    reply.setNeedCreateBubble(false, QString());
    reply.setReplyStatus(ReplyStatusFinished);
    reply.setEnableInput(enable);
    postReply(reply);
}

void KYexNavimo::setBubblesInteractive(bool interactive)
{
    // Checked once up front, so that no replies are built when there is nobody to receive them.
    if (!callback().isAlive())
        return;
    for (const QString &bubbleId : qAsConst(m_trackedBubbles)) {
        KNavimoReplyMsg reply;
        reply.setBubbleId(bubbleId);
        reply.setEnableInteractive(interactive);
        postReply(reply);
    }
}

void KYexNavimo::onAITaskPaneVisibleChange(bool visible)
{
    if (m_trackedBubbles.isEmpty())
        return;
    // The notice needs a bubble id and uses the first tracked one, which is why an empty list ends
    // the method above. Both flags follow the pane: hiding it sends false for interaction and for
    // input.
    postMap(QVariantMap{{QStringLiteral("reply_bubble"),
                         QVariantMap{{QStringLiteral("bubble_id"), m_trackedBubbles.first()},
                                     {QStringLiteral("enable_interactive"), visible},
                                     {QStringLiteral("enable_input"), visible}}}});
}
