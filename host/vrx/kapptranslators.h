#pragma once
// The host's translation service: add-ons install the translation files of
// their plug-ins through it. The control API below is for tests and the demo.
#include <QList>
#include <QString>
#include <QStringList>

namespace vrx {
class KAppTranslators
{
public:
    KAppTranslators();
    ~KAppTranslators();

    // Loads the plug-in's translation files for the application's language
    // from "<application folder>/translations/<plugin name>/<file>_<lang>.qm"
    // and installs those found; module identifies the caller's module.
    // True when the request was taken (also when no file exists).
    bool installPluginTranslation(const QString &pluginName, const QStringList &files, const void *module);
    // Installs the translation files found in folder (each "<file>" as it is);
    // true when the request was taken.
    bool installTranslation(const QString &folder, const QStringList &files);
    // Removes the translations installed from folder.
    void uninstallTranslation(const QString &folder);

private:
    KAppTranslators(const KAppTranslators &) = delete;
    KAppTranslators &operator=(const KAppTranslators &) = delete;
};

namespace apptranslators {
struct InstallCall
{
    QString pluginName;
    QStringList files;
    const void *module = nullptr;
};
// --- Control API: the installs asked for since the last reset.
QList<InstallCall> installCalls();
// Folders installed with installTranslation and not uninstalled yet, and
// every folder uninstalled, since the last reset.
QStringList installedFolders();
QStringList uninstalledFolders();
void reset();
} // namespace apptranslators
} // namespace vrx
