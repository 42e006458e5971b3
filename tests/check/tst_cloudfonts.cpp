// Font cards of the check card: a font the host cannot show yet is fetched
// from the template service (the emulator's copy of DejaVu Serif) before the
// card is previewed or applied; each request answers the card once.
#include "checktestkit.h"

#include "check/fonts/kfenroresourcedownloader.h"
#include "check/intention/kcheckpptintention.h"
#include "check/rules/kcheckgeometry.h"
#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "gorrin/kdownloadmgrcontrol.h"
#include "kyextestutil.h"
#include "kyextestzip.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kfontlibrarycontrol.h"
#include "mralite/kxonlinefontcontrollercontrol.h"
#include "serviceemulator.h"
#include "support/system/kyexcryptowrappers.h"
#include "vrx/ksettings.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexcheckapi.h"
#include "yexcore/kyexhostcontrol.h"

#include <QDir>
#include <QFile>

using namespace checktest;
using namespace kyexnavimocheckppt;
using namespace kyextest;

namespace {

// The name that cards carry unless a test gives another. It also names the file placed in the
// hidden folder, and it differs from the "DejaVu Sans" the body starts with, so a change shows in
// bodyFont().
const QString kFont = QStringLiteral("DejaVu Serif");
// Applying a font asks at this address and previewing asks at the token address below, so the
// recorded requests also tell which of the two ways was taken.
const QString kBatch = QStringLiteral("/download/v2/adapter/batch/0");
const QString kToken = QStringLiteral("/download/pre/v2/token/cloudfont");

// Drives the font card from end to end: a card is filed with a font id and name, a preview or
// apply is called, and the answer arrives later among the replies. In between the font may be
// requested from the emulated service, downloaded, placed in the hidden folder and registered with
// the font library. The tests check every stage from outside, through the emulator's requests, the
// recorder of the font library, the folder's files, the undo stack and the font of the body shape.
class CloudFontTest : public CardFixture
{
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        kyextest::useEmulatorCredentials();
        // Points the service's domain at the emulator before the card starts, so that font
        // requests go there.
        kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emulator().baseUrl().toString());
        open(QJsonArray{slide(256, {title(2, "Cover")}), slide(257, {box(3, 100, 150, 300, 60, "Body text")})});
        startCard();
        // Font cards are filed for decks with text slides.
        classify({classified(0, "title"), classified(1, "text")});
        // A check has to have finished before the tests file their cards. A fatal failure in SetUp
        // also keeps the test body from running on a half-built card.
        ASSERT_TRUE(call("StartCheck", {{"items", items({0})}}));
        ASSERT_TRUE(waitForFinish());
    }
    // Files a font card of the font id and gives its number.
    int fileFontCard(qint64 id, const QString &name = kFont)
    {
        const QVariantMap data{{"type", 3}, {"font", QVariantMap{{"id", id}, {"rid", 77}, {"name", name}}}};
        EXPECT_TRUE(call("SetResultData", {{"datas", QVariantList{data}}}));
        return last().value("data").toList().value(0).toMap().value("cmdId").toInt();
    }
    // The card's answer of the method after the call (waited for).
    QVariantMap callAndAnswer(const QString &method, int card)
    {
        // Counted before the call, because the answer may already be there when call() returns.
        // Starting at this index also keeps an earlier answer of the same method from being taken
        // for the new one.
        const int before = replies().size();
        EXPECT_TRUE(call(method, {{"cmdId", card}}));
        // A method that returns a value cannot use the fatal assertions. After a timeout the
        // failure is recorded and an empty map is returned, which the caller's comparisons then
        // reject.
        EXPECT_TRUE(kyextest::waitFor([&] {
            for (int i = before; i < replies().size(); ++i)
                if (replies().at(i).value("method") == method)
                    return true;
            return false;
        }));
        for (int i = before; i < replies().size(); ++i)
            if (replies().at(i).value("method") == method)
                return replies().at(i);
        return {};
    }
    // Reads the first text run of shape 3 on slide 257, the one body text in the deck. value(0)
    // yields an empty run if there is no text, so a missing run shows as a wrong name and not as a
    // crash.
    QString bodyFont() const
    {
        KComPtr<IKShape> s;
        EXPECT_TRUE(findShapeInPresentation(presentation.get(), 257, 3, s));
        return drawing::textRuns(drawingOf(s.get())).value(0).fontName(0);
    }
    // The cache path already ends with a separator, so the name is appended directly.
    static QString placedFile() { return makeHiddenCacheDir() + kFont + QStringLiteral(".ttf"); }
    static QVariantList addCalls()
    {
        QVariantList calls;
        // Each argument list is wrapped in a QVariant. Appended as a plain list it would be merged
        // into the outer one, and the size would count arguments instead of calls.
        for (const auto &c : kfontlibrary::control::recorder().callsOf("KFT_AddPrivateFont"))
            calls.append(QVariant(c.args));
        return calls;
    }
    QStringList undo() const { return KYexHostControl::undoStack(presentation.get()); }
    int fontRequests() const { return emulator().requests(kBatch).size() + emulator().requests(kToken).size(); }
};

