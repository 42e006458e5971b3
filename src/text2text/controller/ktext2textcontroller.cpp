/*
 * Opens, shows and closes the two panels of a text rewriting run: the instruction box (page 0) and
 * the result dialog (page 1). An opening resolves its parameters into m_instructionParams, then
 * either shows the box for editing or starts generating at once. The request itself goes out from
 * prepareInfoParams, which needs a session first, and the end of the theme job leads to the
 * content request. Visibility depends on two shared flags, m_boxShown and m_mainWindowOperable,
 * and closing runs through closeBoxUnasked, where m_closing stops a second pass.
 */
#include "text2text/controller/ktext2textcontroller.h"

#include "text2text/controller/iktext2textpagemethods.h"

#include "core/sdk/knavimoclientmodule.h"
#include "core/sdk/kyexaisession.h"
#include "panels/web/ikyexaiwebwidget.h"
#include "panels/web/kyexaiwebmanager.h"
#include "panels/box/kyexaigcboxregistry.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexhostqueries.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectionrect.h"
#include "support/selection/kyexselectiontext.h"
#include "support/selection/kyexselectionwrite.h"
#include "support/selection/kyexshapetext.h"
#include "text2text/box/ktext2textaigcbox.h"
#include "text2text/jobs/ktext2texthistorywriter.h"
#include "text2text/jobs/ktext2textthemejob.h"
#include "text2text/box/ktext2textcontentwidget.h"
#include "text2text/controller/ktext2textfunctions.h"
#include "text2text/box/ktext2textgeneratingdlg.h"
#include "text2text/controller/ktext2textinfocollect.h"
#include "text2text/controller/ktext2textselection.h"
#include "text2text/box/kxyextext2textadjustlistcommand.h"
#include "panels/instructions/kyexaigcinstructionmanager.h"
#include "panels/instructions/kyexinstructionhelper.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexjsonutils.h"

#include "hoxel/kxmainwindow.h"
#include "mra/mradocument.h"
#include "mralite/klitestyle.h"
#include "mralite/klitewidgets.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexcoreapi.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QParallelAnimationGroup>
#include <QRegularExpression>

namespace {
// Qt resource path of the bundled presets. It is read when the instruction manager's table exists
// but is still empty, so lookups by id can work before a table has been received.
const char kInstructionDataFile[] = ":/yexnavimo/kyexnavimotext2textinstruction_data.cfg";
}

// Wires the reply timer, the history writer, the theme job and the session. The history writer
// gets a lambda, so it can ask for the document key when it needs it, while the session gets the
// key once, here. In the special edition m_session stays null, and other methods test for that.
KText2TextController::KText2TextController(IKDocument *document)
    : IYexAigcWebBoxController(document), m_infoCollect(std::make_unique<KText2TextInfoCollect>())
{
    m_replyTimer.setInterval(120000);
    // A reply that does not come within the interval, 120000 ms or two minutes, ends as error 401,
    // the same code onSessionFailed uses.
    connect(&m_replyTimer, &QTimer::timeout, this, [this] { onGenerateFailed(401); });
    m_boxType = GenerateText;
    m_feedbackNetwork = new QNetworkAccessManager(this);
    m_history = new KText2TextHistoryWriter([this] { return documentSessionKey(); }, this);
    m_themes = new KText2TextThemeJob(this);
    connect(m_themes, &KText2TextThemeJob::themeReceived, this, &KText2TextController::storeTheme);
    // Content is requested once the theme job has finished. The timer is stopped first so that the
    // wait for the themes cannot run out as a failure while the content request is being made.
    connect(m_themes, &KYexJob::finished, this, [this] {
        m_replyTimer.stop();
        requestContent();
    });
    m_usageParams.insert(QStringLiteral("open_position"),
                         m_openParams.value(QStringLiteral("selectcontentposition")).toString());
    // Installed on the application object, the filter sees events of widgets this controller does
    // not own, so eventFilter has to check which object it was handed.
    if (qApp)
        qApp->installEventFilter(this);
    if (!isSpecialEdition()) {
        m_session = new KYexAiSession(this, documentSessionKey());
        connect(m_session, &KYexAiSession::sigSessionCreated, this, &KText2TextController::onSessionCreated);
        connect(m_session, &KYexAiSession::sigSessionFailed, this, &KText2TextController::onSessionFailed);
    }
}

// Hands the focus back to the document view and lets the quick help bar show again, so neither
// outlives the run. m_generatingDlg is a QPointer, so a dialog that is already destroyed reads as
// null and the delete does nothing.
KText2TextController::~KText2TextController()
{
    if (m_document)
        restoreDocumentFocus();
    setQuickHelpBarForceHide(false);
    m_capturedTextRange.reset();
    delete m_generatingDlg.data();
}

