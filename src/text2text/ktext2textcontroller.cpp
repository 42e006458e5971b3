/*
 * Carries a text-to-text request for one document from the opening of the box to its end. showBox
 * merges the entry's parameters into maps that the later steps share and, if the entry asks for
 * it, starts the generation at once. When a session is ready, prepareInfoParams sends either a
 * preset or a free request. switchPage moves between the input box and a result dialog, which is
 * built when first needed and reports back through signals. The selection helpers supply the
 * document text, and leaving the dialog or the box returns the focus to the document view.
 */
#include "text2text/ktext2textcontroller.h"

#include "core/sdk/knavimoclientmodule.h"
#include "core/sdk/kyexaisession.h"
#include "panels/kyexaiwebmanager.h"
#include "panels/kyexpanelhost.h"
#include "support/kyexconfiggetters.h"
#include "support/kyexhostqueries.h"
#include "support/kyexselection.h"
#include "support/kyexselectiontext.h"
#include "support/kyexselectionwrite.h"
#include "support/kyexshapetext.h"
#include "text2text/ktext2textcontentwidget.h"
#include "text2text/ktext2textfunctions.h"
#include "text2text/ktext2textgeneratingdlg.h"
#include "text2text/ktext2textinfocollect.h"

#include "hoxel/kxmainwindow.h"
#include "mra/mradocument.h"
#include "mralite/klitewidgets.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexcoreapi.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>

KText2TextController::KText2TextController(IKDocument *document)
    : IYexAigcWebBoxController(document), m_infoCollect(std::make_unique<KText2TextInfoCollect>())
{
    // Two minutes: if the running timer is not stopped within 120000 ms, the request fails with
    // 401, the code a failed session also gets.
    m_replyTimer.setInterval(120000);
    connect(&m_replyTimer, &QTimer::timeout, this, [this] { onGenerateFailed(401); });
    m_boxType = GenerateText;
    m_feedbackNetwork = new QNetworkAccessManager(this);
    m_usageParams.insert(QStringLiteral("open_position"),
                         m_openParams.value(QStringLiteral("selectcontentposition")).toString());
    fillErrorCodeMap();
    // In the special edition m_session stays null, and currentSessionId takes its value from
    // sessionId() instead.
    if (!isSpecialEdition()) {
        m_session = new KYexAiSession(this, documentSessionKey());
        connect(m_session, &KYexAiSession::sigSessionCreated, this, &KText2TextController::onSessionCreated);
        connect(m_session, &KYexAiSession::sigSessionFailed, this, &KText2TextController::onSessionFailed);
    }
}

KText2TextController::~KText2TextController()
{
    if (m_document)
        restoreDocumentFocus();
    setQuickHelpBarForceHide(false);
    // The dialog is created with the main window as its parent, so its life is not tied to the
    // controller and it has to be deleted here. If it is already gone, data() gives null and the
    // delete does nothing.
    delete m_generatingDlg.data();
}

