// Template slides of the template service: the single slide (encrypted,
// downloaded, monitored) and the batches of template slides and diagrams.
#include "templateservicetestkit.h"

#include "intentions/templates/service/kgeneratefenroslide.h"
#include "intentions/templates/service/ktemplateservice.h"

#include "kyextestutil.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "gorrin/kdownloadmgrcontrol.h"
#include "mralite/kdatacollection.h"
#include "vrx/ksettings.h"

#include <QJsonArray>
#include <QJsonDocument>

using tplkit::SignalLog;

namespace {
class TemplateSlides : public tplkit::TemplateServiceTest
{
protected:
    QList<QJsonObject> bodiesOf(const QString &path)
    {
        QList<QJsonObject> out;
        for (const auto &r : emu().requests()) {
            if (r.path == path)
                out << r.json();
        }
        return out;
    }
};

using Pairs = QVector<QPair<int, int>>;
} // namespace

TEST_F(TemplateSlides, SingleSlideIsEncryptedSignedDownloadedAndMonitored)
{
    KGenerateFenroSlide slides;
    SignalLog log(&slides);
    kdatacollection::control::clear();
    slides.doRequest(77, 3, QStringLiteral("yex"), QJsonObject{{"title", "Hello"}});
    ASSERT_TRUE(log.waitForCount(1));
    ASSERT_EQ(log.entries.first().name, QStringLiteral("sigRequestFinished"));
    EXPECT_EQ(log.entries.first().arguments.value(0).toInt(), 3);
    EXPECT_EQ(log.entries.first().arguments.value(1).toByteArray(), QByteArray("single-77|{\"title\":\"Hello\"}"));

    const auto requests = emu().requests();
    ASSERT_EQ(requests.size(), 2); // the request and the file
    const auto &r = requests.first();
    EXPECT_EQ(r.path, QStringLiteral("/download/beautify/v2/single_ppt/1"));
    EXPECT_EQ(r.header("X-Fenro-Version"), "3.0");
    EXPECT_EQ(r.header("X-Client-Type"), "pcyex");
    EXPECT_EQ(r.header("X-Client-Entrance"), "aigc");
    EXPECT_EQ(r.header("rmsp"), templateservice::rmsp().toUtf8());
    EXPECT_TRUE(r.hasHeader("X-Account-Auth"));
    const QJsonObject body = r.json();
    EXPECT_EQ(body.value("component"), "yex");
    EXPECT_EQ(body.value("client_type"), "ainewslide");
    EXPECT_EQ(body.value("beauty_business").toObject().value("template_sid"), 77);
    EXPECT_EQ(body.value("resources").toArray().first().toObject().value("resource_key_id"), 66);
    EXPECT_EQ(body.value("download_key").toString().size(), 32);
    EXPECT_FALSE(body.value("beauty_business").toObject().value("encrypted_slide").toString().contains("Hello"));

    const auto monitor = kdatacollection::control::eventsNamed(QStringLiteral("ai_monitor"));
    ASSERT_EQ(monitor.size(), 1);
    EXPECT_EQ(monitor.first().fields.value("request_type"), QStringLiteral("singlepage_download"));
    EXPECT_EQ(monitor.first().fields.value("request_result"), QStringLiteral("success"));
    EXPECT_EQ(monitor.first().fields.value("total_duration"), QStringLiteral("0"));
}

TEST_F(TemplateSlides, SingleSlideFailures)
{
    struct Row
    {
        int templateId;
        int code;
        QString message;
        QString monitorResult; // empty: no download, no event
    };
    const QList<Row> rows{{900, 40001, "busy", ""},
                          {901, 500, "invalid response", ""},
                          {902, 0, "", ""},
                          {903, 401, "not network", ""},
                          {904, -1, "download slide data is empty", "fail"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.templateId);
        kdatacollection::control::clear();
        KGenerateFenroSlide slides;
        SignalLog log(&slides);
        slides.doRequest(row.templateId, 5, QStringLiteral("yex"), QJsonObject{{"title", "x"}});
        ASSERT_TRUE(log.waitForCount(1));
        const auto entry = log.entries.first();
        EXPECT_EQ(entry.name, QStringLiteral("sigRequestError"));
        EXPECT_EQ(entry.arguments, (QVariantList{5, row.code, row.message}));
        const auto monitor = kdatacollection::control::eventsNamed(QStringLiteral("ai_monitor"));
        ASSERT_EQ(monitor.size(), row.monitorResult.isEmpty() ? 0 : 1);
        if (!monitor.isEmpty()) {
            EXPECT_EQ(monitor.first().fields.value("request_result"), row.monitorResult);
            EXPECT_EQ(monitor.first().fields.value("fail_code"), QString::number(kdownload::ErrorHttpStatus));
        }
    }
}

TEST_F(TemplateSlides, SingleSlideWithoutPublicKeySendsNothing)
{
    vrx::KPluginsSettings settings;
    settings.remove(QStringLiteral("kyexaigc/") + QLatin1String(templateservice::rsaPublicKeySetting()));
    KGenerateFenroSlide slides;
    SignalLog log(&slides);
    slides.doRequest(77, 1, QStringLiteral("yex"), QJsonObject{{"title", "x"}});
    ASSERT_EQ(log.entries.size(), 1);
    EXPECT_EQ(log.entries.first().arguments.value(1).toInt(), 0);
    EXPECT_TRUE(emu().requests().isEmpty());
}

