// Theme objects of masters and layouts, adding and pasting layouts, the
// content lists of slides and presentations, copying slide ranges,
// inserting slides from slide files and streams, and separate presentations.
#include "yexcore/kyexlayout_p.h"
#include "yexcore/kyexmodel_p.h"
#include "yexcore/kyexslidefile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace yexcore {

namespace {

// ---------------------------------------------------------------- theme data in fixtures

bool mappingFromJson(const QJsonValue &value, drawing::SchemeColorMapping *mapping)
{
    // Two stored forms are accepted: the words "light" or "dark", and an object of index pairs.
    // Anything else returns false, including the undefined value of an absent key, which is how
    // getColorMapping learns that no mapping is stored.
    if (value.isString()) {
        const bool light = value.toString() == QLatin1String("light");
        if (!light && value.toString() != QLatin1String("dark"))
            return false;
        // The targets belong to slots 12 to 15 in order. "light" yields 1, 0, 3, 2, so slot 12
        // maps to 1 and slot 13 to 0; "dark" yields 0, 1, 2, 3.
        const int targets[] = {light ? 1 : 0, light ? 0 : 1, light ? 3 : 2, light ? 2 : 3};
        for (int i = 0; i < 4; ++i)
            mapping->setMapping(12 + i, targets[i]);
        // Slots 4 to 11 map to themselves in both presets.
        for (int i = 4; i <= 11; ++i)
            mapping->setMapping(i, i);
        return true;
    }
    if (!value.isObject())
        return false;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        mapping->setMapping(it.key().toInt(), it.value().toInt());
    return true;
}

// Writes the object form that mappingFromJson reads. The preset words are not written back, so a
// mapping loaded from "light" and set again is stored as explicit pairs. JSON keys must be
// strings, hence the number conversion here and toInt() on the way in.
QJsonObject mappingToJson(const drawing::SchemeColorMapping &mapping)
{
    QJsonObject o;
    const QMap<int, int> entries = mapping.entries();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        o.insert(QString::number(it.key()), it.value());
    return o;
}

// Replaces the whole state of the shape instead of merging into it: a key missing from the JSON
// clears that part. A missing style colour is passed on as -1 and a missing fill as an invalid
// QColor.
void backgroundFromJson(const QJsonObject &o, drawing::BackgroundShape *shape)
{
    const QJsonValue style = o.value(QStringLiteral("style"));
    drawing::ShapeStyle s;
    if (style.isObject()) {
        s.setFillReference(drawing::StyleMatrixReference(style.toObject().value(QStringLiteral("fill_ref")).toInt(),
                                                         style.toObject().value(QStringLiteral("color")).toInt(-1)));
    }
    shape->setState(style.isObject(), s, o.contains(QStringLiteral("fill")) ? QColor(o.value(QStringLiteral("fill")).toString()) : QColor(),
                    o.value(QStringLiteral("effects")).toBool(false));
}

// Writes just the parts the shape has. A shape with none of them gives an empty object, which
// still counts as an existing background in getBackgroundShape, since that tests for an object and
// not for content.
QJsonObject backgroundToJson(const drawing::BackgroundShape &shape)
{
    QJsonObject o;
    if (const drawing::ShapeStyle *style = shape.style()) {
        o.insert(QStringLiteral("style"),
                 QJsonObject{{QStringLiteral("fill_ref"), style->fillReference().index()},
                             {QStringLiteral("color"), style->fillReference().schemeColor()}});
    }
    if (shape.hasFill())
        o.insert(QStringLiteral("fill"), shape.fill().name());
    if (shape.hasEffects())
        o.insert(QStringLiteral("effects"), true);
    return o;
}

// The drawing objects handed out for an owner keep their identity while
// their state matches the owner's.
struct KYexThemeCache
{
    // Owned here while getColorMapping hands out the bare pointer. That pointer lasts until the
    // stored entries differ at a later call or setColorMapping puts another mapping in its place.
    std::unique_ptr<drawing::SchemeColorMapping> mapping;
    drawing::BackgroundShape background;
};

// Keyed by the owner's address and not by the theme object, because queryObject makes a new
// KYexThemeObj for each request. Two theme objects of the same master therefore hand out the same
// mapping and the same background shape.
KYexThemeCache *themeCache(const void *owner)
{
    static auto *caches = new QHash<const void *, KYexThemeCache *>;
    // operator[] adds a null entry for an unknown owner; the reference lets that entry be filled
    // in place without a second lookup.
    KYexThemeCache *&c = (*caches)[owner];
    if (!c)
        c = new KYexThemeCache;
    return c;
}

// View onto the theme part of a master or layout. It keeps no theme state itself: values live in
// the owner's JSON, and the drawing objects built from them live in the theme cache.
class KYexThemeObj : public KUnknownImpl<KYexThemeObj, IKThemeObject>
{
public:
    KYexThemeObj(IUnknown *owner, QJsonObject *extra, KYexPresentationObj *p)
        : m_owner(owner), m_extra(extra), m_p(p)
    {
    }
    HRESULT getColorMapping(drawing::SchemeColorMapping **out) override
    {
        KYEX_ENTER("IKThemeObject::getColorMapping");
        if (!out)
            return E_POINTER;
        *out = nullptr;
        drawing::SchemeColorMapping now;
        // No stored mapping is not an error: the caller gets S_FALSE and a null pointer.
        if (!mappingFromJson(m_extra->value(QStringLiteral("color_map")), &now))
            return S_FALSE;
        KYexThemeCache *c = themeCache(m_owner.get());
        // The JSON is the authority. The cached object is replaced just when its entries no longer
        // match, so repeated calls without a change return the same pointer.
        if (!c->mapping || !c->mapping->sameEntries(now))
            c->mapping.reset(new drawing::SchemeColorMapping(now));
        *out = c->mapping.get();
        return S_OK;
    }
    HRESULT setColorMapping(drawing::SchemeColorMapping *mapping) override
    {
        // Ownership is taken before any check, so the mapping is deleted on each early return too,
        // for example when the edit is refused. The caller must not use or delete it after a
        // failed call.
        std::unique_ptr<drawing::SchemeColorMapping> owned(mapping);
        if (!owned)
            return E_POINTER;
        KYexEditScope edit(m_p, QStringLiteral("IKThemeObject::setColorMapping"),
                           QString::fromUtf8(QJsonDocument(mappingToJson(*owned)).toJson(QJsonDocument::Compact)));
        if (!edit.ok())
            return edit.result();
        // The JSON and the cache are changed together, so the next getColorMapping compares the
        // stored entries with this very object.
        m_extra->insert(QStringLiteral("color_map"), mappingToJson(*owned));
        themeCache(m_owner.get())->mapping = std::move(owned);
        return S_OK;
    }
    HRESULT getBackgroundShape(BOOL create, drawing::BackgroundShape **out) override
    {
        KYEX_ENTER("IKThemeObject::getBackgroundShape");
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Without create, a missing background gives S_FALSE and a null shape. With create, an
        // empty object is stored as an edit of its own, so later calls find a background even if
        // nothing is ever set on it.
        if (!m_extra->value(QStringLiteral("background")).isObject()) {
            if (!create)
                return S_FALSE;
            KYexEditScope edit(m_p, QStringLiteral("IKThemeObject::createBackgroundShape"));
            if (!edit.ok())
                return edit.result();
            m_extra->insert(QStringLiteral("background"), QJsonObject());
        }
        KYexThemeCache *c = themeCache(m_owner.get());
        // The cached shape is brought back to the stored state at each call, which also drops a
        // change whose edit was refused.
        backgroundFromJson(m_extra->value(QStringLiteral("background")).toObject(), &c->background);
        // The handler captures these pointers and not this, because the cached shape outlives the
        // theme object that handed it out.
        QJsonObject *extra = m_extra;
        KYexPresentationObj *p = m_p;
        drawing::BackgroundShape *shape = &c->background;
        // Each change made through the shape becomes an edit of its own that rewrites the whole
        // background entry. If the edit is refused, the JSON keeps its former value.
        c->background.setChangeHandler([extra, p, shape] {
            KYexEditScope edit(p, QStringLiteral("drawing::BackgroundShape::change"));
            if (edit.ok())
                extra->insert(QStringLiteral("background"), backgroundToJson(*shape));
        });
        *out = &c->background;
        return S_OK;
    }

private:
    // This reference keeps the owner alive while the theme object exists; m_extra points to a
    // member of that owner and depends on it. The address held here is also the key into the theme
    // cache.
    KComPtr<IUnknown> m_owner;
    QJsonObject *m_extra;
    // Null for a layout that belongs to no design; not counted as a reference.
    KYexPresentationObj *m_p;
};

// Separate object that answers for the layout type. It holds a reference to the layout, so the
// layout stays alive as long as a caller keeps this object.
class KYexLayoutObjectObj : public KUnknownImpl<KYexLayoutObjectObj, IKLayoutObject>
{
public:
    explicit KYexLayoutObjectObj(KYexLayoutObj *layout) : m_layout(layout) {}
    HRESULT getLayoutType(int *type) override { return m_layout->getLayoutType(type); }

private:
    KComPtr<KYexLayoutObj> m_layout;
};

// One clipboard for the whole process, so a layout copied in one presentation can be pasted into
// another. It is allocated once and not destroyed, and is empty until the first
// KYexLayoutObj::copy.
QJsonObject &layoutClipboard()
{
    static auto *clip = new QJsonObject;
    return *clip;
}

// Gives the starting name for a new layout; newLayout may still add a number to it. Types without
// a case share the last name.
QString defaultLayoutName(int type)
{
    switch (type) {
    case 1: return QStringLiteral("标题幻灯片");
    case 2: return QStringLiteral("标题和内容");
    case 3: return QStringLiteral("两栏内容");
    case 11: return QStringLiteral("仅标题");
    case 12: return QStringLiteral("空白");
    case 33: return QStringLiteral("节标题");
    default: return QStringLiteral("自定义版式");
    }
}

// ---------------------------------------------------------------- content lists

class KYexItemListObj : public KUnknownImpl<KYexItemListObj, IKItemList>
{
public:
    // The count is fixed at creation, so a list already handed out does not follow later changes
    // of the slide or presentation.
    explicit KYexItemListObj(int count) : m_count(count) {}
    HRESULT getCount(int *count) override
    {
        return giveCount("IKItemList::getCount", m_count, count);
    }

private:
    int m_count;
};

class KYexTimelineObj : public KUnknownImpl<KYexTimelineObj, IKTimeline>
{
public:
    KYexTimelineObj(int main, int interactive) : m_main(main), m_interactive(interactive) {}
    HRESULT getMainSequenceCount(int *count) override
    {
        return giveCount("IKTimeline::getMainSequenceCount", m_main, count);
    }
    HRESULT getInteractiveSequenceCount(int *count) override
    {
        return giveCount("IKTimeline::getInteractiveSequenceCount", m_interactive, count);
    }

private:
    int m_main;
    int m_interactive;
};

// ---------------------------------------------------------------- copying slides

} // namespace