KComPtr<IKHostView> KText2TextController::hostView() const
{
    KComPtr<IKHostView> view;
    KComPtr<IKDocumentViews> views;
    // The result counts as found when the call succeeds and the pointer is set; in the other cases
    // the returned view stays null, which callers pass on through get().
    if (m_document && SUCCEEDED(m_document->QueryInterface(mra_iidof<IKDocumentViews>(), views.putVoid())) && views)
        views->getActiveView(view.put());
    return view;
}

KComPtr<IKPresentation> KText2TextController::presentation() const
{
    KComPtr<IKPresentation> out;
    if (m_document)
        m_document->QueryInterface(mra_iidof<IKPresentation>(), out.putVoid());
    return out;
}

KText2TextGeneratingDlg *KText2TextController::generatingDlg() const
{
    return m_generatingDlg.data();
}

KText2TextAIGCBox *KText2TextController::aigcBox() const
{
    return m_aigcBox.data();
}

KText2TextContentWidget *KText2TextController::contentWidget() const
{
    return m_generatingDlg ? m_generatingDlg->contentWidget() : nullptr;
}

// Prefers the cloud file id and falls back to the panels' document id when the cloud lookup fails
// or gives an empty id. Without a document the key is empty.
QString KText2TextController::documentSessionKey() const
{
    if (!m_document)
        return QString();
    CloudFileEntry entry;
    if (SUCCEEDED(m_document->getCloudFileEntry(&entry)) && !entry.cloudFileId.isEmpty())
        return entry.cloudFileId;
    return kyexpanels::documentId(m_document);
}

QString KText2TextController::currentSessionId() const
{
    if (isSpecialEdition())
        return sessionId();
    return m_session ? m_session->sessionId() : QString();
}

// ---- opening and closing

void KText2TextController::showBox(const QVariantMap &params)
{
    const QString command = params.value(QStringLiteral("commandId")).toString();
    // Remembers whether the run came from a selection entry. This later decides how the intention
    // code is formed and whether an empty selection is reported as a usage event, so it must be
    // set before openInstruction runs.
    m_fromSelectEntry = command.contains(QLatin1String("translate")) || command.contains(QLatin1String("Yex_aigc_Polish"))
                        || params.value(QStringLiteral("isFromAiSelect")).toBool();
    if (params.contains(QStringLiteral("ai_func_key")) && !appStateBelow2()) {
        showToast(tr("Please select a single text box or switch to normal view and try again"), 1);
        closeBox();
        return;
    }
    openInstruction(params);
}

// The opening: the panels follow the current main window, an instruction
// named by id is looked up in the preset table (or waited for), and then
// either shown in the box for editing or sent at once.
void KText2TextController::openInstruction(const QVariantMap &params)
{
    // The filter is taken off the previous view before m_documentView is overwritten. Otherwise a
    // second opening in another window would leave the old view still sending its events here.
    if (m_documentView)
        m_documentView->removeEventFilter(this);
    KxMainWindow *window = kyexpanels::currentMainWindow();
    followMainWindow(window);
    m_documentView = window ? window->viewAreaWidget() : nullptr;
    if (m_documentView)
        m_documentView->installEventFilter(this);
    setQuickHelpBarForceHide(true);
    m_instructionParams = params;
    const QString code = ktext2text::internalFunctionCode(params.value(QStringLiteral("function_code")).toString());
    m_instructionParams.insert(QStringLiteral("function_code"), code);
    // A caller's own isPresetCmd is kept. When it is missing it is derived from the code: an empty
    // code or "yex_normal" gives false, and another code gives true. prepareInfoParams later picks
    // the preset or the free request by this value.
    if (!params.contains(QStringLiteral("isPresetCmd")))
        m_instructionParams.insert(QStringLiteral("isPresetCmd"), !code.isEmpty() && code != QLatin1String("yex_normal"));
    m_instructionParams.insert(QStringLiteral("isAISelectContent"), m_fromSelectEntry);
    // An id that cannot be resolved yet leaves the opening waiting for the manager's signal, and
    // onInstructionRequestSuccess resumes it. The unique connection keeps two waiting openings
    // from running the handler twice for one signal.
    if (params.contains(QStringLiteral("ai_func_key")) && !loadCommandInstruction()) {
        connect(KYexAigcInstructionManager::instance(), &KYexAigcInstructionManager::sigInstructionRequestSuccess, this,
                &KText2TextController::onInstructionRequestSuccess, Qt::UniqueConnection);
        return;
    }
    runInstruction();
}

