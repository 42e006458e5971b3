#pragma once
// What the presentation service answers about beautification.
class IKBeautifyService;
namespace drawing {
class AbstractShape;
}

namespace kyexbeautify {
IKBeautifyService *createService();
int mask();
bool isDiagramShape(drawing::AbstractShape *shape);
} // namespace kyexbeautify
