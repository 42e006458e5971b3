#pragma once
// The configuration answers that the host's assistant framework asks of the
// manager: the function codes the add-on serves, the scene and entry
// configuration files of the host's resources (the intranet entry file
// filtered to the functions the intranet deployment offers), and the AI
// functions the settings may offer.
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Resources of the host with the assistant's configuration.
extern const char kSceneConfigResource[];         // ":/yexnavimo/kyexnavimoscene.cfg"
extern const char kEntryConfigResource[];         // ":/yexnavimo/kyexnavimoentry.cfg"
extern const char kIntranetEntryConfigResource[]; // ":/yexnavimo/kyexnavimoentry_intranet.cfg"

// The function codes that the host's "ktaskpanelnavimo" plug-in turns off for
// "yex", split at runs of non-word characters; made on the first call of the
// process and kept.
QStringList excludedFunctionCodes();
// {"support_list": request["function_code_list"] without one occurrence of
// each excluded code}.
QVariantMap functionCodeSupportList(const QVariantMap &request);

// Reads a JSON configuration file into out; a file that does not open leaves
// out unchanged and logs a warning under the tag "kzepnavimomanager".
void loadConfigFile(const QString &path, QVariantMap &out);
// Reads the intranet entry file into out with the entries of functions other
// than the intranet ones turned invisible and disabled, and hidden groups and
// malformed entries dropped.
void loadIntranetEntryConfig(const QString &path, QVariantMap &out);
// Kind 0 the scene configuration, kind 1 the entry configuration (the
// intranet one on the intranet deployment), read into the caches while they
// are empty; other kinds an empty map.
QVariantMap entryConfigOf(int kind, QVariantMap &sceneCache, QVariantMap &entryCache);
// Whether the settings may offer the AI function request["ai_func_key"].
bool isAiFunctionSettingAllowed(const QVariantMap &request);
// The version of the document-data exchange that the manager speaks.
QString mxqDataVersion();
