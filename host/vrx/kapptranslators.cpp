#include "vrx/kapptranslators.h"
#include "vrx/kstandinreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QTranslator>

namespace {
struct Record
{
    QMutex mutex;
    QList<vrx::apptranslators::InstallCall> calls;
};

Record &record()
{
    static Record r;
    return r;
}

const bool g_resetRegistered = [] {
    vrx::standin::addResetHook([] { vrx::apptranslators::reset(); });
    return true;
}();
} // namespace

namespace vrx {
KAppTranslators::KAppTranslators() = default;
KAppTranslators::~KAppTranslators() = default;

bool KAppTranslators::installPluginTranslation(const QString &pluginName, const QStringList &files, const void *module)
{
    {
        QMutexLocker lock(&record().mutex);
        record().calls.append({pluginName, files, module});
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || pluginName.isEmpty())
        return false;
    const QString folder = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("translations/") + pluginName);
    for (const QString &file : files) {
        auto *translator = new QTranslator(app);
        if (translator->load(QLocale(), file, QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    return true;
}

namespace apptranslators {
QList<InstallCall> installCalls()
{
    QMutexLocker lock(&record().mutex);
    return record().calls;
}

void reset()
{
    QMutexLocker lock(&record().mutex);
    record().calls.clear();
}
} // namespace apptranslators
} // namespace vrx
