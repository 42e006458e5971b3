#pragma once
// The characters that the symbol fonts of word processors draw: a document
// keeps a symbol as the font's own code (0x20 to 0xFF, or that code in the
// private-use form 0xF020 to 0xF0FF that a writer uses for such fonts), and a
// reader sees the character the font draws there.
#include <QString>
#include <QStringList>

namespace zepreader {
// Whether the font is a symbol font whose characters are known here.
bool isSymbolFont(const QString &font);

// The character the font draws for code, in either form; 0 when the font is
// no known symbol font or draws nothing known there.
uint symbolCharacter(const QString &font, uint code);

// The text of a symbol the document names by its font and code: the
// character the font draws there, else the code itself as a character (a
// character of a font not known here is kept, not dropped); empty only when
// the code is no character at all.
QString symbolShown(const QString &font, uint code);

// Of a run's fonts (ASCII, then high-ANSI, ...), the one its symbols are
// drawn in: the first known symbol font, else the first font named.
QString runSymbolFont(const QStringList &fonts);

// The text of a run in the font: its private-use characters (0xF020 to
// 0xF0FF) as the characters the font draws; the rest unchanged.
QString symbolText(const QString &font, const QString &text);
} // namespace zepreader
