// The access gate, the privacy state, the toasts and the error messages of
// the text-to-text controller.
#include "text2text/controller/ktext2textcontroller.h"

#include "core/sdk/knavimoclientmodule.h"
#include "core/sdk/kyexaisession.h"
#include "transport/shared/kserviceerrorcode.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexconfiggetters.h"
#include "support/config/kyexremoteconfig.h"
#include "text2text/jobs/ktext2textaccesscheckjob.h"
#include "text2text/box/ktext2textaigcbox.h"
#include "text2text/controller/ktext2textfunctions.h"
#include "text2text/box/ktext2textgeneratingdlg.h"
#include "transport/http/kxaiserverconfig.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitewidgets.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"
#include "vrx/kclientinfo.h"
#include "vrx/khostconfig.h"

#include <QJsonArray>
#include <QMetaMethod>

// Started from the selection entry, a request goes by the report name of its function; otherwise
// it goes by the intention code. Both are looked up from the current "function_code", so that
// entry must be set before the gate is asked.
QString KText2TextController::requestIntentionCode() const
{
    if (m_fromSelectEntry)
        return ktext2text::reportNameForFunction(m_instructionParams.value(QStringLiteral("function_code")).toString());
    return intentionCode();
}

QString KText2TextController::intentionCode() const
{
    return ktext2text::intentionCodeForFunction(m_instructionParams.value(QStringLiteral("function_code")).toString());
}

// Finds the place the request was opened from. Known function keys map to toolbar names first;
// without one, the first non-empty position stored in the parameters is used.
QString KText2TextController::openPosition() const
{
    if (m_instructionParams.contains(QStringLiteral("ai_func_key"))) {
        const QString key = m_instructionParams.value(QStringLiteral("ai_func_key")).toString();
        const QString position = m_instructionParams.value(QStringLiteral("open_position")).toString();
        const bool aiTab = position == QLatin1String("AI_tab");
        if (key == QLatin1String("yex_content_generate") || key == QLatin1String("yex_ai_rewrite"))
            return QStringLiteral("toolbar");
        if (key == QLatin1String("yex_ai_switchstyle"))
            return QStringLiteral("toolbar_reword");
        // For this group and the next, a start from the AI tab keeps its own position.
        // "yex_generate_longer" with "AI_tab" gives "AI_tab", and with any other position it gives
        // "toolbar_reword".
        if (key == QLatin1String("yex_generate_text_polishing") || key == QLatin1String("yex_generate_modifyformal")
            || key == QLatin1String("yex_generate_modifyhappy"))
            return aiTab ? position : QStringLiteral("toolbar_modify");
        if (key == QLatin1String("yex_generate_longer") || key == QLatin1String("yex_generate_shorter"))
            return aiTab ? position : QStringLiteral("toolbar_reword");
    }
    // A key not listed above also ends up here. The instruction parameters go before the opening
    // ones, and within each map "selectcontentposition" goes before "open_position".
    for (const QVariantMap *map : {&m_instructionParams, &m_openParams}) {
        for (const char *key : {"selectcontentposition", "open_position"}) {
            const QString value = map->value(QLatin1String(key)).toString();
            if (!value.isEmpty())
                return value;
        }
    }
    return QString();
}

QString KText2TextController::aiType() const
{
    const bool selection = m_fromSelectEntry
                           || m_openParams.value(QStringLiteral("function_code")).toString() == QLatin1String("yex_normal");
    // A selection alone is not enough. Opening from the old logo or by the shortcut command still
    // counts as "ZEP_AI".
    if (selection && !m_openParams.value(QStringLiteral("isFromOldLogo")).toBool()
        && m_openParams.value(QStringLiteral("commandId")).toString() != QLatin1String("YexGenerateText_ShortCut"))
        return QStringLiteral("ai-selectcontent");
    return QStringLiteral("ZEP_AI");
}

// ---- the gate

