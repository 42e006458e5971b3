#pragma once
// Reading the text the user works on: the selected characters, the whole
// text of the frame that holds them, the text of the selected shapes or of
// a selected table cell, and whether a text is only the prompt that an
// empty placeholder shows (the unit tag "MRA_WM_UNIT_PRESET_TEXT"), so that
// such a prompt is never taken for the user's text. Functions with an out
// text append to it; nothing is reported to the user.
#include "yexcore/kyexselectionapi.h"

#include <QString>

QString activeSelectionText();
// The selected characters of the selection of the view's document window.
QString windowSelectionText(IUnknown *view);
// The whole text of the frame that holds the selection (the SmartArt
// selection's text).
HRESULT selectedContentText(QString &out);
// The text of the native shape range's text frame.
HRESULT selectedShapesText(QString &out);
// The texts of all selected shapes, without separator (a group gives its
// first member's text).
QString selectionRangeText();
// The text of the shape, or of the table cell with the caret, that the
// view's selection points at.
HRESULT selectionPlainText(IUnknown *view, QString &out);
bool readSelectedShapeUnitTag(const QString &name, QString &value);
// The text is (after simplification) the preset prompt of the first selected shape.
bool isPresetPlaceholderText(const QString &text);
// The selected characters, or the frame's whole text when none are
// selected; nothing when that text is only the placeholder's prompt.
void selectionTextWithoutPreset(QString &out);

namespace kyexselection {
// The selected characters of a selection.
QString selectedCharacters(IKSelection *selection);
// selectedContentText over a given selection.
HRESULT frameTextOf(IKSelection *selection, QString &out);
// The text of the frame of the selection's native range (its child range
// when it has one, else its shape range).
HRESULT nativeRangeText(IKSelection *selection, QString &out);
// The simplified text is the preset prompt of the shape.
bool isPresetTextOf(IKShape *shape, const QString &text);
} // namespace kyexselection
