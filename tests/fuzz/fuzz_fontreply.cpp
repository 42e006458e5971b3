// Any bytes as the template service's answer to a font request of a font
// card (the batch request and the cloud-font token request, by the first
// byte). The request is sent for real to a listener that never answers and
// the bytes go to the downloader's reply reader directly; the files they name
// download from the emulator ("http://emu" in the bytes stands for its
// address) and only from this machine. No crash, and the request is answered
// exactly once.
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
        kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), kyexfuzz::silentBaseUrl());
        kdownloadmgr::control::setLoopbackOnly(true);
        kappdatapath::control::setFolder(kyexfuzz::processFolder());
        kyextest::addCloudFontRoutes(*made);
        return made;
    }();
    return *emu;
}


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyextest::ServiceEmulator &emu = emulator();
    if (size < 1)
        return 0;
    const bool token = data[0] % 2;
    const QByteArray reply =
        kyexfuzz::bytes(data + 1, size - 1).replace("http://emu", emu.baseUrl().toString().toLatin1());
    Receiver receiver;
    {
        KFenroResourceDownloader downloader;
        const KFenroFontInfo font{1, 2, QStringLiteral("Fuzz Font"), QString()};
        if (token)
            downloader.requestCloudFontToken(1, font, &receiver, QStringLiteral("onFont"));
        else
            downloader.requestFontBatch(1, font, &receiver, QStringLiteral("onFont"));
        const QStringList sent = KxYexAigcNetwork::instance()->requestIdsOf(&downloader);
        kyexfuzz::check(sent.size() == (receiver.answers > 0 ? 0 : 1), "one request is sent unless answered at once");
        if (!sent.isEmpty())
            downloader.onRequestFontFinish(sent.first(), reply);
        // Only the files the reply names are still to come.
        kyexfuzz::runEventsUntil([&] {
            return receiver.answers > 0 && downloader.runningDownloadCount() == 0
                && kdownloadmgr::control::runningCount() == 0;
        });
        kyexfuzz::check(receiver.answers == 1, "a font request is answered exactly once");
        kyexfuzz::check(downloader.pendingRequestCount() == 0 && downloader.runningDownloadCount() == 0,
                        "an answered request is not pending");
    }
    kyexfuzz::closeSilentConnections();
    return 0;
}

#include "fuzz_fontreply.moc"
