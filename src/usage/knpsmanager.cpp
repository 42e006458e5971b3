/*
 * Shows the survey dialog at most once per calendar day, from a single manager that lives as a
 * child of the application object. A request passes the removal switch, then the stored date, and
 * only then opens a local page with the caller's parameters as its query. The "knps" settings
 * group holds the date that links one call to the next.
 */
#include "usage/knpsmanager.h"

#include "usage/knpsdialog.h"

#include "mralite/klitewidgets.h"
#include "vrx/khostconfig.h"
#include "vrx/ksettings.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUrlQuery>

KNpsManager *KNpsManager::instance(const QString &component)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    const char *key = "__KNpsManager_Instance__";
    auto *manager = app->property(key).value<QObject *>();
    if (auto *m = qobject_cast<KNpsManager *>(manager))
        return m;
    // The component comes from the first call alone; later calls get this manager whatever they
    // pass.
    auto *created = new KNpsManager(component, app);
    app->setProperty(key, QVariant::fromValue<QObject *>(created));
    return created;
}

KNpsManager::KNpsManager(const QString &component, QObject *parent) : QObject(parent), m_component(component) {}

int KNpsManager::tryShowNps(const QVariantMap &params, QWidget *parent)
{
    if (vrx::KHostConfig::value(QStringLiteral("zepoffice/plugins/knps/isRemove"), false).toBool())
        return 0;
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("knps"));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    if (settings.value(QStringLiteral("lastActivationDate")).toString() == today)
        return 0;
    // Stored before the dialog is built, so a second call on the same day returns 0.
    settings.setValue(QStringLiteral("lastActivationDate"), today);
    settings.endGroup();
    m_lastParams = params;
    auto *dialog = new KNPSDialog(parent);
    QUrl url(QStringLiteral("local://yexai/nps/index.html"));
    QUrlQuery query;
    for (auto it = params.begin(); it != params.end(); ++it)
        query.addQueryItem(it.key(), it.value().toString());
    url.setQuery(query);
    dialog->view()->loadUrl(url.toString());
    dialog->updateNPSViewport();
    dialog->show();
    return 1;
}
