// The access gate, the privacy state, the toasts and the error messages of
// the text-to-text controller.
#include "text2text/ktext2textcontroller.h"

#include "core/sdk/knavimoclientmodule.h"
#include "core/sdk/kyexaisession.h"
#include "core/records/kserviceerrorcode.h"
#include "support/kyexpanelhost.h"
#include "support/kyexconfiggetters.h"
#include "support/kyexremoteconfig.h"
#include "text2text/ktext2textaigcbox.h"
#include "text2text/ktext2textfunctions.h"
#include "text2text/ktext2textgeneratingdlg.h"
#include "transport/http/kxaiserverconfig.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitewidgets.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"
#include "vrx/kclientinfo.h"
#include "vrx/khostconfig.h"

#include <QJsonArray>
#include <QMetaMethod>

namespace {
QObject *entryPlugin()
{
    // The result can be null, so callers test it before they invoke anything on it.
    KPluginManager *manager = KPluginManager::getInstance();
    return manager ? manager->getPluginInstanceObject(QStringLiteral("deruduvoriruzovo")) : nullptr;
}
} // namespace

QString KText2TextController::requestIntentionCode() const
{
    // The same function code is mapped in two ways: an opening from a selection uses the report
    // name, any other the intention code.
    if (m_fromSelectEntry)
        return ktext2text::reportNameForFunction(m_instructionParams.value(QStringLiteral("function_code")).toString());
    return intentionCode();
}

QString KText2TextController::intentionCode() const
{
    return ktext2text::intentionCodeForFunction(m_instructionParams.value(QStringLiteral("function_code")).toString());
}

QString KText2TextController::openPosition() const
{
    // A recognised ai_func_key decides before any stored position does. The polishing and length
    // commands keep the position "AI_tab" when they come from there: "yex_generate_longer" gives
    // "AI_tab" in that case and "toolbar_reword" otherwise. A key not listed here goes on to the
    // search below.
    if (m_instructionParams.contains(QStringLiteral("ai_func_key"))) {
        const QString key = m_instructionParams.value(QStringLiteral("ai_func_key")).toString();
        const QString position = m_instructionParams.value(QStringLiteral("open_position")).toString();
        const bool aiTab = position == QLatin1String("AI_tab");
        if (key == QLatin1String("yex_content_generate") || key == QLatin1String("yex_ai_rewrite"))
            return QStringLiteral("toolbar");
        if (key == QLatin1String("yex_ai_switchstyle"))
            return QStringLiteral("toolbar_reword");
        if (key == QLatin1String("yex_generate_text_polishing") || key == QLatin1String("yex_generate_modifyformal")
            || key == QLatin1String("yex_generate_modifyhappy"))
            return aiTab ? position : QStringLiteral("toolbar_modify");
        if (key == QLatin1String("yex_generate_longer") || key == QLatin1String("yex_generate_shorter"))
            return aiTab ? position : QStringLiteral("toolbar_reword");
    }
    // The first non-empty value wins. Both keys are tried in the instruction's parameters before
    // the opening parameters are looked at, so an instruction overrides the way the box was
    // opened.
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
    // Coming from a selection is not enough: the old logo and the shortcut command both turn the
    // result back to "ZEP_AI". A selection entry with the command "YexGenerateText_ShortCut" is
    // therefore reported as "ZEP_AI".
    const bool selection = m_fromSelectEntry
                           || m_openParams.value(QStringLiteral("function_code")).toString() == QLatin1String("yex_normal");
    if (selection && !m_openParams.value(QStringLiteral("isFromOldLogo")).toBool()
        && m_openParams.value(QStringLiteral("commandId")).toString() != QLatin1String("YexGenerateText_ShortCut"))
        return QStringLiteral("ai-selectcontent");
    return QStringLiteral("ZEP_AI");
}

// ---- the gate

