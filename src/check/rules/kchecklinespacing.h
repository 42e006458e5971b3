#pragma once
// Lines of text set tighter than single spacing: a looser spacing is
// proposed per font, from the remote font spacing configuration.
#include "check/rules/kcheckpptelementbase.h"

namespace kyexnavimocheckppt {

class KCheckLineSpacing : public KCheckPptElementBase
{
public:
    using KCheckPptElementBase::KCheckPptElementBase;
    bool checkDocument() override;
    bool revalidateResult(CheckCard &card) override;
    void highlightResult(const CheckCard &card, IKSlide *slide) override;
};

} // namespace kyexnavimocheckppt
