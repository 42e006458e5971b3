#pragma once
// The host's cloud file dialog (the document chooser with local, recent and
// cloud tabs), made by the export "CreateCfdInputBoxProxy" of the add-on
// library "kcloudfiledialog". The test and demo control API is in
// kcloudfiledialog/kcloudfiledialogcontrol.h.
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
    // Runs the dialog; the chosen files go into files and, for a file of the
    // cloud tab, its cloud facts ("CloudFileId", "CloudGroupId" or
    // "CloudGroupIds", "FileSize") into record. 1 when files were chosen.
    virtual int run(QStringList &files, QObject *window, int mode, QVariantMap &record) = 0;
};

typedef KCfdInputBoxBase *(*CreateCfdInputBoxProxyFn)();
