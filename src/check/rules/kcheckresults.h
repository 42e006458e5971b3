#pragma once
// The findings of the slide check: check types, the shapes a finding names,
// the result records of each check type and the numbered cards of the check
// card that hold them.
#include "check/fonts/kfenrofontinfo.h"
#include "mra/kcomptr.h"

#include <QMap>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QVector>

#include <memory>

namespace kyexnavimocheckppt {

enum CheckType : int {
    CheckTitlePosition = 0,
    CheckTitleFontSize = 1,
    CheckLineSpacing = 2,
    CheckFont = 3,
    CheckNone = 4,
    CheckTextContent = 5,
    CheckTextOverlap = 6,
};

// One shape of a finding; shapeKey is the drawing shape at the time of the
// check, compared for identity only. The record keeps that drawing shape
// alive, so that its key cannot be given to another shape while the finding
// lives (shapeRefOf, kcheckgeometry.h).
struct CheckShapeRef
{
    int32_t slideId = -1;
    int32_t shapeId = -1;
    quintptr shapeKey = 0;
    KComPtr<IUnknown> drawingHold;
};

struct TextRange
{
    int32_t start = 0;
    int32_t length = 0;
    bool operator<(const TextRange &o) const
    {
        return start != o.start ? start < o.start : start + length < o.start + o.length;
    }
};

class CheckResultBase
{
public:
    virtual ~CheckResultBase() = default;
    virtual int slideId() const { return -1; }
    virtual int shapeId() const { return -1; }
    virtual quintptr shapeKey() const { return 0; }

    int checkType = -1;
    bool targetDeleted = false;
    QVector<CheckShapeRef> targets;
};

using CheckResultPtr = std::shared_ptr<CheckResultBase>;
using CheckResultList = QVector<CheckResultPtr>;

// A record whose slide, shape and key are those of its first target.
class CheckTargetResult : public CheckResultBase
{
public:
    int slideId() const override { return targets.value(0).slideId; }
    int shapeId() const override { return targets.value(0).shapeId; }
    quintptr shapeKey() const override { return targets.value(0).shapeKey; }
};

class CheckTitlePosResult : public CheckTargetResult
{
public:
    QPointF sourceTopLeft{-1.0, -1.0};
    QPointF targetTopLeft{-1.0, -1.0};
    bool isBase = false;
};

class CheckTitleFontSizeResult : public CheckTargetResult
{
public:
    int32_t targetSize = 480;
};

class CheckLineSpacingResult : public CheckTargetResult
{
public:
    QMap<TextRange, float> spacings;
};

class CheckPptTextOverlapResult : public CheckResultBase
{
public:
    int slideId() const override { return targets.value(0).slideId; }
    QPainterPath overlapPath;
};

// A font proposal of the card; its font record fills filePath once the
// font's file was downloaded.
class CheckFontCountResult : public CheckResultBase, public KFenroFontInfo
{
public:
    QString second;
};

class CheckPptTextContentResult : public CheckTargetResult
{
public:
    QString srcText;
    QString text;
    int32_t gcp = -1;
    int32_t ccp = -1;
};

// One card of the check card, keyed by its number ("cmdId").
struct CheckCard
{
    int32_t type = -1;
    int32_t status = 0; // 0 open, 3 closed
    bool fixable = false;
    int32_t slideIndex = 0;
    CheckResultList results;
};

// "layout" (1) for 0 and 6, "style" (2) for 1 to 4, "content" (0) for 5, else "" (-1).
int cardCategoryOfCheckType(int type);
QString cardCommandTypeName(int type);

} // namespace kyexnavimocheckppt
