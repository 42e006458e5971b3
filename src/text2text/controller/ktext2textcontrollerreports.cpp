// Usage reports, the chat history of the answers, the history panel and the
// ratings of the text-to-text controller.
#include "text2text/controller/ktext2textcontroller.h"

#include "support/hostui/kyexpanelhost.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/selection/kyexselectiontext.h"
#include "text2text/box/ktext2textcontentwidget.h"
#include "text2text/box/ktext2textgeneratingdlg.h"
#include "text2text/jobs/ktext2texthistorywriter.h"
#include "text2text/controller/ktext2textinfocollect.h"
#include "text2text/jobs/ktext2textratingjob.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/shared/kyexhostdocument.h"

#include "hoxel/kxmainwindow.h"
#include "mra/mradocument.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"
#include "mralite/kxloggerlite.h"

#include <QJsonDocument>
#include <QJsonObject>

// Every report of the controller draws on the shared m_usageParams map, whose entries last from
// one report to the next. The page number indexes the name table, so the table must keep the order
// of the PageName values: 1 gives "generate_page_none". A number outside 0 to 3 leaves the page
// name of an earlier report in place.
void KText2TextController::onFuncShow(PageName page)
{
    static const char *const names[] = {"input_page", "generate_page_none", "generate_page_show", "use_page"};
    if (int(page) >= 0 && int(page) <= 3)
        m_usageParams.insert(QStringLiteral("page_name"), QLatin1String(names[int(page)]));
    // Type and theme are derived from state that may have changed since the last report, so they
    // are worked out again before this one goes out.
    refreshTypeAndTheme();
    m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::FuncShow, m_usageParams);
}

// The entries written here stay in the shared map after the click is reported; page_name, for one,
// holds until onFuncShow sets another.
void KText2TextController::onFuncClick()
{
    m_usageParams.insert(QStringLiteral("ai_app"), QString());
    m_usageParams.insert(QStringLiteral("button_writting"), QString::fromUtf8("主题生成"));
    m_usageParams.insert(QStringLiteral("func_name"), QStringLiteral("yex_content_generate"));
    m_usageParams.insert(QStringLiteral("page_name"), QString::fromUtf8("主题生成"));
    m_usageParams.insert(QStringLiteral("plugin_name"), QStringLiteral("kyexnavimo"));
    m_usageParams.insert(QStringLiteral("plugin_version"), pluginVersion());
    m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::FuncClick, m_usageParams);
}

// The decision is stored even when nothing is reported now, so later reports built from the same
// map still carry it.
void KText2TextController::onCollectDecision(const QString &answerUse, bool report)
{
    m_usageParams.insert(QStringLiteral("answer_use"), answerUse);
    if (report)
        m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::ResultUse, m_usageParams);
}

// This event has a field map of its own and leaves m_usageParams alone. The fixed fields go in
// after those of the caller, so on an equal key the fixed value wins.
void KText2TextController::sendAiPrivacyPolicyEvent(const QString &action, const QString &type,
                                                    const QHash<QString, QString> &extra)
{
    if (!QCoreApplication::instance())
        return;
    QHash<QString, QString> fields = extra;
    const QString aiTypeText = aiType();
    fields.insert(QStringLiteral("action"), action);
    fields.insert(QStringLiteral("type"), type);
    fields.insert(QStringLiteral("comp"), QStringLiteral("yex"));
    // The same rule as in refreshTypeAndTheme: the type "ZEP_AI" has one fixed theme, any other
    // type takes the theme of the current instruction, which is empty when none is set.
    fields.insert(QStringLiteral("ai_theme"), aiTypeText == QLatin1String("ZEP_AI")
                                                  ? QStringLiteral("yex_textGenerateText")
                                                  : m_instructionParams.value(QStringLiteral("ai_theme")).toString());
    fields.insert(QStringLiteral("intention_code"), intentionCode());
    fields.insert(QStringLiteral("ai_type"), aiTypeText);
    fields.insert(QStringLiteral("product_name"), QStringLiteral("zep-yex-pc"));
    fields.insert(QStringLiteral("open_position"), openPosition());
    // Both document fields are optional. Each is added only if its own query succeeds, and the
    // event is posted without them otherwise.
    if (m_document) {
        BSTR integrity;
        if (SUCCEEDED(m_document->getIntegrityCheckValue(&integrity)))
            fields.insert(QStringLiteral("integrity_check_value"), integrity);
        CloudFileEntry entry;
        if (SUCCEEDED(m_document->getCloudFileEntry(&entry)))
            fields.insert(QStringLiteral("cloud_file_id"), entry.cloudFileId);
    }
    kyexpanels::postUsageEvent(QStringLiteral("ai_privacypolicy"), fields);
}