void KText2TextController::requestAccessCheck()
{
    // Puts the question to the entry plug-in, passing this object and the name of the slot that
    // takes the answer. m_pendingKind must already be set, because onCheckAIAccess uses it to
    // decide what to resume.
    const QString intention = requestIntentionCode();
    QVariantMap report;
    // Each key is written even when m_usageParams lacks it; the value is then an invalid QVariant.
    for (const char *key : {"product_name", "intention_code", "function_code", "ai_type", "session_id", "ai_theme",
                            "open_position", "request_source", "request_id", "track_id", "event_id",
                            "selectcontentposition"})
        report.insert(QLatin1String(key), m_usageParams.value(QLatin1String(key)));
    // Replaces the product_name copied by the loop, so the report and the request name the same
    // product.
    report.insert(QStringLiteral("product_name"), QStringLiteral("zep-yex-pc"));
    QVariantMap params{{QStringLiteral("comp"), vrx::appName()},
                       {QStringLiteral("open_position"), openPosition()},
                       {QStringLiteral("ai_app"), QString()},
                       {QStringLiteral("ai_type"), aiType()},
                       {QStringLiteral("product_name"), QStringLiteral("zep-yex-pc")},
                       {QStringLiteral("intention_code"), intention},
                       {QStringLiteral("parentWidget"), QVariant::fromValue(kyexpanels::currentMainWindow())},
                       {QStringLiteral("reportInfo"), report}};
    QObject *entry = entryPlugin();
    if (!entry) {
        // Nothing can let the request through: it fails as unreachable
        // instead of leaving the box waiting.
        onGenerateFailed(401);
        return;
    }
    // The key is added only when the agreement may be ignored and is left out otherwise. The
    // special edition does not get it.
    if (!isSpecialEdition() && ignorePrivacyAgreement(intention))
        params.insert(QStringLiteral("ignore_privacy_agreement"), true);
    const QString slot = QStringLiteral("onCheckAIAccess");
    // The methods are looked up by name at run time, so the argument types here have to match
    // their signatures. With a direct connection the plug-in's code runs before invokeMethod
    // returns, so the answer may arrive while this function is still on the stack.
    if (m_fromSelectEntry) {
        QMetaObject::invokeMethod(entry, "checkAIServerAccess", Qt::DirectConnection, Q_ARG(QString, slot),
                                  Q_ARG(QObject *, this), Q_ARG(QVariantMap, params));
    } else {
        bool answered = false;
        QMetaObject::invokeMethod(entry, "checkAIAccess", Qt::DirectConnection, Q_RETURN_ARG(bool, answered),
                                  Q_ARG(QString, slot), Q_ARG(QObject *, this), Q_ARG(QVariantMap, params));
    }
}

void KText2TextController::onCheckAIAccess(bool allowed, const QVariantMap &result)
{
    // Reported for allowed and refused requests alike, before the answer is evaluated.
    reportPrivacyPolicyReturn();
    // An answer that does not say so counts as not signed.
    m_privacySigned = result.value(QStringLiteral("is_sign_privacy"), false).toBool();
    // Worked out anew for each answer. Pending kind 5 counts as banned whatever the message says.
    m_useBanned = m_pendingKind == 5 || result.value(QStringLiteral("msg")).toString() == QLatin1String("use banned");
    if (allowed) {
        // Resumes what was waiting for the check: 1 is the first start, 2 a regeneration, 3 an
        // adjustment and 4 a follow-up. Any other kind only has the privacy and ban states
        // updated.
        switch (m_pendingKind) {
        case 1:
            if (isSpecialEdition()) {
                openInfoParams();
            } else if (!m_session) {
                onGenerateFailed(401);
            } else {
                // Without a session id the start has to wait: createSession reports through
                // sigSessionCreated, and its slot calls prepareInfoParams. With an id the request
                // goes out directly.
                if (m_session->sessionId().isEmpty())
                    m_session->createSession();
                else
                    prepareInfoParams();
            }
            break;
        case 2:
            requestRegenerate();
            break;
        case 3:
            requestAdjust();
            break;
        case 4:
            requestFollowUp();
            break;
        default:
            break;
        }
        return;
    }
    // A refusal closes the box when use is banned, when neither window exists, or when the entry
    // had sent the first start itself. In the remaining cases the open window stays, so a refused
    // follow-up does not take away the answer on screen.
    if (m_useBanned || (!m_aigcBox && !m_generatingDlg)
        || (m_pendingKind == 1 && m_instructionParams[QStringLiteral("send")].toBool()))
        closeBox();
}

