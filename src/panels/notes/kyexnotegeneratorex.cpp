/*
 * Drives the chain of requests that yields one slide's note. execRequest sends a step and names
 * the slot for its reply; that slot filters the reply through acceptReply, reads it, and either
 * waits, reports a failure or sends the next step. Question, requirement and topic are kept as
 * members because later steps need them as parameters. The start-page generator adds two steps in
 * front, which fill the requirement and the topic. The owner is held weakly, so its loss ends the
 * chain quietly.
 */
#include "panels/notes/kyexnotegeneratorex.h"

#include "core/records/knavimoreplymsg.h"
#include "core/records/knavimorequestmsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "panels/notes/kgeneratenotecontroller.h"
#include "panels/notes/kyexnotesteps.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/knoteusagerecord.h"

#include "mra/kcomptr.h"

KYexNoteGeneratorEx::KYexNoteGeneratorEx(int slideIndex, const QString &slideText, KGenerateNoteController *owner,
                                         QObject *parent)
    : QObject(parent), m_slideIndex(slideIndex), m_slideText(slideText), m_owner(owner)
{
}

KYexNoteGeneratorEx::~KYexNoteGeneratorEx() = default;

// This form of arg() fills the three places in one pass, so a "%1" inside the slide text is left
// as it is. Slide 3 with the text "Sales" gives "slide3 Sales" when untranslated.
QString KYexNoteGeneratorEx::slideLabel() const
{
    return QStringLiteral("%1%2 %3").arg(tr("slide"), QString::number(m_slideIndex), m_slideText);
}

// The parameters are taken from the members at this moment, so question, requirement and topic
// must be set before the step that uses them. The reply slot is a plain string: renaming a slot
// without its string still compiles, but the reply no longer finds it.
QString KYexNoteGeneratorEx::execRequest(const QVariantMap &requestMap, const char *replySlot)
{
    KGenerateNoteController *owner = m_owner.data();
    if (!owner)
        return QString();
    const QString code = requestMap.value(QStringLiteral("function_code")).toString();
    KNavimoRequestMsg request(requestMap);
    request.setFunctionParameters(
        kyexnotesteps::stepParameters(code, m_question, slideLabel(), m_slideText, m_request, m_topic));
    const QString requestId = owner->beginSendCompletionMsg(request, this, replySlot);
    if (requestId.isEmpty()) {
        // Nothing went out, so no reply will come: the run ends on its error
        // path (later, so that the owner finishes starting its batch first).
        QPointer<KYexNoteGeneratorEx> self(this);
        // With the owner as context, Qt drops the queued call if the owner is destroyed first,
        // which is why the plain pointer can be captured. The QPointer covers a generator deleted
        // in the meantime, and the flag one that was stopped.
        QMetaObject::invokeMethod(
            owner,
            [self, owner] {
                if (self && !self->m_stopped)
                    owner->handleGeneratorError(QVariantMap{{QStringLiteral("error_code"), 0}});
            },
            Qt::QueuedConnection);
    }
    return requestId;
}

// False means that nothing was sent, because the owner is gone or the slide's kind is unknown; the
// page type then has to be found another way. True is returned even if execRequest got no id,
// since that case ends through its queued error.
bool KYexNoteGeneratorEx::skipRequireSlideTypefromLLM()
{
    KGenerateNoteController *owner = m_owner.data();
    if (!owner)
        return false;
    QString kind;
    if (m_slideIndex == 1) {
        kind = QStringLiteral("title");
    } else {
        KComPtr<IKPresentation> presentation;
        activePresentation(presentation.put());
        kind = slideModelType(presentation.get(), m_slideIndex);
        if (!kind.isEmpty())
            logInfo(QStringLiteral("KYexNoteGeneratorEx::skipRequireSlideTypefromLLM"),
                    QStringLiteral("The current slide type is : ") + kind);
    }
    if (kind.isEmpty())
        return false;
    // This is a reference to the owner's own map, so the function code written here stays in it
    // after the call.
    QVariantMap &map = owner->requestMap();
    map.insert(QStringLiteral("function_code"), kyexnotesteps::noteCodeForSlideKind(kind));
    execRequest(map, "onHandle_ppt_note_generate_Response");
    return true;
}

// A stopped generator drops its late replies before they are reported. The report comes before the
// status is read, so open and failed replies are passed to it too.
KGenerateNoteController *KYexNoteGeneratorEx::acceptReply(const knavimo::KNavimoIpcResult &reply)
{
    KGenerateNoteController *owner = m_owner.data();
    if (m_stopped || !owner)
        return nullptr;
    reportNoteRequestResult(owner->usageRecord(), reply);
    return owner;
}

