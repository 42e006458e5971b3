// Slides, notes pages, designs and layouts.
#include "yexcore/kyexmodel_p.h"
#include "yexcore/kyexlayout_p.h"

#include <QJsonArray>

namespace yexcore {

bool readTags(const QJsonValue &value, drawing::TagList *tags, QString *error);
QJsonValue writeTags(const drawing::TagList &tags);

// ---------------------------------------------------------------- designs and layouts

KComPtr<KYexDesignObj> KYexDesignObj::fromJson(const QJsonObject &json, QString *error)
{
    KComPtr<KYexDesignObj> d = KComPtr<KYexDesignObj>::adopt(new KYexDesignObj);
    d->name = json.value(QStringLiteral("name")).toString();
    if (json.contains(QStringLiteral("tags"))) {
        d->hasTags = true;
        if (!readTags(json.value(QStringLiteral("tags")), &d->tags, error))
            return {};
    }
    const QJsonValue layouts = json.value(QStringLiteral("layouts"));
    if (!layouts.isUndefined() && !layouts.isArray()) {
        *error = QStringLiteral("\"layouts\" must be an array");
        return {};
    }
    for (const QJsonValue &lv : layouts.toArray()) {
        const QJsonObject lo = lv.toObject();
        KComPtr<KYexLayoutObj> l = KComPtr<KYexLayoutObj>::adopt(new KYexLayoutObj);
        l->design = d.get();
        l->name = lo.value(QStringLiteral("name")).toString();
        l->type = lo.value(QStringLiteral("type")).toInt(0);
        for (auto it = lo.begin(); it != lo.end(); ++it) {
            if (it.key() != QLatin1String("name") && it.key() != QLatin1String("type"))
                l->extra.insert(it.key(), it.value());
        }
        d->layouts.append(l);
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() != QLatin1String("name") && it.key() != QLatin1String("tags")
            && it.key() != QLatin1String("layouts"))
            d->extra.insert(it.key(), it.value());
    }
    return d;
}

QJsonObject KYexDesignObj::toJson() const
{
    QJsonObject o = extra;
    o.insert(QStringLiteral("name"), name);
    if (hasTags)
        o.insert(QStringLiteral("tags"), writeTags(tags));
    QJsonArray ls;
    for (const KComPtr<KYexLayoutObj> &l : layouts) {
        QJsonObject lo = l->extra;
        lo.insert(QStringLiteral("name"), l->name);
        lo.insert(QStringLiteral("type"), l->type);
        ls.append(lo);
    }
    o.insert(QStringLiteral("layouts"), ls);
    return o;
}

HRESULT KYexDesignObj::getName(BSTR *out)
{
    KYEX_ENTER("IKDesign::getName");
    if (!out)
        return E_POINTER;
    *out = name;
    return S_OK;
}

HRESULT KYexDesignObj::getIndex(int *index)
{
    KYEX_ENTER("IKDesign::getIndex");
    if (!index)
        return E_POINTER;
    *index = -1;
    if (!presentation)
        return E_FAIL;
    for (int i = 0; i < presentation->designs.size(); ++i) {
        if (presentation->designs.at(i).get() == this)
            *index = i + 1;
    }
    return *index > 0 ? S_OK : E_FAIL;
}

namespace {
class KYexLayoutsObj : public KUnknownImpl<KYexLayoutsObj, IKCustomLayouts, IKCustomLayoutsEdit>
{
public:
    explicit KYexLayoutsObj(KYexDesignObj *design) : m_design(design) {}
    HRESULT addLayout(int type, int position, IKCustomLayout **layout) override
    {
        return addDesignLayout(m_design.get(), type, position, layout);
    }
    HRESULT paste(int position, IKCustomLayout **layout) override
    {
        return pasteDesignLayout(m_design.get(), position, layout);
    }
    HRESULT getCount(int *count) override
    {
        return giveCount("IKCustomLayouts::getCount", m_design->layouts.size(), count);
    }
    HRESULT getItem(const VARIANT &index, IKCustomLayout **layout) override
    {
        return giveItem<IKCustomLayout>("IKCustomLayouts::getItem", m_design->layouts, index, layout);
    }

private:
    KComPtr<KYexDesignObj> m_design;
};
} // namespace

