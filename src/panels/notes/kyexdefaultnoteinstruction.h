#pragma once
// The default speech-notes instruction of the notes box's input: the text of
// the preset instruction "936367970936950784" as the instruction editor's
// JSON array.
#include <QJsonArray>
#include <QString>

// The first item's "item_content" of that preset instruction; empty when the
// presets are not known or lack it.
QString presetNoteInstructionText();
QJsonArray defaultNoteInstruction();
