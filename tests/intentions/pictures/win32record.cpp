#include "win32record.h"

#include "win32/win32control.h"

int shellExecuteCount()
{
    return win32control::recorder().count(QStringLiteral("ShellExecuteExW"));
}