void KText2TextController::requestAccessCheck(const KText2TextStart &start)
{
    // Kept for onCheckAIAccess, whose answer does not say which start it belongs to. A newer
    // request overwrites it, while the job below carries its own copy and so answers for the start
    // it was made with.
    m_gateStart = start;
    const QString intention = requestIntentionCode();
    QVariantMap report;
    // Only the listed keys go into the report. A key missing from m_usageParams is still inserted,
    // with an invalid value.
    for (const char *key : {"product_name", "intention_code", "function_code", "ai_type", "session_id", "ai_theme",
                            "open_position", "request_source", "request_id", "track_id", "event_id",
                            "selectcontentposition"})
        report.insert(QLatin1String(key), m_usageParams.value(QLatin1String(key)));
    // Set after the loop on purpose: it replaces whatever product name the loop copied.
    report.insert(QStringLiteral("product_name"), QStringLiteral("zep-yex-pc"));
    QVariantMap params{{QStringLiteral("comp"), vrx::appName()},
                       {QStringLiteral("open_position"), openPosition()},
                       {QStringLiteral("ai_app"), QString()},
                       {QStringLiteral("ai_type"), aiType()},
                       {QStringLiteral("product_name"), QStringLiteral("zep-yex-pc")},
                       {QStringLiteral("intention_code"), intention},
                       {QStringLiteral("parentWidget"), QVariant::fromValue(kyexpanels::currentMainWindow())},
                       {QStringLiteral("reportInfo"), report}};
    // The parameter is added only when it applies; otherwise it is absent rather than false. The
    // special edition never sends it.
    if (!isSpecialEdition() && ignorePrivacyAgreement(intention))
        params.insert(QStringLiteral("ignore_privacy_agreement"), true);
    auto *job = new KText2TextStartJob(params, m_fromSelectEntry, start, this);
    // Connected before start(), so that a job finishing at once is still heard. With the
    // controller as context object, the connection ends with the controller and the lambda cannot
    // run on a destroyed one.
    connect(job, &KYexJob::finished, this, [this](bool, const QString &, const QVariant &result) {
        const KText2TextGateAnswer gate = result.value<KText2TextGateAnswer>();
        if (!gate.answered) {
            // Nothing can let the request through: it fails as unreachable
            // instead of leaving the box waiting.
            onGenerateFailed(401);
            return;
        }
        // The start comes back inside the answer, so m_gateStart is not needed on this path and
        // may already belong to a later request.
        applyGateAnswer(gate.allowed, gate.answer, gate.start);
    });
    job->start();
}

void KText2TextController::onCheckAIAccess(bool allowed, const QVariantMap &result)
{
    // The plug-in's answer to the last start asked for.
    applyGateAnswer(allowed, result, m_gateStart);
}

// Both ways of getting an answer meet here. The privacy and ban states are updated first; then an
// allowed request runs its own handler, and a refused one may close the box.
void KText2TextController::applyGateAnswer(bool allowed, const QVariantMap &result, const KText2TextStart &start)
{
    using Request = KText2TextStart::Request;
    reportPrivacyPolicyReturn();
    // An answer that does not say so counts as not signed.
    m_privacySigned = result.value(QStringLiteral("is_sign_privacy"), false).toBool();
    // A check made after a refusal counts as banned whatever the answer says. For other starts
    // only the message "use banned" does, and any other answer clears the state again.
    m_useBanned = start.request == Request::GateAfterRefusal
                  || result.value(QStringLiteral("msg")).toString() == QLatin1String("use banned");
    if (allowed) {
        switch (start.request) {
        case Request::Generation:
            startGeneration(start);
            break;
        case Request::Regeneration:
            requestRegenerate();
            break;
        case Request::Adjustment:
            requestAdjust();
            break;
        case Request::FollowUp:
            requestFollowUp();
            break;
        // These starts have nothing to run: the answer only served to update the states above.
        case Request::GateAfterRefusal:
        case Request::None:
            break;
        }
        return;
    }
    // A refused request leaves an open box alone unless use is banned. The box also closes when
    // neither box nor dialog exists, or when a generation was to be sent directly.
    if (m_useBanned || (!m_aigcBox && !m_generatingDlg)
        || (start.request == Request::Generation && m_instructionParams[QStringLiteral("send")].toBool()))
        closeBox();
}

void KText2TextController::startGeneration(const KText2TextStart &generation)
{
    // Kept in a member because the steps below are called without arguments.
    m_generation = generation;
    // The special edition is tested first because it goes on without a session, so a missing one
    // is no failure there.
    if (isSpecialEdition()) {
        openInfoParams();
    } else if (!m_session) {
        onGenerateFailed(401);
    } else {
        // A session that already has an id is used again. An empty id means that one must be
        // created first, and the parameters are not prepared in this call.
        if (m_session->sessionId().isEmpty())
            m_session->createSession();
        else
            prepareInfoParams();
    }
}

// Only a non-empty array counts as a configuration. An absent item, another JSON type or an empty
// array gives false.
bool KText2TextController::hasPrivacyConfig() const
{
    const QJsonValue value = configValueToJsonValue(remoteConfigItem(63099, QStringLiteral("aiPrivacyConfig")));
    return value.isArray() && !value.toArray().isEmpty();
}

