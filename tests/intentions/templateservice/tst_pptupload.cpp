// The upload of a slide file: the token road to the bucket and the intranet
// proxy road, plain and under the host's request cipher.
#include "templateservicetestkit.h"

#include "intentions/templates/upload/kslideobjectstorage.h"
#include "intentions/templates/upload/kxtokenservice.h"
#include "intentions/templates/upload/kxuploadpptfile.h"

#include "gorrin/kdownloadmgrcontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/mralitefeatures.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexslidefile.h"

#include <QJsonArray>
#include <QUrl>

using namespace aislidebeautify;
using tplkit::SignalLog;

namespace {
// Adds an open presentation with a single slide to the shared fixture, so slide index 1 is the one
// valid index in these tests.
class PptUpload : public tplkit::TemplateServiceTest
{
protected:
    void SetUp() override
    {
        // The base part runs first, as it sets up the emulator, the credentials and the account.
        // The tests count monitor events and created tasks exactly, so what an earlier test left
        // is cleared next.
        TemplateServiceTest::SetUp();
        kdatacollection::control::clear();
        kdownloadmgr::control::reset();
        presentation = KYexHostControl::openPresentation(QJsonObject{
            {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{QJsonObject{
                           {"id", 2}, {"kind", 1}, {"left", 10}, {"top", 10}, {"width", 300}, {"height", 40},
                           {"text", "Title"}}}}}}}});
        ASSERT_TRUE(presentation);
    }
    // The outcome of one upload: (ok, text).
    QVariantList upload(KxUploadPptFile &uploader, int slideIndex = 1)
    {
        // The log has to be connected before the upload starts, because a failure can be signalled
        // while uploadSlide() is still running.
        SignalLog log(&uploader);
        uploader.uploadSlide(presentation.get(), slideIndex);
        EXPECT_TRUE(log.waitForCount(1));
        // An upload reports its outcome once, whether it succeeds or fails. If no signal came, the
        // empty list returned below fails the caller's comparison.
        EXPECT_EQ(log.entries.size(), 1);
        return log.entries.isEmpty() ? QVariantList() : log.entries.first().arguments;
    }
    // Condenses the monitor events to "type:result" in the order they were sent, so that one
    // comparison covers the phases, their results and their sequence.
    QStringList monitor() const
    {
        QStringList out;
        for (const auto &event : kdatacollection::control::eventsNamed(QStringLiteral("ai_monitor")))
            out << event.fields.value("request_type") + ":" + event.fields.value("request_result");
        return out;
    }
    // The emulator records other requests too, such as those of the token phase, so the uploads
    // are picked out by their method.
    QList<kyextest::EmulatorRequest> puts()
    {
        QList<kyextest::EmulatorRequest> out;
        for (const auto &r : emu().requests())
            if (r.method == QLatin1String("PUT"))
                out << r;
        return out;
    }
    // An empty value removes the key, which tests a missing secret and not an empty one. sync()
    // follows so that the change is written before an uploader reads it.
    void setSecret(const char *name, const QString &value)
    {
        vrx::KPluginsSettings settings;
        const QString key = QStringLiteral("kyexaigc/") + QLatin1String(name);
        if (value.isEmpty())
            settings.remove(key);
        else
            settings.setValue(key, value);
        settings.sync();
    }
    KComPtr<IKPresentation> presentation;
};
} // namespace

TEST_F(PptUpload, TokenRoadPutsTheFileToTheBucket)
{
    // The token road needs the signing secret for its token, and the bucket's host has to be
    // routed to the emulator for the PUT to arrive there.
    setSecret(tokenSigningSecretSetting(), kyextest::emulatorOx5TokenSecret());
    kdownloadmgr::control::routeHost(QStringLiteral("glossen-service.127.0.0.1"), emu().baseUrl());
    KxUploadPptFile uploader;
    // On this road success comes with an empty text. The object's address is read from the token
    // service instead, whereas the proxy road returns the object key as the text.
    EXPECT_EQ(upload(uploader), (QVariantList{true, QString()}));
    ASSERT_TRUE(uploader.tokenService());
    const QUrl url(uploader.tokenService()->objectUrl());
    EXPECT_EQ(url.host(), QStringLiteral("glossen-service.127.0.0.1"));
    EXPECT_TRUE(url.path().startsWith("/glossen-service/temp/")) << url.toString().toStdString();
    const auto put = puts();
    ASSERT_EQ(put.size(), 1);
    EXPECT_EQ(put.first().path, url.path());
    // A fixed date can match only if the header is not taken from the local clock.
    EXPECT_EQ(put.first().header("Date"), "Sat, 26 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(put.first().header("x-qzv-server-side-encryption"), "AES256");
    // A presentation file is a zip container, and "PK" is how zip data begins.
    EXPECT_TRUE(put.first().body.startsWith("PK"));
    // Two events in this order: first the fetching of the upload address, then the upload itself.
    EXPECT_EQ(monitor(), (QStringList{"ox5_url:success", "upload_singleslide:success"}));
    for (const auto &event : kdatacollection::control::eventsNamed(QStringLiteral("ai_monitor"))) {
        EXPECT_EQ(event.fields.value("ai_type"), "generate_single_page");
        EXPECT_LE(event.fields.value("total_duration").toInt(), 1); // whole seconds of each phase
    }
    const auto created = kdownloadmgr::control::recorder().callsOf(QStringLiteral("createTask"));
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().args.value(4).toBool(), true); // SSL on
}