// Finds the target's design equal to the given one, or adds a copy, and returns its index; -1
// means the copy could not be built. Within one presentation identity decides. Between two, the
// full JSON is compared, so copying from the same source again reuses the design added the first
// time, while one differing value leads to a new design.
int equalDesignIndex(KYexPresentationObj *target, KYexDesignObj *design)
{
    if (design->presentation == target)
        return target->designs.indexOf(KComPtr<KYexDesignObj>(design));
    const QJsonObject designJson = design->toJson();
    for (int i = 0; i < target->designs.size(); ++i) {
        if (target->designs.at(i)->toJson() == designJson)
            return i;
    }
    QString error;
    KComPtr<KYexDesignObj> d = KYexDesignObj::fromJson(designJson, &error);
    if (!d)
        return -1;
    // Layouts reach their presentation through their design, so the copy must belong to the target
    // before anything uses it.
    d->presentation = target;
    target->designs.append(d);
    return target->designs.size() - 1;
}

namespace {

// Copies the slides into the target after `after` slides as one edit.
HRESULT copySlides(KYexPresentationObj *source, const QVector<KYexSlideObj *> &slides, KYexPresentationObj *target,
                   int after, int keepSourceDesign, const QString &call)
{
    // after counts the slides that stay in front: 0 inserts at the start and the current slide
    // count appends.
    if (!target || target->closed() || after < 0 || after > target->slides.size())
        return E_INVALIDARG;
    KYexEditScope edit(target, call, QStringLiteral("%1 slides after %2, keep design %3")
                                         .arg(slides.size())
                                         .arg(after)
                                         .arg(keepSourceDesign));
    if (!edit.ok())
        return edit.result();
    // Taken once and counted up here. If the next id is 260, three copied slides get 260, 261 and
    // 262. The id is stored as a double because JSON numbers are doubles, which hold each 32-bit
    // value exactly.
    uint32_t nextId = target->nextSlideId();
    int at = after;
    for (KYexSlideObj *s : slides) {
        // Copying goes through JSON, so the new slide shares no object with the old one. The list
        // holds slide pointers and not positions, so it also stays correct when source and target
        // are the same presentation and the insertions shift its slides.
        QJsonObject json = s->toJson();
        json.insert(QStringLiteral("id"), double(nextId++));
        KYexLayoutObj *layout = source ? source->layoutFor(s) : nullptr;
        const QString layoutName = layout ? layout->name : QString();
        // The copy names its layout by design index and layout name, both worked out for the
        // target below, so the source's own index must not travel along.
        json.remove(QStringLiteral("layout_index"));
        int designIndex = -1;
        // Keeping the design needs a source layout with a design. If either is missing, the slide
        // is matched by layout name like one copied without its design.
        if (keepSourceDesign && layout && layout->design) {
            designIndex = equalDesignIndex(target, layout->design);
            if (designIndex < 0)
                return E_FAIL;
            json.insert(QStringLiteral("layout"), layoutName);
        } else {
            // Looks for a layout of the same name, and the first design that has one wins. If
            // design 0 has no "Blank" but designs 1 and 2 do, the slide gets design 1. The test of
            // designIndex in the loop condition ends the outer loop after the inner break.
            for (int i = 0; i < target->designs.size() && designIndex < 0 && !layoutName.isEmpty(); ++i) {
                for (const KComPtr<KYexLayoutObj> &l : target->designs.at(i)->layouts) {
                    if (l->name == layoutName) {
                        designIndex = i;
                        break;
                    }
                }
            }
            if (designIndex >= 0) {
                json.insert(QStringLiteral("layout"), layoutName);
            } else {
                // No layout matches: the slide goes to the first design, and the layout name is
                // removed so that it does not name a layout the target lacks.
                designIndex = 0;
                json.remove(QStringLiteral("layout"));
            }
        }
        json.insert(QStringLiteral("design"), designIndex);
        QString error;
        KComPtr<KYexSlideObj> copy = KYexSlideObj::fromJson(json, &error);
        if (!copy)
            return E_FAIL;
        // Advancing the position keeps the order of the list. With after = 2, three slides land at
        // indexes 2, 3 and 4, which makes them slides 3, 4 and 5.
        target->slides.insert(at++, copy);
        copy->attach(target);
    }
    // The source's whole media table is merged, not just what the copied slides use. When source
    // and target are the same, each name is already present, so the table is not changed while it
    // is being iterated.
    if (source) {
        for (auto it = source->media.begin(); it != source->media.end(); ++it) {
            if (!target->media.contains(it.key()))
                target->media.insert(it.key(), it.value());
        }
    }
    return S_OK;
}

// A range of slides: the slides themselves, so that it keeps naming them
// while slides before them come and go.
class KYexSlideRangeCopyObj : public KUnknownImpl<KYexSlideRangeCopyObj, IKSlideRangeCopy, IKSlideRangeDesign>
{
public:
    KYexSlideRangeCopyObj(KYexPresentationObj *p, int from, int to) : m_p(p)
    {
        // from and to are one-based and inclusive. A position without a slide is passed over.
        for (int i = from; i <= to; ++i) {
            if (KYexSlideObj *s = p->slideAt(i))
                m_slides.append(KComPtr<KYexSlideObj>(s));
        }
    }
    HRESULT copyTo(IKPresentation *target, int after, int keepSourceDesign, IUnknown **inserted) override
    {
        // Cleared before the first return, so the caller never reads a stale pointer after a
        // failure.
        if (inserted)
            *inserted = nullptr;
        KYEX_ENTER("IKSlideRangeCopy::copyTo");
        // The copy works on the concrete class, so a null target or another implementation of the
        // interface is rejected here.
        auto *t = dynamic_cast<KYexPresentationObj *>(target);
        if (!t)
            return E_INVALIDARG;
        const QVector<KYexSlideObj *> slides = liveSlides();
        if (slides.isEmpty())
            return E_FAIL;
        const HRESULT hr =
            copySlides(m_p.get(), slides, t, after, keepSourceDesign, QStringLiteral("IKSlideRangeCopy::copyTo"));
        // The new range names the copies in the target: after = 3 with two slides gives slides 4
        // to 5.
        if (SUCCEEDED(hr) && inserted)
            *inserted = static_cast<IKSlideRangeCopy *>(new KYexSlideRangeCopyObj(t, after + 1, after + slides.size()));
        return hr;
    }
    // IKSlideRangeDesign (kyexpresentationcopy.cpp)
    HRESULT getDesign(IKDesign **design) override { return rangeDesign(liveSlides(), design); }
    HRESULT setDesign(IKDesign *design) override { return setRangeDesign(m_p.get(), liveSlides(), design); }

private:
    // The slides of the range still in its presentation.
    QVector<KYexSlideObj *> liveSlides() const
    {
        // A slide that has left the presentation, or belongs to another one by now, drops out, so
        // the result can be shorter than the range was at first, or empty.
        QVector<KYexSlideObj *> slides;
        for (const KComPtr<KYexSlideObj> &s : m_slides) {
            if (s->presentation() == m_p.get())
                slides.append(s.get());
        }
        return slides;
    }

