#pragma once
// File attributes through the operating system's file calls.
#include <QString>

// Gives the file or folder the hidden attribute; false when the system refuses.
bool setFileHidden(const QString &path);

// Whether path names a folder of the current user itself: a real folder (not
// a symbolic link to one) whose owner is the user running the program and
// that neither group nor others may write.
// Folders under a temporary folder that other local users can write to are
// used only when this holds, so that a link planted there never makes the
// program read, write or delete somewhere else.
bool isOwnFolder(const QString &path);
// The folder base + "/" + relative, each missing level made (readable by the
// user only); every level below base must be a folder of the user's own.
// Empty when a level cannot be made or is refused.
QString ownSubFolder(const QString &base, const QString &relative);

// How liesInsideFolder compares: Resolved takes both as the system finds
// them, links resolved (so a link inside the folder that leads out of it
// does not count, and both must exist); AsWritten takes the cleaned paths as
// written, for a path that need not exist.
enum class PathForm { Resolved, AsWritten };
// Whether path names an entry below folder (never the folder itself); false
// when either is empty.
bool liesInsideFolder(const QString &path, const QString &folder, PathForm form = PathForm::Resolved);
