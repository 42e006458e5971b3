// The replies of the template service (also the default template's download
// record and the page fragments of the custom-template handle), the AI
// gateway and the object storage that the picture matcher, the template
// slides, the recommendation and match and the slide upload read. The first
// byte picks the reply slot (its value modulo 12) and how far the reply goes;
// the rest is the reply's body.
// A first byte in the second dozen (12-23), and in every third dozen after
// (48-59, ...), takes the reader's whole path: the request that makes the
// slot's pending entry is sent for real: the shared client's requests go to
// a listener that never answers, and the body is handed to the reader's
// reply slot directly (the requests that follow the one fuzzed get a fixed
// answer the same way). Downloads that a reply names go nowhere but this
// machine. No crash, and every page that waits is answered.
// Any other first byte (0-11 among them) hands the body to the part of the
// reader that reads it without acting on it (the part its reply slot acts
// on), with checks of its own: the whole path costs a real request and a
// reply object of the network stack, the reading part a few microseconds.
// The object storage token, which comes through a client of its own, and the
// upload proxy's reply are always given to their reply readers. Every other
// seed is there twice, once for each way ("_sent" for the whole path).
#include "fuzzsupport.h"

#include "defaultscenario.h"
#include "emulatorcredentials.h"

#include "conversion/kcustomgeneratehandle.h"
#include "conversion/kcustomtemplatefragments.h"
#include "intentions/pictures/ktextcreateimagedownloader.h"
#include "intentions/templates/service/kgeneratefenroslide.h"
#include "intentions/templates/upload/kslideobjectstorage.h"
#include "intentions/templates/upload/kxtokenservice.h"
#include "intentions/templates/service/requestfenroslidetemplate.h"
#include "intentions/templates/service/requestslidetemplateid.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "gorrin/kdownloadmgrcontrol.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "vrx/khostconfigcontrol.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QMetaObject>
#include <QSet>