TEST_F(TemplateSlides, BatchAsksOncePerTemplateAndSharesTheFile)
{
    KGenerateFenroSlide slides;
    SignalLog log(&slides);
    slides.requestMultiSlide(Pairs{{6, 0}, {5, 1}, {6, 2}}, false);
    ASSERT_TRUE(log.waitForCount(3));
    const auto bodies = bodiesOf(QStringLiteral("/download/v2/adapter/new_diagram_dy/1"));
    ASSERT_EQ(bodies.size(), 2);
    // One request per template id (they run side by side, so they may arrive in either order).
    QSet<int> ids;
    for (const QJsonObject &body : bodies)
        ids.insert(body.value("ids").toArray().first().toObject().value("id").toInt());
    EXPECT_EQ(ids, (QSet<int>{5, 6}));
    EXPECT_EQ(bodies[0].value("component"), "yex_null_uploadmb");
    QMap<int, QByteArray> files;
    for (const auto &e : log.named(QStringLiteral("sigRequestMultiSlideFinished")))
        files.insert(e.arguments.value(0).toInt(), e.arguments.value(1).toByteArray());
    EXPECT_EQ(files, (QMap<int, QByteArray>{{0, "dy-6"}, {1, "dy-5"}, {2, "dy-6"}}));
    const auto r = emu().requests().first();
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_FALSE(r.hasHeader("X-Fenro-Version"));
    EXPECT_TRUE(r.hasHeader("rmsp"));
}

TEST_F(TemplateSlides, IdInBothKindsGetsEachKindsFileOnTheIntranetPaths)
{
    useIntranet();
    KGenerateFenroSlide slides;
    SignalLog log(&slides);
    slides.requestMultiSlide(Pairs{{7, 0}}, true);
    slides.requestMultiDiagram(Pairs{{7, 1}}, true);
    ASSERT_TRUE(log.waitForCount(2));
    EXPECT_EQ(log.named("sigRequestMultiSlideFinished").first().arguments, (QVariantList{0, QByteArray("dy-7")}));
    EXPECT_EQ(log.named("sigRequestDiagramFinished").first().arguments, (QVariantList{1, QByteArray("on-7")}));
    const auto dy = bodiesOf(QStringLiteral("/fenro/download/v2/adapter/new_diagram_dy/1"));
    ASSERT_EQ(dy.size(), 1);
    EXPECT_EQ(dy.first().value("component"), "yex_null_custommb");
    EXPECT_EQ(bodiesOf(QStringLiteral("/fenro/download/v2/adapter/new_diagram_on/1")).size(), 1);
}

TEST_F(TemplateSlides, BatchFailures)
{
    const QString lost = emu().url(QStringLiteral("/tplfiles/on_917.pptx")).toString();
    kdownloadmgr::control::setUrlFailure(lost, kdownload::ErrorNetwork);
    // Template id -> the code every page of it gets.
    const QMap<int, int> rows{{910, 40010}, {911, 500}, {912, 0}, {913, 401}, {914, 500},
                              {915, 500}, {916, 500}, {917, 401}};
    KGenerateFenroSlide slides;
    SignalLog log(&slides);
    Pairs pairs;
    int page = 0;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        pairs << qMakePair(it.key(), page++) << qMakePair(it.key(), page++);
    slides.requestMultiDiagram(pairs, false);
    ASSERT_TRUE(log.waitForCount(pairs.size()));
    QMap<int, int> codeOfPage;
    for (const auto &e : log.entries) {
        ASSERT_EQ(e.name, QStringLiteral("sigRequestDiagramError"));
        codeOfPage.insert(e.arguments.value(0).toInt(), e.arguments.value(1).toInt());
    }
    for (const auto &pair : pairs)
        EXPECT_EQ(codeOfPage.value(pair.second, 1), rows.value(pair.first)) << pair.first;
}

TEST_F(TemplateSlides, NewBatchEndsTheKindsEarlierOneAndAnEmptyOneSendsNothing)
{
    KGenerateFenroSlide slides;
    SignalLog log(&slides);
    slides.requestMultiSlide(Pairs{{5, 0}}, false);
    slides.requestMultiSlide(Pairs(), false);
    ASSERT_EQ(log.entries.size(), 1);
    EXPECT_EQ(log.entries.first().name, QStringLiteral("sigRequestMultiSlideError"));
    EXPECT_EQ(log.entries.first().arguments, (QVariantList{0, 500}));
    ASSERT_TRUE(emu().waitForRequests(1));
    // The earlier request's answer finds nothing to do.
    EXPECT_TRUE(kyextest::waitFor([] {
        return KxYexAigcNetwork::instance()->runningCount() == 0;
    }));
    EXPECT_EQ(log.entries.size(), 1);
    EXPECT_EQ(emu().requests().size(), 1);
}
