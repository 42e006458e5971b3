#pragma once
// Clean-up of the pictures that an outline file of the paper conversion lists.
#include <QString>

// The folder of the paper pictures: the system temporary folder + "/paperppt/".
QString paperTempFolder();
// Reads the outline file (body cipher, then JSON) and deletes each file that
// outline → data → paper2ppt → shapeFileNameList names inside the paper
// folder. Names that would leave the folder are skipped.
void writePaperOutlineCache(const QString &outlinePath);