TEST_F(CloudFontTest, anAvailableFontIsUsedWithoutARequest)
{
    struct Case
    {
        const char *how;
        QString method;
    };
    // The order matters: the file made for the third case stays in the folder, so the cases that
    // rely on the online list must come first.
    const Case cases[] = {{"online", "ApplyAdjustFontChange"}, {"online", "PreviewFontChange"},
                          {"file", "ApplyAdjustFontChange"}, {"file", "PreviewFontChange"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.method.toStdString());
        konlinefonts::control::setFonts(QLatin1String(c.how) == QLatin1String("online") ? QStringList{"Other", kFont}
                                                                                       : QStringList{});
        if (QLatin1String(c.how) == QLatin1String("file")) {
            // Opening the file for writing is enough to create it. It stays empty, so a font
            // counts as available here by its file name, and ".otf" is accepted as well as ".ttf".
            QFile file(makeHiddenCacheDir() + kFont + ".otf");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QVariantMap answer = callAndAnswer(c.method, fileFontCard(1));
        if (c.method == "PreviewFontChange")
            EXPECT_EQ(answer.value("data").toMap().value("imgs").toList().size(), 1);
        else
            EXPECT_EQ(answer.value("status"), true);
    }
    // Checked once for all four cases: neither address was asked and nothing was registered.
    EXPECT_EQ(fontRequests(), 0);
    EXPECT_TRUE(addCalls().isEmpty());
    EXPECT_EQ(bodyFont(), kFont);
}

TEST_F(CloudFontTest, aFetchedFontIsRegisteredAndUsedByTheFirstApply)
{
    // The font comes as a file or inside an archive whose address carries a query.
    const QString fontCopy = kyextest::tempFolder() + "/DejaVuSerif.ttf";
    ASSERT_TRUE(QFile::copy(emulatorCloudFontFile(), fontCopy));
    const QByteArray zip = kyextest::infoZip(kyextest::tempFolder(), {}, {"DejaVuSerif.ttf"});
    emulator().onReply("GET", "/packs/serif.zip", kyextest::EmulatorReply::raw(zip, "application/zip"));
    // The first pass uses the emulator's own answer for the font id, the second replaces it with
    // the address of the archive.
    for (const bool archive : {false, true}) {
        SCOPED_TRACE(archive ? "archive" : "file");
        // Without removing the file and the registration, the second pass would find the font of
        // the first one and send no request.
        QFile::remove(placedFile());
        kfontlibrary::control::reset();
        // The body goes back to its own font, so that each apply changes it.
        KComPtr<IKShape> bodyShape;
        ASSERT_TRUE(findShapeInPresentation(presentation.get(), 257, 3, bodyShape));
        // Both font kinds are reset over all 9 characters of "Body text".
        for (int kind : {0, 1})
            drawing::setRunFontName(drawingOf(bodyShape.get()), 0, 9, kind, QStringLiteral("DejaVu Sans"));
        // The count of requests below is meant for this pass alone.
        emulator().clearRequests();
        if (archive)
            emulator().onJson("POST", kBatch,
                              QJsonObject{{"code", 0},
                                          {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{
                                                       {"storage_url", emulator().url("/packs/serif.zip").toString() + "?sig=1"}}}}}}});
        const int card = fileFontCard(3001);
        const QStringList before = undo();
        const QVariantMap answer = callAndAnswer("ApplyAdjustFontChange", card);
        EXPECT_EQ(answer.value("status"), true);
        // Fetching, registering and changing the text add up to a single undo step.
        EXPECT_EQ(undo(), before + QStringList{"fontExec"});
        EXPECT_EQ(bodyFont(), kFont);
        EXPECT_EQ(addCalls(), (QVariantList{QVariantList{placedFile(), 1, 0, 0, 0, 256, 1}}));
        EXPECT_TRUE(kfontlibrary::control::privateFamilies().contains(kFont));
        // The file is named after the card's font, with a space, and not after the archive's entry
        // "DejaVuSerif.ttf". An archive or temporary file left beside it would fail the
        // comparison.
        EXPECT_EQ(QDir(makeHiddenCacheDir()).entryList(QDir::Files), QStringList{kFont + ".ttf"});
        EXPECT_EQ(intention->fontDownloader()->pendingRequestCount(), 0);

        const QList<kyextest::EmulatorRequest> sent = emulator().requests(kBatch);
        ASSERT_EQ(sent.size(), 1);
        const QJsonObject body = sent[0].json();
        EXPECT_EQ(body.value("sub_channel"), "pc_fenro_font19");
        EXPECT_EQ(body.value("client_type"), "pptagent_font");
        // The id and rid are those filed with the card, and the whole object is compared, so a
        // missing or additional field fails too.
        EXPECT_EQ(body.value("ids").toArray().at(0).toObject(),
                  (QJsonObject{{"third_id", ""}, {"id", 3001}, {"resource_key_id", 0}, {"origin", ""}, {"rid", 77},
                               {"sun_ids", QJsonValue::Null}}));
    }
}

