#pragma once
// Control API of the browser engine backend (tests and the demo host only).
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "mralite/kjscore.h"

#include <functional>

class KCefViewWidget;
class QWebEnginePage;
class QWebEngineView;

namespace kcefengine {
namespace control {
// The engine's view and page of a browser view; null when the view has no
// engine behind it.
QWebEngineView *engineView(KCefViewWidget *view);
QWebEnginePage *page(KCefViewWidget *view);
// What the current document of a view wrote to its console, oldest first
// (nothing once the view is gone): each line cut to a bounded length, the
// first lines only while their count and length keep within the document's
// bounds.
QStringList consoleMessages(KCefViewWidget *view);
QStringList consoleMessages(int browserId);
// The lines the current document of a view wrote, kept or not.
int writtenConsoleLines(int browserId);
// Hands each line a document keeps (as it keeps it) to the function, with
// its view's browser id, as it is written; an empty function hands no more.
// What a test or the demo reads of a view that ended is its own copy.
void setConsoleObserver(std::function<void(int browserId, const QString &line)> observer);
// What the consoles of every view keep (views with lines kept, lines and
// their characters) and how many lines were written in all.
struct ConsoleCounts
{
    int views = 0;
    int lines = 0;
    qint64 characters = 0;
    int written = 0;
};
ConsoleCounts consoleCounts();
// The navigations the page of a view refused (an address for another
// program).
int refusedNavigations(KCefViewWidget *view);
// The requests of a view's pages to close the window that were refused (a
// frame of another origin may have made them).
int refusedCloses(KCefViewWidget *view);
// How many documents of the view have reached the bridge.
int bridgedDocuments(KCefViewWidget *view);
// How many greetings of the view's page channel never opened a document (a
// later document's greeting came first).
int refusedGreetings(KCefViewWidget *view);
// What the page channel of a view holds for its current document: the calls
// waiting for their answer and the page functions kept (now and at most
// since the view was made), and how many calls were refused in all; and the
// listeners its main frame keeps in the host's event hubs and the objects
// bound to it.
struct ChannelCounts
{
    int pendingCalls = 0;
    int peakPendingCalls = 0;
    int storedFunctions = 0;
    int peakStoredFunctions = 0;
    int refusedCalls = 0;
    int hubListeners = 0;
    int boundObjects = 0;
};
ChannelCounts channelCounts(KCefViewWidget *view);
// The listeners a page context keeps in the host's event hubs (also after
// its view is gone).
int hubListeners(const JSContextEnv &page);
// The objects bound to a page context (also after its view is gone).
int boundObjects(const JSContextEnv &page);
// The last addresses whose certificate error failed their page, oldest
// first (an address cut to a bounded length).
QList<QUrl> refusedCertificates();
} // namespace control
} // namespace kcefengine
