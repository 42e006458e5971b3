/*
 * Converts a page's drag area map to a rectangle and reports bad input through a flag.
 */
#include "panels/web/kyexdragarea.h"

#include <QVariantMap>

QRect readDragAreaRects(bool &valid, const QVariant &element)
{
    const QVariantMap map = element.toMap();
    static const char *const keys[] = {"x", "y", "width", "height"};
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const QVariant v = map.value(QLatin1String(keys[i]));
        bool isNumber = false;
        values[i] = v.toInt(&isNumber);
        if (!v.isValid() || !isNumber) {
            // Only ever cleared, so the caller sets it to true beforehand.
            valid = false;
            return QRect();
        }
    }
    return QRect(values[0], values[1], values[2], values[3]);
}
