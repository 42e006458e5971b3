#pragma once
// Control API of the application centre and the application properties
// (tests and the demo host only).
//
// The delegate records "invoke" (method, the "appId" argument, and the
// members of the KAppContext in "context": callType, source, params,
// extras, whether caller is set) and answers the scripted value.
#include "vrx/kstandinrecorder.h"

#include <QVariant>

namespace kappcenter {
namespace control {
vrx::standin::Recorder &recorder();
// Whether the application has a delegate (default false).
void setDelegatePresent(bool present);
// What the delegate answers (default true).
void setAnswer(const QVariant &answer);
// Application properties by number (KxApplication::getProperty).
void setProperty(int id, const QVariant &value);
void reset();
} // namespace control
} // namespace kappcenter
