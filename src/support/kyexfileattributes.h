#pragma once
// File attributes through the operating system's file calls.
#include <QString>

// Gives the file or folder the hidden attribute; false when the system refuses.
bool setFileHidden(const QString &path);
