/*
 * Ties one box to its document, its chat session and the quick-help bars around it. The document
 * is a raw pointer, so the controller registers as its filter and drops the pointer in detachHost
 * when the document goes. The session starts with openInfoParams, which creates the proxy, and
 * restartSession takes the answer, either filling the request parameters or closing the box. Every
 * ending runs through the destroy signal, whose receiver removes the controller.
 */
#include "panels/box/iyexaigcboxcontroller.h"

#include "core/context/kdockpanelmsg.h"
#include "core/sdk/yexaigcproxy.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "mralite/kxapplication.h"
#include "vrx/kclientinfo.h"

#include <QAbstractAnimation>
#include <QJsonDocument>
#include <QTimer>

IYexAigcBoxController::IYexAigcBoxController(IKDocument *document) : QObject(nullptr), m_document(document)
{
    kyexpanels::installAddOnTranslation();
    if (m_document)
        registerToCoreObject(m_document);
    collectQuickHelpBars();
}

// After detachHost the document is null, so it is not unregistered a second time.
IYexAigcBoxController::~IYexAigcBoxController()
{
    if (m_document)
        unregisterFromCoreObject(m_document);
    m_transactionController.reset();
    deleteAigcProxy();
}

QString IYexAigcBoxController::sessionId() const
{
    return m_aigcProxy ? m_aigcProxy->chatSessionId() : QString();
}

// release() empties the member at once, so a second call does nothing and sessionId is empty from
// here on. The timer captures just the proxy and works even if the controller is gone by then.
void IYexAigcBoxController::deleteAigcProxy()
{
    // The proxy may be the one calling back into this controller: it goes
    // once that call has returned.
    if (yex_aigc::IYexAigcProxy *proxy = m_aigcProxy.release())
        QTimer::singleShot(0, [proxy] { delete proxy; });
}

void IYexAigcBoxController::openWithParams(const QVariantMap &params)
{
    m_openParams = params;
    showBox(params);
}

void IYexAigcBoxController::closeBox()
{
    // Only this box's requests end; other features keep theirs.
    KxYexAigcNetwork::instance()->cancelAll(this);
    deleteAigcProxy();
    // Emitted last, because its receiver is the one that removes this controller.
    emit destroy(m_document, m_boxType);
}

void IYexAigcBoxController::detachHost()
{
    if (m_document)
        unregisterFromCoreObject(m_document);
    m_document = nullptr;
}

void IYexAigcBoxController::onBoxShown()
{
    applyQuickHelpBarForceHide(m_quickHelpBarForceHide);
}

// Frees the bars but leaves the stored flag alone, so onBoxShown can bring the wanted state back.
void IYexAigcBoxController::onBoxHidden()
{
    applyQuickHelpBarForceHide(false);
}

HRESULT IYexAigcBoxController::callJsApi(const QString &, const QVariantMap &, KJSVariant &)
{
    return S_OK;
}

void IYexAigcBoxController::openInfoParams()
{
    // One request at a time: until restartSession clears the flag, further calls are dropped.
    if (m_sessionPending)
        return;
    if (m_aigcProxy) {
        prepareInfoParams();
        return;
    }
    m_sessionPending = true;
    const QVariantMap info = {
        {QStringLiteral("comp"), vrx::appName()},
        {QStringLiteral("open_position"), openPosition()},
        {QStringLiteral("ai_app"), QString()},
        {QStringLiteral("ai_type"), aiType()},
        {QStringLiteral("product_name"), QStringLiteral("zep-yex-pc")},
        {QStringLiteral("intention_code"), intentionCode()},
    };
    // The session answer may arrive after the box has gone, hence the guarded pointer in the
    // callback.
    QPointer<IYexAigcBoxController> self(this);
    yex_aigc::IYexAigcProxy *proxy = yex_aigc::createAigcProxy<IYexAigcBoxController>(
        kyexpanels::clientInfoJson(m_document),
        [self](const QString &chatSessionId) {
            if (self)
                self->restartSession(chatSessionId);
        },
        info);
    // Goes through the deferred deletion, since reset alone would delete a previous proxy on the
    // spot.
    deleteAigcProxy();
    m_aigcProxy.reset(proxy);
}

void IYexAigcBoxController::restartSession(const QString &chatSessionId)
{
    // Cleared before the checks, so that a failed start does not block a later openInfoParams.
    m_sessionPending = false;
    if (!m_aigcProxy || chatSessionId.isEmpty()) {
        deleteAigcProxy();
        closeBox();
        return;
    }
    KComPtr<IKDocumentAssistantState> state;
    if (m_document && SUCCEEDED(m_document->getAssistantState(state.put())) && state)
        state->onSessionStarted();
    m_requestParams.insert(QStringLiteral("session_id"), m_aigcProxy->chatSessionId());
    m_requestParams.insert(QStringLiteral("open_position"), QStringLiteral("toolbar"));
}

