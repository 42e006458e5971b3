/*
 * Caches the outline items of a slide list in one flat vector, in which a slide that has been read
 * owns the range given by its entry. Change notifications only edit the slide order and mark
 * entries; the vector keeps its old layout until synchronise() runs at the next read. readSlide()
 * then parses a slide whose range is missing or stale and splices the items in at its place.
 * Ranges follow slide order without gaps, so code that adds or removes items must correct the
 * later starts.
 */
#include "models/docoutline/kyexslidesoutline.h"

#include "models/docoutline/kyexdocumentoutlines.h"
#include "models/docoutline/kyexoutlinebeautifyshapesparser.h"
#include "models/yexaioutline/serialize_json_impl/kyexjsonserializer.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyextaghelpers.h"

#include "mra/kcomptr.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexdatachange.h"

#include <algorithm>

namespace yexaioutline {

namespace {
uint32_t idOf(IKSlide *slide)
{
    uint32_t id = 0;
    if (!slide || FAILED(slide->getSlideId(&id)))
        return 0;
    return id;
}
} // namespace

// The list is referenced here and released in the destructor; the owner is a plain pointer without
// a reference. No slide is parsed yet, that waits for the first read.
KYexSlidesOutline::KYexSlidesOutline(KYexDocumentOutlines *owner, IKYexSlideList *list)
    : m_owner(owner), m_list(list)
{
    if (m_list)
        m_list->AddRef();
    rebuild();
    m_parsers.emplace_back(new KYexOutlineBeautifyShapesParser);
}

KYexSlidesOutline::~KYexSlidesOutline()
{
    if (m_list)
        m_list->Release();
}

bool KYexSlidesOutline::reserved1() const
{
    return m_owner ? m_owner->reserved1() : false;
}

int KYexSlidesOutline::slideCount() const
{
    int count = 0;
    if (!m_list || FAILED(m_list->getCount(&count)))
        return 0;
    return qMax(0, count);
}

uint32_t KYexSlidesOutline::slideIdAt(int index) const
{
    uint32_t id = 0;
    if (!m_list || FAILED(m_list->getSlideIdAt(index, &id)))
        return 0;
    return id;
}

// Turns a start and count into an exclusive end index. A negative count means up to the last
// slide: with 4 slides, start 1 and count -1 or 9 both give end 4. The sum is made in 64 bits so
// that a huge count cannot overflow. A start past the last slide still returns true, but leaves an
// empty range.
bool KYexSlidesOutline::clip(int start, int count, int *end) const
{
    const int n = slideCount();
    if (start < 0 || count == 0)
        return false;
    *end = count < 0 ? n : int(qMin<qint64>(qint64(start) + count, n));
    return true;
}

const SlideOutlineEntry *KYexSlidesOutline::entryAt(int index) const
{
    return index >= 0 && index < int(m_order.size()) ? m_order[size_t(index)] : nullptr;
}

SlideOutlineEntry *KYexSlidesOutline::entryOf(IKSlide *slide)
{
    auto it = m_entries.find(idOf(slide));
    return it == m_entries.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- recording changes

void KYexSlidesOutline::beforeStructuralChange()
{
    // The first change after a synchronise takes the snapshot and later ones leave it alone,
    // because m_items is still laid out in that oldest order. An empty snapshot doubles as the
    // sign that no change is pending.
    if (m_previousOrder.empty())
        m_previousOrder = m_order;
}

void KYexSlidesOutline::onSlideChanged(IKSlide *slide)
{
    if (SlideOutlineEntry *e = entryOf(slide))
        e->loaded = false;
}

void KYexSlidesOutline::onSlideInserted(IKSlide *slide, int index)
{
    beforeStructuralChange();
    const uint32_t id = idOf(slide);
    SlideOutlineEntry *e = nullptr;
    auto it = m_entries.find(id);
    // The id is already known, for example when a removed slide comes back before the next read.
    // The entry is reused, and state 1 makes synchronise() throw away its old items.
    if (it != m_entries.end()) {
        e = &it->second;
        e->loaded = false;
        e->state = 1;
    } else {
        SlideOutlineEntry fresh;
        fresh.slideId = id;
        // Pointers to unordered_map elements survive later insertions and rehashing, which is what
        // lets m_order and m_previousOrder store them.
        e = &m_entries.emplace(id, fresh).first->second;
    }
    const size_t at = size_t(qBound(0, index, int(m_order.size())));
    m_order.insert(m_order.begin() + long(at), e);
}

void KYexSlidesOutline::onSlideRemoved(IKSlide *slide, int index)
{
    beforeStructuralChange();
    if (index >= 0 && index < int(m_order.size()))
        m_order.erase(m_order.begin() + index);
    // The entry stays in the map for now: its items still occupy m_items, and synchronise() needs
    // the entry to find and erase them.
    if (SlideOutlineEntry *e = entryOf(slide)) {
        e->loaded = false;
        e->state = 2;
    }
}

void KYexSlidesOutline::onSlideMoved(IKSlide *slide, int from, int to)
{
    beforeStructuralChange();
    if (from >= 0 && from < int(m_order.size())) {
        SlideOutlineEntry *moving = m_order[size_t(from)];
        m_order.erase(m_order.begin() + from);
        // The target index counts positions after the slide has been taken out. Moving A from 0 to
        // 2 in A, B, C leaves B, C and then inserts at 2, giving B, C, A.
        const size_t at = size_t(qBound(0, to, int(m_order.size())));
        m_order.insert(m_order.begin() + long(at), moving);
    }
    if (SlideOutlineEntry *e = entryOf(slide)) {
        e->loaded = false;
        // A slide that was only moved keeps its items for reuse (3). One already marked as
        // inserted again or removed becomes 4, and synchronise() discards its items instead.
        e->state = (e->state == 0 || e->state == 3) ? 3 : 4;
    }
}

// ---------------------------------------------------------------- synchronising

void KYexSlidesOutline::synchronise()
{
    // Works in two passes: the first takes the ranges of touched slides out of m_items, the second
    // walks the new order, puts moved items back and renumbers the starts. For slides A, B, C with
    // 3, 2 and 4 items, moving A to the end gives the starts B 0, C 2 and A 6.
    std::unordered_map<uint32_t, std::vector<OutlineItem>> kept;
    if (!m_previousOrder.empty()) {
        // Walking backwards means that each erase only shifts items of slides already handled, so
        // the starts still to be used stay valid.
        for (auto it = m_previousOrder.rbegin(); it != m_previousOrder.rend(); ++it) {
            SlideOutlineEntry *e = *it;
            if (e->state == 0 || e->itemStart < 0)
                continue;
            const auto first = m_items.begin() + e->itemStart;
            const auto last = first + e->itemCount;
            if (e->state == 3)
                kept[e->slideId].assign(first, last);
            m_items.erase(first, last);
            // The entry may be erased only if the slide is not back in m_order, which would
            // otherwise hold a dangling pointer.
            if (e->state == 2 && std::find(m_order.begin(), m_order.end(), e) == m_order.end()) {
                m_entries.erase(e->slideId);
            } else {
                e->itemStart = -1;
                e->itemCount = 0;
                e->state = 0;
            }
        }
        m_previousOrder.clear();
        // A removed slide leaves no entry behind, whether it was read or not.
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            SlideOutlineEntry *e = &it->second;
            if (e->state == 2 && std::find(m_order.begin(), m_order.end(), e) == m_order.end())
                it = m_entries.erase(it);
            else
                ++it;
        }
    }
    // p counts the items of the slides passed so far; unread slides take no space and keep a start
    // of -1.
    int32_t p = 0;
    for (SlideOutlineEntry *e : m_order) {
        if (e->itemStart >= 0) {
            e->itemStart = p;
        } else {
            auto k = kept.find(e->slideId);
            if (k != kept.end()) {
                m_items.insert(m_items.begin() + p, k->second.begin(), k->second.end());
                e->loaded = true;
                e->itemStart = p;
                e->itemCount = int32_t(k->second.size());
                kept.erase(k);
            }
        }
        if (e->itemStart >= 0)
            p += e->itemCount;
    }
}

// Starts over from the list itself, so each slide has to be parsed again. Pointers to entries
// taken before this call are invalid afterwards.
void KYexSlidesOutline::rebuild()
{
    const int n = slideCount();
    m_order.assign(size_t(n), nullptr);
    m_previousOrder.clear();
    m_entries.clear();
    m_items.clear();
    for (int i = 0; i < n; ++i) {
        const uint32_t id = slideIdAt(i);
        auto it = m_entries.find(id);
        if (it == m_entries.end()) {
            SlideOutlineEntry fresh;
            fresh.slideId = id;
            it = m_entries.emplace(id, fresh).first;
        }
        m_order[size_t(i)] = &it->second;
    }
}

// Removes a slide's range and pulls the later starts back by its length: with starts 0, 3 and 5,
// dropping the second slide moves the third to 3. Pending changes must have been synchronised
// before, because the shift takes m_order to be the order of m_items.
void KYexSlidesOutline::dropItems(uint32_t id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end() || it->second.itemStart < 0)
        return;
    SlideOutlineEntry *e = &it->second;
    m_items.erase(m_items.begin() + e->itemStart, m_items.begin() + e->itemStart + e->itemCount);
    auto pos = std::find(m_order.begin(), m_order.end(), e);
    if (pos != m_order.end()) {
        for (auto later = pos + 1; later != m_order.end(); ++later) {
            if ((*later)->itemStart >= 0)
                (*later)->itemStart -= e->itemCount;
        }
    }
    e->loaded = false;
    e->itemStart = -1;
    e->itemCount = 0;
}

