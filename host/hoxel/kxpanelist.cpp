/*
 * Keeps a main window's panes in a child object of that window, and keeps the view events and two
 * per-view flags in one state shared by the whole process. Sending an event just appends it to a
 * log that kxviews::control::events() hands back. The reset hook clears the log and flags but not
 * the pane lists, which belong to their windows.
 */
#include "hoxel/kxpanelist.h"

#include "hoxel/kxmainwindow.h"
#include "vrx/kstandinreset.h"

#include <QSet>

namespace {
struct ViewState
{
    QList<kxviews::control::ViewEvent> events;
    QSet<KxView *> editing;
    // Holds the refused views, not the accepted ones, so a view that was not set before counts as
    // accepted.
    QSet<KxView *> refused;
};

ViewState &viewState()
{
    static ViewState s;
    return s;
}

const bool g_resetRegistered = [] {
    vrx::standin::addResetHook([] { kxviews::control::reset(); });
    return true;
}();
} // namespace

KxPaneList::KxPaneList(QObject *parent) : QObject(parent) {}

KxPaneList *KxPaneList::of(KxMainWindow *window, bool create)
{
    if (!window)
        return nullptr;
    KxPaneList *list = window->findChild<KxPaneList *>(QString(), Qt::FindDirectChildrenOnly);
    if (!list && create)
        list = new KxPaneList(window);
    return list;
}

// The result points into m_panes, so don't keep it across addPane, which may move the elements.
const KxPane *KxPaneList::firstPaneOfKind(int kind) const
{
    for (const KxPane &pane : m_panes) {
        if (pane.kind == kind)
            return &pane;
    }
    return nullptr;
}

void KxPaneList::addPane(int kind, KxView *view)
{
    m_panes.append(KxPane{kind, view});
}

namespace kxviews {
bool isAcceptedView(KxView *view)
{
    return view && !viewState().refused.contains(view);
}

void sendViewEvent(KxView *view, int event, qint64 first, qint64 second)
{
    viewState().events.append({view, event, first, second});
}

bool isEditing(KxView *view)
{
    return viewState().editing.contains(view);
}

void clearEditing(KxView *view)
{
    viewState().editing.remove(view);
}

namespace control {
QList<ViewEvent> events()
{
    return viewState().events;
}

void setEditing(KxView *view, bool editing)
{
    if (editing)
        viewState().editing.insert(view);
    else
        viewState().editing.remove(view);
}

void setAccepted(KxView *view, bool accepted)
{
    if (accepted)
        viewState().refused.remove(view);
    else
        viewState().refused.insert(view);
}

void reset()
{
    viewState() = ViewState();
}
} // namespace control
} // namespace kxviews
