/*
 * Rebuilds a tree of units from two underscore-separated shape tags and flattens it into levelled
 * items. The entry point is parse(), which needs setInput() first and creates one
 * YexBeautifyParseContext per group code. Each context works in a fixed order: unitNode() places
 * the shapes, classify() sets the types and picks the titles, collect() puts the nodes in order,
 * and emitItems() assigns the levels. All trees are built before the first item is emitted,
 * because the order of the groups depends on which of them have a title. Contexts and nodes live
 * only as long as the parse() call, while the items carry copied values.
 */
#include "models/docoutline/kyexoutlinebeautifyshapesparser.h"

#include "yexcore/abstractshape.h"
#include "yexcore/kyexcoreapi.h"

#include <QStringList>

#include <algorithm>

namespace yexaioutline {

namespace {
QString tagOf(const drawing::AbstractShape *shape, const char *name)
{
    const drawing::TagList *tags = shape ? shape->tagList() : nullptr;
    return tags ? tags->value(QString::fromLatin1(name)) : QString();
}

// These are the codes of the letters "l" to "r".
bool isDiagramCode(uint32_t code)
{
    return code >= 108 && code <= 114;
}

// The codes are mostly letters, as unitTypeCode() returns them. The same "a" (97) is a title
// outside a diagram but a diagram item inside one. Codes with no case of their own, such as 257
// for alpha, end up as ItemUnnamed.
uint32_t itemTypeOf(uint32_t code, bool inDiagram)
{
    switch (code) {
    case 0:
    case 104:
    case 105:
    case 121:
    case 122:
        return ItemUnknown;
    case 97:
        return inDiagram ? ItemDiagramItem : ItemTitle;
    case 98:
        return ItemSubTitle;
    case 99:
        return ItemTitleHead;
    case 100:
        return ItemPicture;
    case 101:
        return ItemSectionNum;
    case 102:
    case 103:
        return ItemText;
    case 106:
        return ItemLogo;
    case 120:
        return ItemIcon;
    default:
        return isDiagramCode(code) ? ItemDiagram : ItemUnnamed;
    }
}
} // namespace

QString outlineItemTypeName(uint32_t type)
{
    // The positions are the OutlineItemType values, so "picture" has to stay at 14 and "logo" at
    // 24. Names without an enumerator, such as "number" at 13, hold their places.
    static const char *const names[] = {
        "unknown", "coverPage", "catelogPage", "sectionPage", "contentPage", "endPage", "sectionNum",
        "title", "titleHead", "subTitle", "text", "diagram", "diagramItem", "number", "picture",
        "table", "chart", "company", "contact", "date", "year", "icon", "numeric", "author", "logo"};
    return type < 25 ? QString::fromLatin1(names[type]) : QString();
}

// Apart from the listed Greek letters, a single character is its own code, so "a" gives 97 and "f"
// gives 102. Of the longer segments only "dm" is known; "ab" or an empty segment gives 0, which
// makes the whole path invalid in unitNode().
uint32_t unitTypeCode(const QString &segment)
{
    if (segment.size() == 1) {
        const ushort c = segment.at(0).unicode();
        switch (c) {
        case 0x3B1: return 257; // alpha
        case 0x3B2: return 258; // beta
        case 0x3B4: return 259; // delta
        case 0x3B5: return 260; // epsilon
        case 0x3B6: return 261; // zeta
        case 0x3B7: return 263; // eta
        case 0x3B8: return 264; // theta
        default: return c;
        }
    }
    if (segment == QLatin1String("dm"))
        return 262;
    return 0;
}

YexBeautifyNode *YexBeautifyNode::child(uint32_t code, int32_t rank, int32_t index)
{
    // Finds the group for this rank and index, or the place where a new one keeps childGroups
    // sorted; collect() relies on that order. Inserting may move the groups, but the nodes are
    // held by shared_ptr, so node pointers handed out earlier stay valid.
    auto it = std::lower_bound(childGroups.begin(), childGroups.end(), std::make_pair(rank, index),
                               [](const ChildGroup &g, const std::pair<int32_t, int32_t> &key) {
                                   return std::make_pair(g.pathRank, g.unitIndex) < key;
                               });
    if (it == childGroups.end() || it->pathRank != rank || it->unitIndex != index) {
        ChildGroup g;
        g.pathRank = rank;
        g.unitIndex = index;
        it = childGroups.insert(it, g);
    }
    std::shared_ptr<YexBeautifyNode> &slot = it->children[code];
    if (!slot) {
        slot = std::make_shared<YexBeautifyNode>();
        slot->parent = this;
        slot->context = context;
        slot->unitType = code;
        slot->pathRank = rank;
        slot->unitIndex = index;
    }
    return slot.get();
}

YexBeautifyParseContext::YexBeautifyParseContext(uint32_t slide, int32_t lvl, const QString &code)
    : slideId(slide), level(lvl), groupCode(code)
{
}

YexBeautifyNode *YexBeautifyParseContext::unitNode(const QString &typeValue, const QString &indexValue)
{
    const QStringList types = typeValue.split(QLatin1Char('_'));
    const QStringList indexes = indexValue.split(QLatin1Char('_'));
    if (!root) {
        root = std::make_shared<YexBeautifyNode>();
        root->isRoot = true;
        root->context = this;
    }
    // The whole path is checked before any node is made, so that an invalid
    // path leaves no unit behind.
    if (types.size() != indexes.size())
        return nullptr;
    std::vector<std::pair<uint32_t, int32_t>> steps;
    for (int i = 0; i < types.size(); ++i) {
        bool ok = false;
        const int32_t index = indexes.at(i).toInt(&ok, 10);
        const uint32_t code = unitTypeCode(types.at(i));
        if (!code || !ok)
            return nullptr;
        steps.emplace_back(code, index);
    }
    const int32_t segments = indexes.size();
    YexBeautifyNode *node = root.get();
    // The first step has rank 1, and each later step has the number of segments in the path as its
    // rank. For "l_h_f" with "1_2_1", l is at rank 1 index 1, h at rank 3 index 2 and f at rank 3
    // index 1. The two-segment path "l_h" with "1_2" puts h at rank 2, which is a different node.
    for (size_t i = 0; i < steps.size(); ++i)
        node = node->child(steps[i].first, i == 0 ? 1 : segments, steps[i].second);
    return node;
}

// Meant to run once per context, since a second run would append the same shapes and titles again.
// Several shapes may share one node, and a shape with an invalid path is passed over.
void YexBeautifyParseContext::buildTree()
{
    for (drawing::AbstractShape *shape : shapes) {
        const QString type = tagOf(shape, "MRA_WM_UNIT_TYPE");
        const QString index = tagOf(shape, "MRA_WM_UNIT_INDEX");
        YexBeautifyNode *node = unitNode(type, index);
        if (!node)
            continue;
        node->shapes.push_back(shape);
        node->gcpInShape = 0;
        node->ccp = -1;
    }
    if (root)
        classify(root.get(), false);
}

void YexBeautifyParseContext::classify(YexBeautifyNode *node, bool parentInDiagram)
{
    node->context = this;
    // Being in a diagram is inherited, so every unit below a diagram node carries the flag. It
    // must be set before itemTypeOf() uses it.
    node->inDiagram = parentInDiagram || isDiagramCode(node->unitType);
    node->itemType = itemTypeOf(node->unitType, node->inDiagram);
    if (node->shapes.size() == 1) {
        const drawing::AbstractShape *shape = node->shapes.front();
        // A text length is stored only when the unit is exactly one shape, not a group, with a
        // text body. Otherwise ccp keeps the -1 that buildTree() set, for instance when two shapes
        // share a unit.
        if (shape->kind() != kShapeGroup && shape->hasTextBody()) {
            node->gcpInShape = 0;
            node->ccp = shape->text().size();
        }
    }
    if (node->itemType == ItemTitle && !node->isRoot) {
        // Only titles of the lowest rank are kept: equal ranks are added, and a lower one replaces
        // the list. With titles met at ranks 2, 1 and 1, the first is dropped and the last two
        // remain.
        if (titleNodes.empty() || node->pathRank == titleNodes.front()->pathRank)
            titleNodes.push_back(node);
        else if (node->pathRank < titleNodes.front()->pathRank)
            titleNodes.assign(1, node);
    }
    for (YexBeautifyNode::ChildGroup &g : node->childGroups) {
        for (auto &c : g.children)
            classify(c.second.get(), node->inDiagram);
    }
}

void YexBeautifyParseContext::collect(YexBeautifyNode *node, std::vector<YexBeautifyNode *> &out) const
{
    // Titles are left out because emitItems() writes them ahead of everything else. Code 104 ("h")
    // only structures the path and gives no entry, but the children of both are still visited
    // below.
    if (!node->isRoot && node->unitType != 104
        && std::find(titleNodes.begin(), titleNodes.end(), node) == titleNodes.end())
        out.push_back(node);
    std::vector<YexBeautifyNode *> heldBack;
    for (const YexBeautifyNode::ChildGroup &g : node->childGroups) {
        // Within a group the codes 97, 98 and 99 come first, in that order, so a diagram item
        // precedes the texts that belong to it. The rest follow by ascending code.
        for (uint32_t code : {97u, 98u, 99u}) {
            auto it = g.children.find(code);
            if (it != g.children.end())
                collect(it->second.get(), out);
        }
        for (const auto &c : g.children) {
            if (c.first == 97 || c.first == 98 || c.first == 99)
                continue;
            if (c.second->itemType == ItemDiagram)
                heldBack.push_back(c.second.get());
            else
                collect(c.second.get(), out);
        }
    }
    // Diagrams follow all other children of this node, whichever group they were in.
    for (YexBeautifyNode *d : heldBack)
        collect(d, out);
}

void YexBeautifyParseContext::emitNode(const YexBeautifyNode *node, uint32_t itemLevel,
                                       std::vector<OutlineItem> &items) const
{
    const QString group = node->inDiagram ? groupCode : QString();
    // A unit without shapes still gives one item, with shape id 0 and zero text position and
    // length. A unit with several shapes gives one item for each.
    if (node->shapes.empty()) {
        items.push_back({itemLevel, node->itemType, slideId, 0, 0, 0, group, node->unitType});
        return;
    }
    for (const drawing::AbstractShape *shape : node->shapes)
        items.push_back({itemLevel, node->itemType, slideId, int32_t(shape->id()), node->gcpInShape,
                         node->ccp, group, node->unitType});
}

void YexBeautifyParseContext::emitItems(std::vector<OutlineItem> &items)
{
    std::vector<YexBeautifyNode *> nodes;
    if (root)
        collect(root.get(), nodes);
    const uint32_t L = uint32_t(level);
    if (!titleNodes.empty()) {
        for (const YexBeautifyNode *t : titleNodes)
            emitNode(t, L + 1, items);
    } else if (emitEmptyTitle) {
        items.push_back({L + 1, ItemTitle, slideId, 0, 0, 0, QString(), 0});
    }
    // Titles are one level below the slide's level and the content starts two below. With level 0,
    // the paths "l_h_a" and "l_h_f", both "1_1_1", give a as a diagram item at level 2 and f as
    // text at level 3. The l node emits nothing itself; it resets the levels and records its rank.
    const uint32_t base = L + 2;
    uint32_t currentLevel = base;
    uint32_t itemLevel = base;
    int32_t diagramRank = -1;
    int32_t itemRank = -1;
    bool insideItem = false;
    for (const YexBeautifyNode *node : nodes) {
        if (node->itemType == ItemUnknown)
            continue;
        const int32_t r = node->pathRank;
        if (r >= 0 && r < diagramRank) {
            itemLevel = base;
            insideItem = false;
        } else if (r >= 0 && r < itemRank) {
            itemLevel = currentLevel;
            insideItem = false;
        }
        if (node->itemType == ItemDiagram) {
            itemLevel = currentLevel = base;
            diagramRank = r;
            itemRank = -1;
            insideItem = false;
        } else if (node->itemType == ItemDiagramItem) {
            insideItem = true;
            emitNode(node, currentLevel, items);
            itemLevel = currentLevel + 1;
            if (itemRank == -1)
                itemRank = r;
        } else {
            // Content in a diagram needs an item above it. If none is open, an empty one is put
            // in, so f alone in the example above still lands at level 3, below an empty item at
            // level 2.
            if (node->inDiagram && !insideItem) {
                items.push_back({itemLevel, ItemDiagramItem, slideId, 0, 0, 0, groupCode, 0});
                ++itemLevel;
                insideItem = true;
            }
            emitNode(node, itemLevel, items);
        }
    }
}

// Looks at the last segment alone; the full path and its indexes are checked later in unitNode().
// A null shape gives 0, which keeps null pointers out of the contexts, where shapes are
// dereferenced without a test.
uint32_t KYexOutlineBeautifyShapesParser::shapeUnit(const drawing::AbstractShape *shape)
{
    if (!shape || !shape->tagList())
        return 0;
    const QString value = tagOf(shape, "MRA_WM_UNIT_TYPE");
    const int cut = value.lastIndexOf(QLatin1Char('_'));
    return unitTypeCode(cut < 0 ? value : value.mid(cut + 1));
}

void KYexOutlineBeautifyShapesParser::setInput(IKSlide *slide, int32_t level,
                                               const std::vector<drawing::AbstractShape *> &shapes)
{
    m_slide = slide;
    m_level = level;
    m_shapes = shapes;
}

bool KYexOutlineBeautifyShapesParser::parse(std::vector<OutlineItem> &items,
                                            std::vector<drawing::AbstractShape *> &taken)
{
    uint32_t slideId = 0;
    if (m_slide)
        m_slide->getSlideId(&slideId);
    std::vector<std::shared_ptr<YexBeautifyParseContext>> contexts;
    bool took = false;
    for (drawing::AbstractShape *shape : m_shapes) {
        if (!shapeUnit(shape))
            continue;
        // Shapes without a group code get an empty string and so share one context.
        const QString group = tagOf(shape, "MRA_WM_DIAGRAM_GROUP_CODE");
        auto it = std::find_if(contexts.begin(), contexts.end(),
                               [&](const std::shared_ptr<YexBeautifyParseContext> &c) { return c->groupCode == group; });
        if (it == contexts.end()) {
            contexts.push_back(std::make_shared<YexBeautifyParseContext>(slideId, m_level, group));
            // The push_back may have moved the vector's storage, so the iterator is taken anew.
            it = contexts.end() - 1;
        }
        (*it)->shapes.push_back(shape);
        taken.push_back(shape);
        took = true;
    }
    // Groups with a title are emitted first, then the others; within both sets the order is that
    // of each group's first shape.
    std::vector<YexBeautifyParseContext *> withTitle;
    for (const auto &c : contexts) {
        c->buildTree();
        if (!c->titleNodes.empty())
            withTitle.push_back(c.get());
    }
    for (YexBeautifyParseContext *c : withTitle)
        c->emitItems(items);
    for (const auto &c : contexts) {
        if (!c->titleNodes.empty())
            continue;
        // An untitled group writes an empty title item only when no group on the slide has a
        // title.
        c->emitEmptyTitle = withTitle.empty();
        c->emitItems(items);
    }
    return took;
}

} // namespace yexaioutline
