#pragma once
// The host's library registry: loads a shared library once per process under
// a key and hands out the loaded QLibrary. The test and demo control API is
// in vrx/klibrariescontrol.h.
#include <QLibrary>
#include <QSharedPointer>
#include <QString>

namespace vrx {
// The platform's file name of a library: "lib<base>.so" on Linux,
// "<base>.dll" on Windows, "lib<base>.dylib" on macOS.
QString getLibFileName(const QString &baseName);
} // namespace vrx

class KLibraries
{
public:
    static KLibraries *instance();

    // Loads folder + fileName and keeps it under the key fileName. A library
    // already loaded under that key is not loaded again. False on failure.
    bool load(const QString &fileName, const QString &folder);
    // Loads the library at path and keeps it under key; false on failure.
    bool loadPluginByDllName(const QString &dllName, const QString &key, const QString &path);
    // The library kept under key; null when none was loaded.
    QSharedPointer<QLibrary> item(const QString &key) const;

private:
    KLibraries();
    ~KLibraries();
    KLibraries(const KLibraries &) = delete;
    KLibraries &operator=(const KLibraries &) = delete;
};