const QMap<QString, InstructionData> *KText2TextController::instructionTable()
{
    const QMap<QString, InstructionData> *table = KYexAigcInstructionManager::instance()->presetInstructions();
    // An empty table is filled from the resource file, and the pointer then moves to the merged
    // table that the helper returns. A null table is passed on as null, which
    // loadCommandInstruction treats as not found.
    if (table && table->isEmpty()) {
        QJsonObject file;
        kyexsupport::readJsonConfigFile(QString::fromLatin1(kInstructionDataFile), file);
        table = &KYexInstructionHelper::instance()->mergePresetInstructions(
            file.value(QStringLiteral("list")).toArray());
    }
    return table;
}

// Copies the preset named by custom_params into m_instructionParams. On failure the parameters are
// left untouched, so the same call can be repeated when the table arrives; custom_params is
// removed on success, after its values have been used.
bool KText2TextController::loadCommandInstruction()
{
    const QMap<QString, InstructionData> *table = instructionTable();
    if (!table)
        return false;
    const QVariantMap custom = m_instructionParams.value(QStringLiteral("custom_params")).toMap();
    const QString id = custom.value(QStringLiteral("instruction_id")).toString();
    // The instruction is sent at once when it comes from this scene; from other scenes it opens in
    // the box for editing. The preset's own send value is not used here, unlike in
    // applyInstructionData.
    const bool send = custom.value(QStringLiteral("parentScene")).toString() == QString::fromUtf8("AI 帮我改");
    const auto found = table->constFind(id);
    if (found == table->constEnd())
        return false;
    const InstructionData &r = found.value();
    m_instructionParams.insert(QStringLiteral("Title"), r.name);
    // The instruction's composition data: the box shows its chip and text.
    m_instructionParams.insert(QStringLiteral("TextData"), r.textData);
    m_instructionParams.insert(QStringLiteral("function_code"), r.functionCode);
    m_instructionParams.insert(QStringLiteral("send"), send);
    m_instructionParams.insert(QStringLiteral("ButtonType"), custom.value(QStringLiteral("button_type")).toInt());
    m_instructionParams.insert(QStringLiteral("completeButtonFeature"), r.completeButtonFeature);
    m_instructionParams.insert(QStringLiteral("addTextFramePolicy"), r.addTextFramePolicy);
    m_instructionParams.insert(QStringLiteral("ContainSelectionContent"), r.containSelectionContent);
    m_instructionParams.insert(QStringLiteral("isPresetCmd"), r.isPreset);
    m_instructionParams.insert(QStringLiteral("open_position"), openPosition());
    m_instructionParams.remove(QStringLiteral("custom_params"));
    return true;
}

// Builds the usage parameters and then takes one of two ways: without "send" the box opens for
// editing, with it the generation starts directly after the selection has been checked. Both
// openInstruction and the late table answer end here.
void KText2TextController::runInstruction()
{
    m_instructionParams.insert(QStringLiteral("scenariosText"), m_instructionParams.value(QStringLiteral("Title")));
    const bool send = m_instructionParams.value(QStringLiteral("send")).toBool();
    m_instructionParams.insert(QStringLiteral("m_bIsFromInputBox"), !send);
    // The whole map is replaced, so values an earlier run left in m_usageParams are gone. Entries
    // meant for the reports have to be added after this line, as the fresh track_id is.
    m_usageParams = m_instructionParams;
    m_usageParams.insert(QStringLiteral("track_id"), newUuidString());
    const QString code = m_instructionParams.value(QStringLiteral("function_code")).toString();
    m_usageParams.insert(QStringLiteral("intention_code"),
                         m_fromSelectEntry ? ktext2text::reportNameForFunction(code) : intentionCode());
    m_usageParams.insert(QStringLiteral("preset_menu"), m_usageParams.value(QStringLiteral("Title")));
    m_usageParams.insert(QStringLiteral("request_import_way"), send ? tr("preset") : tr("languagep+preset"));
    if (!send) {
        m_openEventReported = true;
        // The page switch comes before selectWholeSelectionText, because switchPage may capture
        // the current selection. In the opposite order the capture would hold the widened
        // selection instead of what the user had marked.
        backToInputBox();
        selectWholeSelectionText();
        refreshTypeAndTheme();
        m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::Open, m_usageParams);
        onFuncShow(InputPage);
        return;
    }
    if (!canUseSelectionForText()) {
        showToast(tr("Please select a single text box or switch to normal view and try again"), 1);
        closeBox();
        return;
    }
    // simplified() strips whitespace, so a selection of blanks and line breaks such as " \n "
    // counts as empty. It ends with a toast and a closed box instead of a request without text.
    if (currentSelectionText().simplified().isEmpty()) {
        showToast(tr("Please select the text first and then use this feature."), 1);
        if (m_fromSelectEntry)
            reportHostUsageEvent(
                QStringLiteral("ai_funcshow"),
                {{QStringLiteral("open_position"), m_openParams.value(QStringLiteral("selectcontentposition")).toString()},
                 {QStringLiteral("function_code"), code},
                 {QStringLiteral("page_name"), QStringLiteral("nocontent-toast")},
                 {QStringLiteral("rp"), QStringLiteral("1")},
                 {QStringLiteral("action_id"), newUuidString()},
                 {QStringLiteral("track_id"), newUuidString()}});
        closeBox();
        return;
    }
    m_openEventReported = false;
    selectWholeSelectionText();
    onStartGenerate(m_instructionParams.value(QStringLiteral("item_content")).toString(), code, false);
}