bool KText2TextController::hasPrivacyConfig() const
{
    // A missing item, a value that is not an array and an empty array all count as no
    // configuration.
    const QJsonValue value = configValueToJsonValue(remoteConfigItem(63099, QStringLiteral("aiPrivacyConfig")));
    return value.isArray() && !value.toArray().isEmpty();
}

void KText2TextController::reportPrivacyPolicyReturn()
{
    if (!QCoreApplication::instance())
        return;
    QObject *entry = entryPlugin();
    // Asks the plug-in's meta-object whether it has the signing method, without calling it.
    // indexOfMethod compares normalised signatures, in which "const QStringList&" is written
    // "QStringList", so the text is normalised first. A negative index means the method does not
    // exist.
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
    // One toast is created on first use and then reused for later messages.
    if (!m_plainToast)
        m_plainToast = new KLiteToastWidget(m_documentView.data(), Qt::Tool);
    // A message that arrives while the toast is still up is dropped, so the visible one is neither
    // replaced nor prolonged.
    if (m_plainToast->isVisible())
        return;
    m_plainToast->setMessageType(type);
    m_plainToast->setAutoHide(true);
    m_plainToast->setAutoVisible(true);
    m_plainToast->setShowUpTime(500);
    m_plainToast->setStayTime(2500);
    m_plainToast->setText(text);
    KxMainWindow *window = kyexpanels::currentMainWindow();
    m_plainToast->showOnWidget(window ? window->workAreaWidget() : nullptr, Qt::AlignTop);
}

void KText2TextController::showStyledToast(const QString &text, int type)
{
    QWidget *view = m_documentView.data();
    // Unlike showToast, this one needs a document view and shows nothing without it.
    if (!view)
        return;
    if (!m_themedToast) {
        auto *toast = new KLiteToastWidget(view, Qt::Tool);
        toast->setObjectName(QStringLiteral("KxZepAIGCToast"));
        toast->setIconType(1);
        toast->setAutoHide(true);
        toast->setAutoVisible(true);
        toast->setShowUpTime(500);
        toast->setStayTime(2000);
        toast->setFadeOutTime(500);
        m_themedToast = toast;
    }
    KLiteToastWidget *toast = m_themedToast.data();
    // showBox can store another view after the toast was made, so the toast is moved to the
    // current one. Qt::Tool is passed again because setParent without flags would turn the toast
    // into an embedded child widget.
    if (toast->parentWidget() != view)
        toast->setParent(view, Qt::Tool);
    QString themeClass;
    int icon = 0;
    // The type selects the object name and the icon together. A type outside 1 to 4 leaves the
    // name empty and the icon at 0.
    switch (type) {
    case 1:
        themeClass = QStringLiteral("KxZepAIGCToast");
        icon = 1;
        break;
    case 2:
        themeClass = QStringLiteral("KxZepAIGCErrorToast");
        icon = 3;
        toast->setFadeOutTime(500);
        toast->setDefaultCloseButtonVisible(true);
        break;
    case 3:
        themeClass = QStringLiteral("KxZepAIGCWaringToast");
        icon = 2;
        break;
    case 4:
        themeClass = QStringLiteral("KxZepAIGCSuccessToast");
        icon = 5;
        break;
    default:
        break;
    }
    toast->setObjectName(themeClass);
    toast->setIconType(icon);
    toast->setMessageType(type);
    toast->setText(text);
    // A toast that is already visible takes over the new text in place and is not shown a second
    // time.
    if (!toast->isVisible())
        toast->showOnWidget(view, Qt::AlignTop);
}

