#pragma once
// Lengths of the instruction editor are design pixels at 100 %, scaled by
// Qt's style DPI factor of the screen.
#include <QtGui/private/qfont_p.h>
#include <QtWidgets/private/qstylehelper_p.h>

namespace keditor {
inline qreal dpiScaled(qreal value)
{
    return QStyleHelper::dpiScaled(value, qreal(qt_defaultDpiX()));
}
inline int truncated(qreal value)
{
    return int(dpiScaled(value));
}
inline int rounded(qreal value)
{
    return qRound(dpiScaled(value));
}
} // namespace keditor
