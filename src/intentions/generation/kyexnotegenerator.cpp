#include "intentions/generation/kyexnotegenerator.h"

#include "core/records/knavimoreplymsg.h"
#include "core/records/knavimorequestmsg.h"
#include "core/records/kserviceerrorcode.h"
#include "intentions/generation/kgeneratenoteintention.h"
#include "support/kyexslidehelpers.h"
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
    request.setFunctionParameters(stepParameters(code, m_question, slideLabel(), slideLabel(), m_request, m_topic));
    request.setStream(false);
    if (isBaseWriteLogOn())
        logInfo(QStringLiteral("KYexNoteGenerator::execRequest"), QString::fromUtf8(request.toJsonBytes()));
    const QString requestId = owner->sendCompletionMsg(request, this, replySlot, 2, false);
    if (requestId.isEmpty()) {
        // Nothing was sent, so no reply will come: the step fails (later, so
        // that the owner finishes starting its batch first).
        const bool chainStep = code == QLatin1String("ppt_note_request") || code == QLatin1String("ppt_note_theme");
        QMetaObject::invokeMethod(
            this,
            [this, chainStep] {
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

QVariantMap KYexNoteGenerator::stepParameters(const QString &code, const QString &question, const QString &label,
                                              const QString &noteText, const QString &request, const QString &topic)
{
    if (code == QLatin1String("ppt_note_request"))
        return {{QStringLiteral("question"), question}};
    if (code == QLatin1String("ppt_note_theme") || code == QLatin1String("ppt_note_type"))
        return {{QStringLiteral("text"), label}};
    return {{QStringLiteral("text"), noteText}, {QStringLiteral("request"), request}, {QStringLiteral("topic"), topic}};
}

QString KYexNoteGenerator::noteCodeForSlideKind(const QString &kind)
{
    if (kind == QLatin1String("cover") || kind == QLatin1String("title"))
        return QStringLiteral("ppt_note_startpage");
    if (kind == QLatin1String("contents"))
        return QStringLiteral("ppt_note_catalogpage");
    if (kind == QLatin1String("sectionTitle"))
        return QStringLiteral("ppt_note_transitionpage");
    if (kind == QLatin1String("endPage"))
        return QStringLiteral("ppt_note_endpage");
    return QStringLiteral("ppt_note_contentpage");
}

QString KYexNoteGenerator::noteCodeForTypeReply(const QString &content)
{
    static const QString startWord = tr("startpage");
    static const QString catalogWord = tr("catalogpage");
    static const QString transitionWord = tr("transitionpage");
    static const QString contentWord = tr("contentpage"); // never searched: the default
    static const QString endWord = tr("endpage");
    Q_UNUSED(contentWord);
    if (content.contains(startWord))
        return QStringLiteral("ppt_note_startpage");
    if (content.contains(catalogWord))
        return QStringLiteral("ppt_note_catalogpage");
    if (content.contains(transitionWord))
        return QStringLiteral("ppt_note_transitionpage");
    if (content.contains(endWord))
        return QStringLiteral("ppt_note_endpage");
    return QStringLiteral("ppt_note_contentpage");
}

bool KYexNoteGenerator::skipRequireSlideTypefromLLM()
{
    KGenerateNoteIntention *owner = m_owner.data();
    if (!owner)
        return false;
    const QString kind = slideModelType(owner->presentation(), m_slideIndex);
    if (kind.isEmpty())
        return false;
    QVariantMap &map = owner->requestMap();
    map.insert(QStringLiteral("function_code"), noteCodeForSlideKind(kind));
    execRequest(map, "onHandle_ppt_note_generate_Response");
    return true;
}

KGenerateNoteIntention *KYexNoteGenerator::acceptReply(const knavimo::KNavimoIpcResult &reply)
{
    KGenerateNoteIntention *owner = m_owner.data();
    if (m_stopped || !owner)
        return nullptr;
    owner->reportRequestResult(reply);
    return owner;
}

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
    map.insert(QStringLiteral("function_code"), noteCodeForTypeReply(content));
    execRequest(map, "onHandle_ppt_note_generate_Response");
}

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
    emit requireNoteRequestFinished(reply);
}