KComPtr<IKHostView> KText2TextController::hostView() const
{
    // The result stays empty when there is no document or the document does not offer the views
    // interface, so callers have to expect a null view.
    KComPtr<IKHostView> view;
    KComPtr<IKDocumentViews> views;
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

KText2TextContentWidget *KText2TextController::contentWidget() const
{
    return m_generatingDlg ? m_generatingDlg->contentWidget() : nullptr;
}

QString KText2TextController::documentSessionKey() const
{
    if (!m_document)
        return QString();
    // The cloud file id is preferred as the key. The document id is used when the lookup fails or
    // returns an empty id, and without a document the key is empty.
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
    // Remembers whether the box was opened from a selection, which later decides the intention
    // code, the AI type and the access method used by the gate. The command match is
    // case-sensitive, so "Yex_aigc_Polish" counts and "yex_aigc_polish" does not.
    m_fromSelectEntry = command.contains(QLatin1String("translate")) || command.contains(QLatin1String("Yex_aigc_Polish"))
                        || params.value(QStringLiteral("isFromAiSelect")).toBool();
    KxMainWindow *window = kyexpanels::currentMainWindow();
    // The view and the parent are stored before the early return below, because showToast creates
    // its toast on m_documentView.
    m_documentView = window ? window->viewAreaWidget() : nullptr;
    m_dialogParent = window;
    // Entries that carry an ai_func_key are turned away here, before any of their parameters are
    // merged.
    if (params.contains(QStringLiteral("ai_func_key")) && !appStateBelow2()) {
        showToast(tr("Please select a single text box or switch to normal view and try again"), 1);
        closeBox();
        return;
    }
    openInstruction(params);
}

// The instruction of the opening: its parameters, and, when the entry sends
// it at once, the start of the generation.
void KText2TextController::openInstruction(const QVariantMap &params)
{
    const QStringList keys = {QStringLiteral("ai_func_key"), QStringLiteral("send"), QStringLiteral("Title"),
                              QStringLiteral("TextData"), QStringLiteral("isPresetCmd"),
                              QStringLiteral("selectcontentposition"), QStringLiteral("open_position"),
                              QStringLiteral("ai_theme"), QStringLiteral("function_name")};
    // Only the listed keys are taken over. A key that is absent from params leaves the value
    // already stored as it is.
    for (const QString &key : keys) {
        if (params.contains(key))
            m_instructionParams.insert(key, params.value(key));
    }
    const QString code = ktext2text::internalFunctionCode(params.value(QStringLiteral("function_code")).toString());
    // The mapped code replaces the entry's raw one. The entry's own isPresetCmd wins if it is
    // given; otherwise every code except "yex_normal" counts as a preset, so a free prompt takes
    // the other route in prepareInfoParams.
    if (!code.isEmpty()) {
        m_instructionParams.insert(QStringLiteral("function_code"), code);
        m_instructionParams.insert(QStringLiteral("isPresetCmd"),
                                   params.value(QStringLiteral("isPresetCmd"), code != QLatin1String("yex_normal")));
    }
    m_usageParams.insert(QStringLiteral("Title"), params.value(QStringLiteral("Title")).toString());
    m_usageParams.insert(QStringLiteral("m_bIsFromInputBox"), true);
    if (m_instructionParams.value(QStringLiteral("send")).toBool())
        onStartGenerate(params.value(QStringLiteral("require")).toString(), code);
}

void KText2TextController::onUpdateParams(const InstructionData &)
{
}

void KText2TextController::closeBox()
{
    if (m_closing)
        return;
    if (m_aigcBox)
        m_aigcBox->close();
    m_closing = true;
    if (m_generatingDlg)
        m_generatingDlg->close();
    IYexAigcWebBoxController::closeBox();
}

void KText2TextController::detachHost()
{
    // The focus is given back first, while the document is still attached.
    if (m_document)
        restoreDocumentFocus();
    IYexAigcWebBoxController::detachHost();
}

void KText2TextController::onBoxShown()
{
    // switchPage reads this flag too: a dialog built while the box is hidden is not shown until
    // this method runs.
    m_boxShown = true;
    if (m_generatingDlg)
        m_generatingDlg->show();
    IYexAigcWebBoxController::onBoxShown();
}

void KText2TextController::onBoxHidden()
{
    m_boxShown = false;
    if (m_generatingDlg)
        m_generatingDlg->hide();
    IYexAigcWebBoxController::onBoxHidden();
}

HRESULT KText2TextController::callJsApi(const QString &method, const QVariantMap &args, KJSVariant &result)
{
    // Narrows the base result to two values: each negative one becomes E_FAIL, and any other,
    // S_FALSE for instance, becomes S_OK.
    return IYexAigcWebBoxController::callJsApi(method, args, result) < 0 ? E_FAIL : S_OK;
}

void KText2TextController::prepareInfoParams()
{
    // m_pendingStart must be filled before this runs, since the function code, the requirement and
    // the retry mark all come from it. The access check, a newly created session and
    // restartSession lead here. For "yex_normal" the reported menu is the label for free input,
    // for other codes it is the title of the opening.
    m_usageParams.insert(QStringLiteral("preset_menu"),
                         m_pendingStart.value(QStringLiteral("functionCode")).toString() == QLatin1String("yex_normal")
                             ? QString::fromUtf8("自由输入")
                             : m_usageParams.value(QStringLiteral("Title")).toString());
    const QString require = m_pendingStart.value(QStringLiteral("require")).toString();
    if (m_instructionParams.value(QStringLiteral("isPresetCmd")).toBool())
        startPresetRequest(require, m_pendingStart.value(QStringLiteral("functionCode")).toString(),
                           m_pendingStart.value(QStringLiteral("isRetry")).toBool());
    else
        startFreeRequest(require);
    // Both kinds of request continue here, so the first reply is set up after the request has been
    // started.
    startFirstReply();
}

void KText2TextController::onSessionCreated()
{
    // A session announced without an id cannot carry the request, so the box closes instead.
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
    // The pending mark is dropped on both outcomes. The request is repeated only with a proxy and
    // a non-empty id; otherwise the proxy is deleted before the box closes.
    m_sessionPending = false;
    if (m_aigcProxy && !sessionId.isEmpty()) {
        prepareInfoParams();
        return;
    }
    deleteAigcProxy();
    closeBox();
}

void KText2TextController::onStopGenerate()
{
    // Stopping the timer keeps a stopped request from being failed with 401 later. Emptying the
    // request id and the theme requests leaves nothing marked as awaited.
    m_generationStopped = true;
    m_replyTimer.stop();
    m_currentRequestId.clear();
    m_pendingThemeRequests.clear();
}

void KText2TextController::onDlgExit()
{
    onStopGenerate();
    // The help bar stays hidden as long as the input box exists. onAigcBoxExit makes the same test
    // for the dialog, so the bar is released by whichever exit finds the other window gone.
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
        // Qt ignores setFocus on a widget that already has the focus, so it is cleared first to
        // make the return a real focus change.
        view->clearFocus();
        view->setFocus();
    }
}

