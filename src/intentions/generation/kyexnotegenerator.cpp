/*
 * Runs the chains of model requests behind the speaker notes, each reply slot starting the next
 * step. For one slide the chain is the slide's type, then its note; the type step is skipped when
 * the presentation already tells the kind. The start page generator runs another chain, first the
 * request and then the theme, whose results stay in m_request and m_topic. Sending and reply
 * reading go through the owner, and results leave as signals: errorOccur names a slide,
 * errorFinished ends the start page chain.
 */
#include "intentions/generation/kyexnotegenerator.h"

#include "core/records/knavimoreplymsg.h"
#include "core/records/knavimorequestmsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "intentions/generation/kgeneratenoteintention.h"
#include "panels/notes/kyexnotesteps.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/shared/kyexbaselog.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace {

void logReply(const char *who, const knavimo::KNavimoIpcResult &reply)
{
    logVariantMap(QLatin1String(who), reply.resultMap);
}
} // namespace

KYexNoteGenerator::KYexNoteGenerator(int slideIndex, const QString &slideText, KGenerateNoteIntention *owner,
                                     QObject *parent)
    : QObject(parent), m_slideIndex(slideIndex), m_slideText(slideText), m_owner(owner)
{
}

KYexNoteGenerator::~KYexNoteGenerator() = default;

// Slide 3 with the text "Sales" gives "slide3 Sales" when untranslated. The three-argument arg()
// replaces in one pass, so a "%1" inside the slide text stays as it is.
QString KYexNoteGenerator::slideLabel() const
{
    return QStringLiteral("%1%2 %3").arg(tr("slide"), QString::number(m_slideIndex), m_slideText);
}

QString KYexNoteGenerator::execRequest(const QVariantMap &requestMap, const char *replySlot)
{
    KGenerateNoteIntention *owner = m_owner.data();
    if (!owner)
        return QString();
    const QString code = requestMap.value(QStringLiteral("function_code")).toString();
    KNavimoRequestMsg request(requestMap);
    request.setFunctionParameters(
        kyexnotesteps::stepParameters(code, m_question, slideLabel(), slideLabel(), m_request, m_topic));
    request.setStream(false);
    if (isBaseWriteLogOn())
        logInfo(QStringLiteral("KYexNoteGenerator::execRequest"), QString::fromUtf8(request.toJsonBytes()));
    const QString requestId = owner->sendCompletionMsg(request, this, replySlot, 2, false);
    // The start page steps report failure without a slide index, the slide steps with one, hence
    // the split by code.
    if (requestId.isEmpty()) {
        // Nothing was sent, so no reply will come: the step fails (later, so
        // that the owner finishes starting its batch first).
        const bool chainStep = code == QLatin1String("ppt_note_request") || code == QLatin1String("ppt_note_theme");
        QMetaObject::invokeMethod(
            this,
            [this, chainStep] {
                // Checked when the queued call runs, since the generator may have been stopped
                // after queuing. With this as context object, Qt drops the call if the generator
                // is destroyed first.
                if (m_stopped)
                    return;
                if (chainStep)
                    emit errorFinished(0);
                else
                    emit errorOccur(m_slideIndex, 0);
            },
            Qt::QueuedConnection);
    }
    return requestId;
}

// True means the note request has been started and the type need not be asked for; on false the
// caller still has to ask.
bool KYexNoteGenerator::skipRequireSlideTypefromLLM()
{
    KGenerateNoteIntention *owner = m_owner.data();
    if (!owner)
        return false;
    const QString kind = slideModelType(owner->presentation(), m_slideIndex);
    if (kind.isEmpty())
        return false;
    // A reference to the owner's own map, so the new function_code remains there after the call.
    QVariantMap &map = owner->requestMap();
    map.insert(QStringLiteral("function_code"), kyexnotesteps::noteCodeForSlideKind(kind));
    // The returned id can be ignored: a failed send is reported by execRequest through errorOccur.
    execRequest(map, "onHandle_ppt_note_generate_Response");
    return true;
}

// Every reply slot starts here. Null tells it to drop a reply that arrives after a stop or after
// the owner has gone.
KGenerateNoteIntention *KYexNoteGenerator::acceptReply(const knavimo::KNavimoIpcResult &reply)
{
    KGenerateNoteIntention *owner = m_owner.data();
    if (m_stopped || !owner)
        return nullptr;
    owner->reportRequestResult(reply);
    return owner;
}

