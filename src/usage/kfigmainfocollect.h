#pragma once
// The usage-event collector of the Figma-to-slides flow: the generation
// events with the extra fields the Figma service supplies, the file size in
// place of the upload file id, and the collection mode of the remote
// configuration.
#include "usage/kyexgeneratepptinfocollect.h"

#include <QMap>
#include <QVariantMap>

class KFigmaInfoCollect : public KYexGeneratePptInfoCollect
{
public:
    KFigmaInfoCollect();
    ~KFigmaInfoCollect() override;

    void report(int event, KUsageEventFields &fields) override;
    void fillRequestFields(int event, KUsageEventFields &fields) override;

    // reply["ai_resultuse"]'s members as texts, merged into every "ai_resultuse".
    void setResultUseFields(const QJsonObject &reply);
    // reply["ai_monitor"]'s members as texts, kept under reply["figmaId"] and
    // merged into every "ai_monitor" whose "theme_resource_id" names it.
    void setThemeMonitorFields(const QJsonObject &reply);

    QVariantMap resultUseFields() const { return m_resultUseFields; }
    QMap<QString, QVariantMap> themeMonitorFields() const { return m_themeMonitorFields; }

    // "infoCollectMode" of project 60798 when whole, low 8 bits; else 3.
    static quint8 infoCollectMode();
    // The mode as read once per process.
    static quint8 cachedInfoCollectMode();

private:
    QVariantMap m_resultUseFields;
    QMap<QString, QVariantMap> m_themeMonitorFields;
};