// ---- pages

void KText2TextController::switchPage(int page)
{
    // Page 0 is the input box and page 1 the result dialog. The dialog is built on the first
    // switch to page 1, or again once an earlier one is gone.
    if (page == 1 && !m_generatingDlg) {
        // The parameters are passed to the dialog's constructor, and the content widget takes
        // isSignPrivacy from its parameters at construction, so the flag has to be in the map
        // before that.
        m_usageParams.insert(QStringLiteral("isSignPrivacy"), m_privacySigned);
        auto *dlg = new KText2TextGeneratingDlg(m_dialogParent.data(), m_usageParams);
        m_generatingDlg = dlg;
        KText2TextContentWidget *content = dlg->contentWidget();
        // The connections belong to the creating branch: a later switch to page 1 reuses the
        // dialog, and connecting again would run each slot twice per signal.
        connect(dlg, &KText2TextGeneratingDlg::sigRetry, this, &KText2TextController::onRetry);
        connect(content, &KText2TextContentWidget::sigStopGenerate, this, &KText2TextController::onDlgStopGenerate);
        connect(content, &KText2TextContentWidget::sigRegenerate, this, &KText2TextController::onRegenerate);
        connect(content, &KText2TextContentWidget::sigContinueGenerate, this,
                &KText2TextController::onContinueGenerate);
        connect(content, &KText2TextContentWidget::sigContinueWrite, this, &KText2TextController::onContinueWrite);
        connect(content, &KText2TextContentWidget::sigBackToEditing, this, &KText2TextController::onBackToEditing);
        connect(content, &KText2TextContentWidget::sigMakeDecison, this, &KText2TextController::onCollectDecision);
        connect(content, &KText2TextContentWidget::sigGenerateTextReport, this,
                &KText2TextController::onGenerateTextReport);
        connect(content, &KText2TextContentWidget::sigComment, this, &KText2TextController::onComment);
        connect(content, &KText2TextContentWidget::sigFuncShow, this, &KText2TextController::onFuncShow);
        connect(content, &KText2TextContentWidget::sigHistoryBtnClicked, this, &KText2TextController::onShowHistory);
        connect(content, &KText2TextContentWidget::sigCreateAIReplyHistory, this,
                &KText2TextController::onCreateAIReplyHistory);
        connect(content, &KText2TextContentWidget::sigSendAiPrivacyPolicyEvent, this,
                &KText2TextController::sendAiPrivacyPolicyEvent);
        connect(content, &KText2TextContentWidget::sigClose, this, &KText2TextController::onDlgExit);
    }
    // The selection is captured once. While the flag is set, later switches keep the first text
    // even if the user has since selected something else.
    if (page == 1 && !m_selectionCaptured) {
        m_selectionCaptured = true;
        m_capturedSelectionText = currentSelectionText();
    }
    if (page == 1 && m_generatingDlg && m_boxShown)
        m_generatingDlg->show();
    if (m_aigcBox)
        m_aigcBox->setVisible(page == 0);
    m_currentPage = page;
}