// The preset table arrived: an instruction it still does not know closes the
// box rather than running the entry's unresolved parameters.
void KText2TextController::onInstructionRequestSuccess()
{
    // The connection serves a single waiting opening. If it stayed, a later refresh of the table
    // would run the instruction again in the middle of a session.
    disconnect(KYexAigcInstructionManager::instance(), &KYexAigcInstructionManager::sigInstructionRequestSuccess, this,
               &KText2TextController::onInstructionRequestSuccess);
    if (!loadCommandInstruction()) {
        closeBox();
        return;
    }
    runInstruction();
}

// Writes one instruction into a parameter map. onUpdateParams applies it to both the request
// parameters and the usage parameters, so what is sent and what is reported name the same
// instruction. A field added here should also be considered in loadCommandInstruction, which fills
// a similar set.
void KText2TextController::applyInstructionData(QVariantMap &map, const InstructionData &data)
{
    map.insert(QStringLiteral("scenariosText"), data.name);
    map.insert(QStringLiteral("Title"), data.name);
    map.insert(QStringLiteral("TextData"), data.textData);
    map.insert(QStringLiteral("function_code"), data.functionCode);
    map.insert(QStringLiteral("send"), data.send);
    map.insert(QStringLiteral("ButtonType"), data.buttonType);
    map.insert(QStringLiteral("completeButtonFeature"), data.completeButtonFeature);
    map.insert(QStringLiteral("addTextFramePolicy"), data.addTextFramePolicy);
    map.insert(QStringLiteral("ContainSelectionContent"), data.containSelectionContent);
    map.insert(QStringLiteral("isPresetCmd"), data.isPreset);
}

void KText2TextController::onUpdateParams(const InstructionData &instruction)
{
    applyInstructionData(m_instructionParams, instruction);
    applyInstructionData(m_usageParams, instruction);
}

void KText2TextController::onOperableStateChanged(bool operable)
{
    m_mainWindowOperable = operable;
    scheduleVisibilityUpdate();
}

// Several changes within 50 ms are applied once.
void KText2TextController::scheduleVisibilityUpdate()
{
    if (!m_visibilityTimer) {
        m_visibilityTimer = new QTimer(this);
        m_visibilityTimer->setSingleShot(true);
        m_visibilityTimer->setInterval(50);
        connect(m_visibilityTimer, &QTimer::timeout, this, &KText2TextController::applyPendingVisibility);
    }
    // A running timer is not restarted, so the first change sets the deadline: changes at 0 and 30
    // ms are both applied at 50 ms, not at 80. The flags are read at that moment, so the latest
    // state counts.
    if (!m_visibilityTimer->isActive())
        m_visibilityTimer->start();
    // The copy toast is hidden right away rather than with the panels, so it does not stay on
    // screen during the delay.
    KText2TextContentWidget *content = contentWidget();
    if (KLiteToastWidget *own = content ? content->copyToast() : nullptr; own && own->isVisible())
        own->hide();
}

void KText2TextController::applyPendingVisibility()
{
    m_visibilityTimer->stop();
    // Both conditions are needed: the host shows the box and the main window can be operated.
    // Hiding the box while the window is blocked therefore still holds once the window is free
    // again.
    const bool visible = m_boxShown && m_mainWindowOperable;
    if (IKYexAiWebWidget *web = webWidget())
        web->setVisible(visible);
    // The user's captured characters are selected again before the panel returns, since the
    // selection may have changed while the panel was hidden.
    if (visible && m_selectionCaptured && m_capturedTextRange)
        selectRange(m_capturedTextRange.get());
    if (m_currentPage == 0 && m_aigcBox) {
        m_aigcBox->stopAnimations();
        m_aigcBox->setBoxVisible(visible);
    }
    if (m_currentPage == 1 && m_generatingDlg) {
        // Changing the window flags makes Qt hide the widget, so setVisible has to come after this
        // line for the dialog to appear.
        m_generatingDlg->setWindowFlags(m_generatingDlg->windowFlags() | Qt::Dialog);
        m_generatingDlg->stopAnimations();
        m_generatingDlg->setVisible(visible);
    }
}