// Does nothing for a slide that is already up to date. A slide that cannot be fetched is left
// without a range, so the next read tries again.
void KYexSlidesOutline::readSlide(uint32_t id)
{
    int index = -1;
    if (!m_list || FAILED(m_list->indexOfSlideId(id, &index)) || index < 0)
        return;
    auto entryAtIndex = [&]() -> SlideOutlineEntry * {
        return index < int(m_order.size()) ? m_order[size_t(index)] : nullptr;
    };
    // The list disagrees with the recorded order, so the stored offsets cannot be matched to
    // slides and everything is rebuilt.
    if (!entryAtIndex() || entryAtIndex()->slideId != id) {
        rebuild();
        if (!entryAtIndex())
            return;
    }
    SlideOutlineEntry *e = entryAtIndex();
    if (e->loaded && e->itemStart >= 0)
        return;
    if (e->itemStart >= 0)
        dropItems(id);
    KComPtr<IKSlide> slide;
    if (FAILED(m_list->getSlideAt(index, slide.put())) || !slide)
        return;
    std::vector<OutlineItem> fresh = parseSlide(slide.get());
    int32_t p = 0;
    // The items go right after the nearest earlier slide that has a range. If slides 0 and 2 were
    // read with 3 and 4 items, slide 1 is inserted at 3 and the start of slide 2 grows by the size
    // of slide 1.
    for (int i = index - 1; i >= 0; --i) {
        const SlideOutlineEntry *before = m_order[size_t(i)];
        if (before->itemStart >= 0) {
            p = before->itemStart + before->itemCount;
            break;
        }
    }
    e->itemStart = p;
    e->itemCount = int32_t(fresh.size());
    e->loaded = true;
    m_items.insert(m_items.begin() + p, fresh.begin(), fresh.end());
    for (size_t i = size_t(index) + 1; i < m_order.size(); ++i) {
        if (m_order[i]->itemStart >= 0 && m_order[i] != e)
            m_order[i]->itemStart += e->itemCount;
    }
}

