#pragma once
// The host's template bridge: the command "FenroNavimoBridge" of a main
// window. The assistant's recommendation features invoke its methods by
// name: a picked resource is downloaded and placed on the current slide
// ("applyFenroRes", which reports back to the caller's slot
// "onTriggerBubbleCallback"), "getEncryptData" gives the values that prove
// the client to the template service, "openPictureLibrary" opens the host's
// picture library. Scripting and the record: hoxel/kfenronavimobridgecontrol.h.
#include "hoxel/kcommand.h"

#include <QVariantMap>

class QNetworkAccessManager;

class KFenroNavimoBridge : public KCommand
{
    Q_OBJECT
public:
    explicit KFenroNavimoBridge(QObject *parent = nullptr);

    Q_INVOKABLE void applyFenroRes(QObject *caller, const QVariantMap &request);
    Q_INVOKABLE QVariantMap getEncryptData();
    Q_INVOKABLE void openPictureLibrary(const QVariantMap &params);

private:
    void download(QObject *caller, const QVariantMap &request);
    QNetworkAccessManager *m_network = nullptr;
};