TEST_F(CloudFontTest, aPreviewFetchesATemporaryFontAndLeavesNothingBehind)
{
    const int card = fileFontCard(3002);
    const QStringList before = undo();
    const QVariantMap answer = callAndAnswer("PreviewFontChange", card);
    EXPECT_EQ(answer.value("data").toMap().value("imgs").toList().size(), 1);
    // A preview obtains its font by way of the token address. The count of batch requests after
    // the apply further down, which is 1, confirms that the preview made none.
    ASSERT_EQ(emulator().requests(kToken).size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(emulator().requests(kToken)[0].body).object().value("resource_key_id"), 65);
    EXPECT_EQ(undo(), before);
    EXPECT_EQ(bodyFont(), "DejaVu Sans");
    EXPECT_EQ(addCalls().size(), 1);
    // The font is removed from the library by its family name, although it was added by its file
    // path.
    EXPECT_EQ(kfontlibrary::control::recorder().callsOf("KFT_RemovePrivateFont").value(0).args, QVariantList{kFont});
    EXPECT_TRUE(kfontlibrary::control::privateFamilies().isEmpty());
    EXPECT_FALSE(QFile::exists(placedFile()));

    // The temporary file is gone: the apply fetches the font again and registers it.
    EXPECT_EQ(callAndAnswer("ApplyAdjustFontChange", card).value("status"), true);
    EXPECT_EQ(emulator().requests(kBatch).size(), 1);
    // One registration from the preview and one from the apply.
    EXPECT_EQ(addCalls().size(), 2);
    EXPECT_EQ(bodyFont(), kFont);
}