void KText2TextController::backToInputBox()
{
    if (m_generatingDlg)
        m_generatingDlg->close();
    // Left in the map for the next dialog, whose content widget reads it when it is constructed.
    m_usageParams.insert(QStringLiteral("m_bIsFromInputBox"), true);
    switchPage(0);
}

// ---- selection text

QString KText2TextController::getContentPresetText()
{
    // The active selection is tried first; the text of the selected content is only the fallback.
    if (!canUseSelectionForText())
        return QString();
    QString text = activeSelectionText();
    // Vertical tabs become carriage returns, so the trimming below sees one kind of break. A
    // single trailing break is removed: "Title\r" gives "Title", while "Title\r\r" keeps one.
    text.replace(QChar(0x000B), QChar(0x000D));
    if (!text.isEmpty() && (text.endsWith(QChar(0x000D)) || text.endsWith(QChar(0x000A))))
        text.chop(1);
    if (!text.isEmpty() && (isSelectionTextAvailable() || isTextSelectionSupported()))
        return text;
    QString frame;
    selectedContentText(frame);
    return frame.section(QRegularExpression(QStringLiteral("[.!?\\x3002\\xff01\\xff1f\\r\\n]")), 0, 0);
}

QString KText2TextController::currentSelectionText() const
{
    const KComPtr<IKHostView> view = hostView();
    const QString text = windowSelectionText(view.get());
    // The plain text of the selection is asked for only when the window reports none. Window text
    // that is just a preset placeholder counts as no text, so the prompt of an empty placeholder
    // is not taken for content.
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
    // A partial selection made by the user is respected. If the whole text is "one two" and "one"
    // is selected, nothing changes; the selection is widened only when it is empty or already
    // covers everything.
    if (!selected.isEmpty() && selected != whole)
        return;
    if (isSelectionTextAvailable()) {
        selectWholeSelectedText();
        return;
    }
    // Reached when no text selection is available: a non-zero kind selects the text of the shapes,
    // and zero falls through to the first selected item.
    if (selectionTextKind() != 0) {
        selectWholeShapesText();
        return;
    }
    KComPtr<IKShape> item;
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    KComPtr<IKTextRangeEx> edit;
    // Each call supplies the object for the next one, so the first failure or null result ends the
    // chain and leaves the selection untouched.
    if (SUCCEEDED(firstSelectedItem(item.put())) && item && SUCCEEDED(item->getTextFrame(frame.put())) && frame
        && SUCCEEDED(frame->getTextRange(range.put())) && range
        && SUCCEEDED(range->QueryInterface(mra_iidof<IKTextRangeEx>(), edit.putVoid())) && edit)
        edit->select();
}