uint32_t KYexSlidesOutline::pageTypeOf(IKSlide *slide)
{
    if (!slide)
        return ItemContentPage;
    slide->AddRef(); // readTagValue takes this reference over
    // The comparison is exact and case-sensitive; any other value, such as "text_diagram", counts
    // as a content page.
    const QString value = readTagValue(slide, kyextags::slideType());
    if (value == QLatin1String("title"))
        return ItemCoverPage;
    if (value == QLatin1String("contents"))
        return ItemCatelogPage;
    if (value == QLatin1String("sectionTitle"))
        return ItemSectionPage;
    if (value == QLatin1String("endPage"))
        return ItemEndPage;
    return ItemContentPage;
}

std::vector<OutlineItem> KYexSlidesOutline::parseSlide(IKSlide *slide)
{
    ++m_parseCount;
    const uint32_t slideId = idOf(slide);
    std::vector<OutlineItem> items;
    // The page item comes first, so even a slide without shapes owns one item.
    items.push_back({2, pageTypeOf(slide), slideId, 0, 0, 0, QString(), 0});
    // keep holds a reference to each shape for as long as the parsers work with the raw pointers
    // in remaining.
    std::vector<KComPtr<IKShape>> keep;
    std::vector<drawing::AbstractShape *> remaining;
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (SUCCEEDED(slide->getShapes(shapes.put())) && shapes && SUCCEEDED(shapes->getCount(&count))) {
        for (int i = 1; i <= count; ++i) {
            KComPtr<IKShape> shape;
            if (FAILED(shapes->getItem(VARIANT::fromI4(i), shape.put())) || !shape)
                continue;
            if (drawing::AbstractShape *d = drawingShapeOf(shape.get())) {
                remaining.push_back(d);
                keep.push_back(shape);
            }
        }
    }
    // As soon as one parser takes shapes, the round starts again with the first parser and the
    // shapes left over. For the loop to end, a parser that returns true must report at least one
    // of the shapes it was given.
    while (!remaining.empty()) {
        bool took = false;
        for (const auto &parser : m_parsers) {
            std::vector<drawing::AbstractShape *> taken;
            parser->setInput(slide, 2, remaining);
            if (parser->parse(items, taken)) {
                remaining.erase(std::remove_if(remaining.begin(), remaining.end(),
                                               [&](drawing::AbstractShape *s) {
                                                   return std::find(taken.begin(), taken.end(), s) != taken.end();
                                               }),
                                remaining.end());
                took = true;
                break;
            }
        }
        // No parser took anything, so the front shape becomes an unknown item and the rest are
        // offered again: of shapes 7, 8 and 9, only 7 is given up here.
        if (!took) {
            items.push_back({3, ItemUnknown, slideId, int32_t(remaining.front()->id()), 0, 0, QString(), 0});
            remaining.erase(remaining.begin());
        }
    }
    return items;
}

