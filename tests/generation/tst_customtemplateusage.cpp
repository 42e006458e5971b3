// The usage events of the generation box's custom-template handle: failures of
// the default template's fetch are reported through the box's collector.
#include "conversion/kcustomgeneratehandle.h"
#include "generation/kgeneratepptcontrollerv2.h"

#include "../panels/panelstestenv.h"
#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "kaiyexservice/kaiyexservicecontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "vrx/khostconfigcontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>

namespace {

// Both tests share this one emulator. As a function static it is built on the first call and keeps
// its address, routes and recorded requests until the process ends, so each test clears the routes
// before it adds its own.
kyextest::ServiceEmulator &emulator()
{
    // TLS on loopback: template files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    // The comma expression drops the call's result and yields true, so the certificate step runs
    // once with the static's initialisation, however often emulator() is called.
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

// The cases fail at different stages. With code 40001 the record itself is refused and that code
// is reported; with the emulator's own record the file request is reached and its 404 is reported.
// An empty list gives no event, although the file route would answer 404 there too.
TEST(CustomTemplateUsage, FailedFetchesOfTheDefaultTemplateAreReported)
{
    using kyextest::EmulatorReply;
    const QString template_ = QStringLiteral("/templates/emu-default-template.pptx");
    struct Case
    {
        const char *name;
        QJsonObject record; // empty: the emulator's own record
        EmulatorReply file;
        QString requestType; // empty: no event
        QString failCode;
    } cases[] = {
        {"other code", QJsonObject{{"code", 40001}}, EmulatorReply::code(404), "template_defaulturl", "40001"},
        {"empty list", QJsonObject{{"code", 1000000}, {"data", QJsonObject{{"lists", QJsonArray{}}}}},
         EmulatorReply::code(404), QString(), QString()},
        {"file missing", QJsonObject(), EmulatorReply::code(404), "template_default", "404"},
    };
    qputenv("TMPDIR", kyextest::tempFolder().toUtf8());
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath(),
                                     {{"version", "1.0"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto host = std::make_unique<PanelsHost>();
        auto doc = host->open(QStringLiteral("81"));
        host->activate(doc.get());
        // The order matters: old routes go first, then the standard ones are added, and the case's
        // own replies come last to take the place of the standard ones.
        emulator().clearRoutes();
        kyextest::addPptGenerationRoutes(emulator());
        kyextest::addCustomTemplateRoutes(emulator());
        if (!c.record.isEmpty())
            emulator().onJson("POST", kyextest::emulatorFontListPath(), c.record);
        emulator().onReply("GET", template_, c.file);
        kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emulator().baseUrl().toString());
        vrx::hostconfig::setValue("VOVARIvaredavOdi", "FontDownloadUrl", kyextest::emulatorFontListPath());
        // The collector is shared by the process, so it is emptied right before the box is built.
        // Nothing but the constructor runs before the wait, so the events read below come from the
        // fetch it starts.
        kdatacollection::control::clear();
        auto box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
        ASSERT_TRUE(kyextest::waitFor([&] { return box->customHandle()->runningOperation() == 0; }));
        const auto events = kdatacollection::control::eventsNamed("ai_monitor");
        if (c.requestType.isEmpty()) {
            EXPECT_TRUE(events.isEmpty());
        } else {
            // This has to be an assertion, since events[0] is read next and an empty list has no
            // such element.
            ASSERT_EQ(events.size(), 1);
            EXPECT_EQ(events[0].fields.value("request_type"), c.requestType);
            EXPECT_EQ(events[0].fields.value("request_result"), "fail");
            EXPECT_EQ(events[0].fields.value("fail_code"), c.failCode);
        }
        // The box holds a plain pointer to the document, so it goes before doc and host. Objects
        // it passed to deleteLater() are then deleted here, before the next case starts.
        box.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(CustomTemplateUsage, TheFirstInsertedPageMarksThePresentationAsGenerated)
{
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath(),
                                     {{"version", "1.0"}});
    emulator().clearRoutes();
    kyextest::addPptGenerationRoutes(emulator());
    kyextest::addCustomTemplateRoutes(emulator());
    kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emulator().baseUrl().toString());
    auto host = std::make_unique<PanelsHost>();
    auto doc = host->open(QStringLiteral("82"));
    host->activate(doc.get());
    auto box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
    ASSERT_TRUE(kyextest::waitFor([&] { return box->customHandle()->runningOperation() == 0; }));
    // The value 2 goes first because the tag stays set: after the call with 1, a wrong reaction to
    // 2 could no longer be seen.
    box->customHandle()->onGenerateProgress(2, 0, false);
    EXPECT_FALSE(box->isSourceTagSet());
    box->customHandle()->onGenerateProgress(1, 0, false);
    EXPECT_TRUE(box->isSourceTagSet());
    box.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
