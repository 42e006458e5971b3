#pragma once
// Look-ups of the host's application, windows and selection objects that
// the document helpers share. They change nothing; objects handed out carry
// a reference for the caller.
#include "yexcore/kyexselectionapi.h"

// The host core application of the running KxApplication (not reference
// counted for the caller); null without application object.
IKApplication *hostCoreApplication();

// The selection object of the application's active document window. 0 once
// the active window was found (*out may still be null then); E_FAIL when the
// application is null, lacks the presentation interface or has no active
// window.
HRESULT queryActiveWindow(IKApplication *application, IKSelection **out);
// The selection object of the view's document window: 0 once the window was
// found (*out may still be null); E_FAIL for null arguments or a view whose
// window object is no document window.
HRESULT queryDocumentObject(IUnknown *view, IKSelection **out);
// The active object of the view of the active window's selection; the view's
// answer, or E_FAIL when the window or the view is missing.
HRESULT queryActiveWindowView(IUnknown **out);
