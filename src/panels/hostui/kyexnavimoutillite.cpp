#include "panels/hostui/kyexnavimoutillite.h"

#include "panels/hostui/kyexcfdinputboxfactory.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexconfiggetters.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "kcloudfiledialog/kcfdinputboxbase.h"
#include "mra/mradocument.h"
#include "mralite/kapplication.h"
#include "mralite/kdrawhelper.h"
#include "mralite/klitewidgets.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"
#include "vrx/kclientinfo.h"
#include "vrx/khostconfig.h"
#include "vrx/kprocess.h"
#include "yexcore/kyexcoreapi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace KYexnavimoUtilLite {

QString suffixPatternText(const QStringList &suffixes)
{
    QString text;
    for (int i = 0; i < suffixes.size(); ++i) {
        if (i + 1 < suffixes.size())
            text += QStringLiteral("*.%1; ").arg(suffixes[i]);
        else
            text += QStringLiteral("*.%1").arg(suffixes[i]);
    }
    return text;
}

int createLiteContentDialog(QWidget *parent, const QString &title, const QString &content,
                            const QString &confirmText, const QString &cancelText, bool confirmOnly, int iconType)
{
    // Without a parent (its window is gone, or the message belongs to no
    // window) the dialog is still shown, centred on the screen: the question
    // is asked, never answered for the user.
    auto *dlg = new KLiteContentDlg(parent, iconType);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->applyThemeClass(QStringLiteral("KLiteContentDlg"));
    dlg->setButtonResult(KLiteContentDlg::Confirm, 1);
    dlg->setCloseButtonResult(2);
    if (!confirmOnly) {
        dlg->setButtonResult(KLiteContentDlg::Cancel, 0);
        dlg->setButtonText(KLiteContentDlg::Cancel, cancelText);
        dlg->setButtonVisible(KLiteContentDlg::Cancel, true);
    } else {
        dlg->setButtonVisible(KLiteContentDlg::Cancel, false);
    }
    dlg->setTitleDragArea(true);
    dlg->setTitle(title);
    dlg->setContent(content);
    dlg->setButtonText(KLiteContentDlg::Confirm, confirmText);
    dlg->show();
    if (parent) {
        const QPoint topLeft = parent->mapToGlobal(QPoint(0, 0));
        dlg->move(topLeft.x() + (parent->width() - dlg->width()) / 2,
                  topLeft.y() + (parent->height() - dlg->height()) / 2);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        dlg->move(screen->availableGeometry().center() - dlg->rect().center());
    }
    return dlg->exec();
}

QIcon loadSkinIcon(const QString &name)
{
    static LoadIconHelp *helper = [] {
        auto *h = new LoadIconHelp;
        if (KAppSkin *skin = KApplication::skin())
            skin->regIconColorGroupObject(QStringLiteral("Default"), h, false);
        return h;
    }();
    const QIcon icon = KApplication::loadIcon(name);
    if (KAppSkin *skin = KApplication::skin())
        return skin->bindIconColor(icon, helper, false);
    return icon;
}

QIcon loadThemeIcon(const QString &name)
{
    if (QCoreApplication::instance()) {
        if (KAppSkin *skin = KApplication::skin(); skin && skin->isDarkSkin())
            return loadSkinIcon(name + QStringLiteral("_dark"));
    }
    return loadSkinIcon(name);
}

QStringList openDocumentFileDialog(QWidget *parent, QVariantMap *cloudInfo)
{
    return openHostFileDialog(parent, QObject::tr("Open File"), QObject::tr("Doc Pages"), supportedSuffixes(),
                              cloudInfo);
}

QStringList openHostFileDialog(QWidget *parent, const QString &title, const QString &filterName,
                               const QStringList &suffixes, QVariantMap *cloudInfo, HostFileDialogCaller caller)
{
    std::unique_ptr<KCfdInputBoxBase> dialog(cfdInputBoxProxyFactory());
    if (!dialog)
        return {};
    const QString pattern = suffixPatternText(suffixes);
    const QString filter = QStringLiteral("%1(%2)|%2").arg(filterName, pattern);
    QMap<QString, QString> options;
    options.insert(QStringLiteral("Title"), title);
    options.insert(QStringLiteral("Filter"), filter);
    options.insert(QStringLiteral("Filters"), filter);
    options.insert(QStringLiteral("Index"), QStringLiteral("1"));
    options.insert(QStringLiteral("IsReturnCloudInfo"), QStringLiteral("1"));
    options.insert(QStringLiteral("returnFilePath"), QStringLiteral("1"));
    options.insert(QStringLiteral("CloudAsInitialDir"), QStringLiteral("0"));
    options.insert(QStringLiteral("IsHideLocalTab"), QStringLiteral("0"));
    options.insert(QStringLiteral("IsShowRecentTab"), QStringLiteral("1"));
    options.insert(QStringLiteral("IsShowShareFolderTab"), QStringLiteral("0"));
    options.insert(QStringLiteral("IsShowFavoriteTab"), QStringLiteral("0"));
    options.insert(QStringLiteral("BusinessFrom"), QStringLiteral("FD_YEXAI_TEST"));
    if (caller == HostFileDialogCaller::TemplatePage)
        options.insert(QStringLiteral("AppName"), vrx::appName());
    else
        options.insert(QStringLiteral("SupportCfdMacFinder"), QStringLiteral("1"));
    dialog->init(0, 0, options, parent, 0);
    dialog->setPalette(KDrawHelper::getPaletteFromTheme(QStringLiteral("FileDialog")));
    dialog->setSetting(1);
    QStringList files;
    QVariantMap record;
    dialog->run(files, kyexpanels::currentMainWindow(), 1, record);
    if (cloudInfo)
        *cloudInfo = record;
    return files;
}

bool openAISettingWidget(const QString &source)
{
    KPluginManager *plugins = KPluginManager::getInstance();
    QObject *plugin = plugins ? plugins->getPluginInstanceObject(QStringLiteral("deruduvoriruzovo")) : nullptr;
    if (!plugin)
        return false;
    const QVariantMap request{
        {QStringLiteral("method"), QStringLiteral("showAISettingWidget")},
        {QStringLiteral("extraArg"),
         QVariantMap{{QStringLiteral("component"), vrx::appName()}, {QStringLiteral("pos"), source}}}};
    return QMetaObject::invokeMethod(plugin, "showAISettingWidget", Qt::QueuedConnection, Q_ARG(QVariantMap, request));
}

void openPrivacyPolicyPage()
{
    const QString address = aiPrivacySecurityWebSite();
    if (!KProcess::checkUrl(address))
        return;
    if (QCoreApplication::instance() && KApplication::opensUrlsItself())
        KApplication::openUrl(address);
    else
        QDesktopServices::openUrl(QUrl(address));
}

void hideTpNavimoPane()
{
    KxMainWindow *window = kyexpanels::currentMainWindow();
    if (!window || !window->commands())
        return;
    KCommand *command = window->commands()->command(QStringLiteral("TpNavimo"));
    KxTaskPaneContainer *pane = window->taskpaneContainer();
    if (!command || !pane)
        return;
    KxTaskPaneApiAdapter *item = pane->activeItem();
    if (item && pane->GetVisible() == 2 && item->command() == command)
        pane->hidePane();
}

} // namespace KYexnavimoUtilLite
