#pragma once
// The one object a page's injected script talks to over the web channel: it
// stands for the page of one browser view, asks for extension objects in the
// view's browsers group and calls their members exactly as the recording
// bridge does (kjscorecontrol.h), and carries events back to the page's
// functions. Each document of the view says hello first and gets a token of
// its own; calls and callbacks of earlier documents end there.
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

    // A new document: a fresh token, the names of its group's objects.
    Q_INVOKABLE QJsonObject hello();
    // {"ok", "code" (hex HRESULT), "value" (the return value, when defined),
    // "exception" (when set)}.
    Q_INVOKABLE QJsonObject call(const QString &token, const QString &objectName, const QString &member,
                                 const QJsonArray &args);

    // The view loads another address: no document is current until the next
    // hello.
    void endDocument();
    int documentCount() const { return m_documents; }

signals:
    // Delivered to the page function `id` of the document holding `token`.
    void callback(const QString &token, int id, const QJsonArray &args);

private:
    JSContextEnv context() const;
    KJSVariant argument(const QJsonValue &packed);

    QPointer<KCefViewWidget> m_view;
    std::function<QString()> m_currentUrl;
    QString m_token;
    QSet<QString> m_requested;
    QHash<int, KJSVariant> m_functions;
    int m_documents = 0;
};
