#pragma once
// Control side of kyexpresentationcopyapi.h (tests and the demo host only).
#include "yexcore/kyexcoreapi.h"

#include <QJsonObject>

namespace yexcore {
namespace copycontrol {
// The fixture of the presentations IKPresentations::add makes (put back
// before every test: one slide on the first layout of the default design).
void setNewPresentationFixture(const QJsonObject &fixture);
// IKPresentationEx::lockUpdate calls not yet paired by unlockUpdate.
int updateLockDepth(IKPresentation *presentation);
// The last IKPresentationEx::setSaved value (0 before any).
int savedMark(IKPresentation *presentation);
} // namespace copycontrol
} // namespace yexcore