void KText2TextController::closeBox()
{
    if (m_closing)
        return;
    // A shown box asks its exit question first; a user who keeps the box
    // keeps what they typed in it. A barred user's box goes unasked.
    if (m_aigcBox && m_aigcBox->isVisible() && !m_useBanned) {
        // The exit question can let other events run, and these may close or destroy the
        // controller or the box. Both are therefore held by guarded pointers, and self is tested
        // before a member is touched.
        QPointer<KText2TextController> self(this);
        QPointer<KText2TextAIGCBox> box = m_aigcBox;
        box->askQuit();
        if (!self || m_closing)
            return;
        // A box that still exists and is not closing means the user chose to stay, so the close is
        // dropped. A box that was destroyed meanwhile counts as agreed.
        if (box && !box->isClosing())
            return;
    }
    closeBoxUnasked();
}

void KText2TextController::closeBoxUnasked()
{
    if (m_closing)
        return;
    if (m_aigcBox)
        m_aigcBox->close();
    // Set before the dialog closes, so that a close request raised on the way, or a queued exit of
    // the box arriving later, returns at once from closeBox. The base class then ends the
    // controller.
    m_closing = true;
    if (m_generatingDlg)
        m_generatingDlg->close();
    IYexAigcWebBoxController::closeBox();
}

void KText2TextController::detachHost()
{
    if (m_document)
        restoreDocumentFocus();
    IYexAigcWebBoxController::detachHost();
}

void KText2TextController::onBoxShown()
{
    m_boxShown = true;
    scheduleVisibilityUpdate();
    IYexAigcWebBoxController::onBoxShown();
}

void KText2TextController::onBoxHidden()
{
    m_boxShown = false;
    scheduleVisibilityUpdate();
    IYexAigcWebBoxController::onBoxHidden();
}

HRESULT KText2TextController::callJsApi(const QString &method, const QVariantMap &args, KJSVariant &result)
{
    // A success code of the base, S_FALSE included, is returned as S_OK. When the base fails, the
    // page handle's own code is passed on unchanged, and without a handle the call gives E_FAIL.
    if (IYexAigcWebBoxController::callJsApi(method, args, result) >= 0)
        return S_OK;
    if (IKText2TextPageMethods *handle = webHandle())
        return handle->callJsApi(method, args, result);
    return E_FAIL;
}

void KText2TextController::setWebHandle(IKText2TextPageMethods *handle)
{
    m_webHandle = handle;
    // The interface pointer cannot tell when its object is destroyed, so the QObject behind it is
    // guarded alongside. webHandle() returns null once that object is gone, and also for a handle
    // that gave no object.
    m_webHandleObject = handle ? handle->pageMethodsObject() : nullptr;
}

IKText2TextPageMethods *KText2TextController::webHandle() const
{
    // The handle's end ends its methods.
    return m_webHandleObject ? m_webHandle : nullptr;
}

// Sends the first request of the stored m_generation, so it must run after a session exists;
// onSessionCreated and restartSession check this. Text typed freely is reported under a fixed
// label, a preset under its title.
void KText2TextController::prepareInfoParams()
{
    m_usageParams.insert(QStringLiteral("preset_menu"),
                         m_generation.functionCode == QLatin1String("yex_normal")
                             ? QString::fromUtf8("自由输入")
                             : m_usageParams.value(QStringLiteral("Title")).toString());
    const QString require = m_generation.require;
    if (m_instructionParams.value(QStringLiteral("isPresetCmd")).toBool())
        startPresetRequest(require, m_generation.functionCode, m_generation.isRetry);
    else
        startFreeRequest(require);
    startFirstReply();
}

void KText2TextController::onSessionCreated()
{
    if (m_session && !m_session->sessionId().isEmpty())
        prepareInfoParams();
    else
        closeBox();
}

// The session could not be made: the start fails as an unreachable service.
void KText2TextController::onSessionFailed()
{
    onGenerateFailed(401);
}

void KText2TextController::restartSession(const QString &sessionId)
{
    // The pending mark is cleared on both ways out. A missing proxy or an empty session id cannot
    // carry a request, so the proxy is dropped and the box closes.
    m_sessionPending = false;
    if (m_aigcProxy && !sessionId.isEmpty()) {
        prepareInfoParams();
        return;
    }
    deleteAigcProxy();
    closeBox();
}

// Stops the timer as well as the jobs: left running, it would report error 401 for a run the user
// has ended. With the request id cleared, no request counts as the current one.
void KText2TextController::onStopGenerate()
{
    m_generationStopped = true;
    m_replyTimer.stop();
    m_currentRequestId.clear();
    m_themes->reset();
}

void KText2TextController::onDlgExit()
{
    onStopGenerate();
    // The help bar is released when the other panel is gone too. onAigcBoxExit makes the same test
    // for the dialog, so switching between the panels does not bring the bar back.
    if (!m_aigcBox)
        setQuickHelpBarForceHide(false);
    restoreDocumentFocus();
}

