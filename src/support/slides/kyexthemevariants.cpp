/*
 * Recognises and applies four theme variants, each a pairing of a colour mapping with a background
 * fill style. A variant is known by its position from 0 to 3, shared by themeVariantNames,
 * variantTarget and the fill styles, so these must be changed together. themeVariantOf compares a
 * theme with each pairing, and applyThemeVariant writes the pairing that belongs to a name. The
 * layout and master functions at the end only find the theme object to work on.
 */
#include "support/slides/kyexthemevariants.h"

#include "mra/kcomptr.h"

#include <memory>

namespace {
const int kSources[12] = {12, 13, 14, 15, 4, 5, 6, 7, 8, 9, 10, 11};

// Target of a source index in the variant's colour mapping.
int variantTarget(int variant, int source)
{
    // Positions 0 and 1 are the light variants, 2 and 3 the dark ones. Sources 12 to 15 form two
    // pairs that swap targets between them: 12 maps to 1 when light and to 0 when dark. All other
    // sources map to themselves.
    const bool light = variant < 2;
    switch (source) {
    case 12: return light ? 1 : 0;
    case 13: return light ? 0 : 1;
    case 14: return light ? 3 : 2;
    case 15: return light ? 2 : 3;
    default: return source;
    }
}
} // namespace

QStringList themeVariantNames()
{
    static const QStringList names{QStringLiteral("Light1"), QStringLiteral("Light2"), QStringLiteral("Dark1"),
                                   QStringLiteral("Dark2")};
    return names;
}

QVector<drawing::ShapeStyle> schemeColorFillStyles()
{
    static const QVector<drawing::ShapeStyle> styles = [] {
        QVector<drawing::ShapeStyle> s;
        // One colour for each variant, in the order of the names. The colours repeat because
        // variants with the same colour differ in their mapping.
        for (int color : {12, 14, 12, 14})
            s.append(drawing::ShapeStyle(drawing::StyleMatrixReference(1001, color)));
        return s;
    }();
    return styles;
}

const QVector<drawing::ShapeStyle> &themeFillStyles()
{
    static const QVector<drawing::ShapeStyle> styles = schemeColorFillStyles();
    return styles;
}

HRESULT themeVariantOf(IKThemeObject *theme, QString &name)
{
    if (!theme)
        return E_FAIL;
    drawing::SchemeColorMapping *mapping = nullptr;
    drawing::BackgroundShape *background = nullptr;
    if (FAILED(theme->getColorMapping(&mapping)) || !mapping || FAILED(theme->getBackgroundShape(false, &background))
        || !background)
        return E_FAIL;
    // Light1 and Light2 share one mapping, as do Dark1 and Dark2, so the mapping alone can't tell
    // them apart. The fill reference decides: 12 in the first of each pair, 14 in the second.
    for (int v = 0; v < 4; ++v) {
        bool matches = true;
        for (int source : kSources)
            matches = matches && mapping->mapColor(source) == variantTarget(v, source);
        const drawing::ShapeStyle *style = background->style();
        // A background without a style matches no variant, and the function then ends in E_FAIL
        // with name unchanged.
        if (matches && style && style->fillReference().isEqual(themeFillStyles().at(v).fillReference())) {
            name = themeVariantNames().at(v);
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT applyThemeVariant(IKThemeObject *theme, const QString &name)
{
    // indexOf is case-sensitive and gives -1 for an unknown name, which is refused before the
    // theme is touched.
    const int v = themeVariantNames().indexOf(name);
    if (!theme || name.isEmpty() || v < 0)
        return E_FAIL;
    auto mapping = std::make_unique<drawing::SchemeColorMapping>();
    for (int source : kSources)
        mapping->setMapping(source, variantTarget(v, source));
    drawing::SchemeColorMapping *current = nullptr;
    // The mapping is replaced only if it is missing, unreadable or different. If it is replaced,
    // release hands the new object to the theme; otherwise the unique_ptr deletes it on return.
    if (FAILED(theme->getColorMapping(&current)) || !current || !current->sameEntries(*mapping)) {
        if (FAILED(theme->setColorMapping(mapping.release())))
            return E_FAIL;
    }
    drawing::BackgroundShape *background = nullptr;
    // By now the mapping may already have changed, so a failure here doesn't mean the theme is as
    // it was.
    if (FAILED(theme->getBackgroundShape(true, &background)) || !background)
        return E_FAIL;
    // The background's own fill and effects come off first, because they would take precedence
    // over what the style provides.
    background->removeFill();
    background->removeEffects();
    background->setStyle(themeFillStyles().at(v));
    return S_OK;
}

HRESULT applyThemeVariantToLayout(IKCustomLayout *layout, const QString &name)
{
    KComPtr<IKDrawingObjectSource> source;
    KComPtr<IKLayoutObject> layoutObject;
    KComPtr<IKThemeObject> theme;
    // The layout object isn't used afterwards; it serves as a condition, so a source that can't
    // supply one is refused.
    if (!layout || FAILED(layout->QueryInterface(mra_iidof<IKDrawingObjectSource>(), (void **)source.put()))
        || !source || FAILED(source->queryObject(mra_iidof<IKLayoutObject>(), (void **)layoutObject.put()))
        || !layoutObject || FAILED(source->queryObject(mra_iidof<IKThemeObject>(), (void **)theme.put())) || !theme)
        return E_FAIL;
    return applyThemeVariant(theme.get(), name);
}

HRESULT masterThemeObject(IKDesign *master, IKThemeObject **theme)
{
    KComPtr<IKDrawingObjectSource> source;
    if (!master || !theme
        || FAILED(master->QueryInterface(mra_iidof<IKDrawingObjectSource>(), (void **)source.put())) || !source)
        return E_FAIL;
    // The host's result is passed on as it is, and the caller has to release the theme object.
    return source->queryObject(mra_iidof<IKThemeObject>(), (void **)theme);
}