void KText2TextController::showErrorToastByCode(ErrorCode code)
{
    // 401 is also the code this controller uses for a timeout, a failed session and a missing
    // entry plug-in, so all of these read as a network error here. 43002 is deliberately silent,
    // and codes without a case get the general message.
    switch (int(code)) {
    case 401:
    case 500:
        showToast(tr("Network error.Please try again later"), 2);
        break;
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
    // The display code only serves to find the message; the number written into it is the
    // service's own. For 500426001 the text of 50001 is looked up, but 500426001 appears in the
    // brackets.
    QString message = errorMessageText(errorDisplayCode(uint(code)));
    appendCodeToMessage(message, code);
    showStyledToast(message, 3);
}

void KText2TextController::showErrorToastWithType(int code, int type)
{
    // -1 stands for nothing to report.
    if (code == -1)
        return;
    // This code has its own text, so it skips the lookup and no number is written into the
    // message.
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
    // A code without an entry is returned unchanged: 500426002 becomes 50002, while 12345 stays
    // 12345.
    return m_errorCodeMap.value(code, code);
}

QString KText2TextController::errorMessageText(uint displayCode) const
{
    // An unknown display code yields an empty text, which is replaced here so that the toast has
    // something to say.
    const QString message = navimoErrorMessage(qint64(displayCode), 0);
    return message.isEmpty() ? tr("Service is abnormal, please try again later") : message;
}

void KText2TextController::appendCodeToMessage(QString &message, int code)
{
    // 0xFF08 and 0xFF09 are the full-width brackets. Everything after the opening one is replaced
    // by the code and a closing bracket, so "Failed（0）" with code 413 becomes "Failed（413）". A
    // message without the opening bracket is left as it is.
    const int open = message.indexOf(QChar(0xFF08));
    if (open < 0)
        return;
    message = message.left(open + 1) + QString::number(code) + QChar(0xFF09);
}

void KText2TextController::fillErrorCodeMap()
{
    // Each pair holds the service's code and the display code whose message is shown for it. Pairs
    // such as 413 and 500 map to themselves, which is also what errorDisplayCode returns for a
    // code that is not listed.
    static const uint pairs[][2] = {
        {500426001, 50001},   {1000000005, 100005}, {403000010, 41004}, {500426002, 50002}, {1000000006, 100006},
        {500426119, 50210},   {500426010, 50003},   {1000000007, 100007}, {500426127, 50211}, {500426108, 50004},
        {1000000008, 100008}, {500426020, 52001},   {43001, 43001},     {1000000021, 100021}, {500426021, 52002},
        {403000003, 43002},   {1000000022, 100022}, {500426022, 52003}, {500426102, 50009}, {1000000023, 100023},
        {500426023, 52004},   {403000004, 50014},   {403426003, 40303}, {500426024, 52005}, {400426013, 50018},
        {403426004, 40304},   {500426025, 52006},   {413, 413},         {429000001, 42901}, {500426121, 50216},
        {500, 500},           {400426021, 40000},   {500426410, 53002}, {500426320, 50101}, {401000001, 40005},
        {500426123, 50217},   {429426002, 50072},   {403426005, 40009}, {401426003, 40006}, {429426003, 50073},
        {500000004, 50005},   {500426331, 51003},   {429426004, 50074}, {500426011, 50013}, {500426334, 51004},
        {400426100, 40012},   {500426101, 50015},   {500426330, 51007}, {400000003, 40013}, {500426103, 50022},
        {500426335, 50030},   {400426004, 50016},   {500426111, 50028}, {500426326, 50007}, {400426002, 50017},
        {400426006, 50065},   {429426001, 50071},   {400426003, 50012}, {401426002, 41002}, {500426361, 50026},
        {500426109, 51025},   {500426113, 50201},   {500426362, 50027}, {1000000000, 100000}, {500426114, 50203},
        {500426360, 50023},   {1000000001, 100001}, {500426117, 50067}, {500426336, 51005}, {1000000002, 100002},
        {500426332, 51002},   {500426337, 51022},   {1000000004, 100004}, {404426001, 41003}};
    // insert overwrites an existing key, so if a code were listed twice the later pair would win.
    for (const auto &pair : pairs)
        m_errorCodeMap.insert(pair[0], pair[1]);
}
