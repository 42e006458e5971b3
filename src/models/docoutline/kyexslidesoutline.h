#pragma once
// The outline of one slide list of a presentation: per slide a page item
// followed by the items of its units and shapes. Items are read lazily,
// slide by slide, and kept; insertions, removals, moves and modifications
// reported by the document outlines are recorded cheaply and applied on the
// next read, which re-reads only the slides that changed.
#include "models/docoutline/kyexoutlineitem.h"

#include "mra/mratypes.h"

#include <QByteArray>

#include <memory>
#include <unordered_map>
#include <vector>

struct IKSlide;
struct IKYexSlideList;

namespace yexaioutline {

class IKYEXRawSerializer;
class IKYexOutlineShapesParser;
class KYexDocumentOutlines;

class IKYexSlidesOutline
{
public:
    virtual ~IKYexSlidesOutline() = default;
    virtual IKYexSlideList *slideList() const = 0;
    virtual void reloadSlides(int start, int count) = 0;
    virtual const std::vector<OutlineItem> &loadAllSlides() = 0;
    virtual std::vector<OutlineItem> itemsOf(int start, int count) = 0;
    virtual int reservedIndex() const = 0;
    virtual void *reservedPointer() const = 0;
    virtual bool reserved1() const = 0;
    virtual HRESULT reservedCall1() = 0;
    virtual HRESULT reservedCall2() = 0;
    virtual bool serialize(IKYEXRawSerializer *serializer, int start, int count) = 0;
    virtual bool toJson(QByteArray &out, int start, int count) = 0;
    virtual void onSlideChanged(IKSlide *slide) = 0;
    virtual void onSlideInserted(IKSlide *slide, int index) = 0;
    virtual void onSlideRemoved(IKSlide *slide, int index) = 0;
    virtual void onSlideMoved(IKSlide *slide, int from, int to) = 0;
};

struct SlideOutlineEntry
{
    uint32_t slideId = 0;
    bool loaded = false;
    int32_t itemStart = -1;
    int32_t itemCount = 0;
    uint32_t state = 0; // 0 none, 1 inserted again, 2 removed, 3 moved, 4 moved after insert/remove
};

class KYexSlidesOutline : public IKYexSlidesOutline
{
public:
    KYexSlidesOutline(KYexDocumentOutlines *owner, IKYexSlideList *list);
    ~KYexSlidesOutline() override;

    IKYexSlideList *slideList() const override { return m_list; }
    void reloadSlides(int start, int count) override;
    const std::vector<OutlineItem> &loadAllSlides() override;
    std::vector<OutlineItem> itemsOf(int start, int count) override;
    int reservedIndex() const override { return -1; }
    void *reservedPointer() const override { return nullptr; }
    bool reserved1() const override;
    HRESULT reservedCall1() override { return E_FAIL; }
    HRESULT reservedCall2() override { return E_FAIL; }
    bool serialize(IKYEXRawSerializer *serializer, int start, int count) override;
    bool toJson(QByteArray &out, int start, int count) override;
    void onSlideChanged(IKSlide *slide) override;
    void onSlideInserted(IKSlide *slide, int index) override;
    void onSlideRemoved(IKSlide *slide, int index) override;
    void onSlideMoved(IKSlide *slide, int from, int to) override;

    // For tests and diagnostics.
    const SlideOutlineEntry *entryAt(int index) const;
    int entryCount() const { return int(m_entries.size()); }
    int parseCount() const { return m_parseCount; }
    const std::vector<OutlineItem> &heldItems() const { return m_items; }

    // Page type of a slide from its "MRA_WM_SLIDE_TYPE" tag (1 to 5).
    static uint32_t pageTypeOf(IKSlide *slide);

private:
    int slideCount() const;
    uint32_t slideIdAt(int index) const;
    bool clip(int start, int count, int *end) const;
    void beforeStructuralChange();
    void synchronise();
    void rebuild();
    void readSlide(uint32_t id);
    void dropItems(uint32_t id);
    std::vector<OutlineItem> parseSlide(IKSlide *slide);
    bool writePage(IKYEXRawSerializer *serializer, int start, int count, const char *key);
    void writeItem(IKYEXRawSerializer *serializer, const OutlineItem &item);
    SlideOutlineEntry *entryOf(IKSlide *slide);

    KYexDocumentOutlines *m_owner;
    IKYexSlideList *m_list;
    std::vector<OutlineItem> m_items;
    std::unordered_map<uint32_t, SlideOutlineEntry> m_entries;
    std::vector<SlideOutlineEntry *> m_order;
    std::vector<SlideOutlineEntry *> m_previousOrder;
    std::vector<std::unique_ptr<IKYexOutlineShapesParser>> m_parsers;
    int m_parseCount = 0;
};

} // namespace yexaioutline