// Sends the input and the generated result to a plugin as one report. Nothing is sent when there
// is no plugin manager.
void KText2TextController::onGenerateTextReport()
{
    const QString instruction;
    const KComPtr<IKHostView> view = hostView();
    QString selection = windowSelectionText(view.get());
    if (isPresetPlaceholderText(selection))
        selection.clear();
    // Placeholder text was cleared just before, so it leads to this second way of reading the
    // selection too. startFreeRequest differs: there a placeholder simply counts as no selection.
    if (selection.isEmpty())
        selectionPlainText(view.get(), selection);
    // The inner report is JSON that travels as a compact string inside the field report_content,
    // so the receiver has to parse it a second time.
    const QJsonObject report{
        {QStringLiteral("content"),
         QJsonObject{{QStringLiteral("input"), selection + QLatin1Char('\n') + instruction},
                     {QStringLiteral("output"), m_resultText}}},
        {QStringLiteral("id"), newUuidKey()},
        {QStringLiteral("type"), QStringLiteral("text")}};
    QVariantMap fields{
        {QStringLiteral("scene"), QStringLiteral("zeppc_yex")},
        {QStringLiteral("report_content"), QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact))},
        {QStringLiteral("open_positon"), kyexpanels::tpCommandTriggerSource()},
        {QStringLiteral("biz_type"), QStringLiteral("kyexnavimo")},
        {QStringLiteral("comp"), QStringLiteral("yex")},
        {QStringLiteral("ai_type"), QStringLiteral("generate_text")},
        {QStringLiteral("session_id"), currentSessionId()},
        {QStringLiteral("function_code"), m_instructionParams.value(QStringLiteral("function_code")).toString()}};
    QString integrity, cloudId;
    if (kyexpanels::activeDocumentInfo(&integrity, &cloudId)) {
        fields.insert(QStringLiteral("integrity_check_value"), integrity);
        fields.insert(QStringLiteral("cloud_file_id"), cloudId);
    }
    if (KPluginManager *manager = KPluginManager::getInstance())
        manager->runPlugin(QStringLiteral("dazirezozeza"), {{QStringLiteral("RunningParams"), fields}});
}

// ---- answers and history

int KText2TextController::currentVersionIndex() const
{
    // Version numbers start at 1. Without a content widget the first version is assumed, which is
    // the key startFirstReply files its record under.
    KText2TextContentWidget *content = contentWidget();
    return content ? content->currentHistoryIndex() : 1;
}

// Gives the text of the answer version now shown, or an empty string when there is no widget or
// the number has no text.
QString KText2TextController::currentVersionText() const
{
    KText2TextContentWidget *content = contentWidget();
    if (!content)
        return QString();
    const QStringList versions = content->historyTexts();
    const int i = currentVersionIndex();
    // The version number counts from 1 and the list from 0, so version 2 reads versions.at(1).
    // Version 0 or one past the list gives an empty string instead of an invalid access.
    return i >= 1 && i <= versions.size() ? versions.at(i - 1) : QString();
}

// The question comes from the record that startFirstReply or recordReplyRequest filed under the
// same version number, so that record has to be in place before this runs.
void KText2TextController::recordQuestionHistory()
{
    const int index = currentVersionIndex();
    m_history->recordQuestion(index, m_replyHistory[index]);
}

// Writes a question and its answer to the history. An interrupted answer is taken from the version
// shown in the widget, a finished one from m_resultText.
void KText2TextController::onCreateAIReplyHistory(bool interrupted)
{
    const QString text = interrupted ? currentVersionText() : m_resultText;
    recordQuestionHistory();
    // The question is already written at this point, so a run without any result leaves a question
    // with no answer in the history.
    if (m_resultText.isEmpty())
        return;
    m_history->recordAnswer(currentVersionIndex(), text, interrupted);
}

void KText2TextController::onShowHistory()
{
    KPluginManager *manager = KPluginManager::getInstance();
    QObject *entry = manager ? manager->getPluginInstanceObject(QStringLiteral("deruduvoriruzovo")) : nullptr;
    if (!entry)
        return;
    const QVariantMap params{
        {QStringLiteral("entry"), QStringLiteral("kyexnavimo")},
        {QStringLiteral("RunningParams"), QVariantMap{{QStringLiteral("entry"), QStringLiteral("kyexnavimo")}}},
        {QStringLiteral("ai_func_key"), QStringLiteral("ai_history")},
        {QStringLiteral("exec_action"), QStringLiteral("open_taskpanel")},
        {QStringLiteral("custom_params"), QVariantMap{{QStringLiteral("intention_code"), QStringLiteral("zep_yex_historical")},
                                                      {QStringLiteral("product_name"), QStringLiteral("zep-yex-pc")}}}};
    // The history should open in the main window the result dialog belongs to; the current main
    // window is the fallback when none is found for it.
    KxApplication *app = KxApplication::instance();
    QWidget *window = app ? app->findRelativeMainWindowX(m_generatingDlg.data()) : nullptr;
    if (!window)
        window = kyexpanels::currentMainWindowWidget();
    // The call is queued, so it runs from the event loop after this method has returned. The
    // method is found by name and argument types at run time, so a mismatch shows up as a failed
    // call and not as a build error.
    QMetaObject::invokeMethod(entry, "triggerNavimo", Qt::QueuedConnection, Q_ARG(QWidget *, window),
                              Q_ARG(QString, QStringLiteral("yex_tabbarAIEntry_visible")), Q_ARG(QVariantMap, params));
}

// Both sendCompletionMsg overloads store a fresh m_bubbleId for each request they try to send, so
// the rating refers to the latest one. The job gets the controller as its last argument and is not
// kept here.
void KText2TextController::onComment(bool liked)
{
    (new KText2TextRatingJob(m_feedbackNetwork, m_bubbleId, currentSessionId(), liked, this))->start();
}
