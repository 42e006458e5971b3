#pragma once
// The parameter map of the host's save dialog: an ordered list of
// (name, value) pairs behind the host's read-only string map interface. It
// is not reference counted and lives on the caller's stack while the dialog
// runs.
#include "mra/krostringsmap.h"

#include <QString>

class KOpenSaveDlgParams : public dunmo::KNonAddRefReleaseUnknown<KROStringsMapImpl, IROStringsMap>
{
public:
    // Writes the standard keys of the dialog, in their order.
    void setDialogParams(const QString &fileName, const QString &defaultExt, const QString &defaultFileName,
                         const QString &filter, int filterIndex, const QString &title, unsigned options,
                         const QString &initialDir, bool ctl3d, int templateFilterIndex,
                         const QString &templateDir, const QString &securityFilters);
    void setValue(const QString &name, const QString &value) { append(name, value); }
    void setBoolValue(const QString &name, bool value)
    {
        append(name, value ? QStringLiteral("True") : QStringLiteral("False"));
    }
};
