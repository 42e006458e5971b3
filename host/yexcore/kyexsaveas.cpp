// Saving a presentation as the host's "Save As" does here: the presentation
// is written to the file in the stand-in's own file format (the fixture JSON
// that openFixtureFile reads back), then its filters hear that it was saved
// (notification 10), as they do when the user saves.
#include "yexcore/kyexsaveas.h"

#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexmodel_p.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

using namespace yexcore;

bool KYexSaveAs::save(IKPresentation *presentation, const QString &path, QString *error)
{
    auto *p = dynamic_cast<KYexPresentationObj *>(presentation);
    if (!p || p->closed()) {
        if (error)
            *error = QStringLiteral("no open presentation");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(p->toJson()).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    KYexHostControl::record(QStringLiteral("savePresentationAs"), QFileInfo(path).fileName());
    KYexHostControl::fireNotify(static_cast<IKDocument *>(p), kNotifySaved);
    return true;
}
