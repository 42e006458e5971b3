/*
 * Scales logical sizes by one process-wide factor, which the scaling methods read and setDpiScale
 * writes through the same reference from factor(). The first use of factor() also adds the reset
 * hook, once.
 */
#include "hoxel/kzepstyle.h"
#include "hoxel/kzepstylecontrol.h"

#include "vrx/kstandinreset.h"

namespace {
qreal &factor()
{
    static qreal f = 1.0;
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { factor() = 1.0; });
        return true;
    }();
    Q_UNUSED(hooked);
    return f;
}
} // namespace

qreal KZEPStyle::dpiScaled(qreal value)
{
    return value * factor();
}
QSize KZEPStyle::dpiScaledSize(const QSize &size)
{
    // The cast cuts towards zero: a width of 5 at factor 1.5 is 7.5 and becomes 7.
    return QSize(int(size.width() * factor()), int(size.height() * factor()));
}
QSize KZEPStyle::dpiScaledSize(int width, int height)
{
    return dpiScaledSize(QSize(width, height));
}
QMargins KZEPStyle::dpiScaledMargins(int left, int top, int right, int bottom)
{
    const qreal f = factor();
    return QMargins(int(left * f), int(top * f), int(right * f), int(bottom * f));
}

namespace kzepstylecontrol {
void setDpiScale(qreal f)
{
    factor() = f;
}
} // namespace kzepstylecontrol
