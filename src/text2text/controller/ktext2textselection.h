#pragma once
// What the text-to-text inputs take from the selection: the text that a
// loaded instruction is given as its preset (the selected text, else the
// first sentence of the selected frame) and whether a shape is a title-like
// placeholder.
#include <QString>

struct IKShape;

namespace ktext2text {
QString contentPresetText();
// The selected frame's text up to its first sentence end, simplified.
QString firstSentenceOfSelection();
// A placeholder of kind 1, 3, 4 or 5, or one whose unit tag marks a title.
bool isTitleLikePlaceholder(IKShape *shape);
} // namespace ktext2text