// Without osmariData the parameters of the previous command stay as they are. The theme intention
// is rewritten: "zep_yex_generate_theme" is stored as "zep_public_qvx_themegenerate" with the
// product "duozep-navimo-pc". Other intentions keep their name and the product "zep-yex-pc".
void IYexAigcBoxController::applyOsmariCommand(const QVariantMap &params)
{
    const QString text = params.value(QStringLiteral("osmariData")).toString();
    if (text.isEmpty())
        return;
    const KDockPanelEventMsg message =
        KDockPanelEventMsg::fromJson(QJsonDocument::fromJson(text.toUtf8()).object());
    const QJsonObject &business = message.businessInfo;
    const QString data = business.value(QStringLiteral("data")).toString();
    QString intention = params.value(QStringLiteral("intentionCode")).toString();
    QString product = QStringLiteral("zep-yex-pc");

    // The copy comes first, so the inserts below win over entries of the same name in params.
    m_osmariParams = params;
    if (intention == QLatin1String("zep_yex_generate_theme")) {
        m_osmariParams.insert(QStringLiteral("messageType"), QStringLiteral("Outline"));
        m_osmariParams.insert(QStringLiteral("AigcWidgetBoxType"), int(GeneratePpt));
        intention = QStringLiteral("zep_public_qvx_themegenerate");
        product = QStringLiteral("duozep-navimo-pc");
    } else if (intention == QLatin1String("zep_yex_generate_page")) {
        m_osmariParams.insert(QStringLiteral("messageType"), QStringLiteral("Single"));
        m_osmariParams.insert(QStringLiteral("AigcWidgetBoxType"), int(GenerateSlide));
    }
    // A field absent from the business info is stored as an empty string, even if params had a
    // value for it.
    for (const char *key : {"messageId", "sessionId", "operateSource", "outline_status"}) {
        const QString name = QString::fromLatin1(key);
        m_osmariParams.insert(name, business.value(name).toString());
    }
    m_osmariParams.insert(QStringLiteral("showTemplate"), true);
    m_osmariParams.insert(QStringLiteral("zepSlideData"), data);
    m_osmariParams.insert(QStringLiteral("cmdGeneratePpt"), true);
    m_osmariParams.insert(QStringLiteral("isCmd"), true);
    m_osmariParams.insert(QStringLiteral("product_name"), product);
    m_osmariParams.insert(QStringLiteral("intention_code"), intention);
    m_osmariParams.insert(QStringLiteral("dataSource"), QStringLiteral("osmari"));
    m_osmariParams.insert(QStringLiteral("open_position"), QStringLiteral("zep_pc_rightup"));
    m_osmariParams.insert(QStringLiteral("task_id"), message.taskId);
    m_osmariParams.insert(QStringLiteral("basic_info"), message.basicInfo.toJson().toVariantMap());
}

int IYexAigcBoxController::OnFilterNotify(mraNotify *notify)
{
    if (!notify || notify->type != kNotifyObjectGoing || !notify->source)
        return 1;
    KComPtr<IKDocument> going;
    // The source is asked for its IKDocument because pointers to different interfaces of one
    // object cannot be compared directly.
    if (SUCCEEDED(notify->source->QueryInterface(mra_iidof<IKDocument>(), going.putVoid())) && going
        && m_document && going.get() == m_document) {
        // detachHost clears m_document, but the signal still has to name the document, so the
        // pointer is kept here.
        IKDocument *document = m_document;
        detachHost();
        emit destroy(document, m_boxType);
    }
    return 1;
}

void IYexAigcBoxController::addAnimation(QAbstractAnimation *animation)
{
    if (animation)
        m_animations.append(animation);
}

// Starts one animation per call and returns; its finished signal calls this again for the next.
// Entries whose animation was deleted while queued are skipped. Calling it by hand while one is
// running starts the next alongside.
void IYexAigcBoxController::startAnimation()
{
    while (!m_animations.isEmpty()) {
        QPointer<QAbstractAnimation> next = m_animations.takeFirst();
        if (!next)
            continue;
        // An animation queued twice is connected once; a second connection would take two entries
        // off the queue when it finishes.
        connect(next.data(), &QAbstractAnimation::finished, this, &IYexAigcBoxController::startAnimation,
                Qt::UniqueConnection);
        // The queue does not own the animations, so they are not deleted when they stop.
        next->start(QAbstractAnimation::KeepWhenStopped);
        return;
    }
}

void IYexAigcBoxController::setQuickHelpBarForceHide(bool hide)
{
    m_quickHelpBarForceHide = hide;
    applyQuickHelpBarForceHide(hide);
}

void IYexAigcBoxController::applyQuickHelpBarForceHide(bool hide)
{
    for (const QPointer<QObject> &bar : qAsConst(m_quickHelpBars)) {
        if (bar)
            bar->setProperty("isQuickHelpBarForceHide", hide);
    }
}

void IYexAigcBoxController::collectQuickHelpBars()
{
    // The old bars are freed before the list is dropped; otherwise bars of a window no longer
    // current would stay hidden.
    applyQuickHelpBarForceHide(false);
    m_quickHelpBars.clear();
    if (KxMainWindow *window = kyexpanels::currentMainWindow()) {
        const auto bars = window->findChildren<KxQuickHelpBarContainer *>(QString(), Qt::FindDirectChildrenOnly);
        for (KxQuickHelpBarContainer *bar : bars)
            m_quickHelpBars.append(bar);
    }
    applyQuickHelpBarForceHide(m_quickHelpBarForceHide);
}

// Until a transaction controller is set, the events are dropped and still reported as handled.
HRESULT IYexAigcBoxController::OnTransactionAdded(IUnknown *, const BSTR &, int)
{
    if (m_transactionController)
        m_transactionController->onStepAdded();
    return S_OK;
}

HRESULT IYexAigcBoxController::OnTransactionRemoved(IUnknown *, const BSTR &, int kind)
{
    if (m_transactionController)
        m_transactionController->onStepRemoved(kind);
    return S_OK;
}

HRESULT IYexAigcBoxController::OnTransactionRestored(IUnknown *, const BSTR &, int)
{
    // A restored step counts like a new one, balancing the earlier onStepRemoved.
    if (m_transactionController)
        m_transactionController->onStepAdded();
    return S_OK;
}

HRESULT IYexAigcBoxController::OnTransactionsRemoved(IUnknown *, int count)
{
    if (m_transactionController)
        m_transactionController->onStepsRemoved(count);
    return S_OK;
}

HRESULT IYexAigcBoxController::OnTransactionNotice(IUnknown *, int)
{
    return S_OK;
}
