#include "kcloudfiledialog/kcfdinputboxbase.h"
#include "kcloudfiledialog/kcloudfiledialogcontrol.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {
struct DialogState
{
    QStringList chosen;
    QVariantMap record;
    QMap<QString, QString> options;
    QStringList calls;
    int created = 0;
};
DialogState &dstate()
{
    static DialogState s;
    return s;
}

class KCfdInputBox : public KCfdInputBoxBase
{
public:
    int init(int, int, const QMap<QString, QString> &options, QWidget *, int) override
    {
        dstate().calls = QStringList{QStringLiteral("init")};
        dstate().options = options;
        return 0;
    }
    void setPalette(const QPalette &) override { dstate().calls << QStringLiteral("setPalette"); }
    void setSetting(int value) override { dstate().calls << QStringLiteral("setSetting:%1").arg(value); }
    int run(QStringList &files, QObject *, int, QVariantMap &record) override
    {
        dstate().calls << QStringLiteral("run");
        files = dstate().chosen;
        for (auto it = dstate().record.begin(); it != dstate().record.end(); ++it)
            record.insert(it.key(), it.value());
        record.insert(QStringLiteral("count"), files.size());
        return files.isEmpty() ? 0 : 1;
    }
};
} // namespace

extern "C" Q_DECL_EXPORT KCfdInputBoxBase *CreateCfdInputBoxProxy()
{
    ++dstate().created;
    return new KCfdInputBox;
}

namespace kcloudfiledialog {
namespace control {
Q_DECL_EXPORT void setChosenFiles(const QStringList &files)
{
    dstate().chosen = files;
}
Q_DECL_EXPORT void setChosenRecord(const QVariantMap &record)
{
    dstate().record = record;
}
Q_DECL_EXPORT QMap<QString, QString> lastOptions()
{
    return dstate().options;
}
Q_DECL_EXPORT QStringList lastCalls()
{
    return dstate().calls;
}
Q_DECL_EXPORT int createdCount()
{
    return dstate().created;
}

Q_DECL_EXPORT QString libraryFile()
{
    Dl_info info = {};
    if (!dladdr(reinterpret_cast<void *>(&CreateCfdInputBoxProxy), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
}

} // namespace control
} // namespace kcloudfiledialog
