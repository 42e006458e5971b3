#include "core/context/kyexnavimocontext.h"

#include "hoxel/kcommand.h"
#include "mralite/kcefviewmanager.h"
#include "mralite/knavimomanager.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kvivaror.h"
#include "mralite/kxapplication.h"

#include "hoxel/kxmainwindow.h"

#include <QHash>
#include <QMap>

QStringList exampleSentences(const QString &intentionCode)
{
    static QHash<QString, qint64> projects{{QStringLiteral("ppt_change_font"), 43578},
                                           {QStringLiteral("ppt_change_color"), 43577},
                                           {QStringLiteral("ppt_change_theme"), 43576},
                                           {QStringLiteral("ppt_generate_page"), 43575},
                                           {QStringLiteral("ppt_generate_ppt_1_click"), 43573}};
    static QMap<QString, QStringList> cache;
    QStringList &entry = cache[intentionCode];
    if (!entry.isEmpty())
        return entry;
    KVivaror *vivaror = KVivaror::getInstance();
    if (!vivaror)
        return entry;
    if (!projects.contains(intentionCode))
        projects.insert(intentionCode, 0);
    const QSharedPointer<KVivarorData> data = vivaror->getData(projects.value(intentionCode));
    if (!data)
        return entry;
    const RemoteConfigValuePtr item = data->items.value(QStringLiteral("example_sentence"));
    if (item && item->kind == RemoteConfigValue::Array) {
        for (const RemoteConfigValuePtr &element : qAsConst(item->elements)) {
            if (element && element->kind == RemoteConfigValue::Text)
                entry.append(element->textValue);
        }
    }
    return entry;
}

QObject *tpCommand()
{
    KxApplication *app = KxApplication::instance();
    KxMainWindow *window = app ? app->currentMainWindow() : nullptr;
    KCommands *commands = window ? window->commands() : nullptr;
    return commands ? commands->command(QStringLiteral("TpNavimo")) : nullptr;
}

QString tpCommandPluginName()
{
    QObject *command = tpCommand();
    return command ? command->property("plugin_name").toString() : QString();
}

KNavimoManager *hostNavimoManager(const QString &component)
{
    KxApplication *app = KxApplication::instance();
    return app ? app->navimoManager(component) : nullptr;
}

QString navimoWebviewId()
{
    KxApplication *app = KxApplication::instance();
    KPluginManager *plugins = KPluginManager::getInstance();
    if (!plugins || !plugins->getPluginInstanceObject(QStringLiteral("deruduvoriruzovo")) || !app)
        return QString();
    KCefViewManager *webviews = app->getWebviewManager();
    if (!webviews)
        return QString();
    const QString appId = QString::number(app->webviewApplicationId());
    QString windowId;
    KxMainWindow *window = app->currentMainWindow();
    KxNativeWindow *native = window ? window->nativeWindow() : nullptr;
    if (native && native->handle() != 0)
        windowId = QString::number(native->handle());
    QString webviewId;
    if (!appId.isEmpty() && !windowId.isEmpty())
        webviews->isNavimoWebviewInited(appId, windowId, QVariantMap(), webviewId, nullptr);
    return webviewId;
}