    KComPtr<KYexPresentationObj> m_p;
    // Counted references keep removed slides in memory, which is what allows liveSlides to ask
    // them for their presentation.
    QVector<KComPtr<KYexSlideObj>> m_slides;
};

// Stream over its own copy of the bytes. The memory block is not read from; it is kept just to be
// freed with the stream when the creator passed it over.
class KYexStreamObj : public KUnknownImpl<KYexStreamObj, IKStream>
{
public:
    KYexStreamObj(const QByteArray &bytes, HGLOBAL owned) : m_bytes(bytes), m_owned(owned) {}
    ~KYexStreamObj() override
    {
        if (m_owned)
            _XGblFree(m_owned);
    }
    HRESULT read(char *buffer, int size, int *read) override
    {
        if (!buffer || size < 0)
            return E_POINTER;
        // Reads stop at the end of the data. With 10 bytes and the position at 8, a request for 4
        // copies 2, moves the position to 10 and returns S_FALSE. seek keeps the position within
        // the data, so the difference cannot become negative.
        const int n = int(qMin<qint64>(size, m_bytes.size() - m_pos));
        memcpy(buffer, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        if (read)
            *read = n;
        return n < size ? S_FALSE : S_OK;
    }
    HRESULT getSize(int64_t *size) override
    {
        if (!size)
            return E_POINTER;
        *size = m_bytes.size();
        return S_OK;
    }
    HRESULT seek(int64_t position) override
    {
        // The position just past the last byte is allowed; a read from there gives 0 bytes.
        if (position < 0 || position > m_bytes.size())
            return E_INVALIDARG;
        m_pos = position;
        return S_OK;
    }

private:
    QByteArray m_bytes;
    // Null when the block stays with the caller.
    HGLOBAL m_owned;
    int64_t m_pos = 0;
};

// Reads the whole stream from its start, wherever its position was, and leaves it at the end. ok
// is needed because an empty result can mean an empty stream as well as a failure. The size is
// checked against the limit before it is narrowed to int and used to allocate.
QByteArray streamBytes(IKStream *stream, bool *ok)
{
    *ok = false;
    int64_t size = 0;
    if (!stream || FAILED(stream->getSize(&size)) || size < 0 || size > KYexSlideFile::kMaxTotalSize
        || FAILED(stream->seek(0)))
        return {};
    QByteArray bytes(int(size), Qt::Uninitialized);
    int read = 0;
    // A short read returns S_FALSE, which counts as success for FAILED, so the number of bytes
    // must be compared as well.
    if (FAILED(stream->read(bytes.data(), int(size), &read)) || read != size)
        return {};
    *ok = true;
    return bytes;
}

// Shared end of both insertion routes: loads the bytes as a temporary presentation, copies the
// wanted slides into the target and closes the temporary one again.
HRESULT insertFromBytes(IKPresentation *presentation, int position, const QByteArray &bytes,
                        const QList<int> &sourceSlides, const QString &call)
{
    auto *target = dynamic_cast<KYexPresentationObj *>(presentation);
    if (!target)
        return E_INVALIDARG;
    KComPtr<KYexPresentationObj> source = freePresentation(bytes);
    if (!source)
        return E_FAIL;
    QVector<KYexSlideObj *> slides;
    // An empty list or a 0 anywhere in it means all slides. Otherwise the one-based numbers are
    // taken in the order given, repeats included: 3, 1, 3 inserts slide 3, slide 1 and slide 3
    // again.
    if (sourceSlides.isEmpty() || sourceSlides.contains(0)) {
        for (const KComPtr<KYexSlideObj> &s : source->slides)
            slides.append(s.get());
    } else {
        for (int n : sourceSlides) {
            if (KYexSlideObj *s = source->slideAt(n))
                slides.append(s);
        }
    }
    // The source design is not kept, so inserted slides take on the target's layouts by name. If
    // no slide was found the call fails without opening an edit.
    HRESULT hr = slides.isEmpty() ? E_FAIL : copySlides(source.get(), slides, target, position, 0, call);
    // Closed on success and on failure alike. After this the list is used just for its size; its
    // pointers must not be followed any more.
    source->close();
    // The host's insertion goes to what it inserted: the last new slide
    // becomes the current slide of the presentation's windows, nothing on
    // it selected.
    if (SUCCEEDED(hr)) {
        for (const KComPtr<KYexWindowObj> &w : target->windows()) {
            // Slide numbers are one-based and position counts the slides in front, so three slides
            // inserted after slide 2 make slide 5 current.
            w->currentSlide = position + slides.size();
            w->selectedShape = 0;
            w->slidesChosen = false;
            w->chosenSlides.clear();
            w->clearSelection();
        }
    }
    return hr;
}

} // namespace

// Builds a presentation from the bytes of a slide file and gives the caller the reference to it.
// Both unreadable bytes and content that does not load give an empty pointer; the error text is
// dropped.
KComPtr<KYexPresentationObj> freePresentation(const QByteArray &bytes)
{
    KYexSlideFile file;
    QString error;
    if (!file.readBytes(bytes, &error))
        return {};
    KComPtr<KYexPresentationObj> p = KComPtr<KYexPresentationObj>::adopt(new KYexPresentationObj);
    if (!p->load(file.presentation(), &error))
        return {};
    // load() takes just the presentation's JSON, so the media table is handed over separately.
    p->media = file.media();
    return p;
}

// ---------------------------------------------------------------- masters and layouts

HRESULT KYexDesignObj::queryObject(REFIID riid, void **object)
{
    // A master offers the theme interface alone. The object reads and writes the master's extra
    // data directly. The cast through IKDesign settles which base address is passed as owner, and
    // since that address is the theme cache key, it must stay the same for each request.
    KYEX_ENTER("IKDrawingObjectSource::queryObject");
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (riid != mra_iidof<IKThemeObject>())
        return E_NOINTERFACE;
    *object = static_cast<IKThemeObject *>(new KYexThemeObj(static_cast<IKDesign *>(this), &extra, presentation));
    return S_OK;
}

HRESULT KYexDesignObj::copy()
{
    return E_NOTIMPL;
}

HRESULT KYexLayoutObj::queryObject(REFIID riid, void **object)
{
    KYEX_ENTER("IKDrawingObjectSource::queryObject");
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (riid == mra_iidof<IKLayoutObject>()) {
        *object = static_cast<IKLayoutObject *>(new KYexLayoutObjectObj(this));
        return S_OK;
    }
    // The layout's own extra data is used, so its theme is separate from that of its master. A
    // layout without a design passes a null presentation.
    if (riid == mra_iidof<IKThemeObject>()) {
        *object = static_cast<IKThemeObject *>(
            new KYexThemeObj(static_cast<IKCustomLayout *>(this), &extra, design ? design->presentation : nullptr));
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT KYexLayoutObj::copy()
{
    // Puts a snapshot on the clipboard in place of the former one, so later changes to the layout
    // do not affect what is pasted. The presentation is not changed, so the call is recorded but
    // opens no edit.
    KYEX_ENTER("IKDrawingObjectSource::copy");
    KYexHostControl::record(QStringLiteral("IKDrawingObjectSource::copy"), name);
    QJsonObject o = extra;
    // Name and type are inserted after the extra data, so they win over entries with the same
    // keys.
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("type"), type);
    layoutClipboard() = o;
    return S_OK;
}

namespace {
KComPtr<KYexLayoutObj> newLayout(KYexDesignObj *design, const QJsonObject &json)
{
    // Builds a layout for the design but does not add it; the callers insert it at their own
    // position.
    KComPtr<KYexLayoutObj> l = KComPtr<KYexLayoutObj>::adopt(new KYexLayoutObj);
    l->design = design;
    l->type = json.value(QStringLiteral("type")).toInt();
    QString name = json.value(QStringLiteral("name")).toString();
    // A name the design already has gets a number, as the host does.
    auto taken = [&](const QString &n) {
        for (const KComPtr<KYexLayoutObj> &o : design->layouts) {
            if (o->name == n)
                return true;
        }
        return false;
    };
    // The number is always put after the original name and not after the last attempt. If "Blank"
    // and "Blank 1" exist, a further "Blank" becomes "Blank 2". Only layouts of this design are
    // compared.
    const QString base = name;
    for (int i = 1; taken(name); ++i)
        name = QStringLiteral("%1 %2").arg(base).arg(i);
    l->name = name;
    // Name and type have fields of their own. All other entries, such as the colour map and
    // background, go to the extra data, from where copy() picks them up again.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() != QLatin1String("name") && it.key() != QLatin1String("type"))
            l->extra.insert(it.key(), it.value());
    }
    return l;
}
} // namespace

// position is one-based, and -1 appends. With three layouts, 1 puts the new one first, while 4 and
// -1 both put it last. Arguments are checked before the edit opens, so a rejected call leaves no
// edit behind.
HRESULT addDesignLayout(KYexDesignObj *design, int type, int position, IKCustomLayout **layout)
{
    if (layout)
        *layout = nullptr;
    if (!design)
        return E_FAIL;
    const int count = design->layouts.size();
    if (position != -1 && (position < 1 || position > count + 1))
        return E_INVALIDARG;
    KYexEditScope edit(design->presentation, QStringLiteral("IKCustomLayoutsEdit::addLayout"),
                       QStringLiteral("%1 %2").arg(type).arg(position));
    if (!edit.ok())
        return edit.result();
    KComPtr<KYexLayoutObj> l = newLayout(design, QJsonObject{{QStringLiteral("name"), defaultLayoutName(type)},
                                                             {QStringLiteral("type"), type}});
    design->layouts.insert(position == -1 ? count : position - 1, l);
    if (layout)
        giveOut<IKCustomLayout>(l.get(), layout);
    return S_OK;
}

// Here position counts the layouts in front, unlike in addDesignLayout: 0 pastes first and 1
// pastes second. There is no value for appending other than the layout count.
HRESULT pasteDesignLayout(KYexDesignObj *design, int position, IKCustomLayout **layout)
{
    if (layout)
        *layout = nullptr;
    if (!design || layoutClipboard().isEmpty())
        return E_FAIL;
    if (position < 0 || position > design->layouts.size())
        return E_INVALIDARG;
    KYexEditScope edit(design->presentation, QStringLiteral("IKCustomLayoutsEdit::paste"),
                       QStringLiteral("%1 %2").arg(layoutClipboard().value(QStringLiteral("name")).toString()).arg(position));
    if (!edit.ok())
        return edit.result();
    // The clipboard stays filled, so the same layout can be pasted repeatedly; newLayout numbers
    // the names.
    KComPtr<KYexLayoutObj> l = newLayout(design, layoutClipboard());
    design->layouts.insert(position, l);
    if (layout)
        giveOut<IKCustomLayout>(l.get(), layout);
    return S_OK;
}

// ---------------------------------------------------------------- content lists

HRESULT KYexSlideObj::getFirstItemList(IKItemList **list)
{
    // A slide without the entry gets a list with count 0, not an error. The caller owns the
    // returned list.
    KYEX_ENTER("IKContentLists::getFirstItemList");
    if (!list)
        return E_POINTER;
    *list = new KYexItemListObj(m_extra.value(QStringLiteral("first_items")).toInt(0));
    return S_OK;
}

HRESULT KYexSlideObj::getTimeline(IKTimeline **timeline)
{
    KYEX_ENTER("IKContentLists::getTimeline");
    if (!timeline)
        return E_POINTER;
    // A missing timeline reads as an empty object, so both counts become 0.
    const QJsonObject t = m_extra.value(QStringLiteral("timeline")).toObject();
    *timeline = new KYexTimelineObj(t.value(QStringLiteral("main")).toInt(0),
                                    t.value(QStringLiteral("interactive")).toInt(0));
    return S_OK;
}

HRESULT KYexPresentationObj::getFirstItemList(IKItemList **list)
{
    KYEX_ENTER("IKContentLists::getFirstItemList");
    if (!list)
        return E_POINTER;
    *list = new KYexItemListObj(m_extra.value(QStringLiteral("first_items")).toInt(0));
    return S_OK;
}

HRESULT KYexPresentationObj::getSecondItemList(IKItemList **list)
{
    KYEX_ENTER("IKPresentationQueries::getSecondItemList");
    if (!list)
        return E_POINTER;
    *list = new KYexItemListObj(m_extra.value(QStringLiteral("second_items")).toInt(0));
    return S_OK;
}

HRESULT KYexPresentationObj::getView(int kind, int flag, QWidget **view)
{
    // Looks up the view reported for this pair of kind and flag; value() adds no entry for an
    // unknown pair. Having no view is answered with S_FALSE and null.
    KYEX_ENTER("IKPresentationQueries::getView");
    if (!view)
        return E_POINTER;
    *view = reportedViews.value(qMakePair(kind, flag)).data();
    return *view ? S_OK : S_FALSE;
}

HRESULT KYexPresentationObj::getTimeline(IKTimeline **timeline)
{
    // The output is cleared although the call is not supported, so the caller holds no stale
    // pointer.
    if (timeline)
        *timeline = nullptr;
    return E_NOTIMPL;
}

HRESULT KYexSlideObj::addPictureFromFile(const BSTR &path, int link, int save, float left, float top,
                                         float width, float height, IKShape **shape)
{
    if (!shape)
        return E_POINTER;
    *shape = nullptr;
    if (!alive())
        return E_FAIL;
    // The file is checked for size before it is read into memory, and all checks on it come before
    // the edit opens, so a bad file leaves the presentation unchanged.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > KYexSlideFile::kMaxEntrySize)
        return E_FAIL;
    const QByteArray bytes = f.readAll();
    // Decoded just to make sure it is an image Qt can read. The original bytes are what gets
    // stored, not a re-encoded picture.
    if (QImage::fromData(bytes).isNull())
        return E_FAIL;
    // link and save appear in the edit's text alone; the picture's bytes are stored in the
    // presentation whatever their values.
    KYexEditScope edit(m_presentation, QStringLiteral("IKPictureFromFile::addPictureFromFile"),
                       QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(QFileInfo(path).fileName()).arg(link).arg(save)
                           .arg(left).arg(top).arg(width).arg(height));
    if (!edit.ok())
        return edit.result();
    // With four media entries, photo.jpg is stored as image5.jpg; a file without a suffix gets
    // png.
    QString name = QStringLiteral("image%1.%2").arg(m_presentation->media.size() + 1)
                       .arg(QFileInfo(path).suffix().isEmpty() ? QStringLiteral("png") : QFileInfo(path).suffix());
    // The suffix comes from the caller's path, so a name that does not pass the check is replaced
    // by one with a fixed suffix.
    if (!KYexSlideFile::isSafeMediaName(name))
        name = QStringLiteral("image%1.png").arg(m_presentation->media.size() + 1);
    // The count does not guarantee a free name, since copySlides merges entries under names from
    // other presentations. If image5.png is taken, ximage5.png is tried next, then xximage5.png.
    while (m_presentation->media.contains(name))
        name.prepend(QLatin1Char('x'));
    m_presentation->media.insert(name, bytes);
    QString error;
    KComPtr<KYexShapeObj> picture = KYexShapeObj::fromJson(
        QJsonObject{{QStringLiteral("id"), double(nextShapeId())}, {QStringLiteral("kind"), int(kShapePicture)},
                    {QStringLiteral("name"), QStringLiteral("Picture %1").arg(nextShapeId())},
                    {QStringLiteral("picture"), name}, {QStringLiteral("left"), left}, {QStringLiteral("top"), top},
                    {QStringLiteral("width"), width}, {QStringLiteral("height"), height}},
        &error);
    if (!picture)
        return E_FAIL;
    picture->attach(this, nullptr);
    m_shapes.append(picture);
    return giveOut<IKShape>(picture.get(), shape);
}

HRESULT KYexWindowObj::update(int what, int flags)
{
    // Nothing is redrawn here; the call is just recorded with its arguments.
    KYEX_ENTER("IKWindowFrame::update");
    KYexHostControl::record(QStringLiteral("IKWindowFrame::update"), QStringLiteral("%1 %2").arg(what).arg(flags));
    return S_OK;
}

// ---------------------------------------------------------------- ranges and insertion

HRESULT makeSlideRange(KYexPresentationObj *p, int from, int to, IUnknown **range)
{
    KYEX_ENTER("IKSlideRanges::getRange");
    if (!range)
        return E_POINTER;
    *range = nullptr;
    if (!p)
        return E_FAIL;
    // 0 and 0 ask for all slides. In an empty presentation this becomes 1 to 0, which the check
    // below rejects, so a range without slides is not handed out.
    if (from == 0 && to == 0) {
        from = 1;
        to = p->slides.size();
    }
    if (from < 1 || to < from || to > p->slides.size())
        return E_INVALIDARG;
    *range = static_cast<IKSlideRangeCopy *>(new KYexSlideRangeCopyObj(p, from, to));
    return S_OK;
}

HRESULT insertSlideFile(IKPresentation *presentation, int position, const QString &path, const QString &text,
                        const QList<int> &sourceSlides, int titleFlag, int reserved1, int reserved2)
{
    // The title flag and the reserved values are recorded but do not influence the insertion, and
    // text is not used at all. After reading the file, this and insertSlideStream take the same
    // path and open their edit under the same name.
    KYEX_ENTER("IKSlideInsertService::insertSlidesFromFile");
    Q_UNUSED(text)
    KYexHostControl::record(QStringLiteral("IKSlideInsertService::insertSlidesFromFile"),
                            QStringLiteral("%1 %2 %3 %4 %5").arg(position).arg(path).arg(titleFlag).arg(reserved1).arg(reserved2));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > KYexSlideFile::kMaxTotalSize)
        return E_FAIL;
    return insertFromBytes(presentation, position, f.readAll(), sourceSlides,
                           QStringLiteral("IKSlideInsertService::insertSlides"));
}

