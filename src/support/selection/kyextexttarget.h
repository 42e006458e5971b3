#pragma once
// Text targets: which shape on which slide held the text that was sent to
// the AI services. Before the reply is written back the target is checked:
// the same shape, on the same slide that is still the current one, must
// hold exactly the text that was sent. The check fails closed.
#include "yexcore/kyexcoreapi.h"

#include <QString>

#include <cstdint>

struct TextTarget
{
    uint32_t shapeId = 0;
    int32_t slideId = 0;
    QString text; // the text to compare (check) or to write (write)
};

// S_OK when the target's shape still holds exactly the target's text on the
// current slide; E_FAIL otherwise.
HRESULT verifyTextTarget(IKPresentation *presentation, const TextTarget &target);
// Writes the target's text into the first shape with the target's id on the
// target's slide (group members included); the write's own result, E_FAIL
// when there is no such shape.
HRESULT writeTextTarget(IKPresentation *presentation, const TextTarget &target);
bool isCurrentSlide(IKPresentation *presentation, IKSlide *slide);
HRESULT matchTextTarget(IKShape *shape, const TextTarget &target);
HRESULT writeTextToShapeById(IKShape *shape, const TextTarget &target);
