#include "panels/iyexaigcwebboxcontroller.h"

#include "panels/kjyexaiwebhandle.h"
#include "panels/kyexaiwebmanager.h"
#include "panels/kyexpanelhost.h"

#include "mralite/kjsapiutil.h"
#include "mralite/klitewidgets.h"

#include <QEventLoop>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>

IYexAigcWebBoxController::IYexAigcWebBoxController(IKDocument *doc, QObject *parent)
    : IYexAigcBoxController(doc, parent)
{
    if (!kyexpanels::isEditionVu())
        m_docId = kyexpanels::documentId(doc);
    KYexAiWebManager::instance()->addController(m_docId, this);
    m_registered = KYexAiWebManager::instance()->controller(m_docId) == this;
    connect(this, &IYexAigcBoxController::sigJsApiEvent, KjYexAiWebHandle::instance(),
            &KjYexAiWebHandle::onReceiveControllJsApiEvent);
}

IYexAigcWebBoxController::~IYexAigcWebBoxController()
{
    unregister();
}

void IYexAigcWebBoxController::unregister()
{
    if (m_registered) {
        KYexAiWebManager::instance()->removeController(m_docId, this);
        m_registered = false;
    }
    for (int page : m_pages)
        KYexAiWebManager::instance()->unbindPage(page);
    m_pages.clear();
}

void IYexAigcWebBoxController::closeBox()
{
    unregister();
    IYexAigcBoxController::closeBox();
}

QSet<QString> IYexAigcWebBoxController::jsApiMethods() const
{
    return {QStringLiteral("showAiToast"), QStringLiteral("closeFileAnswer")};
}

HRESULT IYexAigcWebBoxController::callJsApi(const QString &method, const QVariantMap &params, KJSVariant &ret)
{
    if (!jsApiMethods().contains(method))
        return E_FAIL;
    const QByteArray signature =
        QMetaObject::normalizedSignature((method.toLatin1() + "(QVariantMap,KJSVariant&)").constData());
    const int index = metaObject()->indexOfMethod(signature.constData());
    if (index < 0)
        return E_FAIL;
    HRESULT hr = E_FAIL;
    const bool ran = metaObject()->method(index).invoke(this, Qt::DirectConnection, Q_RETURN_ARG(HRESULT, hr),
                                                        Q_ARG(QVariantMap, params), Q_ARG(KJSVariant &, ret));
    return ran ? hr : E_FAIL;
}

HRESULT IYexAigcWebBoxController::showAiToast(QVariantMap params, KJSVariant &ret)
{
    if (!kyexpanels::isActiveDocument(m_doc)) {
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("ActiveDoc match error"));
        return E_FAIL;
    }
    if (!params.contains(QStringLiteral("toastText"))) {
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("No toastText"));
        return E_FAIL;
    }
    QWidget *box = boxWidget();
    auto *toast = new KLiteToastWidget(box ? box : kyexpanels::currentMainWindowWidget());
    toast->setWindowFlags(toast->windowFlags() | Qt::Tool);
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setText(params.value(QStringLiteral("toastText")).toString());
    toast->setMessageType(params.value(QStringLiteral("messageType")).toInt());
    toast->setIconType(params.value(QStringLiteral("iconType")).toInt());
    toast->setSubTitle(params.value(QStringLiteral("subTitle")).toString());
    toast->setButtonText(params.value(QStringLiteral("btnText")).toString());
    toast->setProperty("intentionCode", params.value(QStringLiteral("intentionCode")));
    toast->setProperty("isFinish", params.value(QStringLiteral("isFinish")));
    toast->setProperty("opType", params.value(QStringLiteral("opType")));
    toast->setShowUpTime(300);
    toast->setStayTime(3000);
    toast->setFadeOutTime(300);
    toast->setAutoHide(params.value(QStringLiteral("autoHide"), true).toBool());
    toast->showAt(box);
    KJSApiUtil::setRetVal(ret, true, QString());
    return S_OK;
}

void IYexAigcWebBoxController::attachPage(KCefViewWidget *view)
{
    if (!view)
        return;
    KYexAiWebManager::instance()->bindPage(view->browserId(), m_docId);
    if (!m_pages.contains(view->browserId()))
        m_pages << view->browserId();
}

HRESULT IYexAigcWebBoxController::closeFileAnswer(QVariantMap params, KJSVariant &ret)
{
    m_closeAnswer = params;
    m_closeAnswered = true;
    KJSApiUtil::setRetVal(ret, true, QString());
    return S_OK;
}

bool IYexAigcWebBoxController::askPageBeforeClose(int timeoutMs)
{
    const QString name = QStringLiteral("yex_aiweb_closeFile_callback") + m_docId;
    if (!KjYexAiWebHandle::instance()->isCallbackAdded(name) || !boxWidget())
        return false;
    m_closeAnswered = false;
    m_closeAnswer.clear();
    emit sigJsApiEvent(name, QVariantMap{{QStringLiteral("docID"), m_docId}});
    if (m_closeAnswered)
        return true;
    // The page answers through closeFileAnswer; it may never answer, so the
    // wait has a deadline.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (m_closeAnswered)
            loop.quit();
    });
    timer.start(timeoutMs);
    poll.start(10);
    QPointer<IYexAigcWebBoxController> self(this);
    loop.exec();
    return self && m_closeAnswered;
}
