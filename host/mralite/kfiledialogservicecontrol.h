#pragma once
// Control API of the stand-in file-dialog service (tests and the demo host
// only). Each dialog records its kind and parameter map and answers with the
// scripted answer: confirmed with a file name and "OpenSavedFile", or
// cancelled. Before each test: the service is there, saving is allowed, the
// default folder is empty and dialogs are cancelled.
#include <QList>
#include <QPair>
#include <QString>

namespace kfiledialog {
namespace control {
struct Dialog
{
    int kind = 0;
    QList<QPair<QString, QString>> params;
    QString value(const QString &name) const;
};
void setAvailable(bool available);
void setSaveAsEnabled(bool enabled);
void setDefaultFolder(const QString &folder);
// The next dialogs answer with this file (confirmed) and "OpenSavedFile".
void answerWith(const QString &fileName, int openSavedFile = 0);
// The next dialogs are cancelled.
void answerCancel();
QList<Dialog> dialogs();
void reset();
} // namespace control
} // namespace kfiledialog