TEST_F(CloudFontTest, failedFetchesAnswerTheCardWithTheirCode)
{
    struct Case
    {
        qint64 id;
        int code;
    };
    // Where the service states an error, its own code 40010 reaches the card. A file that cannot
    // be downloaded gives the download module's HTTP error, and answers that cannot be used give
    // -1.
    const Case cases[] = {{emulatorCloudFontEmptyBodyId, -1}, {emulatorCloudFontNotJsonId, -1},
                          {emulatorCloudFontErrorId, 40010}, {emulatorCloudFontNoFilesId, -1},
                          {emulatorCloudFontMissingFileId, kdownload::ErrorHttpStatus}};
    const QStringList before = undo();
    for (const Case &c : cases) {
        for (const QString method : {"ApplyAdjustFontChange", "PreviewFontChange"}) {
            SCOPED_TRACE(std::to_string(c.id) + " " + method.toStdString());
            QVariantMap answer = callAndAnswer(method, fileFontCard(c.id));
            // The key is dropped so that the remaining map can be compared as a whole; any field
            // beyond the three expected ones is then a failure.
            answer.remove("ai_func_key");
            EXPECT_EQ(answer, (QVariantMap{{"method", method}, {"status", false}, {"errorCode", c.code}}));
            EXPECT_EQ(intention->fontDownloader()->pendingRequestCount(), 0);
        }
    }
    // Checked after all ten calls, so a trace left by any one of them would show.
    EXPECT_EQ(undo(), before);
    EXPECT_EQ(bodyFont(), "DejaVu Sans");
    EXPECT_TRUE(addCalls().isEmpty());
    EXPECT_TRUE(QDir(makeHiddenCacheDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(CloudFontTest, aFontFileIsOnlyEverPlacedInTheHiddenFolder)
{
    struct Case
    {
        QString name;
        int code;
        QStringList files;
    };
    // The last part of the name decides. "../../Outside" is reduced to "Outside" and placed as
    // Outside.ttf, while the other two end in ".." and leave no usable name. The successful case
    // stands last because its file remains in the folder.
    const Case cases[] = {{"..", -1, {}}, {"fonts/..", -1, {}}, {"../../Outside", 0, {"Outside.ttf"}}};
    const QString hidden = makeHiddenCacheDir();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QVariantMap answer = callAndAnswer("ApplyAdjustFontChange", fileFontCard(3004, c.name));
        EXPECT_EQ(answer.value("status"), c.code == 0);
        if (c.code != 0)
            EXPECT_EQ(answer.value("errorCode"), c.code);
        EXPECT_EQ(QDir(hidden).entryList(QDir::Files), c.files);
    }
    // The two folders above are searched as well, since "../../Outside" taken literally would end
    // up there.
    EXPECT_TRUE(QDir(hidden + "..").entryList({"*.ttf"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(hidden + "../..").entryList({"*.ttf"}, QDir::Files).isEmpty());
}

TEST_F(CloudFontTest, withoutTheTokenKeyAPreviewSendsNothing)
{
    vrx::KPluginsSettings settings;
    settings.beginGroup("kyexaigc");
    // Removed after SetUp, so the card and its check are working and the preview's request is the
    // one thing that lacks its key.
    settings.remove(QLatin1String(kyexcryptokeys::aes256EcbEncryptKey()));
    QVariantMap answer = callAndAnswer("PreviewFontChange", fileFontCard(3003));
    answer.remove("ai_func_key");
    EXPECT_EQ(answer, (QVariantMap{{"method", "PreviewFontChange"}, {"status", false}, {"errorCode", -1}}));
    // The refusal comes before anything is sent, and no request is left pending for the card.
    EXPECT_EQ(fontRequests(), 0);
    EXPECT_EQ(intention->fontDownloader()->pendingRequestCount(), 0);
}

TEST_F(CloudFontTest, aHostileFontArchiveIsRefusedAndChangesNothing)
{
    const QString hidden = makeHiddenCacheDir();
    // This name equals that of the archive's entry, so unpacking straight into the folder would
    // overwrite it. It differs from the card's "DejaVu Serif" by the space and therefore does not
    // count as the font being available.
    const QString kept = hidden + "DejaVuSerif.ttf";
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the font already there");
    old.close();
    const QString fontCopy = kyextest::tempFolder() + "/DejaVuSerif.ttf";
    // QFile::copy does not overwrite, so a copy that is already there has to go first.
    QFile::remove(fontCopy);
    ASSERT_TRUE(QFile::copy(emulatorCloudFontFile(), fontCopy));
    const QByteArray whole = kyextest::infoZip(kyextest::tempFolder(), {}, {"DejaVuSerif.ttf"});
    struct Case
    {
        const char *what;
        QByteArray archive;
    };
    // In the first two archives a harmless entry precedes the bad one. Checking names while
    // unpacking would already have written "new" by the time the second entry is refused, so the
    // archive must be judged as a whole.
    const Case cases[] = {
        {"a name leaving the folder", kyextest::pythonZipEntries({{"DejaVuSerif.ttf", "new"}, {"../escaped.ttf", "x"}})},
        {"an absolute name", kyextest::pythonZipEntries({{"DejaVuSerif.ttf", "new"}, {"/tmp/escaped.ttf", "x"}})},
        {"a truncated archive", whole.left(whole.size() / 2)},
        {"a damaged entry", kyextest::damagedZip(whole, kyextest::ZipDamage::FlippedData)},
        {"not an archive", "PK\x03\x04 is all there is"},
    };
    const QStringList before = undo();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        emulator().onReply("GET", "/packs/bad.zip", kyextest::EmulatorReply::raw(c.archive, "application/zip"));
        emulator().onJson("POST", kBatch,
                          QJsonObject{{"code", 0},
                                      {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{
                                                   {"storage_url", emulator().url("/packs/bad.zip").toString()}}}}}}});
        QVariantMap answer = callAndAnswer("ApplyAdjustFontChange", fileFontCard(3005));
        answer.remove("ai_func_key");
        EXPECT_EQ(answer, (QVariantMap{{"method", "ApplyAdjustFontChange"}, {"status", false}, {"errorCode", -1}}));
        // Hidden entries and folders are listed too, so an unpacking folder left behind would be
        // noticed.
        EXPECT_EQ(QDir(hidden).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"DejaVuSerif.ttf"});
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("the font already there"));
        // The same file object is opened again in the next pass, and opening it while it is still
        // open would fail.
        old.close();
        EXPECT_FALSE(QFile::exists(hidden + "../escaped.ttf"));
        EXPECT_FALSE(QFile::exists("/tmp/escaped.ttf"));
    }
    EXPECT_EQ(undo(), before);
    EXPECT_EQ(bodyFont(), "DejaVu Sans");
    EXPECT_TRUE(addCalls().isEmpty());
    EXPECT_EQ(intention->fontDownloader()->pendingRequestCount(), 0);
}