void KText2TextController::onAigcBoxExit()
{
    if (!m_generatingDlg)
        setQuickHelpBarForceHide(false);
    restoreDocumentFocus();
    closeBox();
}

void KText2TextController::restoreDocumentFocus()
{
    if (QWidget *view = m_documentView.data()) {
        // Setting the focus on a widget that already has it has no effect in Qt. Clearing it first
        // makes the view really receive the focus again.
        view->clearFocus();
        view->setFocus();
    }
}

// ---- pages

void KText2TextController::switchPage(int page)
{
    if (KYexAigcInstructionManager::instance()->presetInstructions()->isEmpty())
        instructionTable();
    // The selection is captured before a panel is made or shown, and not again while
    // m_selectionCaptured is set. Later page switches thus keep the text and range the run began
    // with.
    if (!m_selectionCaptured && appStateIs2()) {
        m_selectionCaptured = true;
        m_capturedSelectionText = currentSelectionText();
        m_capturedTextRange.reset();
        activeSelectionTextRange(m_capturedTextRange.put());
    }
    if (page == 0) {
        if (m_aigcBox) {
            // A reused box is reset when it holds input. A new one is always reset, and it loads
            // the write-for-me preset when the document offers no real text, meaning a blank
            // selection or the placeholder.
            if (m_aigcBox->hasInput())
                m_aigcBox->resetForReopen(m_instructionParams);
        } else {
            m_aigcBox = createAigcBox();
            m_aigcBox->resetForReopen(m_instructionParams);
            QString selected;
            selectedContentText(selected);
            if (isPresetPlaceholderText(selected) || selected.simplified().isEmpty())
                m_aigcBox->loadWriteForMePreset();
        }
        if (m_generatingDlg)
            m_aigcBox->setBottomLimit(m_generatingDlg->targetPos().y() + m_generatingDlg->height());
        // When coming from the dialog, the box takes over its place and bottom edge, so the two
        // look like one panel. With the dialog at y 300 and 200 high, the bottom limit is 500. The
        // other direction below does the same.
        if (m_generatingDlg && m_currentPage != 0) {
            m_aigcBox->setKeepInsideArea(m_generatingDlg->keepInsideArea());
            m_aigcBox->move(m_generatingDlg->targetPos());
        }
    } else {
        createGeneratingDlg();
        m_generatingDlg->setLoading(true);
        if (m_aigcBox && m_currentPage != 1) {
            m_generatingDlg->setKeepInsideArea(m_aigcBox->keepInsideArea());
            m_generatingDlg->move(m_aigcBox->targetPos());
            m_generatingDlg->setBottomLimit(m_aigcBox->targetPos().y() + m_aigcBox->height());
        }
    }
    if (m_aigcBox) {
        if (page == 0)
            m_aigcBox->setVisible(m_boxShown && m_mainWindowOperable);
        // Both panels get their animation prepared before one is hidden and the other shown, since
        // the preparation is told for each whether it is about to appear.
        m_aigcBox->prepareShowHideAnimation(page == 0, true);
    }
    if (m_generatingDlg)
        m_generatingDlg->prepareShowHideAnimation(page == 1, true);
    QWidget *shown = nullptr;
    if (page == 1) {
        if (m_aigcBox && m_aigcBox->isVisible())
            m_aigcBox->hide();
        shown = m_generatingDlg.data();
    } else {
        if (m_generatingDlg && m_generatingDlg->isVisible())
            m_generatingDlg->hide();
        shown = m_aigcBox.data();
    }
    if (auto *panel = qobject_cast<KYexFreeDragWidget *>(shown)) {
        if (m_boxShown && m_mainWindowOperable)
            panel->show();
        addAnimation(panel->showAnimationGroup());
        startAnimation();
    }
    // Written last because the tests above compare the new page with the old one to decide whether
    // a position has to be taken over.
    m_currentPage = page;
}

KText2TextAIGCBox *KText2TextController::createAigcBox()
{
    auto *box = new KText2TextAIGCBox(m_dialogParent.data(), m_instructionParams, hostView().get());
    connect(box, &KText2TextAIGCBox::sigStartGenerate, this, &KText2TextController::onStartGenerate);
    // Queued, because the exit leads to closeBox: the handler runs from the event loop, after the
    // box has returned from emitting the signal.
    connect(box, &KText2TextAIGCBox::sigExit, this, &KText2TextController::onAigcBoxExit, Qt::QueuedConnection);
    connect(box, &KText2TextAIGCBox::sigUpdateParams, this, &KText2TextController::onUpdateParams);
    connect(box, &KText2TextAIGCBox::sigFuncClick, this, &KText2TextController::onFuncClick);
    connect(box, &KText2TextAIGCBox::sigShowToast, this, &KText2TextController::onShowToast);
    connect(box, &KText2TextAIGCBox::sigShowToastSelectMultiShape, this, &KText2TextController::onShowMultiShapeToast);
    if (!m_instructionParams.value(QStringLiteral("TextData")).toList().isEmpty())
        onFuncClick();
    placeNearSelection(box);
    return box;
}

