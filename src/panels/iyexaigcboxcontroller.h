#pragma once
// Base of the controllers of the floating AI boxes: the request parameters,
// opening, showing and hiding with the active document, the chat session of
// the box, and the end of the box (`destroy`) when it closes or its document
// goes away.
#include "panels/kyexaigcboxtypes.h"

#include "mra/kcorenotifyfilterbase.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

struct IKDocument;
class QWidget;

namespace yex_aigc {
class IYexAigcProxy;
}

class IYexAigcBoxController : public QObject, public KCoreNotifyFilterBase
{
    Q_OBJECT
public:
    // Registers the controller as notify filter of the document.
    explicit IYexAigcBoxController(IKDocument *doc, QObject *parent = nullptr);
    ~IYexAigcBoxController() override;

    IKDocument *hostDocument() const { return m_doc; }
    virtual int boxType() const = 0;

    // Stores the request as the controller's parameters and shows the box.
    void openWithParams(const QVariantMap &params);
    QVariantMap params() const { return m_params; }
    void setParam(const QString &key, const QVariant &value) { m_params.insert(key, value); }

    virtual void showBox() {}
    virtual void closeBox();
    // The box widget; null while the box has none.
    virtual QWidget *boxWidget() const { return nullptr; }
    virtual void onBoxShown() {}
    virtual void onBoxHidden() {}
    virtual void restartSession(const QString &sessionId);

    // Opens the box's chat session: a chat proxy whose session, once created,
    // restarts the controller's session (restartSession with its id).
    void startChatSession();
    yex_aigc::IYexAigcProxy *chatProxy() const { return m_chatProxy; }
    void setChatProxy(yex_aigc::IYexAigcProxy *proxy) { m_chatProxy = proxy; }
    bool isSessionPending() const { return m_sessionPending; }
    void setSessionPending(bool pending) { m_sessionPending = pending; }

    // Stores the AI dock's fields of params["osmariData"] in the controller's parameters.
    static void takeOsmariData(IYexAigcBoxController *controller, const QVariantMap &params);

    int OnFilterNotify(mraNotify *notify) override;

signals:
    void destroy(IKDocument *doc, YexAigcBoxType type);
    void sigJsApiEvent(const QString &eventName, const QVariantMap &data);

protected:
    // The session id of the chat proxy (empty without one).
    virtual QString proxySessionId() const;
    // Deletes the chat proxy (later, when it is the one the controller made).
    virtual void deleteChatProxy();

    IKDocument *m_doc = nullptr;
    QVariantMap m_params;
    yex_aigc::IYexAigcProxy *m_chatProxy = nullptr;
    bool m_sessionPending = false;
    bool m_destroyed = false;
    std::shared_ptr<yex_aigc::IYexAigcProxy> m_ownedProxy;
};
