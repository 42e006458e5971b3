#pragma once
// The script interface of the text web box: the text-to-text page, shown as
// a box over the slide, calls the program through the invokable methods
// below (by name, through the text-to-text controller, and only those of
// pageMethods), and learns through sigJsApiEvent where the box and the
// selection are, that the box was shown and that the mouse was pressed
// outside it.
//
// Every page method returns 0 when it handled the call and 0x80004005 when it
// refused it; ret then carries ok false and the refusal text ("controller
// is null" once the controller has gone). Sizes and points reach the page in
// logical pixels: divided by the UI kit's DPI factor, halves rounded up.
#include "text2text/controller/iktext2textpagemethods.h"

#include "mra/kcomptr.h"
#include "mra/mratypes.h"
#include "mralite/kjscore.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QVariantMap>
#include <QVector>

#include <functional>

class KText2TextController;
class QWidget;
struct IKPresentation;

class KYexText2TextWebHandle : public QObject, public IKText2TextPageMethods
{
    Q_OBJECT
public:
    KYexText2TextWebHandle(KText2TextController *controller, IKPresentation *presentation,
                           QObject *parent = nullptr);
    ~KYexText2TextWebHandle() override;

    // Runs once at the page's first webInited.
    void setPendingCall(std::function<void()> call) { m_pendingCall = std::move(call); }
    // The widget whose size the page receives as "midArea".
    void setMidAreaWidget(QWidget *widget) { m_midAreaWidget = widget; }
    // Which empty placeholders a new text box fills: 0 title kinds, 1 body kinds.
    void setAddTextFramePolicy(int policy) { m_addTextFramePolicy = policy; }
    // Typing appends after the selection instead of replacing it.
    void setAppendToSelection(bool append) { m_appendToSelection = append; }
    bool isInited() const { return m_inited; }
    KText2TextController *controller() const;

    // The methods a page may call by name.
    static const QSet<QString> &pageMethods();
    // Runs the page method of that name; 0x80004005 (ret untouched) for a
    // name that is none.
    HRESULT callJsApi(const QString &method, const QVariantMap &params, KJSVariant &ret) override;
    QObject *pageMethodsObject() override { return this; }

    // One level per paragraph (paragraphs end at line feeds): 1 where a
    // marker of four "#" was counted, else 0. The count runs across line feeds.
    static QVector<int> paragraphLevels(const QString &text);
    // Whether the page may have a request to the AI server's address base +
    // url signed: a path below the base (no scheme, host, dot segments or
    // backslashes) that starts with one of the prefixes of the plug-in
    // setting "kyexaigc"/"webSignPrefixes" (comma-separated; none by default).
    static bool isSignableUrl(const QString &base, const QString &url);

signals:
    void sigJsApiEvent(const QString &name, const QVariantMap &payload);

public slots:
    void onOsrBoxShown(const QString &viewId);
    void onCurrentAccountChanged();
    void onOsrWidgetSizeChanged();
    void onMouseDownOutOsr();

public:
    Q_INVOKABLE HRESULT webInited(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT showOSRBox(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT hideOSRBox(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT closeOSRBox(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT onDecisiononClick(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT getRunParams(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT showErrorToast(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT showHistory(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT showToast(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT onAIReply(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT onAIReplyFinished(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT getPopupModelType(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT getContextText(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT getFileScenesInfo(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT getHeaderFromUrl(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT getPrivacyDataVisible(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT onNetworkError(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT showErrorCodeToast(const QVariantMap &params, KJSVariant &ret);
    Q_INVOKABLE HRESULT showToastTip(const QVariantMap &params, KJSVariant &ret);

    // Putting the page's text into the presentation (see KText2TextInserter).
    void replaceText(const QString &text);
    void typeText(const QString &text);
    void insertTextBox(const QString &text);

private:
    // The callback name followed by the controller's document id.
    void emitJsEvent(const QString &callback, const QVariantMap &payload);
    void sendStateChange();
    // The selection's box in the web box's logical pixels; empty without a
    // web box, main window or a selection that can take text.
    QRect selectionRectInBox() const;
    static QVariantMap rectToVariantMap(const QRect &rect);
    static QVariantMap sizeToVariantMap(const QSize &size);
    // The size of the widget in logical pixels; empty without the widget.
    static QVariantMap logicalSizeOf(const QWidget *widget);
    // Refuses with "controller is null" when the controller has gone.
    bool hasController(KJSVariant &ret) const;

    std::function<void()> m_pendingCall;
    QPointer<KText2TextController> m_controller;
    QPointer<QWidget> m_midAreaWidget;
    KComPtr<IKPresentation> m_presentation;
    int m_addTextFramePolicy = 0;
    bool m_inited = false;
    bool m_appendToSelection = false;
};
