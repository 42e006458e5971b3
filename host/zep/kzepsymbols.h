#pragma once
// The characters that the symbol fonts of word processors draw: a document
// keeps a symbol as the font's own code (0x20 to 0xFF, as typed in the font,
// or that code in the private-use form 0xF020 to 0xF0FF that a writer uses
// for such fonts), and a reader sees the character the font draws there.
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

// The fonts a run's characters are drawn in.
struct RunFonts
{
    QString ascii;    // of its characters up to 0x7F
    QString highAnsi; // of its characters from 0x80 to 0xFF
    QString symbols;  // of its private-use codes: the first known symbol font the run names
};
// The fonts of a run that sets its ASCII and high-ANSI fonts, and names others.
RunFonts runFonts(const QString &ascii, const QString &highAnsi, const QStringList &others = {});

// The character a run in the fonts shows for ch: a symbol font's character
// for the font's code, typed (0x20 to 0xFF, in the font of its range) or in
// the private-use form (0xF020 to 0xF0FF); else ch itself.
uint shownCharacter(const RunFonts &fonts, uint ch);

// The text of a run in the fonts, each character as shownCharacter shows it.
QString symbolText(const RunFonts &fonts, const QString &text);
} // namespace zepreader