// ---------------------------------------------------------------- reads

void KYexSlidesOutline::reloadSlides(int start, int count)
{
    int end = 0;
    if (!clip(start, count, &end))
        return;
    synchronise();
    for (int i = start; i < end; ++i) {
        const uint32_t id = slideIdAt(i);
        dropItems(id);
        readSlide(id);
    }
}

// The result is the live cache, not a copy, so its content and iterators do not outlast a later
// read that changes the items.
const std::vector<OutlineItem> &KYexSlidesOutline::loadAllSlides()
{
    synchronise();
    const int n = slideCount();
    for (int i = 0; i < n; ++i) {
        const uint32_t id = slideIdAt(i);
        auto it = m_entries.find(id);
        if (it == m_entries.end() || !it->second.loaded) {
            dropItems(id);
            readSlide(id);
        }
    }
    return m_items;
}

std::vector<OutlineItem> KYexSlidesOutline::itemsOf(int start, int count)
{
    std::vector<OutlineItem> out;
    int end = 0;
    if (!clip(start, count, &end))
        return out;
    synchronise();
    for (int i = start; i < end; ++i) {
        const uint32_t id = slideIdAt(i);
        readSlide(id);
        auto it = m_entries.find(id);
        if (it == m_entries.end() || it->second.itemStart < 0)
            continue;
        const SlideOutlineEntry &e = it->second;
        out.insert(out.end(), m_items.begin() + e.itemStart, m_items.begin() + e.itemStart + e.itemCount);
    }
    return out;
}

// ---------------------------------------------------------------- JSON

bool KYexSlidesOutline::serialize(IKYEXRawSerializer *serializer, int start, int count)
{
    if (!serializer || start < 0 || start >= slideCount() || count == 0)
        return false;
    synchronise();
    int end = 0;
    clip(start, count, &end);
    for (int i = start; i < end; ++i)
        readSlide(slideIdAt(i));
    serializer->beginObject();
    serializer->setKey("outlines");
    serializer->beginArray();
    writePage(serializer, start, count, nullptr);
    serializer->endArray();
    serializer->setKey("media");
    serializer->beginObject();
    serializer->writePictures("picture");
    serializer->endObject();
    serializer->endObject();
    return true;
}

bool KYexSlidesOutline::toJson(QByteArray &out, int start, int count)
{
    KYEXJsonSerializer serializer;
    if (!serialize(&serializer, start, count))
        return false;
    out = serializer.toJson(false);
    return true;
}

