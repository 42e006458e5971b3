// Layout ids, applying a layout to a slide, the slide list's insertion point
// and the control calls that choose slides.
#include "yexcore/kyexslidelayoutapi.h"

#include "yexcore/kyexmodel_p.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QJsonArray>
#include <QJsonObject>

namespace yexcore {
namespace {
int hostLayoutId(const KYexPresentationObj *presentation, const KYexLayoutObj *layout)
{
    int id = kFirstHostLayoutId;
    for (const KComPtr<KYexDesignObj> &d : presentation->designs) {
        for (const KComPtr<KYexLayoutObj> &l : d->layouts) {
            if (l.get() == layout)
                return id;
            ++id;
        }
    }
    return 0;
}

// Title kinds and body kinds: a placeholder takes the new layout's place of its family.
int placeholderFamily(int kind)
{
    if (kind == kPhTitle || kind == kPhCenterTitle || kind == kPhVerticalTitle)
        return 1;
    if (kind == kPhBody || kind == kPhSubtitle || kind == kPhObject)
        return 2;
    return 0;
}

// The slide's placeholders move to the places the layout has for their
// family, in order; one the layout has no place for stays where it is (with
// whatever it holds), as the host leaves it when a layout changes.
void placeOnLayout(KYexSlideObj *slide, int layoutType)
{
    QJsonArray places = placeholdersFor(layoutType);
    for (const KComPtr<KYexShapeObj> &shape : slide->shapeList()) {
        const int family = placeholderFamily(shape->placeholderType());
        if (!family)
            continue;
        for (int i = 0; i < places.size(); ++i) {
            const QJsonObject place = places.at(i).toObject();
            if (placeholderFamily(place.value(QStringLiteral("placeholder")).toInt()) != family)
                continue;
            shape->setFrameValue(QRectF(place.value(QStringLiteral("left")).toDouble(),
                                        place.value(QStringLiteral("top")).toDouble(),
                                        place.value(QStringLiteral("width")).toDouble(),
                                        place.value(QStringLiteral("height")).toDouble()));
            places.removeAt(i);
            break;
        }
    }
}

KYexWindowObj *windowOf(IKPresentation *presentation)
{
    auto *p = dynamic_cast<KYexPresentationObj *>(presentation);
    return p ? p->firstWindow() : nullptr;
}
} // namespace

HRESULT KYexLayoutObj::getLayoutId(int *id)
{
    KYEX_ENTER("IKCustomLayoutId::getLayoutId");
    if (!id)
        return E_POINTER;
    *id = design && design->presentation ? hostLayoutId(design->presentation, this) : 0;
    return *id ? S_OK : E_FAIL;
}

HRESULT KYexSlideObj::applyLayout(int layoutId)
{
    KYEX_ENTER("IKSlideInterface::applyLayout");
    if (!alive())
        return E_FAIL;
    KYexPresentationObj *p = presentation();
    int id = kFirstHostLayoutId;
    for (int d = 0; d < p->designs.size(); ++d) {
        const auto &layouts = p->designs[d]->layouts;
        for (int l = 0; l < layouts.size(); ++l, ++id) {
            if (id != layoutId)
                continue;
            KYexEditScope edit(p, QStringLiteral("IKSlideInterface::applyLayout"),
                               QStringLiteral("%1 %2").arg(index()).arg(layoutId));
            if (!edit.ok())
                return edit.result();
            designIndex = d;
            layoutIndex = l;
            layoutName = layouts[l]->name;
            placeOnLayout(this, layouts[l]->type);
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

HRESULT KYexViewObj::getInsertionPoint(int *position)
{
    KYEX_ENTER("IKSlideInsertionPoint::getInsertionPoint");
    if (!position)
        return E_POINTER;
    *position = window ? window->insertionPoint : 0;
    return *position > 0 ? S_OK : S_FALSE;
}
} // namespace yexcore

using namespace yexcore;

bool KYexSelectionControl::selectSlides(IKPresentation *presentation, const QVector<int> &indexes)
{
    KYexWindowObj *w = windowOf(presentation);
    if (!w || !w->presentation)
        return false;
    QVector<uint32_t> ids;
    for (int index : indexes) {
        KYexSlideObj *slide = w->presentation->slideAt(index);
        if (!slide)
            return false;
        ids << slide->id();
    }
    w->slidesChosen = true;
    w->chosenSlides = ids;
    if (!indexes.isEmpty())
        w->currentSlide = indexes.last();
    // The window tells the document's filters that its selection changed.
    KYexHostControl::fireNotify(static_cast<IKDocument *>(w->presentation), kNotifySelectionChanged);
    return true;
}

void KYexSelectionControl::setInsertionPoint(IKPresentation *presentation, int position)
{
    if (KYexWindowObj *w = windowOf(presentation))
        w->insertionPoint = position;
}
