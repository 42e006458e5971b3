#pragma once
// What the text and notes flows show of the presentation: each slide's
// title, texts and notes, as the host's own windows hold them, and pictures
// of the slides that a flow changed.
#include "yexcore/kyexcoreapi.h"

#include <QJsonObject>
#include <QString>

// The text of a shape of the snapshot (its paragraphs joined by "\r").
QString demoShapeText(const QJsonObject &shape);
// The presentation as it stands now (its fixture form).
QJsonObject demoSnapshot(IKPresentation *presentation);

// The text of the slide's title placeholder in a snapshot; empty without one.
QString demoSlideTitle(const QJsonObject &slide);
// Prints every slide of the snapshot under the caption: title, texts and
// notes; a slide just as the last listing showed it gets its title only.
void printDemoSlides(const QString &caption, const QJsonObject &snapshot);
// The folder for the flow's pictures: the one named with --out, or
// demo-output/<flow> in the folder the user runs the demo from; made when
// missing. Empty (with a line saying why) when it cannot be made.
QString demoOutputFolder(const QString &flow);

// Makes the folder and those above it; false with the reason a user can act
// on (a file in the way, no permission) when it cannot.
bool demoMakeFolder(const QString &folder, QString *why);
// Takes the folders demoMakeFolder made in this run away again where the
// run left them empty (a flow that ended before it wrote a picture).
void demoRemoveEmptyMadeFolders();
// The folder --out names (empty: none), set once before the flow runs.
void setDemoOutputRoot(const QString &folder);
// Writes <prefix>-slide<n>.png into the folder for every slide whose shapes
// differ between the snapshots and <prefix>-notes<n>.png (its notes page)
// for every slide whose notes differ; the number of slides drawn. When it
// drew any, the deck is saved beside them as <prefix>-deck.json.
int writeChangedSlides(IKPresentation *presentation, const QJsonObject &before, const QJsonObject &after,
                       const QString &folder, const QString &prefix);

// Writes the picture as PNG under a temporary name, then renames it to the
// path: a picture is either whole or not there. False when it cannot be written.
class QImage;
bool demoSavePicture(const QImage &picture, const QString &path);

// Before the run writes a file into its picture folder: says so when an
// earlier run left a file of that name there (the first write of the path
// in this run only).
void demoSayWhatIsReplaced(const QString &path);

// Lists on the picture of the widget (grabbed at its own size) each label
// and button that shows a line of text, with its room and font, as the PNG
// text "Labels" that kyex-pngcheck reads: a text cut off by its widget is
// then found in the picture.
class QWidget;
void demoNoteLabels(QImage &picture, const QWidget *widget);

// An undo step as the host's undo menu names it: a step of one host call
// ("IKShape::deleteShape") by what it did ("Delete Shape"), a titled
// step by its title.
QString demoUndoTitle(const QString &step);