namespace {
// The process-wide set-up: the host's application object (its account
// service signs the requests), a signed-in account, downloads kept on this
// machine and the font list's path.
void setUp()
{
    static const bool done = [] {
        kyexfuzz::ensureHostApp();
        kyextest::useEmulatorCredentials();
        KAccountRecord record;
        record.userId = QStringLiteral("fuzz");
        record.loginState = 1;
        kaccountsdk::control::setRecord(record);
        kdownloadmgr::control::setLoopbackOnly(true);
        vrx::hostconfig::setValue("VOVARIvaredavOdi", "FontDownloadUrl", kyextest::emulatorFontListPath());
        return true;
    }();
    Q_UNUSED(done);
}

QJsonObject picturePage()
{
    QJsonArray list;
    for (const char *index : {"1", "2"})
        list << QJsonObject{{"itemIndex", index}, {"type", "d"}};
    return QJsonObject{{"picSizeArray", QJsonArray{QJsonObject{{"width", 10}, {"height", 10}}}},
                       {"slideShapes", QJsonArray{QJsonObject{{"type", "g"}, {"list", list}}}}};
}

QJsonObject outline()
{
    return QJsonObject{{"data_comment", "c"}, {"data_describe_type", "d"}, {"data_version", "1"},
                       {"root_node", QJsonObject{{"page_type", "pt_text"}}}};
}

// The requests of the shared client go to the silent listener.
void sendTo(const QString &base)
{
    for (const char *key : {"fenroapizep", "aiapichatserver", "tervalo"})
        kdomainmgr::control::setDomainUrl(QLatin1String(key), base);
}

// Hands body to the reply slot of every request receiver has under way with
// the shared client, as the client does when the reply is in; returns how
// many there were.
int answer(QObject *receiver, const char *slot, const QByteArray &body)
{
    const QStringList sent = KxYexAigcNetwork::instance()->requestIdsOf(receiver);
    for (const QString &requestId : sent)
        QMetaObject::invokeMethod(receiver, slot, Qt::DirectConnection, Q_ARG(QString, requestId),
                                  Q_ARG(QByteArray, body));
    return sent.size();
}

// Runs the event loop until answered() holds and no download is on its way;
// followUps() answers the requests the replies lead to.
void settle(const std::function<bool()> &answered, const std::function<void()> &followUps = {})
{
    kyexfuzz::runEventsUntil([&] {
        if (followUps)
            followUps();
        return answered() && kdownloadmgr::control::runningCount() == 0;
    });
}

// A matcher answer with a library candidate for both pictures of the page.
const QByteArray kMatcherAnswer = R"({"code":0,"data":{"1":[{"type":0,"third_id2":"lib-1"}],"2":[{"type":0,"third_id2":"lib-2"}]}})";
// A picture library answer without a usable file.
const QByteArray kPictureAnswer = R"({"code":0,"data":{"lists":[]}})";

// The reading part of the slot's reader.
void readBody(int slot, const QByteArray &body)
{
    if (slot == 0) {
        const QSet<QString> used{QStringLiteral("lib-1")};
        const auto answer = KTextCreateImageDownloader::readMatcherAnswer(body, used);
        kyexfuzz::check(answer.usable || (answer.choices.empty() && !answer.emptySlot),
                        "an unusable answer chooses nothing");
        QSet<QString> chosen = used;
        for (const auto &choice : answer.choices) {
            kyexfuzz::check(choice.kind == 0 ? choice.id.isEmpty() : !choice.id.isEmpty(),
                            "a chosen picture has its id");
            if (choice.kind == 1) {
                kyexfuzz::check(!chosen.contains(choice.id), "a library picture is chosen once");
                chosen.insert(choice.id);
            }
        }
    } else if (slot == 1) {
        KTextCreateImageDownloader::readPictureAddress(body);
    } else if (slot == 2) {
        KTextCreateImageDownloader::readStrategyVersion(body);
    } else if (slot == 3) {
        const auto answer = KGenerateFenroSlide::readSingleSlideReply(body);
        kyexfuzz::check(answer.fileUrl.isEmpty() || answer.code == 0, "a slide file comes with code 0");
    } else if (slot <= 5) {
        const auto answer = KGenerateFenroSlide::readBatchReply(body);
        kyexfuzz::check(answer.ok ? answer.code == 0 : answer.downloads.isEmpty(),
                        "only an answer with code 0 names downloads");
        QSet<int> ids;
        for (const auto &download : answer.downloads) {
            kyexfuzz::check(download.first != -1 && !download.second.isEmpty() && !ids.contains(download.first),
                            "each download has its own template id and an address");
            ids.insert(download.first);
        }
    } else if (slot == 6) {
        const auto answer = RequestFenroSlideTemplate::readReply(body);
        kyexfuzz::check(answer.outcome == RequestFenroSlideTemplate::Answer::Items || answer.items.isEmpty(),
                        "only items are items");
    } else if (slot == 7) {
        QVariantList slides;
        const int code = RequestSlideTemplateId::readReply(body, &slides);
        kyexfuzz::check(code == 0 || slides.isEmpty(), "a failed match has no slides");
    } else if (slot == 10) {
        const auto record = KCustomGenerateHandle::readDefaultTemplateRecord(body);
        if (!record.storageUrl.isEmpty()) {
            kyexfuzz::check(record.readable && record.code == 1000000, "only a success names a file");
            const QString cache = KCustomGenerateHandle::templateCachePath(record.storageUrl,
                                                                           QStringLiteral("defaulttemplate"));
            kyexfuzz::check(QFileInfo(cache).absolutePath().endsWith(QStringLiteral("customtemplate/defaulttemplate")),
                            "the default template's cache file stays in its folder");
        }
    } else if (slot == 11) {
        const auto answer = KCustomTemplateFragments::readClipReply(body);
        kyexfuzz::check(answer.readable || answer.code == -1, "an unreadable answer has no code");
        const QString path = KCustomTemplateFragments::clipFilePath(answer.url);
        kyexfuzz::check(path.isEmpty() || QFileInfo(path).absolutePath().endsWith(QStringLiteral("customtemplate_clip")),
                        "a fragment stays in its folder");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    if (size < 1)
        return 0;
    const int slot = data[0] % 12;
    const QByteArray body = kyexfuzz::bytes(data + 1, size - 1);
    if ((data[0] / 12) % 3 != 1 && slot != 8 && slot != 9) {
        readBody(slot, body);
        return 0;
    }
    // Every reply is handed to its reader directly.
    sendTo(kyexfuzz::silentBaseUrl());

    int answers = 0;
    const auto count = [&answers] { ++answers; };
    if (slot <= 2) {
        KTextCreateImageDownloader downloader;
        QObject::connect(&downloader, &KTextCreateImageDownloader::sigImgDownloadFinished, count);
        QObject::connect(&downloader, &KTextCreateImageDownloader::sigTextMatchImgError, count);
        QObject::connect(&downloader, &KTextCreateImageDownloader::sigImgStrategy, count);
        if (slot == 2) {
            downloader.requestImgStrategy();
            answer(&downloader, "onRequestImgStrategyFinish", body);
        } else {
            // The matcher's own answer (slot 0) or the library's addresses of
            // the matcher's candidates (slot 1): the page is answered once.
            kyexfuzz::check(downloader.requestImgId(1, QStringLiteral("fuzz"), picturePage(), 0, false),
                            "the matcher request is sent");
            kyexfuzz::check(answer(&downloader, "onRequestImgIdFinish", slot == 0 ? body : kMatcherAnswer) == 1,
                            "one matcher request is under way");
            const QByteArray picture = slot == 1 ? body : kPictureAnswer;
            settle([&answers] { return answers > 0; },
                   [&downloader, &picture] { answer(&downloader, "onRequestImgUrlFinish", picture); });
            kyexfuzz::check(answers == 1, "a page is answered exactly once");
        }
        // The text-to-image slot of an entry that is not pending.
        QMetaObject::invokeMethod(&downloader, "onRequestText2ImgFinish", Q_ARG(QString, QStringLiteral("none")),
                                  Q_ARG(QByteArray, body));
        KxYexAigcNetwork::instance()->cancelAll(&downloader);
    } else if (slot <= 5) {
        KGenerateFenroSlide slides;
        for (auto signal : {&KGenerateFenroSlide::sigRequestFinished, &KGenerateFenroSlide::sigRequestMultiSlideFinished,
                            &KGenerateFenroSlide::sigRequestDiagramFinished})
            QObject::connect(&slides, signal, count);
        QObject::connect(&slides, &KGenerateFenroSlide::sigRequestError, count);
        QObject::connect(&slides, &KGenerateFenroSlide::sigRequestMultiSlideError, count);
        QObject::connect(&slides, &KGenerateFenroSlide::sigRequestDiagramError, count);
        const QVector<QPair<int, int>> pairs{{5, 0}, {6, 1}, {5, 2}};
        if (slot == 3)
            slides.doRequest(5, 0, QStringLiteral("yex"), QJsonObject{{"title", "fuzz"}});
        else if (slot == 4)
            slides.requestMultiSlide(pairs, false);
        else
            slides.requestMultiDiagram(pairs, true);
        const int pages = slot == 3 ? 1 : pairs.size();
        answer(&slides, slot == 3 ? "onRequestSingleSlideFinish" : slot == 4 ? "onRequestMultiSlideFinish"
                                                                             : "onRequestMultiDiagramFinish",
               body);
        settle([&answers, pages] { return answers >= pages; });
        kyexfuzz::check(answers == pages, "every page is answered exactly once");
        KxYexAigcNetwork::instance()->cancelAll(&slides);
    } else if (slot == 6) {
        RequestFenroSlideTemplate request;
        QObject::connect(&request, &RequestFenroSlideTemplate::sigFinished, count);
        QObject::connect(&request, &RequestFenroSlideTemplate::sigRequestError, count);
        request.request(1, outline());
        answer(&request, "onRequestFinish", body);
        settle([&answers] { return answers > 0; });
        kyexfuzz::check(answers == 1, "the recommendation is answered once");
        KxYexAigcNetwork::instance()->cancelAll(&request);
    } else if (slot == 8) {
        aislidebeautify::KAiLayoutOx5TokenService token(nullptr, QString(), "bytes", QStringLiteral("/k.pptx"),
                                                        QStringLiteral("zep_pc"), QStringLiteral("fuzz"));
        token.readTokenReply(body);
        kyexfuzz::check(token.authorization().isEmpty() || !token.objectUrl().isNull(), "a token gives a URL");
    } else if (slot == 10) {
        // The default template's download record: the handle ends its fetch
        // either with a template or with a reason, and goes idle.
        // Its first fetch is given up (as a failed fetch, which the handle
        // asks again after); the body answers the fetch asked again.
        KCustomGenerateHandle handle(nullptr, nullptr, nullptr, nullptr);
        KxYexAigcNetwork::instance()->cancelAll(&handle);
        settle([&handle] { return handle.runningOperation() == 0; });
        kyexfuzz::check(QMetaObject::invokeMethod(&handle, "onRequestDefaultTemplateFinished", Qt::DirectConnection,
                                                  Q_ARG(QString, QString()), Q_ARG(QByteArray, body)),
                        "the default template's reply is read");
        settle([&handle] { return handle.runningOperation() == 0; });
        kyexfuzz::check(handle.runningOperation() == 0, "the default template's fetch ends");
        kyexfuzz::check(handle.defaultTemplate() != 0 || handle.defaultTemplateError() == 5
                            || handle.defaultTemplateError() == 19,
                        "a missing default template has its reason");
        handle.cleanup();
    } else if (slot == 11) {
        // A page fragment: the asked type ends downloaded, or the page hears
        // a failure.
        KCustomGenerateHandle handle(nullptr, nullptr, nullptr, nullptr);
        // Its default template is given up: the handle goes on without one.
        KxYexAigcNetwork::instance()->cancelAll(&handle);
        settle([&handle] { return handle.runningOperation() == 0; });
        KCustomTemplateFragments *fragments = handle.fragments();
        QObject::connect(fragments, &KCustomTemplateFragments::sigError, count);
        QObject::connect(fragments, &KCustomTemplateFragments::sigFragmentsReady, count);
        const QJsonArray rect{0, 0, 960, 540};
        fragments->requestClip(QStringLiteral("title"), rect, rect, QStringLiteral("slide"),
                               QStringLiteral("horizontal"));
        answer(fragments, "onClipRequestFinish", body);
        settle([&answers] { return answers > 0; });
        kyexfuzz::check(answers == 1, "the fragment is answered once");
        kyexfuzz::check(fragments->runningDownloads() == 0, "no download is left");
        for (const QString &path : fragments->clipPaths())
            kyexfuzz::check(QFileInfo(path).absolutePath().endsWith(QStringLiteral("customtemplate_clip")),
                            "a fragment stays in its folder");
        // The reply slot for a request that is not pending.
        fragments->onClipRequestFinish(QStringLiteral("none"), body);
        KxYexAigcNetwork::instance()->cancelAll(fragments);
        handle.cleanup();
    } else if (slot == 9) {
        // The upload proxy's reply.
        aislidebeautify::replyObjectKey(body);
    } else {
        RequestSlideTemplateId match;
        QObject::connect(&match, &RequestSlideTemplateId::sigFinished, count);
        QObject::connect(&match, &RequestSlideTemplateId::sigRequestError, count);
        match.request(QJsonObject{{"name", "fuzz"}});
        answer(&match, "onRequestFinish", body);
        settle([&answers] { return answers > 0; });
        kyexfuzz::check(answers == 1, "the match is answered once");
        KxYexAigcNetwork::instance()->cancelAll(&match);
    }
    kyexfuzz::closeSilentConnections();
    return 0;
}