// On false, errorCode decides what follows: -1 means no error to report and the slot just returns,
// 0 stands for a missing request id, and for a failed reply it is the service's number.
bool KYexNoteGenerator::checkResponse(const QString &requestId, const knavimo::KNavimoIpcResult &reply,
                                      int &errorCode, QString &content)
{
    errorCode = -1;
    if (requestId.isEmpty()) {
        errorCode = 0;
        return false;
    }
    KGenerateNoteIntention *owner = m_owner.data();
    if (owner && owner->getResponseData(requestId, reply, content))
        return true;
    const KNavimoReplyMsg msg(reply, false);
    if (msg.replyStatus() == ReplyStatusError || reply.resultMap.value(QStringLiteral("msg_failed")).toBool()) {
        errorCode = KServiceErrorCode::number(reply.resultMap);
        if (owner)
            owner->noteReplyErrorShown(); // the reader has answered it with its error bubble
    }
    return false;
}

// The model's answer is used only to pick the function code of the note request that follows.
void KYexNoteGenerator::onHandle_ppt_note_type_Response(QString requestId, knavimo::KNavimoIpcResult reply)
{
    KGenerateNoteIntention *owner = acceptReply(reply);
    if (!owner)
        return;
    int errorCode = -1;
    QString content;
    if (!checkResponse(requestId, reply, errorCode, content)) {
        if (errorCode != -1)
            emit errorOccur(m_slideIndex, errorCode);
        return;
    }
    logReply("KYexNoteGenerator::onHandle_ppt_note_type_Response", reply);
    QVariantMap map = owner->completeIpcResultMap(reply);
    map.insert(QStringLiteral("function_code"), kyexnotesteps::noteCodeForTypeReply(content));
    execRequest(map, "onHandle_ppt_note_generate_Response");
}

// Last step for a slide; the index goes along with the note because the signal's receiver has to
// know which slide it belongs to.
void KYexNoteGenerator::onHandle_ppt_note_generate_Response(QString requestId, knavimo::KNavimoIpcResult reply)
{
    if (!acceptReply(reply))
        return;
    int errorCode = -1;
    QString content;
    if (!checkResponse(requestId, reply, errorCode, content)) {
        if (errorCode != -1)
            emit errorOccur(m_slideIndex, errorCode);
        return;
    }
    logReply("KYexNoteGenerator::onHandle_ppt_note_generate_Response", reply);
    emit requireNoteGeneratorFinished(content, m_slideIndex);
}

void KYexNoteStartPageGenerator::onHandle_ppt_note_request_Response(QString requestId,
                                                                    knavimo::KNavimoIpcResult reply)
{
    KGenerateNoteIntention *owner = acceptReply(reply);
    if (!owner)
        return;
    // Emptied first, so a failed reply does not leave the previous result for execRequest, which
    // passes m_request on as a parameter of the next step.
    m_request.clear();
    int errorCode = -1;
    if (!checkResponse(requestId, reply, errorCode, m_request)) {
        if (errorCode != -1)
            emit errorFinished(errorCode);
        return;
    }
    logReply("KYexNoteStartPageGenerator::onHandle_ppt_note_request_Response", reply);
    QVariantMap map = owner->completeIpcResultMap(reply);
    map.insert(QStringLiteral("function_code"), QStringLiteral("ppt_note_theme"));
    execRequest(map, "onHandle_ppt_note_theme_Response");
}

void KYexNoteStartPageGenerator::onHandle_ppt_note_theme_Response(QString requestId,
                                                                  knavimo::KNavimoIpcResult reply)
{
    if (!acceptReply(reply))
        return;
    m_topic.clear();
    int errorCode = -1;
    if (!checkResponse(requestId, reply, errorCode, m_topic)) {
        if (errorCode != -1)
            emit errorFinished(errorCode);
        return;
    }
    logReply("KYexNoteStartPageGenerator::onHandle_ppt_note_theme_Response", reply);
    // Emitted only once both steps have succeeded, so m_request and m_topic are both from this
    // run.
    emit requireNoteRequestFinished(reply);
}
