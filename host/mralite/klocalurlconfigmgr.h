#pragma once
// The host's configuration of local web addresses: it maps a name to a local
// folder, which the host then serves below its local web address.
#include <QMap>
#include <QString>

class KLocalUrlConfigMgr
{
public:
    void registerLocalFolder(const QString &name, const QString &folder) { m_folders.insert(name, folder); }

    // -- stand-in observation (not host API) --
    QMap<QString, QString> folders() const { return m_folders; }
    void clear() { m_folders.clear(); }

private:
    QMap<QString, QString> m_folders;
};

namespace mralite {
// The process's manager; null while the host has none
// (klocalurlconfigmgrcontrol.h).
KLocalUrlConfigMgr *GetLocalUrlConfigMgr();
} // namespace mralite
