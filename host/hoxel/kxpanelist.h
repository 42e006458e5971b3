#pragma once
// The panes of a main window's work area and the host events of the views
// they show. The add-on ends the in-place editing of the document pane's view
// before it locks the document: it sends the view the host events 812
// (0, 2048) and 813 (0, 0) and clears the editing flag of the view's state.
//
// Control API (tests and the demo host): KxPaneList::addPane,
// KxPaneList::setHostAnswer, kxviews::control.
#include <QList>
#include <QObject>
#include <QPointer>

class KxMainWindow;
class KxView;

struct KxPane
{
    int kind = 0; // 1: the document pane
    QPointer<KxView> view;
};

class KxPaneList : public QObject
{
    Q_OBJECT
public:
    // The pane list of the window; null for a window that has none yet
    // (the host makes it with the window's work area: create true).
    static KxPaneList *of(KxMainWindow *window, bool create = false);

    // Whether the host lets the list be used now.
    bool queryHost() const { return m_hostAnswer; }
    // The first pane of the kind; null when none.
    const KxPane *firstPaneOfKind(int kind) const;

    // --- control
    void addPane(int kind, KxView *view);
    void setHostAnswer(bool answer) { m_hostAnswer = answer; }

private:
    explicit KxPaneList(QObject *parent);
    QList<KxPane> m_panes;
    bool m_hostAnswer = true;
};

namespace kxviews {
// Whether the application takes the view as one of its own document views.
bool isAcceptedView(KxView *view);
// Sends the view a host event with two arguments.
void sendViewEvent(KxView *view, int event, qint64 first, qint64 second);
// The in-place editing flag of the view's state record.
bool isEditing(KxView *view);
void clearEditing(KxView *view);

namespace control {
struct ViewEvent
{
    QPointer<KxView> view;
    int event = 0;
    qint64 first = 0;
    qint64 second = 0;
};
QList<ViewEvent> events();
void setEditing(KxView *view, bool editing);
// Views the application does not take (accepted by default).
void setAccepted(KxView *view, bool accepted);
void reset();
} // namespace control
} // namespace kxviews
