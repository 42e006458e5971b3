#pragma once
// Pairs of shapes whose texts lie on top of each other; shapes with
// animation effects take no part.
#include "check/rules/kcheckpptelementbase.h"

namespace kyexnavimocheckppt {

class KCheckTextOverlapping : public KCheckPptElementBase
{
public:
    using KCheckPptElementBase::KCheckPptElementBase;
    bool checkDocument() override;
    void highlightResult(const CheckCard &card, IKSlide *slide) override;
};

} // namespace kyexnavimocheckppt
