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
// Prints every slide of the snapshot under the caption.
void printDemoSlides(const QString &caption, const QJsonObject &snapshot);
// The folder for the flow's pictures: the given one, or demo-output/<flow>
// in the working folder; made when missing. Empty when it cannot be made.
QString demoOutputFolder(const QString &flow, const QString &given);
// Writes <prefix>-slide<n>.png into the folder for every slide that differs
// between the snapshots; the number of pictures written.
int writeChangedSlides(IKPresentation *presentation, const QJsonObject &before, const QJsonObject &after,
                       const QString &folder, const QString &prefix);
