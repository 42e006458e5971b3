#pragma once
// The host's lite logger: one call per line, with a tag and the text.
#include <QString>

class KxLoggerLite
{
public:
    static void writeInfo(const QString &tag, const QString &text);
    static void writeWarning(const QString &tag, const QString &text);
    static void writeError(const QString &tag, const QString &text);
    static void writeFatal(const QString &tag, const QString &text);
};
