#pragma once
// Slide titles that stand a little apart from the position the other titles
// share: each is proposed to move onto that position.
#include "check/rules/kcheckpptelementbase.h"

#include <QPair>
#include <QPointF>
#include <QVector>

namespace kyexnavimocheckppt {

class KCheckTitle : public KCheckPptElementBase
{
public:
    using KCheckPptElementBase::KCheckPptElementBase;
    bool checkDocument() override;
    bool revalidateResult(CheckCard &card) override;
    void highlightResult(const CheckCard &card, IKSlide *slide) override;
    CheckShapeRef baseTitle;

    using AlignmentKey = QPair<int, int>; // horizontal class, vertical anchor
    struct TitleRecord;

private:
    // Counts the titles by alignment and checks them against the most common one.
    void collectTitleAlignments();
    // The point that most titles share under the key; sets baseTitle.
    QPointF findReferenceTitlePoint(const AlignmentKey &key, const QVector<TitleRecord> &titles);
    // A result for every title near, but not at, the reference point, then the
    // reference title's own record.
    void collectMisalignedTitles(const QPointF &reference, const AlignmentKey &key, const QVector<TitleRecord> &titles);
};

} // namespace kyexnavimocheckppt
