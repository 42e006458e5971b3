#pragma once
// One entry of a slide outline: a slide's page item or one unit or shape of
// the slide, with its level, item type and the ids that locate its text.
#include <QString>

#include <cstdint>

namespace yexaioutline {

struct OutlineItem
{
    uint32_t level = 0;
    uint32_t type = 0;
    uint32_t slideId = 0;
    int32_t shapeId = 0;
    int32_t gcpInShape = 0;
    int32_t ccp = 0;
    QString dgmGroup;
    uint32_t unitType = 0;

    bool operator==(const OutlineItem &o) const
    {
        return level == o.level && type == o.type && slideId == o.slideId && shapeId == o.shapeId
               && gcpInShape == o.gcpInShape && ccp == o.ccp && dgmGroup == o.dgmGroup
               && unitType == o.unitType;
    }
};

enum OutlineItemType : uint32_t {
    ItemUnknown = 0,
    ItemCoverPage = 1,
    ItemCatelogPage = 2,
    ItemSectionPage = 3,
    ItemContentPage = 4,
    ItemEndPage = 5,
    ItemSectionNum = 6,
    ItemTitle = 7,
    ItemTitleHead = 8,
    ItemSubTitle = 9,
    ItemText = 10,
    ItemDiagram = 11,
    ItemDiagramItem = 12,
    ItemPicture = 14,
    ItemLogo = 24,
    ItemIcon = 21,
    ItemUnnamed = 25,
};

// "unknown", "coverPage", ...; "" for 25 and above.
QString outlineItemTypeName(uint32_t type);
// The unit type code of one segment of a unit-type tag value; 0 for no unit.
uint32_t unitTypeCode(const QString &segment);

} // namespace yexaioutline
