#include "panels/iyexaigcboxcontroller.h"

#include "core/sdk/yexaigcproxy.h"
#include "panels/kyexpanelhost.h"

#include "mra/mradocument.h"

#include <QJsonDocument>
#include <QTimer>
#include <QJsonObject>

IYexAigcBoxController::IYexAigcBoxController(IKDocument *doc, QObject *parent) : QObject(parent), m_doc(doc)
{
    if (m_doc)
        registerToCoreObject(m_doc);
}

IYexAigcBoxController::~IYexAigcBoxController()
{
    unregisterFromAll();
}

void IYexAigcBoxController::openWithParams(const QVariantMap &params)
{
    m_params = params;
    showBox();
}

void IYexAigcBoxController::closeBox()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    emit destroy(m_doc, YexAigcBoxType(boxType()));
}

QString IYexAigcBoxController::proxySessionId() const
{
    return m_chatProxy ? m_chatProxy->chatSessionId() : QString();
}

void IYexAigcBoxController::startChatSession()
{
    if (m_chatProxy)
        return;
    m_sessionPending = true;
    QPointer<IYexAigcBoxController> self(this);
    m_ownedProxy.reset(yex_aigc::createAigcProxy<IYexAigcBoxController>(
        kyexpanels::clientInfoJson(m_doc), [self](const QString &sessionId) {
            if (self)
                self->restartSession(sessionId);
        }));
    m_chatProxy = m_ownedProxy.get();
}

void IYexAigcBoxController::deleteChatProxy()
{
    m_chatProxy = nullptr;
    // The proxy may be running the callback that got here: let it go later.
    if (std::shared_ptr<yex_aigc::IYexAigcProxy> proxy = std::move(m_ownedProxy))
        QTimer::singleShot(0, [proxy] {});
}

void IYexAigcBoxController::restartSession(const QString &sessionId)
{
    m_sessionPending = false;
    if (!m_chatProxy || sessionId.isEmpty()) {
        deleteChatProxy();
        closeBox();
        return;
    }
    kyexpanels::activateDocumentWindow(m_doc);
    m_params.insert(QStringLiteral("sessionId"), proxySessionId());
    m_params.insert(QStringLiteral("open_position"), QStringLiteral("toolbar"));
}

void IYexAigcBoxController::takeOsmariData(IYexAigcBoxController *controller, const QVariantMap &params)
{
    if (!controller)
        return;
    const QString text = params.value(QStringLiteral("osmariData")).toString();
    if (text.isEmpty())
        return;
    const QJsonObject dock = QJsonDocument::fromJson(text.toUtf8()).object();
    if (dock.isEmpty())
        return;
    static const QStringList fields = {
        QStringLiteral("messageType"),   QStringLiteral("sessionId"),     QStringLiteral("messageId"),
        QStringLiteral("operateSource"), QStringLiteral("outline_status"), QStringLiteral("showTemplate"),
        QStringLiteral("slides"),        QStringLiteral("cmdGeneratePpt"), QStringLiteral("isCmd"),
        QStringLiteral("product_name"),  QStringLiteral("intention_code"), QStringLiteral("open_position"),
        QStringLiteral("task_id"),       QStringLiteral("basic_info"),
    };
    for (const QString &key : fields) {
        if (dock.contains(key))
            controller->m_params.insert(key, dock.value(key).toVariant());
    }
    controller->m_params.insert(QStringLiteral("dataSource"), QStringLiteral("osmari"));
}

int IYexAigcBoxController::OnFilterNotify(mraNotify *notify)
{
    // The host object goes away (6), or the document closes (17).
    if (notify && (notify->type == kNotifyObjectGoing || (notify->type == kNotifyClosing && m_doc
                                                          && notify->source == static_cast<IKCoreObject *>(m_doc)))) {
        unregisterFromAll();
        if (!m_destroyed) {
            m_destroyed = true;
            emit destroy(m_doc, YexAigcBoxType(boxType()));
        }
    }
    return 1;
}
