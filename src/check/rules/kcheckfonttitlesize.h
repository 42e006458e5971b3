#pragma once
// Slide titles with text smaller than 24 points: proposed to grow to 24
// points where the larger text still fits.
#include "check/rules/kcheckpptelementbase.h"

namespace kyexnavimocheckppt {

class KCheckFontTitleSize : public KCheckPptElementBase
{
public:
    using KCheckPptElementBase::KCheckPptElementBase;
    bool checkDocument() override;
    bool revalidateResult(CheckCard &card) override;
    void highlightResult(const CheckCard &card, IKSlide *slide) override;
};

} // namespace kyexnavimocheckppt
