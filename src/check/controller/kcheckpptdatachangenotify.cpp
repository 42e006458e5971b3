#include "check/controller/kcheckpptdatachangenotify.h"

#include "check/controller/kcheckpptlauncher.h"
#include "check/rules/kcheckgeometry.h"

namespace kyexnavimocheckppt {

namespace {

uint32_t kindOf(IKYexModel *model)
{
    uint32_t kind = 0;
    if (!model || FAILED(model->getModelKind(&kind)))
        return 0;
    return kind;
}

KComPtr<IKShape> shapeOf(IKYexModel *model)
{
    const KComPtr<IKYexShapeModel> shapeModel = KComPtr<IKYexModel>(model).query<IKYexShapeModel>();
    KComPtr<IKShape> shape;
    if (!shapeModel || FAILED(shapeModel->getShape(shape.put())))
        return {};
    return shape;
}

} // namespace

HRESULT KCheckPptDataChangeNotify::onChildInserted(IKYexModel *, IKYexModel *child, int)
{
    if (kindOf(child) == kModelSlide)
        m_slidesChanged = true;
    return S_OK;
}

HRESULT KCheckPptDataChangeNotify::onChildMoved(IKYexModel *, IKYexModel *child, int, int)
{
    if (kindOf(child) == kModelSlide)
        m_slidesChanged = true;
    return S_OK;
}

HRESULT KCheckPptDataChangeNotify::onChildRemoved(IKYexModel *parent, IKYexModel *, int)
{
    if (kindOf(parent) == kModelSlideList)
        m_slidesChanged = true;
    m_shapesRemoved = true;
    return S_OK;
}

HRESULT KCheckPptDataChangeNotify::onPropertyChanged(IKYexModel *model, int property)
{
    if (!m_launcher || m_launcher->isFixing())
        return S_OK;
    const uint32_t kind = kindOf(model);
    if (kind == kModelText && (property & kPropertyText)) {
        const quintptr key = drawingShapeOf(shapeOf(model).get());
        if (!key)
            return S_OK;
        m_changedTextShapes.insert(key);
        m_launcher->updateCardsForChanges({{CheckTextContent, {key}}});
    } else if (kind == kModelShape && (property & kPropertyBounds)) {
        const KComPtr<IKShape> shape = shapeOf(model);
        if (drawing::AbstractShape *d = drawingOf(shape.get()); d && hasText(d))
            m_changedShapes.insert(drawingShapeOf(shape.get()));
    }
    return S_OK;
}

HRESULT KCheckPptDataChangeNotify::onTransactionNotify(int code)
{
    if (code == 2) {
        m_slidesChanged = m_shapesRemoved = false;
        m_changedTextShapes.clear();
        m_changedShapes.clear();
        return S_OK;
    }
    if (code != 1 && code != 3 && code != 6)
        return S_OK;
    if (m_shapesRemoved) {
        m_shapesRemoved = false;
        m_launcher->updateCardStatus();
    }
    if (m_slidesChanged) {
        m_slidesChanged = false;
        m_launcher->updateSlideIndex();
    }
    QMap<int, QSet<quintptr>> changes;
    if (!m_changedTextShapes.isEmpty()) {
        changes.insert(CheckTitleFontSize, m_changedTextShapes);
        changes.insert(CheckLineSpacing, m_changedTextShapes);
        m_changedTextShapes.clear();
    }
    if (!m_changedShapes.isEmpty()) {
        changes.insert(CheckTitlePosition, m_changedShapes);
        m_changedShapes.clear();
    }
    if (!changes.isEmpty())
        m_launcher->updateCardsForChanges(changes);
    return S_OK;
}

} // namespace kyexnavimocheckppt
