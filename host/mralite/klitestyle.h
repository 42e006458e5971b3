#pragma once
// The host's lite style: DPI scaling of logical pixel sizes.
#include <QMargins>
#include <QSize>
#include <QSizeF>

class QPainter;
class QStyleOptionComplex;
class QWidget;

class KLiteStyle
{
public:
    // The host style's own complex controls.
    enum ComplexControl { CC_KMenuButton = 0xF0000015 };
    // Draws a complex control of the host style (its own controls and Qt's).
    static void drawComplexControl(int control, const QStyleOptionComplex *option, QPainter *painter,
                                   const QWidget *widget);

    // The UI kit's DPI factor (1.0 at 96 dots per inch).
    static qreal dpi();
    static qreal dpiScaled(qreal value);
    static QSize dpiScaledSize(const QSize &size);
    static QSizeF dpiScaledSize(const QSizeF &size);
    static QSize dpiScaledSize(int width, int height);
    static QMargins dpiScaledMargins(int left, int top, int right, int bottom);
};

namespace mralite {
// Whether a compositing manager draws the windows (translucent shadows show).
inline bool isCompositingManagerRunning()
{
    return true;
}
} // namespace mralite
