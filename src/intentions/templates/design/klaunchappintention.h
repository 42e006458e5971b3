#pragma once
// Runs an app through the host's application centre and answers with one
// bubble: "Launch success" or "Launch failed".
#include "core/intentions/iintention.h"

class KLaunchAppIntention : public IIntention
{
    Q_OBJECT
public:
    KLaunchAppIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);

    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    const char *defaultFunctionCode() override;

    // True only when the application centre answers true.
    bool launchApp(const QVariantMap &params);
};
