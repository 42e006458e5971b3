#include "support/hostui/kyextelemetryevents.h"

#include "support/hostui/kyexpanelhost.h"

#include "hoxel/kxmainwindow.h"
#include "mra/mradocument.h"
#include "vrx/khostconfig.h"

#include <QHash>

namespace KYexnavimoUtilLite {

namespace {
NpsSurveyPresenter npsSurveyPresenter = nullptr;
} // namespace

void showNpsSurvey(const QString &positionKey)
{
    if (!vrx::KHostConfig::supports(QStringLiteral("YexNps")))
        return;
    IKApplication *app = kyexpanels::coreApplication();
    if (!app)
        return;
    KComPtr<IKDocument> doc = kyexpanels::activeDocument();
    if (!doc)
        return;
    CloudFileEntry entry;
    doc->getCloudFileEntry(&entry);
    const QVariantMap params{{QStringLiteral("component"), QStringLiteral("yex")},
                             {QStringLiteral("position_key"), positionKey},
                             {QStringLiteral("integritycheckvalue"), kyexpanels::documentId(doc.get())},
                             {QStringLiteral("fileid"), entry.cloudFileId}};
    KxMainWindow *window = kyexpanels::currentMainWindow();
    if (npsSurveyPresenter && window)
        npsSurveyPresenter(params, window);
}

void setNpsSurveyPresenter(NpsSurveyPresenter presenter)
{
    npsSurveyPresenter = presenter;
}

void reportTelemetryEvent(const QString &eventName, const QVariantMap &fields)
{
    QHash<QString, QString> hash;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        hash.insert(it.key(), it.value().toString());
    hash.insert(QStringLiteral("comp"), QStringLiteral("yex"));
    hash.insert(QStringLiteral("rp"), QStringLiteral("1"));
    kyexpanels::postUsageEvent(eventName, hash);
}

} // namespace KYexnavimoUtilLite
