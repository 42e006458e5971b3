#pragma once
// The host's selection-content loader plug-in, registered as the plug-in
// instance object "aiselectcontentloader": it tells whether the selection's
// AI entry lets a request go without the privacy agreement.
// The test and demo control API is in mralite/kselectcontentloadercontrol.h.
#include <QObject>

class KSelectContentLoader : public QObject
{
    Q_OBJECT
public:
    KSelectContentLoader();
    ~KSelectContentLoader() override;

    Q_INVOKABLE bool getIgnorePrivacyAgreement();
};
