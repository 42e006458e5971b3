#pragma once
// The host's cloud file dialog (the document chooser with local, recent and
// cloud tabs), made by the export "CreateCfdInputBoxProxy" of its library.
#include <QMap>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QObject;
class QWidget;

class KCfdInputBoxBase
{
public:
    virtual ~KCfdInputBoxBase() = default;
    virtual int init(int reserved1, int reserved2, const QMap<QString, QString> &options, QWidget *parent,
                     int reserved3) = 0;
    virtual void setPalette(const QPalette &palette) = 0;
    virtual void setSetting(int value) = 0;
    // Runs the dialog; the chosen files go into files. 1 when files were chosen.
    virtual int run(QStringList &files, QObject *window, int mode, QVariantMap &record) = 0;
};

typedef KCfdInputBoxBase *(*CreateCfdInputBoxProxyFn)();

// --- Control API of the stand-in (tests and the demo host only).
namespace kcfdinputbox {
namespace control {
// The files the next dialogs answer (none: the user cancels).
void setChosenFiles(const QStringList &files);
// The record the next dialogs fill in besides "count" (a cloud document's ids).
void setChosenRecord(const QVariantMap &record);
// The options and the call order of the last dialog ("init", "setPalette", "setSetting:1", "run").
QMap<QString, QString> lastOptions();
QStringList lastCalls();
int createdCount();
} // namespace control
} // namespace kcfdinputbox
