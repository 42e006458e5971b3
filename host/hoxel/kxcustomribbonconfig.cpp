/*
 * Logs the requested path and returns the preset result, writing nothing.
 */
#include "hoxel/kxcustomribbonconfig.h"

int KxCustomRibbonConfig::exportFile(const QString &path)
{
    m_calls << path;
    return m_result;
}
