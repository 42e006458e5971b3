#pragma once
// The four background variants of the host's designs ("Light1", "Light2",
// "Dark1", "Dark2"): recognising the variant of a master from its colour
// mapping and background style, and giving a layout a variant.
#include "yexcore/kyexlayoutapi.h"

#include <QStringList>

QStringList themeVariantNames();
// The background fill styles of the variants, in name order.
const QVector<drawing::ShapeStyle> &themeFillStyles();
// The styles of the variants' backgrounds (style-matrix index 1001 coloured
// with scheme colour 12, 14, 12, 14), built once.
QVector<drawing::ShapeStyle> schemeColorFillStyles();
HRESULT themeVariantOf(IKThemeObject *theme, QString &name);
// E_FAIL for an empty or unknown name.
HRESULT applyThemeVariant(IKThemeObject *theme, const QString &name);
HRESULT applyThemeVariantToLayout(IKCustomLayout *layout, const QString &name);
// The theme object of a master (its drawing object source).
HRESULT masterThemeObject(IKDesign *master, IKThemeObject **theme);