HRESULT KYexDesignObj::getCustomLayouts(IKCustomLayouts **out)
{
    KYEX_ENTER("IKDesign::getCustomLayouts");
    if (!out)
        return E_POINTER;
    *out = new KYexLayoutsObj(this);
    return S_OK;
}

HRESULT KYexDesignObj::getTagList(BOOL create, IKTags **out)
{
    KYEX_ENTER("IKTagOwner::getTagList");
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!hasTags && !create)
        return S_FALSE;
    if (!hasTags && presentation)
        presentation->noteChange(nullptr);
    hasTags = true;
    *out = new KYexTagsObj(static_cast<IKDesign *>(this), &tags, presentation);
    return S_OK;
}

HRESULT KYexLayoutObj::getName(BSTR *out)
{
    KYEX_ENTER("IKCustomLayout::getName");
    if (!out)
        return E_POINTER;
    *out = name;
    return S_OK;
}

HRESULT KYexLayoutObj::setName(const BSTR &value)
{
    KYexEditScope edit(design ? design->presentation : nullptr, QStringLiteral("IKCustomLayout::setName"),
                       name + QLatin1String(" -> ") + value);
    if (!edit.ok())
        return edit.result();
    // Slides keep their layout across a rename.
    if (design && design->presentation) {
        const int designIndex = design->presentation->designs.indexOf(KComPtr<KYexDesignObj>(design));
        for (const KComPtr<KYexSlideObj> &slide : design->presentation->slides) {
            if (slide->designIndex == designIndex && slide->layoutName == name)
                slide->layoutName = value;
        }
    }
    name = value;
    return S_OK;
}

HRESULT KYexLayoutObj::getLayoutType(int *out)
{
    KYEX_ENTER("IKCustomLayout::getLayoutType");
    if (!out)
        return E_POINTER;
    *out = type;
    return S_OK;
}

HRESULT KYexLayoutObj::getIndex(int *index)
{
    KYEX_ENTER("IKCustomLayout::getIndex");
    if (!index)
        return E_POINTER;
    *index = design ? design->layouts.indexOf(KComPtr<KYexLayoutObj>(this)) + 1 : 0;
    return *index > 0 ? S_OK : E_FAIL;
}

HRESULT KYexLayoutObj::getDesign(IKDesign **out)
{
    KYEX_ENTER("IKCustomLayout::getDesign");
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return giveOut<IKDesign>(design, out);
}

// ---------------------------------------------------------------- notes page

HRESULT KYexNotesPageObj::getShapes(IKShapes **shapes)
{
    KYEX_ENTER("IKNotesPage::getShapes");
    if (!shapes)
        return E_POINTER;
    *shapes = new KYexShapesObj(this);
    return S_OK;
}

// ---------------------------------------------------------------- slide

KYexSlideObj::KYexSlideObj()
{
    m_notes = KComPtr<KYexNotesPageObj>::adopt(new KYexNotesPageObj);
    m_notes->slide = this;
}

KYexSlideObj::~KYexSlideObj()
{
    m_notes->slide = nullptr;
}

