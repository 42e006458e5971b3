#pragma once
// Turns the unit-tagged shapes of a slide into outline items: the shapes
// are grouped by their diagram group code, each group's unit tree is rebuilt
// from the unit type and unit index tags, every unit is classified, and the
// items are emitted in reading order with their levels.
#include "models/docoutline/kyexoutlineitem.h"

#include <map>
#include <memory>
#include <vector>

struct IKSlide;
namespace drawing {
class AbstractShape;
}

namespace yexaioutline {

class IKYexOutlineShapesParser
{
public:
    virtual ~IKYexOutlineShapesParser() = default;
    virtual void setInput(IKSlide *slide, int32_t level, const std::vector<drawing::AbstractShape *> &shapes) = 0;
    virtual int parserKind() const = 0;
    // Appends items and the shapes it took; false when it took none.
    virtual bool parse(std::vector<OutlineItem> &items, std::vector<drawing::AbstractShape *> &taken) = 0;
};

class YexBeautifyParseContext;

class YexBeautifyNode
{
public:
    struct ChildGroup
    {
        int32_t pathRank = 0;
        int32_t unitIndex = 0;
        std::map<uint32_t, std::shared_ptr<YexBeautifyNode>> children; // by unit type code
    };

    YexBeautifyParseContext *context = nullptr;
    YexBeautifyNode *parent = nullptr;
    std::vector<ChildGroup> childGroups; // ascending by (pathRank, unitIndex)
    int32_t unitIndex = 0;
    int32_t pathRank = 0;
    uint32_t unitType = 0;
    std::vector<drawing::AbstractShape *> shapes;
    int32_t gcpInShape = 0;
    int32_t ccp = -1;
    uint32_t itemType = 0;
    bool inDiagram = false;
    bool isRoot = false;

    YexBeautifyNode *child(uint32_t code, int32_t rank, int32_t index);
};

class YexBeautifyParseContext
{
public:
    YexBeautifyParseContext(uint32_t slideId, int32_t level, const QString &groupCode);

    // The unit node of (unit type value, unit index value); null for an invalid path.
    YexBeautifyNode *unitNode(const QString &typeValue, const QString &indexValue);
    void buildTree();
    void emitItems(std::vector<OutlineItem> &items);

    uint32_t slideId = 0;
    int32_t level = 0;
    std::shared_ptr<YexBeautifyNode> root;
    bool emitEmptyTitle = true;
    std::vector<drawing::AbstractShape *> shapes;
    std::vector<YexBeautifyNode *> titleNodes;
    QString groupCode;

private:
    void classify(YexBeautifyNode *node, bool parentInDiagram);
    void collect(YexBeautifyNode *node, std::vector<YexBeautifyNode *> &out) const;
    void emitNode(const YexBeautifyNode *node, uint32_t itemLevel, std::vector<OutlineItem> &items) const;
};

class KYexOutlineBeautifyShapesParser : public IKYexOutlineShapesParser
{
public:
    void setInput(IKSlide *slide, int32_t level, const std::vector<drawing::AbstractShape *> &shapes) override;
    int parserKind() const override { return 1; }
    bool parse(std::vector<OutlineItem> &items, std::vector<drawing::AbstractShape *> &taken) override;

    // The unit type code of the shape's "MRA_WM_UNIT_TYPE" tag (its last segment); 0 without a unit.
    static uint32_t shapeUnit(const drawing::AbstractShape *shape);

private:
    IKSlide *m_slide = nullptr;
    int32_t m_level = -1;
    std::vector<drawing::AbstractShape *> m_shapes;
};

} // namespace yexaioutline
