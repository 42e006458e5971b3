#pragma once
// Redesigns the current slide: no model request, the panel message goes
// straight to the host's beautify service, whose panel replies come back
// through onBeautifyCallback; the finished ones reach the panel.
#include "intentions/templates/design/kfenrointention.h"

class KSlideBeautifyIntention : public KFenroIntention
{
    Q_OBJECT
public:
    KSlideBeautifyIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);

    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    void setFailRetry(const QVariantMap &event) override;
    const char *defaultFunctionCode() override;
    AiBeatifyIntentionCode beautifyIntentionCode() const override { return AiBeatifySlide; }

public Q_SLOTS:
    void onBeautifyCallback(const QVariantMap &params) override;
};
