#pragma once
// The host's application object. The core application and the active
// window's objects are reached through the document helpers'
// look-ups (transport/shared/kyexhostqueries.h: hostCoreApplication,
// queryActiveWindow, queryDocumentObject, queryActiveWindowView).
#include "transport/shared/kyexhostqueries.h"

class KxApplication;

// The application object taken as the host application; null without one.
KxApplication *kxApplication();
