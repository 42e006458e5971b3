#pragma once
// Base of the controllers of the floating AI boxes: one controller drives one
// box for one host document. It follows the document as notify filter (and
// ends the box when the document goes away), opens the box's chat session on
// demand, keeps the request, open and AI-dock parameters, forwards the
// document's undo-transaction events to its transaction controller, hides
// the host's quick-help bars while the box is shown and runs a queue of
// animations one after another.
#include "panels/box/kyexaigcboxtypes.h"

#include "mra/kcorenotifyfilterbase.h"
#include "mra/kfakeunknown.h"
#include "mralite/kjscore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

struct IKDocument;
class KTransactionController;
class QAbstractAnimation;

namespace yex_aigc {
class IYexAigcProxy;
}

class IYexAigcBoxController : public QObject, public KFakeUnknown<ITransactionEvent>, public KCoreNotifyFilterBase
{
    Q_OBJECT
public:
    // Installs the add-on's translation, registers with the document and
    // collects the quick-help bars of the current main window.
    explicit IYexAigcBoxController(IKDocument *document);
    ~IYexAigcBoxController() override;

    IKDocument *document() const { return m_document; }
    YexAigcBoxType boxType() const { return m_boxType; }
    const QVariantMap &openParams() const { return m_openParams; }
    const QVariantMap &requestParams() const { return m_requestParams; }
    const QVariantMap &osmariParams() const { return m_osmariParams; }
    bool isSessionPending() const { return m_sessionPending; }
    // The chat session id of the proxy; empty without one.
    QString sessionId() const;

    // Reads the AI dock's command of params["osmariData"] into osmariParams;
    // params itself is not changed.
    void applyOsmariCommand(const QVariantMap &params);
    // Starts the chat session, or, once it exists, calls prepareInfoParams.
    void openInfoParams();
    // Queues an animation; the queue runs on startAnimation.
    void addAnimation(QAbstractAnimation *animation);
    void setQuickHelpBarForceHide(bool hide);
    void applyQuickHelpBarForceHide(bool hide);
    void collectQuickHelpBars();

    virtual void openWithParams(const QVariantMap &params);
    virtual void showBox(const QVariantMap &params) = 0;
    // Ends the box's own requests, drops the chat session and asks the
    // manager (destroy) to delete the controller.
    virtual void closeBox();
    virtual void detachHost();
    virtual void onBoxShown();
    virtual void onBoxHidden();
    virtual HRESULT callJsApi(const QString &method, const QVariantMap &args, KJSVariant &result);
    virtual void prepareInfoParams() {}
    virtual void restartSession(const QString &chatSessionId);
    virtual QString aiType() const { return QStringLiteral("ZEP_AI"); }
    virtual QString intentionCode() const { return QString(); }
    virtual QString openPosition() const { return QString(); }

    int OnFilterNotify(mraNotify *notify) override;

    // ITransactionEvent: forwarded to the transaction controller.
    HRESULT OnTransactionAdded(IUnknown *document, const BSTR &name, int id) override;
    HRESULT OnTransactionRemoved(IUnknown *document, const BSTR &name, int kind) override;
    HRESULT OnTransactionRestored(IUnknown *document, const BSTR &name, int id) override;
    HRESULT OnTransactionsRemoved(IUnknown *document, int count) override;
    HRESULT OnTransactionNotice(IUnknown *document, int code) override;

signals:
    void destroy(IKDocument *document, YexAigcBoxType type);
    void sigJsApiEvent(const QString &eventName, const QVariantMap &data);

public slots:
    void startAnimation();

protected:
    void deleteAigcProxy();

    std::unique_ptr<yex_aigc::IYexAigcProxy> m_aigcProxy;
    IKDocument *m_document = nullptr;
    std::shared_ptr<KTransactionController> m_transactionController;
    QVariantMap m_requestParams;
    YexAigcBoxType m_boxType = YexAigcBoxType(0);
    QVariantMap m_openParams;
    bool m_sessionPending = false;
    QList<QPointer<QAbstractAnimation>> m_animations;
    QList<QPointer<QObject>> m_quickHelpBars;
    bool m_quickHelpBarForceHide = false;
    QVariantMap m_osmariParams;
};