void KText2TextController::createGeneratingDlg()
{
    if (m_generatingDlg)
        return;
    // Inserted before the dialog is constructed, since the dialog receives m_usageParams in its
    // constructor.
    m_usageParams.insert(QStringLiteral("isSignPrivacy"), m_privacySigned);
    auto *dlg = new KText2TextGeneratingDlg(m_dialogParent.data(), m_usageParams);
    m_generatingDlg = dlg;
    placeNearSelection(dlg);
    KText2TextContentWidget *content = dlg->contentWidget();
    connect(dlg, &KText2TextGeneratingDlg::sigHistoryBtnClicked, this, &KText2TextController::onShowHistory);
    connect(dlg, &KText2TextGeneratingDlg::sigCloseBtnClicked, this, &KText2TextController::closeBox);
    connect(dlg, &KText2TextGeneratingDlg::sigContinueGenerate, this, &KText2TextController::onContinueGenerate);
    connect(dlg, &KText2TextGeneratingDlg::sigContinueWrite, this, &KText2TextController::onContinueWrite);
    connect(dlg, &KText2TextGeneratingDlg::sigStopGenerate, this, &KText2TextController::onDlgStopGenerate);
    connect(dlg, &KText2TextGeneratingDlg::sigRetry, this, &KText2TextController::onRetry);
    connect(dlg, &KText2TextGeneratingDlg::sigMakeDecison, this, &KText2TextController::onCollectDecision);
    const int serial = ++m_dialogSerial;
    connect(
        dlg, &KText2TextGeneratingDlg::sigExit, this,
        [this, serial] {
            // If dialog 1 queued its exit and dialog 2 has been made since, the captured serial is
            // 1 and m_dialogSerial is 2, so the late exit is ignored.
            if (serial == m_dialogSerial)
                onDlgExit();
        },
        Qt::QueuedConnection);
    connect(dlg, &KText2TextGeneratingDlg::sigRegenerate, this, &KText2TextController::onRegenerate);
    connect(dlg, &KText2TextGeneratingDlg::sigGenerateTextReport, this, &KText2TextController::onGenerateTextReport);
    connect(dlg, &KText2TextGeneratingDlg::sigComment, this, &KText2TextController::onComment);
    connect(dlg, &KText2TextGeneratingDlg::sigMainWindowActive, this, &KText2TextController::onMainWindowActive,
            Qt::QueuedConnection);
    if (KxYexText2TextAdjustListCommand *adjust = dlg->adjustListCommand()) {
        // Two receivers hang on the same signal. Qt calls direct connections in the order they
        // were made, so the content widget handles the privacy step before onAdjustContent sends
        // the adjustment.
        connect(adjust, &KxYexText2TextAdjustListCommand::startGenerate, content,
                qOverload<const QVariantMap &, bool>(&KText2TextContentWidget::signPrivacy));
        connect(adjust, &KxYexText2TextAdjustListCommand::startGenerate, this, &KText2TextController::onAdjustContent);
    }
    connect(content, &KText2TextContentWidget::sigBackToEditing, this, &KText2TextController::onBackToEditing);
    connect(content, &KText2TextContentWidget::sigFuncShow, this, &KText2TextController::onFuncShow);
    connect(content, &KText2TextContentWidget::sigCreateAIReplyHistory, this,
            &KText2TextController::onCreateAIReplyHistory);
    connect(content, &KText2TextContentWidget::sigClose, this, &KText2TextController::closeBox);
    connect(content, &KText2TextContentWidget::sigSendAiPrivacyPolicyEvent, this,
            &KText2TextController::sendAiPrivacyPolicyEvent);
    connect(content, &KText2TextContentWidget::sigShowToastTip, this,
            [this](const QString &text, int type) { showToast(text, type); });
}