TEST_F(CloudFontTest, onlyAFileThatLoadsAsAFontIsRegistered)
{
    // An archive made as users make them whose first entry is no font, and a
    // file with a font's name that holds something else.
    const QString folder = kyextest::tempFolder() + "/notfont";
    QDir().mkpath(folder);
    QFile readme(folder + "/readme.txt");
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.write("not a font");
    readme.close();
    // The copy fails if the file exists from an earlier run, which is just as good here.
    ASSERT_TRUE(QFile::copy(emulatorCloudFontFile(), folder + "/serif.ttf") || QFile::exists(folder + "/serif.ttf"));
    // The entries are given with the text file first. The archive does contain a real font, yet it
    // is refused because of what comes first.
    const QByteArray zip = kyextest::infoZip(folder, {}, {"readme.txt", "serif.ttf"});
    emulator().onReply("GET", "/packs/readme-first.zip", kyextest::EmulatorReply::raw(zip, "application/zip"));
    emulator().onReply("GET", "/packs/fake.ttf", kyextest::EmulatorReply::raw("<html>not a font</html>", "font/ttf"));
    for (const char *path : {"/packs/readme-first.zip", "/packs/fake.ttf"}) {
        SCOPED_TRACE(path);
        emulator().onJson("POST", kBatch,
                          QJsonObject{{"code", 0},
                                      {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{
                                                   {"storage_url", emulator().url(path).toString()}}}}}}});
        emulator().clearRequests();
        QVariantMap answer = callAndAnswer("ApplyAdjustFontChange", fileFontCard(3006));
        answer.remove("ai_func_key");
        EXPECT_EQ(answer, (QVariantMap{{"method", "ApplyAdjustFontChange"}, {"status", false}, {"errorCode", -1}}));
        // Shows that the file was really downloaded, so the refusal rests on its content and not
        // on its address.
        EXPECT_EQ(emulator().requests(path).size(), 1);
        EXPECT_TRUE(addCalls().isEmpty());
        EXPECT_TRUE(QDir(makeHiddenCacheDir()).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(CloudFontTest, fontFilesComeOnlyOverHttpsFromTheServiceHosts)
{
    QUrl plain = emulator().url("/cloudfonts/3007.ttf");
    plain.setScheme("http");
    QUrl otherHost = emulator().url("/cloudfonts/3007.ttf");
    otherHost.setHost("localhost"); // the same server under a name the domain manager does not give
    // Each address differs from the accepted one in a single part, the scheme or the host, and
    // either is enough for a refusal before any download.
    for (const QUrl &url : {plain, otherHost}) {
        SCOPED_TRACE(url.toString().toStdString());
        emulator().onJson("POST", kBatch,
                          QJsonObject{{"code", 0},
                                      {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{{"storage_url", url.toString()}}}}}}});
        emulator().clearRequests();
        QVariantMap answer = callAndAnswer("ApplyAdjustFontChange", fileFontCard(3007));
        answer.remove("ai_func_key");
        EXPECT_EQ(answer, (QVariantMap{{"method", "ApplyAdjustFontChange"}, {"status", false}, {"errorCode", -1}}));
        EXPECT_TRUE(emulator().requests("/cloudfonts/3007.ttf").isEmpty()) << "nothing is fetched";
        EXPECT_TRUE(addCalls().isEmpty());
    }
}

