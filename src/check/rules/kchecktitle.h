#pragma once
// Slide titles that stand a little apart from the position the other titles
// share: each is proposed to move onto that position.
#include "check/rules/kcheckpptelementbase.h"

namespace kyexnavimocheckppt {

class KCheckTitle : public KCheckPptElementBase
{
public:
    using KCheckPptElementBase::KCheckPptElementBase;
    bool checkDocument() override;
    bool revalidateResult(CheckCard &card) override;
    void highlightResult(const CheckCard &card, IKSlide *slide) override;
    CheckShapeRef baseTitle;
};

} // namespace kyexnavimocheckppt