bool KYexSlidesOutline::writePage(IKYEXRawSerializer *serializer, int start, int count, const char *key)
{
    const int n = slideCount();
    if (!serializer || start < 0 || start >= n || count == 0)
        return false;
    synchronise();
    int end = 0;
    clip(start, count, &end);
    for (int i = start; i < end; ++i)
        readSlide(slideIdAt(i));
    // Ranges are adjacent, so one run from the first slide's start to the last slide's end covers
    // the request. If the last slide has no range, the items array is empty.
    const SlideOutlineEntry *firstEntry = entryAt(start);
    const SlideOutlineEntry *lastEntry = entryAt(end - 1);
    const int first = firstEntry ? qMax(0, firstEntry->itemStart) : 0;
    int last = lastEntry && lastEntry->itemStart >= 0 ? lastEntry->itemStart + lastEntry->itemCount : first;
    last = qBound(first, last, int(m_items.size()));
    uint32_t category = 0;
    if (m_list)
        m_list->getCategory(&category);
    if (key)
        serializer->setKey(key);
    serializer->beginObject();
    const QString name = KYexDocumentOutlines::categoryName(category);
    serializer->writeString("category", reinterpret_cast<const char16_t *>(name.utf16()), name.size());
    serializer->writeInt32("viewType", int32_t(category));
    // With 4 slides, start 1 and count 9, pageCount is 3 and totalPageCount 4. itemStartIdx is the
    // position in the whole cache, not in the array below.
    serializer->writeInt32("startPageIdx", start);
    serializer->writeInt32("pageCount", end - start);
    serializer->writeInt32("totalPageCount", n);
    serializer->writeInt32("itemStartIdx", first);
    serializer->setKey("items");
    serializer->beginArray();
    for (int i = first; i < last; ++i)
        writeItem(serializer, m_items[size_t(i)]);
    serializer->endArray();
    serializer->endObject();
    return true;
}

void KYexSlidesOutline::writeItem(IKYEXRawSerializer *serializer, const OutlineItem &item)
{
    auto writeText = [&](const char *key, const QString &text) {
        serializer->writeString(key, reinterpret_cast<const char16_t *>(text.utf16()), text.size());
    };
    KComPtr<IKShape> shape;
    // The shape is looked up at write time, so its name and text are current although the items
    // are cached. Page items have shape id 0 and skip the search.
    if (item.slideId >= 1 && item.shapeId >= 1 && m_list) {
        int index = -1;
        KComPtr<IKSlide> slide;
        if (SUCCEEDED(m_list->indexOfSlideId(item.slideId, &index)) && index >= 0
            && SUCCEEDED(m_list->getSlideAt(index, slide.put())) && slide)
            findShapeById(slide.get(), uint32_t(item.shapeId), shape.put());
    }
    serializer->beginObject();
    serializer->writeInt32("level", int32_t(item.level));
    const QString type = item.type < 25 ? outlineItemTypeName(item.type) : QString::number(item.type);
    writeText("type", type);
    serializer->writeInt32("slideId", int32_t(item.slideId));
    if (item.shapeId > 0) {
        serializer->writeInt32("shapeId", item.shapeId);
        if (shape) {
            QString name;
            shape->getName(&name);
            serializer->setKey("shapeData");
            serializer->beginObject();
            writeText("name", name);
            serializer->writeInt32("type", 0);
            serializer->endObject();
        }
    }
    if (item.gcpInShape >= 0 && item.ccp >= 1) {
        serializer->writeInt32("gcpInShape", item.gcpInShape);
        serializer->writeInt32("ccp", item.ccp);
        QString text;
        KComPtr<IKTextFrame> frame;
        KComPtr<IKTextRange> range;
        int length = 0;
        if (shape && SUCCEEDED(shape->getTextFrame(frame.put())) && frame
            && SUCCEEDED(frame->getTextRange(range.put())) && range && SUCCEEDED(range->getLength(&length))) {
            // Limits the run to the text that exists. With length 10, gcpInShape 8 and ccp 5, m is
            // 2; with gcpInShape 12 it is -2 and no text is read.
            const int m = qMin<qint64>(length, qint64(item.gcpInShape) + item.ccp) - item.gcpInShape;
            QString all;
            if (m > 0 && SUCCEEDED(range->getText(&all))) {
                text = all.mid(item.gcpInShape, m);
                const int nul = text.indexOf(QChar(0));
                if (nul >= 0)
                    text.truncate(nul);
            }
        }
        writeText("text", text);
    }
    if (item.unitType > 0)
        serializer->writeInt32("unitType", int32_t(item.unitType));
    if (!item.dgmGroup.isEmpty())
        writeText("dgmGroup", item.dgmGroup);
    serializer->endObject();
}

} // namespace yexaioutline
