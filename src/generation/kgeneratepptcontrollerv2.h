#pragma once
// The generation controller of every edition but the special one. It shares
// everything of KGeneratePptController; its own slide generation comes with
// the two-stage generation.
#include "generation/kgeneratepptcontroller.h"

class KGeneratePptControllerV2 : public KGeneratePptController
{
    Q_OBJECT
public:
    using KGeneratePptController::KGeneratePptController;
};