KComPtr<KYexSlideObj> KYexSlideObj::fromJson(const QJsonObject &json, QString *error)
{
    static const QStringList known = {QStringLiteral("id"), QStringLiteral("design"), QStringLiteral("layout"),
                                      QStringLiteral("layout_index"), QStringLiteral("tags"),
                                      QStringLiteral("shapes"), QStringLiteral("notes"),
                                      QStringLiteral("model_type"), QStringLiteral("type_record")};
    KComPtr<KYexSlideObj> s = KComPtr<KYexSlideObj>::adopt(new KYexSlideObj);
    s->m_id = uint32_t(json.value(QStringLiteral("id")).toDouble(0));
    s->designIndex = json.value(QStringLiteral("design")).toInt(0);
    s->layoutName = json.value(QStringLiteral("layout")).toString();
    s->layoutIndex = json.value(QStringLiteral("layout_index")).toInt(0);
    s->m_modelType = json.value(QStringLiteral("model_type")).toString();
    for (const QJsonValue &v : json.value(QStringLiteral("type_record")).toArray())
        s->m_typeRecord.append(v.toString());
    if (json.contains(QStringLiteral("tags"))) {
        s->m_hasTags = true;
        if (!readTags(json.value(QStringLiteral("tags")), &s->m_tags, error))
            return {};
    }
    const QJsonValue shapes = json.value(QStringLiteral("shapes"));
    if (!shapes.isUndefined() && !shapes.isArray()) {
        *error = QStringLiteral("\"shapes\" of a slide must be an array");
        return {};
    }
    for (const QJsonValue &v : shapes.toArray()) {
        if (!v.isObject()) {
            *error = QStringLiteral("a shape must be an object");
            return {};
        }
        KComPtr<KYexShapeObj> shape = KYexShapeObj::fromJson(v.toObject(), error);
        if (!shape)
            return {};
        s->m_shapes.append(shape);
    }
    const QJsonValue notes = json.value(QStringLiteral("notes"));
    QJsonArray noteShapes;
    if (notes.isString()) {
        noteShapes.append(QJsonObject{{QStringLiteral("placeholder"), int(kPhBody)},
                                      {QStringLiteral("name"), QStringLiteral("Notes Placeholder")},
                                      {QStringLiteral("left"), 48}, {QStringLiteral("top"), 340},
                                      {QStringLiteral("width"), 444}, {QStringLiteral("height"), 300},
                                      {QStringLiteral("text"), notes.toString()}});
    } else if (notes.isObject()) {
        noteShapes = notes.toObject().value(QStringLiteral("shapes")).toArray();
    } else {
        noteShapes.append(QJsonObject{{QStringLiteral("placeholder"), int(kPhBody)},
                                      {QStringLiteral("name"), QStringLiteral("Notes Placeholder")},
                                      {QStringLiteral("left"), 48}, {QStringLiteral("top"), 340},
                                      {QStringLiteral("width"), 444}, {QStringLiteral("height"), 300},
                                      {QStringLiteral("text"), QString()}});
    }
    for (const QJsonValue &v : noteShapes) {
        KComPtr<KYexShapeObj> shape = KYexShapeObj::fromJson(v.toObject(), error);
        if (!shape)
            return {};
        s->m_notes->shapeList().append(shape);
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!known.contains(it.key()))
            s->m_extra.insert(it.key(), it.value());
    }
    return s;
}

QJsonObject KYexSlideObj::toJson() const
{
    QJsonObject o = m_extra;
    o.insert(QStringLiteral("id"), double(m_id));
    if (designIndex)
        o.insert(QStringLiteral("design"), designIndex);
    if (!layoutName.isEmpty())
        o.insert(QStringLiteral("layout"), layoutName);
    else
        o.insert(QStringLiteral("layout_index"), layoutIndex);
    if (!m_modelType.isEmpty())
        o.insert(QStringLiteral("model_type"), m_modelType);
    if (!m_typeRecord.isEmpty())
        o.insert(QStringLiteral("type_record"), QJsonArray::fromStringList(m_typeRecord));
    if (m_hasTags)
        o.insert(QStringLiteral("tags"), writeTags(m_tags));
    QJsonArray shapes;
    for (const KComPtr<KYexShapeObj> &s : m_shapes)
        shapes.append(s->toJson());
    o.insert(QStringLiteral("shapes"), shapes);
    o.insert(QStringLiteral("notes"), notesJson());
    return o;
}

