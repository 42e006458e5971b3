// Any bytes as the template service's answer to a font request of a font
// card (the batch request and the cloud-font token request, by the first
// byte), answered by the emulator for real ("http://emu" in the bytes stands
// for the emulator's address); the files it names download only from this
// machine. No crash, and the request is answered exactly once.
#include "fuzzsupport.h"

#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "serviceemulator.h"

#include "check/fonts/kfenroresourcedownloader.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "gorrin/kdownloadmgrcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kuserappdatapath.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

using kyexnavimocheckppt::KFenroFontInfo;
using kyexnavimocheckppt::KFenroResourceDownloader;

namespace {
class Receiver : public QObject
{
    Q_OBJECT
public:
    int answers = 0;
    int code = 0;
public Q_SLOTS:
    void onFont(int, int answered, kyexnavimocheckppt::KFenroFontInfo)
    {
        ++answers;
        code = answered;
    }
};

kyextest::ServiceEmulator &emulator()
{
    static kyextest::ServiceEmulator *emu = [] {
        kyexfuzz::ensureHostApp();
        auto *made = new kyextest::ServiceEmulator;
        kyextest::useEmulatorCredentials();
        kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), made->baseUrl().toString());
        kdownloadmgr::control::setLoopbackOnly(true);
        kappdatapath::control::setFolder(kyexfuzz::processFolder());
        return made;
    }();
    return *emu;
}

bool idle()
{
    return KxYexAigcNetwork::instance()->runningCount() == 0 && KxYexAigcNetwork::instance()->pendingCount() == 0
        && kdownloadmgr::control::runningCount() == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyextest::ServiceEmulator &emu = emulator();
    if (size < 1)
        return 0;
    const bool token = data[0] % 2;
    emu.clearRoutes();
    kyextest::addCloudFontRoutes(emu);
    emu.onReply(QStringLiteral("POST"),
                token ? QStringLiteral("/download/pre/v2/token/cloudfont") : QStringLiteral("/download/v2/adapter/batch/0"),
                kyextest::EmulatorReply::raw(kyexfuzz::bytes(data + 1, size - 1)
                                                 .replace("http://emu", emu.baseUrl().toString().toLatin1()),
                                             "application/json"));
    Receiver receiver;
    {
        KFenroResourceDownloader downloader;
        const KFenroFontInfo font{1, 2, QStringLiteral("Fuzz Font"), QString()};
        if (token)
            downloader.requestCloudFontToken(1, font, &receiver, QStringLiteral("onFont"));
        else
            downloader.requestFontBatch(1, font, &receiver, QStringLiteral("onFont"));
        QDeadlineTimer deadline(10000);
        while (!(receiver.answers > 0 && idle()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        kyexfuzz::check(receiver.answers == 1, "a font request is answered exactly once");
        kyexfuzz::check(downloader.pendingRequestCount() == 0 && downloader.runningDownloadCount() == 0,
                        "an answered request is not pending");
    }
    return 0;
}

#include "fuzz_fontreply.moc"
