#pragma once
// Control side of the presentation core's dock-bridge objects, for tests and
// the demo host (not part of the host-facing interface): notification
// senders for a window's selection and a slide's notes, the view kind of a
// window, advised presentation-event sinks and the transition given to all
// slides.
#include "yexcore/kyexdockapi.h"

#include "mra/kcomptr.h"

class KYexDockControl
{
public:
    // The selection of the presentation's first window as a sender of
    // notifications 48 and 8196 (core kind 0x80000403).
    static KComPtr<IKCoreObject> selectionSender(IKPresentation *presentation);
    // The notes of slide index as a sender of notification 47 (core kind
    // 0x80000419); index -1 answers no slide index.
    static KComPtr<IKCoreObject> notesSender(IKPresentation *presentation, int index);
    // The user types text as the notes of slide index (1-based) in the notes
    // pane: it replaces the text of the notes page's body placeholder, one
    // edit, so the windows' filters hear notification 47 about those notes.
    // False without such a slide or placeholder.
    static bool typeNotes(IKPresentation *presentation, int index, const QString &text);
    // The view kind the first window reports (-1: 1 in the normal view, 2 in
    // the notes page view, else 0).
    static void setViewKind(IKPresentation *presentation, int kind);
    static int eventSinkCount(IKPresentation *presentation);
    // The transition effect applyToAll gave every slide; -1 before any.
    static int transitionEffect(IKPresentation *presentation);
};