// Below a selection in the upper part of the view, above one in the lower
// part (anchoring the panel's bottom there); centred without a selection.
void KText2TextController::placeNearSelection(KxYexFreeDragWidget *widget)
{
    if (!widget)
        return;
    const QSize size = widget->sizeHint();
    KxMainWindow *window = kyexpanels::currentMainWindow();
    QWidget *view = window ? window->viewAreaWidget() : nullptr;
    QPoint pos;
    if (canUseSelectionForText()) {
        const KComPtr<IKHostView> hv = hostView();
        const QRect rect = selectionScreenRect(hv.get());
        // Centres the panel on the selection: a selection at x 400 and 300 wide with a panel 500
        // wide gives 400 + (300 - 500) / 2 = 300.
        const int x = rect.x() + (rect.width() - size.width()) / 2;
        const int gap = int(KLiteStyle::dpiScaled(20));
        QString selected;
        selectedContentText(selected);
        if (isPresetPlaceholderText(selected))
            selected.clear();
        int y = rect.y() - gap;
        if (!selected.simplified().isEmpty()) {
            const int top = view ? view->mapToGlobal(QPoint(0, 0)).y() : 0;
            const int above = rect.y() - top;
            const int below = (top + (view ? view->height() : 0)) - (rect.y() + rect.height());
            // Compares the room on both sides. With the view from y 100 to 900 and a selection
            // from 200 to 250, there are 100 above and 650 below, so the panel starts at 250 less
            // the gap, overlapping the selection slightly. Equal room puts it above.
            if (above < below) {
                y = rect.y() + rect.height() - gap;
            } else {
                y = rect.y() + gap - size.height();
                // A panel above the selection is held at its bottom edge, so a change in its
                // height moves the top and does not cover more of the selected text.
                widget->setBottomLimit(rect.y() + gap);
                widget->setBottomLimitEnabled(true);
            }
        }
        pos = QPoint(x, y);
    } else if (view) {
        pos = view->mapToGlobal(QPoint((view->width() - size.width()) / 2, (view->height() - size.height()) / 2));
    }
    widget->move(pos);
}

void KText2TextController::onMainWindowActive()
{
    // sender() is valid during the slot call but not inside the delayed lambda, so the panel is
    // taken here. The guarded pointer covers a dialog destroyed within the 100 ms.
    QPointer<KxYexFreeDragWidget> panel = qobject_cast<KxYexFreeDragWidget *>(sender());
    if (!panel)
        return;
    QTimer::singleShot(100, this, [this, panel] {
        if (panel)
            placeNearSelection(panel.data());
    });
}

void KText2TextController::backToInputBox()
{
    m_usageParams.insert(QStringLiteral("m_bIsFromInputBox"), true);
    switchPage(0);
    QString selected;
    selectedContentText(selected);
    if (isPresetPlaceholderText(selected))
        selected.clear();
    // The scenarios are offered when real text is selected and the box is still empty, so text
    // already typed or filled in by an instruction is left alone.
    if (m_aigcBox && !selected.simplified().isEmpty()
        && m_aigcBox->contentData().value(QStringLiteral("plainText")).toString().isEmpty())
        m_aigcBox->onHitScenarios();
}

// ---- selection text

QString KText2TextController::getContentPresetText()
{
    return ktext2text::contentPresetText();
}

// Tries the selection in the window first, and there the placeholder counts as no text. If the
// window gives nothing, for example when a shape is selected without a text cursor, the plain text
// of the selection is returned as it is.
QString KText2TextController::currentSelectionText() const
{
    const KComPtr<IKHostView> view = hostView();
    const QString text = windowSelectionText(view.get());
    if (text.isEmpty()) {
        QString plain;
        selectionPlainText(view.get(), plain);
        return plain;
    }
    return isPresetPlaceholderText(text) ? QString() : text;
}

void KText2TextController::selectWholeSelectionText()
{
    if (!canUseSelectionForText())
        return;
    QString whole;
    selectedContentText(whole);
    const QString selected = windowSelectionText(hostView().get());
    // A partial selection is the user's choice and stays: with "abc" marked in "abcdef" nothing
    // changes. An empty selection, or one that already equals the whole text, goes on to the steps
    // below.
    if (!selected.isEmpty() && selected != whole)
        return;
    if (isSelectionTextAvailable()) {
        selectWholeSelectedText();
        return;
    }
    if (selectionTextKind() != 0) {
        selectWholeShapesText();
        return;
    }
    KComPtr<IKShape> item;
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    KComPtr<IKTextRangeEx> edit;
    // Last resort for a selected shape: its text range is reached step by step, and a failed call
    // or null pointer at one step ends the chain without selecting anything.
    if (SUCCEEDED(firstSelectedItem(item.put())) && item && SUCCEEDED(item->getTextFrame(frame.put())) && frame
        && SUCCEEDED(frame->getTextRange(range.put())) && range
        && SUCCEEDED(range->QueryInterface(mra_iidof<IKTextRangeEx>(), edit.putVoid())) && edit)
        edit->select();
}

namespace {
IYexAigcBoxController *createGenerateTextBox(const KYexAigcBoxContext &context)
{
    return new KText2TextController(context.document);
}
// A namespace-scope object, so its constructor runs during static initialisation and ties the box
// type GenerateText to the factory above. The controller is then created through that entry,
// without a direct call to the factory here.
const KYexAigcBoxRegistration generateTextBox(GenerateText, &createGenerateTextBox);
} // namespace