TEST_F(PptUpload, TokenRoadFailures)
{
    // The monitor list shows how far the upload came. A missing token ends it after the first
    // phase with one event, while a failed PUT leaves a successful first phase followed by a
    // failed second one.
    struct Row
    {
        bool tokenSecret;
        QStringList monitor;
    };
    // Without the secret no token comes; without the bucket's route the upload fails.
    const QList<Row> rows{{false, {"ox5_url:fail"}}, {true, {"ox5_url:success", "upload_singleslide:fail"}}};
    for (const Row &row : rows) {
        kdatacollection::control::clear();
        emu().clearRequests();
        setSecret(tokenSigningSecretSetting(), row.tokenSecret ? kyextest::emulatorOx5TokenSecret() : QString());
        // No route is set for the bucket's host in this test, so in the second row the token
        // arrives but the PUT does not reach the emulator.
        kdownloadmgr::control::setLoopbackOnly(true);
        KxUploadPptFile uploader;
        EXPECT_EQ(upload(uploader), (QVariantList{false, QString()}));
        EXPECT_EQ(monitor(), row.monitor);
        EXPECT_TRUE(puts().isEmpty());
    }
    // The setting belongs to the process and not to this test, so it is put back.
    kdownloadmgr::control::setLoopbackOnly(false);
}

TEST_F(PptUpload, ProxyRoad)
{
    // One run over the proxy: the cipher mode, whether encrypting is made to fail, and the path
    // the emulator must see. An empty path means that no PUT may be seen.
    struct Row
    {
        int encryptMode;
        bool refuseCipher;
        QString path;
    };
    const QList<Row> rows{{0, false, "/fenro/proxy/morvex/api/ox5/api/nimbra/ox5/object/upload"},
                          {1, false, "/fenro"},
                          {1, true, QString()}}; // a refused cipher sends nothing
    // The intranet switch is what sends the uploader over the proxy. Support for request
    // encryption is on for the whole loop, so the rows differ just in the mode and in whether the
    // cipher fails.
    useIntranet();
    vrx::hostconfig::setSupported(QStringLiteral("V7EncryptRequest"), true);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        emu().clearRequests();
        kdatacollection::control::clear();
        kdomainmgr::control::setEncryptMode(row.encryptMode);
        // Set anew for each row, so a row that expects a working cipher does not depend on what
        // ran before it.
        kdomainmgr::control::recorder().setFailing(QStringLiteral("encryptHttpData"), row.refuseCipher);
        KxUploadPptFile uploader;
        const QVariantList outcome = upload(uploader);
        const auto put = puts();
        // If encrypting fails, the upload has to fail as well; falling back to an unencrypted PUT
        // would show up here as a recorded request.
        if (row.path.isEmpty()) {
            EXPECT_TRUE(put.isEmpty()) << "nothing goes out in plain text";
            EXPECT_EQ(outcome, (QVariantList{false, QString()}));
            continue;
        }
        ASSERT_EQ(put.size(), 1);
        EXPECT_EQ(put.first().path, row.path);
        // The object key travels in X-Request-Id. The same key must come back as the outcome's
        // text and as the token service's resource.
        const QString key = QString::fromUtf8(put.first().header("X-Request-Id"));
        EXPECT_TRUE(key.startsWith("/glossen-service/temp/"));
        EXPECT_EQ(outcome, (QVariantList{true, key}));
        // Compares two truth values: the algorithm header is absent exactly when the path is not
        // "/fenro". The plain row must lack it and the encrypted row must have it.
        EXPECT_EQ(put.first().header("Encryption-Algorithm").isEmpty(), row.path != "/fenro");
        ASSERT_TRUE(uploader.tokenService());
        EXPECT_EQ(uploader.tokenService()->resource(), key);
        // There is no "ox5_url" event here, since the proxy road has no separate phase for
        // fetching an upload address.
        EXPECT_EQ(monitor(), QStringList{"upload_singleslide:success"});
        const auto created = kdownloadmgr::control::recorder().callsOf(QStringLiteral("createTask"));
        ASSERT_FALSE(created.isEmpty());
        // The task records are not cleared between the rows, so the last one belongs to this
        // upload.
        EXPECT_EQ(created.last().args.value(4).toBool(), true) << "TLS stays on";
    }
    // The failing cipher, the mode and the host switch are shared state. They are restored here so
    // that the two uploads below run unencrypted.
    kdomainmgr::control::recorder().setFailing(QStringLiteral("encryptHttpData"), false);
    kdomainmgr::control::setEncryptMode(0);
    vrx::hostconfig::setSupported(QStringLiteral("V7EncryptRequest"), false);

    // A wrong header secret is refused by the proxy; a missing one sends nothing.
    emu().clearRequests();
    // With a wrong secret the request does go out and the refusal comes from the other side, hence
    // one PUT. With the secret removed further down, the upload stops before sending, hence none.
    setSecret(headerSigningSecretSetting(), QStringLiteral("wrong-header-sec18"));
    KxUploadPptFile refused;
    EXPECT_EQ(upload(refused), (QVariantList{false, QString()}));
    EXPECT_EQ(puts().size(), 1);
    emu().clearRequests();
    setSecret(headerSigningSecretSetting(), QString());
    KxUploadPptFile unsigned_;
    EXPECT_EQ(upload(unsigned_), (QVariantList{false, QString()}));
    EXPECT_TRUE(puts().isEmpty());
    mralite::control::setSupported(0x40000, false);
}

