#pragma once
// The single entry of the assistant pages into the program: the members of
// the page object "YexAiWeb". A page call goes to one of the handle's own JS
// methods or to the JS methods of its document's web-box controller; page
// callbacks are registered under per-document event names and the
// controllers' events reach the pages of their document.
#include "mralite/kjscore.h"
#include "mra/mratypes.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QVariantMap>

Q_DECLARE_METATYPE(JSContextEnv)
Q_DECLARE_METATYPE(KJSVariant)

class KjYexAiWebHandle : public QObject
{
    Q_OBJECT
public:
    static KjYexAiWebHandle *instance();

    void setEventHub(KJSEventHub *hub);
    KJSEventHub *eventHub() const { return m_eventHub; }
    // Whether a page has registered a callback (any, or under this event name).
    bool isCallbackAdded() const;
    bool isCallbackAdded(const QString &eventName) const;
    // Whether the program itself fires events under this name (pages may not).
    bool isProgramEventName(const QString &eventName) const;

    // Page members of "YexAiWeb".
    HRESULT dispatch(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &ex);
    HRESULT dispatchCallback(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &ex);
    HRESULT setReferenceContent(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &ex);
    HRESULT aiReferenceClosed(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &ex);
    HRESULT showToastTip(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &ex);
    HRESULT getSessLocalFileId(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &ex);

    // Feedback command id of a box type (0 for an unknown type).
    static int feedbackCommandId(int boxType);

public slots:
    void onReceiveControllJsApiEvent(const QString &eventName, const QVariantMap &data);

public:
    // JS methods reached through dispatch {"method": name, "params": {...}}.
    Q_INVOKABLE HRESULT sendCollectInfo(QVariantMap params, JSContextEnv ctx, KJSVariant &ret, KJSVariant &arg,
                                        KJSVariant &ex);
    Q_INVOKABLE HRESULT setClipboardText(QVariantMap params, JSContextEnv ctx, KJSVariant &ret, KJSVariant &arg,
                                         KJSVariant &ex);
    Q_INVOKABLE HRESULT getClipboardText(QVariantMap params, JSContextEnv ctx, KJSVariant &ret, KJSVariant &arg,
                                         KJSVariant &ex);
    Q_INVOKABLE HRESULT getCreateSessionResponseData(QVariantMap params, JSContextEnv ctx, KJSVariant &ret,
                                                     KJSVariant &arg, KJSVariant &ex);
    Q_INVOKABLE HRESULT getClientInfos(QVariantMap params, JSContextEnv ctx, KJSVariant &ret, KJSVariant &arg,
                                       KJSVariant &ex);
    Q_INVOKABLE HRESULT openPrivacySecurityUrl(QVariantMap params, JSContextEnv ctx, KJSVariant &ret,
                                               KJSVariant &arg, KJSVariant &ex);
    Q_INVOKABLE HRESULT openFeedbackUrl(QVariantMap params, JSContextEnv ctx, KJSVariant &ret, KJSVariant &arg,
                                        KJSVariant &ex);
    Q_INVOKABLE HRESULT openReport(QVariantMap params, JSContextEnv ctx, KJSVariant &ret, KJSVariant &arg,
                                   KJSVariant &ex);
    // Callback methods: reached only through dispatchCallback.
    Q_INVOKABLE HRESULT addCallback(QVariantMap params, KJSVariant callback, JSContextEnv ctx, KJSVariant &ret,
                                    KJSVariant &ex);
    Q_INVOKABLE HRESULT removeCallback(QVariantMap params, KJSVariant callback, JSContextEnv ctx, KJSVariant &ret,
                                       KJSVariant &ex);
    Q_INVOKABLE HRESULT getDocid(QVariantMap params, JSContextEnv ctx, KJSVariant &ret, KJSVariant &arg,
                                 KJSVariant &ex);
    Q_INVOKABLE HRESULT getCsource(QVariantMap params, JSContextEnv ctx, KJSVariant &ret, KJSVariant &arg,
                                   KJSVariant &ex);
    Q_INVOKABLE HRESULT showAiSetting(QVariantMap params, JSContextEnv ctx, KJSVariant &ret, KJSVariant &arg,
                                      KJSVariant &ex);
    Q_INVOKABLE HRESULT aesEncryptBodyDataToBase64(QVariantMap params, JSContextEnv ctx, KJSVariant &ret,
                                                   KJSVariant &arg, KJSVariant &ex);
    Q_INVOKABLE HRESULT aesDecryptBase64BodyData(QVariantMap params, JSContextEnv ctx, KJSVariant &ret,
                                                 KJSVariant &arg, KJSVariant &ex);
    Q_INVOKABLE HRESULT sendThumbnailPic(QVariantMap params, JSContextEnv ctx, KJSVariant &ret, KJSVariant &arg,
                                         KJSVariant &ex);

private:
    KjYexAiWebHandle();
    ~KjYexAiWebHandle() override;
    HRESULT changeCallback(bool add, const QVariantMap &params, const KJSVariant &callback, const JSContextEnv &ctx,
                           KJSVariant &ret, KJSVariant &ex);
    // Fires to the pages of docId (every page when docId has none bound).
    void fireToDocument(const QString &eventName, const QString &docId, const KJSArgs &values);
    // The document a call may address: the page's own when it is bound (a
    // different docID is refused), else the given one.
    bool targetDocument(const JSContextEnv &ctx, const QVariantMap &args, bool allowUnbound, QString *docId) const;

    KJSEventHub *m_eventHub = nullptr;
    bool m_callbackAdded = false;
    QMap<QString, int> m_registeredNames; // successful adds per event name
    QSet<QString> m_firedNames;           // names the program has fired
};