QJsonObject KYexSlideObj::notesJson() const
{
    QJsonArray notes;
    for (const KComPtr<KYexShapeObj> &s : m_notes->shapeList())
        notes.append(s->toJson());
    return QJsonObject{{QStringLiteral("shapes"), notes}};
}

void KYexSlideObj::attach(KYexPresentationObj *presentation)
{
    m_presentation = presentation;
    QVector<uint32_t> ids;
    for (const KComPtr<KYexShapeObj> &s : m_shapes)
        s->collectIds(ids);
    for (const KComPtr<KYexShapeObj> &s : m_notes->shapeList())
        s->collectIds(ids);
    uint32_t next = 2;
    for (uint32_t id : ids)
        next = qMax(next, id + 1);
    for (const KComPtr<KYexShapeObj> &s : m_shapes) {
        s->assignIds(next);
        s->attach(this, nullptr);
    }
    for (const KComPtr<KYexShapeObj> &s : m_notes->shapeList()) {
        s->assignIds(next);
        s->attach(this, nullptr);
    }
}

void KYexSlideObj::adoptState(KYexSlideObj *fresh)
{
    designIndex = fresh->designIndex;
    layoutName = fresh->layoutName;
    layoutIndex = fresh->layoutIndex;
    m_hasTags = fresh->m_hasTags;
    m_tags = fresh->m_tags;
    m_modelType = fresh->m_modelType;
    m_typeRecord = fresh->m_typeRecord;
    m_extra = fresh->m_extra;
    KYexShapeObj::ShapePool pool;
    KYexShapeObj::addToPool(m_shapes, pool);
    KYexShapeObj::addToPool(m_notes->shapeList(), pool);
    KYexShapeObj::addToPool(removedShapes, pool);
    m_shapes = KYexShapeObj::mergeShapes(pool, fresh->m_shapes);
    m_notes->shapeList() = KYexShapeObj::mergeShapes(pool, fresh->m_notes->shapeList());
    // What did not come back stays deleted.
    QVector<KComPtr<KYexShapeObj>> still;
    for (const KComPtr<KYexShapeObj> &s : removedShapes) {
        if (pool.contains(s->id()))
            still.append(s);
    }
    removedShapes = still;
}

void KYexSlideObj::detach()
{
    m_presentation = nullptr;
    for (const KComPtr<KYexShapeObj> &s : m_shapes)
        s->detach();
    for (const KComPtr<KYexShapeObj> &s : m_notes->shapeList())
        s->detach();
}

int KYexSlideObj::index() const
{
    return m_presentation ? m_presentation->slideIndexOf(this) : -1;
}

KYexShapeObj *KYexSlideObj::findShape(uint32_t id) const
{
    QVector<KYexShapeObj *> stack;
    for (const KComPtr<KYexShapeObj> &s : m_shapes)
        stack.append(s.get());
    while (!stack.isEmpty()) {
        KYexShapeObj *s = stack.takeFirst();
        if (s->id() == id)
            return s;
        for (const KComPtr<KYexShapeObj> &m : s->shapeList())
            stack.append(m.get());
    }
    return nullptr;
}

uint32_t KYexSlideObj::nextShapeId() const
{
    // Ids of deleted shapes are not given again.
    QVector<uint32_t> ids;
    for (const KComPtr<KYexShapeObj> &s : removedShapes)
        s->collectIds(ids);
    for (const KComPtr<KYexShapeObj> &s : m_shapes)
        s->collectIds(ids);
    for (const KComPtr<KYexShapeObj> &s : m_notes->shapeList())
        s->collectIds(ids);
    uint32_t next = 2;
    for (uint32_t id : ids)
        next = qMax(next, id + 1);
    return next;
}

KYexLayoutObj *KYexSlideObj::layout() const
{
    return m_presentation ? m_presentation->layoutFor(this) : nullptr;
}

#define KYEX_SLIDE_ALIVE()                                                                            \
    do {                                                                                              \
        if (!alive())                                                                                 \
            return E_FAIL;                                                                            \
    } while (0)

