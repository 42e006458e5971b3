#pragma once
// Control API of the stand-in online parameters (tests and the demo host only).
// Parameters live in memory and are cleared before every test.
#include "vrx/kstandinrecorder.h"

#include <QString>
#include <QVariant>

namespace vrx {
namespace onlineparams {
namespace control {
// Sets a parameter; a null QVariant of some type (QVariant(QVariant::String))
// is handed out as such, an invalid QVariant removes the parameter.
void setParam(const QString &group, const QString &key, const QVariant &value);
void clear();
// Calls of getParam_extra, args (group, key); a failing "getParam_extra"
// answers an invalid QVariant.
vrx::standin::Recorder &recorder();
} // namespace control
} // namespace onlineparams
} // namespace vrx
