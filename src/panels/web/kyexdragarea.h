#pragma once
// Reads one element of a page's "dragAreas" list.
#include <QRect>
#include <QVariant>

// The rectangle of {"x", "y", "width", "height"} (ints); clears valid and
// gives an empty rectangle when a member is missing.
QRect readDragAreaRects(bool &valid, const QVariant &element);
