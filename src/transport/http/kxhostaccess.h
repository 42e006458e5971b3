#pragma once
// The host's application object. The core application and the active
// window's objects are reached through the document helpers'
// look-ups (support/kyexhostqueries.h: hostCoreApplication,
// queryActiveWindow, queryDocumentObject, queryActiveWindowView).
#include "support/kyexhostqueries.h"

class KxApplication;

// The application object taken as the host application; null without one.
KxApplication *kxApplication();