HRESULT KYexSlideObj::getSlideId(uint32_t *id)
{
    KYEX_ENTER("IKSlide::getSlideId");
    if (!id)
        return E_POINTER;
    *id = m_id;
    return S_OK;
}

HRESULT KYexSlideObj::getSlideIndex(int *out)
{
    KYEX_ENTER("IKSlide::getSlideIndex");
    if (!out)
        return E_POINTER;
    KYEX_SLIDE_ALIVE();
    *out = index();
    return S_OK;
}

HRESULT KYexSlideObj::getShapes(IKShapes **shapes)
{
    KYEX_ENTER("IKSlide::getShapes");
    if (!shapes)
        return E_POINTER;
    *shapes = nullptr;
    KYEX_SLIDE_ALIVE();
    *shapes = new KYexShapesObj(this);
    return S_OK;
}

HRESULT KYexSlideObj::select()
{
    KYEX_ENTER("IKSlide::select");
    KYEX_SLIDE_ALIVE();
    KYexHostControl::record(QStringLiteral("IKSlide::select"), QString::number(index()));
    if (KYexWindowObj *w = m_presentation->firstWindow()) {
        w->currentSlide = index();
        w->selectedShape = 0;
        w->slidesChosen = false;
    }
    return S_OK;
}

HRESULT KYexSlideObj::deleteSlide()
{
    KYEX_SLIDE_ALIVE();
    KYexEditScope edit(m_presentation, QStringLiteral("IKSlide::deleteSlide"), QString::number(index()));
    if (!edit.ok())
        return edit.result();
    m_presentation->removeSlide(this);
    return S_OK;
}

HRESULT KYexSlideObj::getDesign(IKDesign **design)
{
    KYEX_ENTER("IKSlide::getDesign");
    if (!design)
        return E_POINTER;
    *design = nullptr;
    KYexLayoutObj *l = layout();
    // A slide whose layout is gone still belongs to its design.
    KYexDesignObj *d = l ? l->design : (m_presentation ? m_presentation->designs.value(designIndex).get() : nullptr);
    return giveOut<IKDesign>(d, design);
}

HRESULT KYexSlideObj::getCustomLayout(IKCustomLayout **out)
{
    KYEX_ENTER("IKSlide::getCustomLayout");
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return giveOut<IKCustomLayout>(layout(), out);
}

HRESULT KYexSlideObj::getNotesPage(IKNotesPage **notes)
{
    KYEX_ENTER("IKSlide::getNotesPage");
    if (!notes)
        return E_POINTER;
    *notes = nullptr;
    KYEX_SLIDE_ALIVE();
    return giveOut<IKNotesPage>(m_notes.get(), notes);
}

HRESULT KYexSlideObj::getTags(IKTags **tags)
{
    return getTagList(1, tags);
}

HRESULT KYexSlideObj::queryObject(REFIID riid, void **object)
{
    KYEX_ENTER("IKSlideInterface::queryObject");
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (riid != mra_iidof<IKSlideBase>())
        return E_NOINTERFACE;
    return QueryInterface(riid, object);
}

HRESULT KYexSlideObj::getSlideLayout(IKCustomLayout **out)
{
    KYEX_ENTER("IKSlideBase::getSlideLayout");
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return giveOut<IKCustomLayout>(layout(), out);
}

HRESULT KYexSlideObj::getTagList(BOOL create, IKTags **tags)
{
    KYEX_ENTER("IKTagOwner::getTagList");
    if (!tags)
        return E_POINTER;
    *tags = nullptr;
    if (!m_hasTags && !create)
        return S_FALSE;
    if (!m_hasTags && m_presentation)
        m_presentation->noteChange(this);
    m_hasTags = true;
    *tags = new KYexTagsObj(static_cast<IKSlide *>(this), &m_tags, m_presentation);
    return S_OK;
}

} // namespace yexcore
