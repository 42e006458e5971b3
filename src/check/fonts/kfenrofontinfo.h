#pragma once
// A cloud font of the template service as the check card proposes it, with
// the local file once one was downloaded for it.
#include <QMetaType>
#include <QString>

namespace kyexnavimocheckppt {

struct KFenroFontInfo
{
    qint64 id = 0;    // the font's resource id at the template service
    qint64 rid = 0;   // its second service id
    QString name;     // the font name
    QString filePath; // the installed font file; empty until one was downloaded
};

} // namespace kyexnavimocheckppt

Q_DECLARE_METATYPE(kyexnavimocheckppt::KFenroFontInfo)
