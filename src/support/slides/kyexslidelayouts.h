#pragma once
// New slides built from generated text: the layout is chosen in the design
// master by the default layout names (created with its built-in type when a
// master lacks it), the title is filled and marked as a title unit, and the
// body items become paragraphs whose leading tabs are indent levels. Every
// function returns the failing host result or E_FAIL; a slide already added
// stays when a later step fails (the caller's transaction takes it back).
#include "yexcore/kyexcoreapi.h"

#include <QString>
#include <QStringList>

namespace kyexlayouts {
inline QString titleAndContent() { return QStringLiteral("标题和内容"); }
inline QString titleOnly() { return QStringLiteral("仅标题"); }
inline QString twoContents() { return QStringLiteral("两栏内容"); }
// The built-in layout type of a default layout name; 0 for any other name.
int builtInType(const QString &name);
} // namespace kyexlayouts

HRESULT findLayoutByName(IKCustomLayouts *layouts, const QString &name, IKCustomLayout **out);
HRESULT findOrCreateLayout(IKCustomLayouts *layouts, const QString &name, IKCustomLayout **out);
HRESULT firstLayoutOrCreate(IKCustomLayouts *layouts, IKCustomLayout **out);
// The master of slide `index` (1-based); for an index outside the slides,
// the master of the first design.
HRESULT slideMasterAt(IKPresentation *presentation, int index, IKDesign **out);
// A title-and-body slide after slide `index` (0: at the start).
HRESULT addTitleBodySlide(IKPresentation *presentation, const QString &title, const QStringList &items, int index);
// A two-column slide with the picture in its first body column and the items
// in the last, appended after `slideCount` slides.
HRESULT appendSlideWithLayout(IKPresentation *presentation, IKSlide *source, const QString &title,
                              const QStringList &items, const QString &picturePath, int slideCount,
                              IKSlide **out);
