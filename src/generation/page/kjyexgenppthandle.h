#pragma once
// The process-wide handle behind the generation page's object "YexGenPpt":
// every method of the object lands here. A method that names a document
// ("docID") reaches that document's generation controller only; a page that
// shows a box reaches only its own document. Page callbacks are kept per
// document under a fixed base name followed by the document id and fire
// when the controller reports a result.
#include "mralite/kjscore.h"

#include <QObject>
#include <QSet>
#include <QVariantMap>
#include <QVector>

class IKYexAiWebWidget;
class KGeneratePptController;

class KjYexGenPptHandle : public QObject
{
    Q_OBJECT
public:
    enum ParamKind { NoParam, ObjectParam, ObjectAndCallback, NamedDocParam };
    using Handler = HRESULT (KjYexGenPptHandle::*)(const JSContextEnv &, const KJSArgs &, KJSVariant &,
                                                   KJSVariant &);
    struct Method
    {
        const char *name;
        ParamKind params;
        Handler handler;
    };
    // The page methods with their handlers, in the order they are registered.
    static const QVector<Method> &methods();
    // What the member answers when its object did not arrive or is no
    // object: "Wrong Argument" where it checks its arguments first, "No
    // Active document" where it looks for the document first (nothing names
    // one); empty for a member that needs neither.
    static QString missingObjectAnswer(const QString &method);

    KJSEventHub *eventSink() const { return m_eventSink; }
    // Set once, by the first page object made.
    void setEventSink(KJSEventHub *sink);

    bool hasAskedDocumentId() const { return m_askedDocumentId; }
    // The page method "getCurDocumentId" sets it.
    void setAskedDocumentId(bool asked) { m_askedDocumentId = asked; }

    // Whether the program fires events under this name (the page callbacks'
    // names): pages may not.
    static bool isProgramEventName(const QString &name);

    // Runs the page method of that name.
    HRESULT invoke(const QString &method, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                   KJSVariant &ex);
    // The first argument as a map (empty when it is no JSON object).
    static QVariantMap argumentsToMap(const KJSArgs &args);
    // The controller of the call's "docID"; failure answers "No Active
    // document" or "No Active Controller".
    HRESULT resolveController(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, QVariantMap *map,
                              QString *docId, KGeneratePptController **controller);

public slots:
    void onUploadFileRequestFinished(const QString &docId, const QString &text);
    void onInsertSlideFinished(const QString &docId, int pageNum, int slideIndex, int code);
    void onRequestOutlinesFromTheme(const QString &docId, const QString &text);
    void onRequestOutlinesFromPaste(const QString &docId, const QString &text);
    void onRequestOutlinesFromDoc(const QString &docId, const QString &text);
    void onDonwloadCloudFileFinished(const QString &docId, const QString &text);
    void onCloseDocument(const QString &docId);

private:
    friend KjYexGenPptHandle *genPptHandleInstance();
    KjYexGenPptHandle() = default;

    // The add (or remove) method of one callback family.
    template <bool Add, int Family>
    HRESULT callbackMethod(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &ex);
    HRESULT changeCallback(bool add, int family, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                           KJSVariant &ex);
    HRESULT addCallback(const QString &name, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                        KJSVariant &ex, int index);
    HRESULT removeCallback(const QString &name, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                           KJSVariant &ex, int index);
    HRESULT changeListener(bool add, const QString &name, const JSContextEnv &ctx, const KJSArgs &args,
                           KJSVariant &ret, KJSVariant &ex, int index);
    void fire(const QString &name, const QString &docId, const KJSArgs &values);
    // Resolves the controller and runs one action of its panel.
    HRESULT panelAction(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                        void (IKYexAiWebWidget::*action)());

    HRESULT getCurDocumentId(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT getClientInfos(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT chooseFile(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT feedback(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT feedbackWithParams(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT openPrivacySecurityUrl(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT getClipboardText(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT setClipboardText(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT resize(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT showDlg(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT addDragArea(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT setCurPageIndex(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT setCefFocus(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT show(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT hide(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT isBlankPptPage(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    // The generation steps of the page.
    HRESULT destroy(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT getIsStartByCommand(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT startByCommandCallback(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT sendPptInfo(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT discard(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT report(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT closeDocument(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT stopGenerateSlides(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT stopGenerateOutlines(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT notifyGenOutlineFinished(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT sendGeneratePptInfo(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT pos2PptRetry(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT startRetryRequest(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT getSlidesNum(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT getSlideInfos(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT getCdnRequestUrl(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT getAiFuncKey(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT runYexNps(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT dispatch(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT getGenerateOnStartup(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT uploadFile(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT requestOutlinesFromTheme(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT requestOutlinesFromPaste(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT requestOutlinesFromDoc(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    HRESULT downloadCloudFile(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    // Topic (1) or pasted text (3) as the outline source.
    HRESULT requestOutlines(int sourceType, const char *contentMessage, const JSContextEnv &ctx,
                            const KJSArgs &args, KJSVariant &ret);

    KJSEventHub *m_eventSink = nullptr;
    bool m_askedDocumentId = false;
};

// Created on first use; never null.
KjYexGenPptHandle *genPptHandleInstance();
