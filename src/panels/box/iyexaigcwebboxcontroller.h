#pragma once
// Base of the box controllers whose box is a web page in the AI web panel.
// The controller is registered under its document id, so that the page
// bridge finds it; the page calls the controller's JS methods by name (only
// those of the class's allow-list) and gets events back through
// sigJsApiEvent. When the host asks whether the document may close, the page
// is asked and the host waits for its answer (with a deadline). The class
// also keeps the box toast and switches the host's outline editor.
#include "panels/box/iyexaigcboxcontroller.h"
#include "transport/shared/kyexpageboundary.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

struct IKPresentation;
class IKYexAiWebWidget;
class KLiteToastWidget;
class KMainWindow;
class KSubWindow;
class QWidget;

class IYexAigcWebBoxController : public IYexAigcBoxController
{
    Q_OBJECT
public:
    // Registers the controller under its document id (empty in the special edition).
    explicit IYexAigcWebBoxController(IKDocument *document);
    // Ends a waiting close-file exchange and removes the registration.
    ~IYexAigcWebBoxController() override;

    virtual QString docId() const { return m_docId; }
    // Called before the first generated page goes into the document.
    virtual void markPresentationGenerated() {}
    IKYexAiWebWidget *webWidget() const;
    bool isDoubleConfirmed() const { return m_isDoubleConfirmed; }
    KLiteToastWidget *toast() const;

    // Runs the allow-listed invokable method of that name with (args,
    // result); 0x80004005 when the class offers no such method to pages.
    HRESULT callJsApi(const QString &method, const QVariantMap &args, KJSVariant &result) override;
    // The JS methods that pages may call on this class; subclasses add theirs.
    virtual QSet<QString> jsApiMethods() const;
    // The fields of those methods' parameter objects that must be of one
    // kind when a page gives them (checked before a method runs); subclasses
    // add the fields of theirs.
    virtual QHash<QString, QList<KYexPageBoundary::Field>> jsApiFields() const;
    // Runs target's invokable JS method of that name (HRESULT (QVariantMap,
    // KJSVariant&)); 0x80004005 when it has none. Callers check their
    // allow-list first.
    static HRESULT invokeJsMethod(QObject *target, const QString &method, const QVariantMap &args,
                                  KJSVariant &result);

    // The box toast in window: created on first use, reused after.
    void showToast(QWidget *window, const QString &text, int messageType, int iconType, const QString &subTitle,
                   const QString &btnText, int opType, bool autoHide);
    // Enables or disables the first page of the host's outline editor tabs.
    void switchOutlineEditor(bool enable);
    // How long the close-file exchange waits for the page (30 s by default).
    void setCloseFileTimeout(int ms) { m_closeFileTimeoutMs = ms; }

    int OnFilterNotify(mraNotify *notify) override;

    // JS methods of every box page.
    Q_INVOKABLE virtual HRESULT resize(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE virtual HRESULT getSlideNum(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE virtual HRESULT setGradientBorder(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE virtual HRESULT setBorderRadius(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE virtual HRESULT showDlg(const QVariantMap &args, KJSVariant &result);
    using IYexAigcBoxController::destroy;
    Q_INVOKABLE HRESULT destroy(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT addDragArea(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT setCurPageIndex(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT setCefFocus(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getIntegrityCheckValue(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT show(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT hide(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getParentViewIDWindowID(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getActiveFileInfo(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT closeDocument(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getTheme(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT showAiToast(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE virtual HRESULT moveWidget(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE virtual HRESULT modalWidget(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE virtual HRESULT unModalWidget(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE virtual HRESULT sendOsmariMessage(const QVariantMap &args, KJSVariant &result);

signals:
    void sigQuitLoop();
    void sigCloseDocument(const QString &docId);

protected:
    // The presentation of the box's document; null without one.
    IKPresentation *presentation() const;
    // Registers the controller as a sink of the document's undo-transaction
    // events; unadvising also releases the host's AI-box lock of the document.
    void adviseTransactionEvent();
    void unadviseTransactionEvent();
    // Hands the page's generation parameters to the box manager's
    // operation information of the document ("No OperationInfo" without one).
    HRESULT storeGeneratePptParams(const QString &caption, const QVariantMap &args, KJSVariant &result);

    // The feature's showBox sets these.
    void setWebWidget(IKYexAiWebWidget *widget);
    void setHostWindows(KSubWindow *subWindow, QWidget *parentView, KMainWindow *mainWindow);
    KSubWindow *subWindow() const;
    QWidget *parentView() const;
    KMainWindow *mainWindow() const;
    // Before a close question over the document: activates its sub-window
    // and tells the shell's window broker, which also brings a main window
    // that takes no input now to the front.
    void activateForCloseQuestion(KSubWindow *subWindow);

    // Makes the toast the box's single toast (a box kind that builds its own).
    void adoptToast(KLiteToastWidget *toast);

private:
    void onToastRetry();
    // The close-file exchange of a type-1 notification; the host's answer.
    int askPageToClose();

    QPointer<IKYexAiWebWidget> m_webWidget;
    QString m_docId;
    bool m_isDoubleConfirmed = false;
    QPointer<KSubWindow> m_subWindow;
    QPointer<QWidget> m_parentView;
    QPointer<KMainWindow> m_mainWindow;
    QPointer<KLiteToastWidget> m_toast;
    int m_closeFileTimeoutMs = 30000;
    bool m_inDestructor = false;
};
