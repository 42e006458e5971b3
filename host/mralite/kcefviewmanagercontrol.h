#pragma once
// Control API of the browser view manager stand-in (tests and the demo host only).
#include "mralite/kcefviewmanager.h"
#include "vrx/kstandinrecorder.h"

namespace kcefviewmanager {
namespace control {
// False: KCoreApplication::getWebviewManager answers null.
void setAvailable(bool available);
KCefViewManager *instance();
// The id isNavimoWebviewInited writes (empty: it writes nothing and answers false).
void setWebviewId(const QString &id);
// The number KCoreApplication::webviewApplicationId reports (1 by default).
void setApplicationId(quint64 id);
quint64 applicationId();
// Whether setParentWidget accepts (true by default), the widget it took for
// an id (null when none), and a view widget that getWebviewWidget answers.
void setParentWidgetAccepted(bool accepted);
QWidget *parentWidgetOf(const QString &viewId);
void setWebviewWidget(const QString &viewId, QWidget *view);
void reset();
// Calls: "isNavimoWebviewInited" (appId, windowId, options),
// "setParentWidget" (viewId), "getWebviewWidget" (viewId).
vrx::standin::Recorder &recorder();
} // namespace control
} // namespace kcefviewmanager
