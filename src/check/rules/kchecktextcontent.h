#pragma once
// AI text proposals of the check card: still applicable while the shape
// holds the text to replace; a click shows every occurrence.
#include "check/rules/kcheckpptelementbase.h"

namespace kyexnavimocheckppt {

class KCheckTextContent : public KCheckPptElementBase
{
public:
    using KCheckPptElementBase::KCheckPptElementBase;
    bool checkDocument() override;
    bool revalidateResult(CheckCard &card) override;
    void highlightResult(const CheckCard &card, IKSlide *slide) override;
};

} // namespace kyexnavimocheckppt