TEST_F(CloudFontTest, fontFilesComeOnlyFromThePortOfAServiceHost)
{
    // The service host's name and scheme, another port: another server.
    kyextest::ServiceEmulator otherPort(kyextest::ServiceEmulator::Https);
    ASSERT_TRUE(otherPort.isListening());
    // The second server's certificate is trusted on purpose. Otherwise a failed TLS handshake
    // could be what keeps requests away, and the test would pass without the port being compared.
    otherPort.trustCertificateInProcess();
    otherPort.onReply("GET", "/cloudfonts/3008.ttf", kyextest::EmulatorReply::raw("not a font", "font/ttf"));
    const QUrl url = otherPort.url("/cloudfonts/3008.ttf");
    // With the host names equal and both servers using HTTPS, the port is the one part that tells
    // them apart.
    ASSERT_EQ(url.host(), emulator().baseUrl().host());
    emulator().onJson("POST", kBatch,
                      QJsonObject{{"code", 0},
                                  {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{{"storage_url", url.toString()}}}}}}});
    QVariantMap answer = callAndAnswer("ApplyAdjustFontChange", fileFontCard(3008));
    answer.remove("ai_func_key");
    EXPECT_EQ(answer, (QVariantMap{{"method", "ApplyAdjustFontChange"}, {"status", false}, {"errorCode", -1}}));
    // The answer alone does not prove that no download was started, so pending work is given the
    // time to reach the other server before its requests are counted.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(otherPort.requestCount(), 0) << "nothing is fetched";
    EXPECT_TRUE(addCalls().isEmpty());
}

TEST_F(CloudFontTest, anAnswerWithTwoFilesAppliesOnce)
{
    const int card = fileFontCard(emulatorCloudFontTwoFilesId);
    const QStringList before = undo();
    // Taken before the call, so the loop below sees every answer to it, including one that comes
    // after callAndAnswer() has returned with the first.
    const int repliesBefore = replies().size();
    EXPECT_EQ(callAndAnswer("ApplyAdjustFontChange", card).value("status"), true);
    // Both downloads have ended (the second one cancelled or finished) before counting.
    ASSERT_TRUE(kyextest::waitFor(
        [] { return kdownloadmgr::control::recorder().count("finished") == 2 && kdownloadmgr::control::runningCount() == 0; }));
    int answers = 0;
    // The comparison counts as 1 or 0, which makes the sum the number of answers.
    for (int i = repliesBefore; i < replies().size(); ++i)
        answers += replies().at(i).value("method") == "ApplyAdjustFontChange";
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(undo(), before + QStringList{"fontExec"});
    // The second file must neither be registered nor change the text again, and the downloader
    // must have forgotten both the request and its downloads.
    EXPECT_EQ(addCalls().size(), 1);
    EXPECT_EQ(intention->fontDownloader()->pendingRequestCount(), 0);
    EXPECT_EQ(intention->fontDownloader()->runningDownloadCount(), 0);
}

} // namespace
