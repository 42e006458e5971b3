#pragma once
// Slides and layouts of the active presentation for the new-layout gallery:
// the selected slides of the active window, where a new slide goes, master
// names and positions, and a new slide that takes a layout of a master in
// one undo step.
#include "yexcore/kyexcoreapi.h"

#include "mra/kcomptr.h"

#include <QString>

// The automation application of the host core application; null without one.
KComPtr<IKYexApplication> newLayoutApplication();
// The selected slides of the active window's view; null when unreadable.
KComPtr<IKSlideRange> selectedSlides(IKYexApplication *application);
int selectedSlideCount(IKYexApplication *application);
HRESULT lastSelectedSlide(IKYexApplication *application, IKSlide **slide);
// The 1-based index of the last selected slide; without a selection the slide
// list's insertion point; 0 when neither is there.
int insertionIndex();
// The master name of the last selected slide; empty on failure.
QString currentSlideMasterName(IKYexApplication *application);
// The master name of a slide's layout; null on failure.
QString slideMasterName(IKSlide *slide);
// The 1-based position of the active presentation's master of that name; 0
// for an empty name or none.
int designIndexByName(const QString &name);
// Adds a slide after afterIndex, selects it and applies the layout to the
// selection, inside "New Slide" holding "change layout"; the first failure
// rolls both back.
HRESULT insertSlideWithLayout(int afterIndex, int layoutId, IKSlide **slide);
// The translated undo step names.
QString newSlideUndoName();
QString slideLayoutUndoName();
