#pragma once
// Putting generated text into the presentation: after the selected
// characters, in place of the selection's text, into a shape, into the first
// fitting placeholder of a slide and into paragraph attributes. The callers
// wrap these in their own undo transaction; none is opened here. A text is
// never written twice: where the frame's old text and the new one are
// combined, the combination goes into the frame's whole text, or the new
// text is inserted after it.
#include "yexcore/kyexselectionapi.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The host's paragraph attribute written by setParagraphValues.
constexpr uint32_t kParagraphValueAttribute = 0xE0000010u;

HRESULT insertTextAfterSelection(const QString &text);
HRESULT insertTextAfterSmartArt(const QString &text);
HRESULT insertTextAfterTableSelection(const QString &text);
// The frame's whole text becomes its old text, "\n" and the text.
HRESULT appendSelectionText(const QString &text);
HRESULT setSelectionText(const QString &text);
HRESULT setSelectionTextFrameText(const QString &text);
HRESULT replaceSelectionTextRange(const QString &text);
HRESULT setShapeText(IKShape *shape, const QString &text);
// Makes the range the window's selected characters.
HRESULT selectRange(IKTextRange *range);
HRESULT selectWholeShapesText();
HRESULT selectWholeSelectedText();
void updateShapeTextLayout(IKShape *shape);
// 0-based paragraph holding the position; -1 without drawing shape or text body.
int paragraphIndexAt(IKShape *shape, int position);
// values[i] goes to paragraph i (absolute index) from the paragraph holding the position on.
void setParagraphValues(IKShape *shape, int position, const QVector<int> &values);
// The first empty placeholder of an accepted kind that holds no chart,
// picture, media or table and is not decorative gets the text.
HRESULT fillEmptyPlaceholder(IKSlide *slide, const QVector<int> &kinds, const QString &text, IKShape **out);
// The first body or object placeholder gets the text, the items' indent
// levels and auto-size mode 2.
bool setBodyPlaceholderText(IKShapes *shapes, const QString &text, const QStringList &items);