HRESULT insertSlideStream(IKPresentation *presentation, int position, IKStream *stream, const QString &text,
                          const QList<int> &sourceSlides, int titleFlag, int reserved1, int reserved2)
{
    KYEX_ENTER("IKSlideInsertService::insertSlidesFromStream");
    Q_UNUSED(text)
    KYexHostControl::record(QStringLiteral("IKSlideInsertService::insertSlidesFromStream"),
                            QStringLiteral("%1 %2 %3 %4").arg(position).arg(titleFlag).arg(reserved1).arg(reserved2));
    // The flag tells a stream that could not be read apart from an empty one.
    bool ok = false;
    const QByteArray bytes = streamBytes(stream, &ok);
    if (!ok)
        return E_FAIL;
    return insertFromBytes(presentation, position, bytes, sourceSlides,
                           QStringLiteral("IKSlideInsertService::insertSlides"));
}

} // namespace yexcore

using namespace yexcore;

HRESULT _XCreateStreamOnHGBL(HGLOBAL block, BOOL deleteOnRelease, IKStream **stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    KYEX_ENTER("_XCreateStreamOnHGBL");
    // A null block and one that cannot be locked are both refused. On failure the block remains
    // the caller's, even with deleteOnRelease set.
    const void *data = block ? _XGblLock(block) : nullptr;
    if (!data)
        return E_INVALIDARG;
    // QByteArray copies the data here, so the block can be unlocked at once and later changes to
    // it do not show in the stream.
    const QByteArray bytes(static_cast<const char *>(data), int(_XGblSize(block)));
    _XGblUnlock(block);
    *stream = new KYexStreamObj(bytes, deleteOnRelease ? block : nullptr);
    return S_OK;
}