void KText2TextController::reportPrivacyPolicyReturn()
{
    if (!QCoreApplication::instance())
        return;
    QObject *entry = KText2TextAccessCheckJob::entryPlugin();
    // The plug-in is asked through its meta-object whether it offers the signing method.
    // indexOfMethod compares normalized signatures, in which "const QStringList&" is written
    // "QStringList", so the raw text would not be found. It returns -1 for no match, hence the
    // test for 0 or more.
    const bool ignore =
        entry
        && entry->metaObject()->indexOfMethod(
               QMetaObject::normalizedSignature("signPrivacyAgreement(const QStringList&, QObject*, const QString&)")
                   .constData())
               >= 0;
    kyexpanels::postUsageEvent(
        QStringLiteral("ai_privacypolicy_return"),
        {{QStringLiteral("is_show"), QStringLiteral("false")},
         {QStringLiteral("is_sign_privacy"), QStringLiteral("true")},
         {QStringLiteral("ai_privacy_config"), hasPrivacyConfig() ? QStringLiteral("true") : QStringLiteral("false")},
         {QStringLiteral("ignore_privacy_agreement"), ignore ? QStringLiteral("true") : QStringLiteral("false")},
         {QStringLiteral("plug_version_name"), QStringLiteral("kyexnavimo")},
         {QStringLiteral("plug_version"), pluginVersion()},
         {QStringLiteral("intention_code"), requestIntentionCode()},
         {QStringLiteral("product_name"), QStringLiteral("zep-yex-pc")},
         {QStringLiteral("open_position"), openPosition()}});
}

// ---- toasts

void KText2TextController::showToast(const QString &text, int type)
{
    m_toasts.showPlain(m_documentView.data(), text, type);
}

void KText2TextController::showStyledToast(const QString &text, int type)
{
    m_toasts.showThemed(m_documentView.data(), text, type);
}

void KText2TextController::showErrorToastByCode(ErrorCode code)
{
    // The enum is compared as a plain number so that the literal codes and the service codes can
    // share one switch.
    switch (int(code)) {
    case 401:
    case 500:
        showToast(tr("Network error.Please try again later"), 2);
        break;
    // This code shows no toast here, whereas the default branch would announce an abnormal
    // service.
    case 43002:
        break;
    case servicecode::Unparsable:
        showToast(tr("Generation failed. Please adjust the content and try again later"), 2);
        break;
    default:
        showToast(tr("Service is abnormal, please try again later"), 2);
        break;
    }
}

void KText2TextController::onShowToast()
{
    showToast(tr("Please select the text first and then use this feature."), 1);
}

void KText2TextController::onShowMultiShapeToast()
{
    showToast(tr("Please select a single text box or switch to normal view and try again"), 1);
}

void KText2TextController::showServiceErrorToast(int code)
{
    // The message is chosen by the display code, but the code added to it is the one passed in, so
    // the user sees the real number even where several codes share a text.
    QString message = errorMessageText(errorDisplayCode(uint(code)));
    appendCodeToMessage(message, code);
    showStyledToast(message, 3);
}

void KText2TextController::showErrorToastWithType(int code, int type)
{
    // -1 stays silent. It has to be caught before the cast to uint, which would turn it into
    // 4294967295.
    if (code == -1)
        return;
    // This code has a fixed text of its own and is shown without the number added.
    if (code == 1000000030) {
        showStyledToast(tr("Network access is abnormal, please try again later"), type);
        return;
    }
    QString message = errorMessageText(errorDisplayCode(uint(code)));
    appendCodeToMessage(message, code);
    showStyledToast(message, type);
}

uint KText2TextController::errorDisplayCode(uint code) const
{
    return m_errorCodes.displayCode(code);
}

QString KText2TextController::errorMessageText(uint displayCode) const
{
    // The display code is unsigned, and widening it to qint64 keeps values above 2147483647
    // positive. A code without a text falls back to the general message, so the result is not
    // empty.
    const QString message = navimoErrorMessage(qint64(displayCode), 0);
    return message.isEmpty() ? tr("Service is abnormal, please try again later") : message;
}

// Changes the message in place, so callers must fetch the text first and show it afterwards.
void KText2TextController::appendCodeToMessage(QString &message, int code)
{
    KText2TextErrorCodes::appendCodeToMessage(message, code);
}
