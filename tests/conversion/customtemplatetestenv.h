#pragma once
// What the custom-template tests against the service emulator share: the
// service library stand-in back at its start, the add-on installed, the
// emulator's credentials, its address for the service domains and a
// signed-in account; slide files opened in memory by the service library.
#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "kyextestutil.h"
#include "serviceemulator.h"
#include "transport/bridges/kaiyexdispatcher.h"

#include "yexcore/kyexslidefile.h"

#include "kaiyexservice/kaiyexservicecontrol.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "vrx/khostconfigcontrol.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace customtemplatetest {
inline QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The library's answer to a "DispatchService" request of method with result
// data, for the presentation of the handle.
inline void scriptServiceResult(const QString &method, const QJsonObject &data, int handle = 7)
{
    const QJsonObject inner{{"result", true},
                            {"data", QJsonArray{QJsonObject{{"method", method}, {"result", compact(data)}}}}};
    kaiyexservice::setDispatchAnswer(
        method, compact(QJsonObject{{"result", true},
                                    {"handle", handle},
                                    {"methodsResult", QJsonArray{QJsonObject{{"method", "DispatchService"},
                                                                             {"data", compact(inner)}}}}}));
}

inline void useSignedInEmulator(kyextest::ServiceEmulator &emu)
{
    kaiyexservice::reset();
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath(),
                                     {{"version", "1.0"}});
    kyextest::useEmulatorCredentials();
    for (const char *key : {"fenroapizep", "aiapichatserver", "tervalo"})
        kdomainmgr::control::setDomainUrl(QLatin1String(key), emu.baseUrl().toString());
    KAccountRecord record;
    record.zepSid = QStringLiteral("sid-1");
    record.userId = QStringLiteral("user-42");
    record.loginState = 1;
    kaccountsdk::control::setRecord(record);
}

// The default template as the service gives it: the signed-in emulator with
// its default scenario (the template and the fonts) for the service domains,
// and the service library answering for the templates it opens.
inline void serveDefaultTemplate(kyextest::ServiceEmulator &emu)
{
    useSignedInEmulator(emu);
    emu.clearRoutes();
    emu.clearRequests();
    kyextest::installDefaultScenario(emu);
    for (const char *key : {"navimoapib", "ai", "root"})
        kdomainmgr::control::setDomainUrl(QLatin1String(key), emu.baseUrl().toString());
    vrx::hostconfig::setValue("VOVARIvaredavOdi", "FontDownloadUrl", kyextest::emulatorFontListPath());
    kaiyexservice::setRecognitionFromDocuments(true);
    kaiyexservice::setExportFolder(kyextest::tempFolder() + "/exports");
}

struct OpenedFile
{
    quint64 handle = 0;
    KComPtr<IKPresentation> presentation;
};

// The presentation written as a slide file (named name in the test's folder)
// and opened in memory.
inline OpenedFile openSlideFile(kaiyexdispatcher::KaiYexDispatcher &dispatcher, const QJsonObject &json,
                                const QString &name)
{
    KYexSlideFile file;
    file.setPresentation(json);
    QByteArray bytes;
    file.writeBytes(&bytes, nullptr);
    const QString path = kyextest::tempFolder() + "/" + name;
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(bytes);
    out.close();
    OpenedFile opened;
    int code = 0, count = 0;
    opened.presentation = dispatcher.openYexFileCopy(path, "-1", opened.handle, code, count);
    return opened;
}
} // namespace customtemplatetest
