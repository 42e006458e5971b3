/*
 * Turns a log call with wide C strings into one KxLoggerLite line, picking the writer by the
 * level's name.
 */
#include "mralite/mralogmsg.h"

#include "mralite/kxloggerlite.h"

#include <QString>

int _mra_log_msg(const wchar_t *level, const wchar_t *category, const wchar_t *message)
{
    // A null argument writes nothing and gives 0; a written line gives 1.
    if (!level || !category || !message)
        return 0;
    const QString kind = QString::fromWCharArray(level);
    const QString tag = QString::fromWCharArray(category);
    const QString text = QString::fromWCharArray(message);
    // The comparison is case-sensitive, so "error", like any unknown level, is written as info.
    if (kind == QLatin1String("Error"))
        KxLoggerLite::writeError(tag, text);
    else if (kind == QLatin1String("Warning"))
        KxLoggerLite::writeWarning(tag, text);
    else if (kind == QLatin1String("Fatal"))
        KxLoggerLite::writeFatal(tag, text);
    else
        KxLoggerLite::writeInfo(tag, text);
    return 1;
}