// A constructor has no result to return, so each failure leaves before a presentation is assigned.
// Callers have to test presentation() before using it.
OpenFreePresentationFileHelper::OpenFreePresentationFileHelper(IUnknown *application, IKStream *stream,
                                                               const BSTR &text)
{
    Q_UNUSED(application)
    Q_UNUSED(text)
    if (FAILED(KYexHostControl::checkCall(QStringLiteral("OpenFreePresentationFileHelper"))))
        return;
    KYexHostControl::record(QStringLiteral("OpenFreePresentationFileHelper"));
    bool ok = false;
    const QByteArray bytes = streamBytes(stream, &ok);
    if (!ok)
        return;
    KComPtr<KYexPresentationObj> p = freePresentation(bytes);
    // detach() passes the counted reference on to the raw member; ClosePresentation gives it back
    // with Release().
    if (p)
        m_presentation = static_cast<IKPresentation *>(p.detach());
}

OpenFreePresentationFileHelper::~OpenFreePresentationFileHelper()
{
    ClosePresentation();
}

// The pointer is lent without an added reference. It must not be released by the caller, nor used
// after ClosePresentation unless the caller took a reference.
IKPresentation *OpenFreePresentationFileHelper::presentation() const
{
    return m_presentation;
}

void OpenFreePresentationFileHelper::ClosePresentation()
{
    // Makes a repeated call harmless, which the destructor relies on when the presentation was
    // already closed by hand.
    if (!m_presentation)
        return;
    KYexHostControl::record(QStringLiteral("OpenFreePresentationFileHelper::ClosePresentation"));
    // Closed explicitly before the release, because others may still hold references: the object
    // can then outlive this helper, but as a closed presentation.
    if (auto *p = dynamic_cast<KYexPresentationObj *>(m_presentation))
        p->close();
    m_presentation->Release();
    m_presentation = nullptr;
}