// Covers failures while the slide's file is still being made. They end with the plain failure
// outcome and must leave no monitor event and no request behind.
TEST_F(PptUpload, AFileThatCannotBeMadeEndsAtOnceWithoutEvents)
{
    setSecret(tokenSigningSecretSetting(), kyextest::emulatorOx5TokenSecret());
    struct Row
    {
        int index;
        QString failing;
    };
    // Slide indexes start at 1, so 0 and 2 both lie outside the one-slide deck. The other rows use
    // the valid index and fail one host call each: creating the presentation, copying the slide,
    // making the stream, saving into it and reading it back.
    const QList<Row> rows{{0, ""},
                          {2, ""},
                          {1, "IKPresentations::add"},
                          {1, "IKSlideRangeCopy::copyTo"},
                          {1, "_XCreateFastStreamSpecial"},
                          {1, "IKPresentationEx::saveToStream"},
                          {1, "IKFastStream::read"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.failing.toStdString() + " " + std::to_string(row.index));
        // Failures stay set until they are cleared, so the previous row's call has to be released
        // before the next one is armed.
        KYexHostControl::clearFailures();
        if (!row.failing.isEmpty())
            KYexHostControl::failCall(row.failing);
        KxUploadPptFile uploader;
        EXPECT_EQ(upload(uploader, row.index), (QVariantList{false, QString()}));
    }
    KYexHostControl::clearFailures();
    KxUploadPptFile none;
    SignalLog log(&none);
    // Without a presentation the outcome is signalled inside the call. That is why the count is
    // checked at once and not waited for.
    none.uploadSlide(nullptr, 1);
    EXPECT_EQ(log.entries.size(), 1);
    // Checked once at the end, so it covers the rows above as well as the null presentation.
    EXPECT_TRUE(monitor().isEmpty());
    EXPECT_TRUE(emu().requests().isEmpty());
}

TEST_F(PptUpload, TheUploadedFileHoldsTheDesignWithoutSlides)
{
    setSecret(tokenSigningSecretSetting(), kyextest::emulatorOx5TokenSecret());
    kdownloadmgr::control::routeHost(QStringLiteral("glossen-service.127.0.0.1"), emu().baseUrl());
    KxUploadPptFile uploader;
    ASSERT_EQ(upload(uploader), (QVariantList{true, QString()}));
    const auto put = puts();
    ASSERT_EQ(put.size(), 1);
    // Reads the bytes that were really sent, so copying, reducing and saving are tested together.
    KYexSlideFile file;
    ASSERT_TRUE(file.readBytes(put.first().body));
    // The slide is copied to bring its design along and is then removed, which leaves masters and
    // layouts in the uploaded file.
    EXPECT_TRUE(file.presentation().value("slides").toArray().isEmpty());
    QStringList layouts;
    for (const QJsonValue &l :
         file.presentation().value("masters").toArray().first().toObject().value("layouts").toArray())
        layouts << l.toObject().value("name").toString();
    // The host's default design in its language: "Blank" and "Title and Content" stay.
    EXPECT_EQ(layouts, (QStringList{QStringLiteral("标题和内容"), QStringLiteral("空白")}));
    // The source presentation is as it was.
    EXPECT_EQ(KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().size(), 1);
}

TEST_F(PptUpload, AProxyReplyWithoutObjectKeyFails)
{
    useIntranet();
    // The reply reports code 0 but has no object key in "data". The upload must count as failed
    // all the same, because there would be no key to hand on. TearDown() clears this route again.
    emu().onJson(QStringLiteral("PUT"), QStringLiteral("/fenro/proxy/morvex/api/ox5/api/nimbra/ox5/object/upload"),
                 QJsonObject{{"code", 0}, {"data", QJsonObject{}}});
    KxUploadPptFile uploader;
    EXPECT_EQ(upload(uploader), (QVariantList{false, QString()}));
    // The PUT did go out, so the failure stems from reading the reply and not from sending.
    EXPECT_EQ(puts().size(), 1);
    mralite::control::setSupported(0x40000, false);
}