// The failure test comes first, so "msg_failed" wins over a finished status. content is written
// just for ReplyDone, and a finished reply without the nested keys gives an empty text, not a
// failure.
KYexNoteGeneratorEx::ReplyState KYexNoteGeneratorEx::readReply(const knavimo::KNavimoIpcResult &reply,
                                                               QString &content)
{
    const KNavimoReplyMsg msg(reply, false);
    if (msg.replyStatus() == ReplyStatusError || reply.resultMap.value(QStringLiteral("msg_failed")).toBool())
        return ReplyFailed;
    if (msg.replyStatus() != ReplyStatusFinished)
        return ReplyOpen;
    content = msg.msgBody().value(QStringLiteral("message")).toMap().value(QStringLiteral("content")).toString();
    return ReplyDone;
}

// False covers both a reply that is still open and a failure already handed to the owner, so
// callers simply return.
bool KYexNoteGeneratorEx::readStep(KGenerateNoteController *owner, const knavimo::KNavimoIpcResult &reply,
                                   QString &content)
{
    switch (readReply(reply, content)) {
    case ReplyOpen:
        return false;
    case ReplyFailed:
        owner->handleGeneratorError(reply.resultMap);
        return false;
    case ReplyDone:
        break;
    }
    return true;
}

void KYexNoteGeneratorEx::onHandle_ppt_note_type_Response(QString, knavimo::KNavimoIpcResult reply)
{
    KGenerateNoteController *owner = acceptReply(reply);
    if (!owner)
        return;
    QString content;
    if (!readStep(owner, reply, content))
        return;
    QVariantMap map = owner->completeIpcResultMap(reply, m_question);
    // Replaces the code in the map for the follow-up request; a type reply containing "endpage",
    // untranslated, leads to "ppt_note_endpage".
    map.insert(QStringLiteral("function_code"), kyexnotesteps::noteCodeForTypeReply(content));
    execRequest(map, "onHandle_ppt_note_generate_Response");
}

void KYexNoteGeneratorEx::onHandle_ppt_note_generate_Response(QString, knavimo::KNavimoIpcResult reply)
{
    KGenerateNoteController *owner = acceptReply(reply);
    if (!owner)
        return;
    logVariantMap(QStringLiteral("KYexNoteGeneratorEx::onHandle_ppt_note_generate_Response"), reply.resultMap);
    QString content;
    // Uses readReply directly, not readStep, because one failure, Unparsable, must not reach the
    // owner's error handling: it finishes the slide with an empty note.
    switch (readReply(reply, content)) {
    case ReplyOpen:
        return;
    case ReplyFailed:
        if (KServiceErrorCode::number(reply.resultMap) == servicecode::Unparsable)
            emit requireNoteGeneratorFinished(QString(), m_slideIndex); // the slide counts as done
        else
            owner->handleGeneratorError(reply.resultMap);
        return;
    case ReplyDone:
        break;
    }
    emit requireNoteGeneratorFinished(content, m_slideIndex);
}

void KYexNoteStartPageGeneratorEx::onHandle_ppt_note_request_Response(QString, knavimo::KNavimoIpcResult reply)
{
    KGenerateNoteController *owner = acceptReply(reply);
    if (!owner)
        return;
    logVariantMap(QStringLiteral("KYexNoteStartPageGeneratorEx::onHandle_ppt_note_request_Response"), reply.resultMap);
    // readStep fills the member only when the reply is done, so clearing it first keeps an older
    // requirement from surviving an open or failed reply.
    m_request.clear();
    if (!readStep(owner, reply, m_request))
        return;
    QVariantMap map = owner->completeIpcResultMap(reply, m_question);
    map.insert(QStringLiteral("function_code"), QStringLiteral("ppt_note_theme"));
    execRequest(map, "onHandle_ppt_note_theme_Response");
}

void KYexNoteStartPageGeneratorEx::onHandle_ppt_note_theme_Response(QString, knavimo::KNavimoIpcResult reply)
{
    KGenerateNoteController *owner = acceptReply(reply);
    if (!owner)
        return;
    logVariantMap(QStringLiteral("KYexNoteStartPageGeneratorEx::onHandle_ppt_note_theme_Response"), reply.resultMap);
    m_topic.clear();
    if (!readStep(owner, reply, m_topic))
        return;
    // The requirement and the topic are both stored by now, so a listener can read them through
    // request() and topic(). This slot sends no further step itself.
    emit requireNoteRequestFinished(reply);
}
