#pragma once
// The shell's style: DPI scaling of logical pixel sizes (its own factor, set
// by kzepstylecontrol.h in tests and the demo host).
#include <QMargins>
#include <QSize>

class KZEPStyle
{
public:
    static qreal dpiScaled(qreal value);
    static QSize dpiScaledSize(const QSize &size);
    static QSize dpiScaledSize(int width, int height);
    static QMargins dpiScaledMargins(int left, int top, int right, int bottom);
};
