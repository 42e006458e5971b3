#pragma once
// Access to the host's application object and, through it, to the view of
// the active document window in the host's presentation object model.
// Every missing object or interface gives E_FAIL; a view accessor's result is
// passed on as it comes (out may be null with code 0).
#include "mra/mratypes.h"

class KxApplication;
struct IKApplication;
struct IKHostView;
struct IKView;

// The application object taken as the host application; null without one.
KxApplication *kxApplication();
// The host core application of the application object; null without one.
IKApplication *hostCoreApplication();
// The view of the application's active document window (counted for the caller).
HRESULT queryActiveWindow(IKApplication *app, IKView **out);
// The view of the document window that shows a core view (counted for the caller).
HRESULT queryDocumentObject(IKHostView *object, IKView **out);
// The active object of the active window's presentation view, as the view gives it.
HRESULT queryActiveWindowView(IUnknown **out);
