// Layout ids, applying a layout to a slide, the slide list's insertion point
// and the control calls that choose slides.
#include "yexcore/kyexslidelayoutapi.h"

#include "yexcore/kyexmodel_p.h"
#include "yexcore/kyexselectioncontrol.h"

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
