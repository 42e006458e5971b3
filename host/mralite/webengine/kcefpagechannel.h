#pragma once
// The one object a page's injected script talks to over the web channel: it
// stands for the page of one browser view, asks for extension objects in the
// view's browsers group and calls their members exactly as the recording
// bridge does (kjscorecontrol.h), and carries events back to the page's
// functions. Each document of the view says hello first and gets a token of
// its own; calls and callbacks of earlier documents end there. The greeting
// is answered once per page load (the first hello after the engine starts a
// load of the main frame, which is the bridge's: it runs before any script
// of the page), so no later script and no frame can take the page's token;
// a call without the token is refused.
#include <QJsonArray>
#include <QJsonObject>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

#include "mralite/kjscore.h"

class KCefViewWidget;

class KCefPageChannel : public QObject
{
    Q_OBJECT
public:
    // currentUrl answers the address the engine shows now.
    KCefPageChannel(KCefViewWidget *view, std::function<QString()> currentUrl, QObject *parent = nullptr);

    // A new document made at documentUrl: a fresh token, the names of its
    // group's objects; an empty answer once the page load has been greeted.
    // Until the engine reports an address of the document's origin, its
    // calls are judged by documentUrl (the engine reports a new document's
    // address after the document may already call).
    Q_INVOKABLE QJsonObject hello(const QString &documentUrl);
    // {"ok", "code" (hex HRESULT), "value" (the return value, when defined),
    // "exception" (when set)}.
    Q_INVOKABLE QJsonObject call(const QString &token, const QString &objectName, const QString &member,
                                 const QJsonArray &args);

    // The view loads another address (or the engine starts a new document
    // in the main frame): no document is current until the next hello, which
    // is then answered.
    void endDocument();
    // How many greetings were refused.
    int refusedGreetings() const { return m_refusedGreetings; }
    int documentCount() const { return m_documents; }

signals:
    // Delivered to the page function `id` of the document holding `token`.
    void callback(const QString &token, int id, const QJsonArray &args);

private:
    JSContextEnv context() const;
    // The address the calls of the current document are judged by.
    QString judgedUrl() const;
    KJSVariant argument(const QJsonValue &packed);

    QPointer<KCefViewWidget> m_view;
    std::function<QString()> m_currentUrl;
    QString m_token;
    QString m_documentUrl;
    QSet<QString> m_requested;
    QHash<int, KJSVariant> m_functions;
    int m_documents = 0;
    bool m_greetingOpen = true;
    int m_refusedGreetings = 0;
};
