#pragma once
// Base of the box controllers whose user interface is a web page: the
// registration under the document id with the AI web manager, the page's JS
// methods called by name (an allow-list per class), the toast of the page,
// and the page's answer when the document closes.
#include "panels/iyexaigcboxcontroller.h"

#include "mralite/kjscore.h"

#include <QSet>

class KCefViewWidget;

class IYexAigcWebBoxController : public IYexAigcBoxController
{
    Q_OBJECT
public:
    explicit IYexAigcWebBoxController(IKDocument *doc, QObject *parent = nullptr);
    ~IYexAigcWebBoxController() override;

    QString docId() const { return m_docId; }

    // Runs the controller's JS method of that name with (params, ret); E_FAIL
    // when the class does not offer such a method to pages.
    HRESULT callJsApi(const QString &method, const QVariantMap &params, KJSVariant &ret);
    // The JS methods that pages may call on this class.
    virtual QSet<QString> jsApiMethods() const;

    Q_INVOKABLE HRESULT showAiToast(QVariantMap params, KJSVariant &ret);
    // The page's answer to "yex_aiweb_closeFile_callback" + docId.
    Q_INVOKABLE HRESULT closeFileAnswer(QVariantMap params, KJSVariant &ret);

    // The page of this box: binds its browser to the document.
    void attachPage(KCefViewWidget *view);
    // Sends "yex_aiweb_closeFile_callback" + docId and waits for the page's
    // answer at most timeoutMs, when a page registered that callback and the
    // box widget exists. True when the page answered.
    bool askPageBeforeClose(int timeoutMs = 3000);
    QVariantMap lastCloseAnswer() const { return m_closeAnswer; }

    void closeBox() override;

protected:
    void unregister();

    QString m_docId;
    bool m_registered = false;
    QList<int> m_pages;
    QVariantMap m_closeAnswer;
    bool m_closeAnswered = false;
};
