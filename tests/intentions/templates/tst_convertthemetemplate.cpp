// The theme-template conversion stream read from the emulator's conversion
// route, and single event lines handed to the reader.
#include "intentions/templates/design/kconvertthemetemplate.h"

#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// One spy on each of the reader's seven signals. A spy counts from its creation, so a new Spies on
// a reader already in use sees only what comes later.
struct Spies
{
    explicit Spies(KConvertThemeTemplate *c)
        : succeed(c, &KConvertThemeTemplate::sigSucceed), failed(c, &KConvertThemeTemplate::sigFaild),
          extract(c, &KConvertThemeTemplate::sigExtractFinish), color(c, &KConvertThemeTemplate::sigGenarateColorFinish),
          font(c, &KConvertThemeTemplate::sigGenarateFontFinish), file(c, &KConvertThemeTemplate::sigExportingFileFinish),
          exported(c, &KConvertThemeTemplate::sigExportFinished)
    {
    }
    QSignalSpy succeed, failed, extract, color, font, file, exported;
};

// The index is a position in the stage list, 0 for the first stage and 12 for "finish". An unknown
// or empty name gives -1.
TEST(ConvertThemeTemplateTest, stageIndexFollowsTheStageList)
{
    EXPECT_EQ(KConvertThemeTemplate::stageIndex("recognize_start"), 0);
    EXPECT_EQ(KConvertThemeTemplate::stageIndex("extract_progressing_font"), 6);
    EXPECT_EQ(KConvertThemeTemplate::stageIndex("finish"), 12);
    EXPECT_EQ(KConvertThemeTemplate::stageIndex("unknown"), -1);
    EXPECT_EQ(KConvertThemeTemplate::stageIndex(""), -1);
}

TEST(ConvertThemeTemplateTest, eventLinesBecomeSignalsAndTheFirstFailureIsReportedOnce)
{
    // The numbers are the signals expected from one line. The extract signal belongs to
    // "recognize_finish"; "extract_finish" with result "ok" raises none of the four counted here.
    // A "finish" without a result is a failure, and so is one with an "error_msg" although its
    // result is "ok". Lines without a usable event are skipped silently.
    const struct {
        const char *line;
        int succeed, extract, file, failed;
    } cases[] = {
        {R"(data:{"msg":"success","type":"finish","result":"ok"})", 1, 0, 0, 0},
        {R"(  {"msg":"success","type":"finish","result":"ok"}  )", 1, 0, 0, 0},
        {R"(data:{"msg":"success","type":"extract_finish","result":"ok"})", 0, 0, 0, 0},
        {R"(data:{"msg":"success","type":"extract_finish","result":"bad","code":3})", 0, 0, 0, 1},
        {R"(data:{"msg":"success","type":"recognize_finish","result":"ok"})", 0, 1, 0, 0},
        {R"(data:{"msg":"success","type":"export_result_file","data":{"file_url":"u"}})", 0, 0, 1, 0},
        {R"(data:{"msg":"success","type":"finish"})", 0, 0, 0, 1},
        {R"(data:{"msg":"busy","type":"export_start","code":7})", 0, 0, 0, 1},
        {R"(data:{"error_msg":"x","msg":"success","type":"finish","result":"ok"})", 0, 0, 0, 1},
        {R"(data:{"msg":"success","type":"other"})", 0, 0, 0, 0},
        {"data:", 0, 0, 0, 0},
        {"data:{}", 0, 0, 0, 0},
        {"not json", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // A new reader for each line, because a reader that has reported a failure stays silent
        // about the next one.
        KConvertThemeTemplate reader;
        Spies spies(&reader);
        QByteArray line(c.line);
        reader.handleResponse(line);
        reader.handleResponse(line); // a second failure stays unreported
        // The line is handled twice, so a success counts 2 * 1 = 2, while a failure stays at 1.
        EXPECT_EQ(spies.succeed.size(), 2 * c.succeed);
        EXPECT_EQ(spies.extract.size(), 2 * c.extract);
        EXPECT_EQ(spies.file.size(), 2 * c.file);
        EXPECT_EQ(spies.failed.size(), c.failed);
    }
    // The signal carries the event's code first and its "msg" second.
    KConvertThemeTemplate reader;
    QSignalSpy failed(&reader, &KConvertThemeTemplate::sigFaild);
    QByteArray line(R"(data:{"msg":"no","type":"finish","result":"fail","code":5})");
    reader.handleResponse(line);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toInt(), 5);
    EXPECT_EQ(failed[0][1].toString(), "no");
}

class ConvertStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { kyextest::installDefaultScenario(emu); }
    // Runs the emulator's conversion in the scenario until the reader let go.
    void run(const QString &scenario)
    {
        QNetworkRequest request(emu.url("/v1/theme_template/convert"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = network.post(
            request, QJsonDocument(QJsonObject{{"scenario", scenario}}).toJson(QJsonDocument::Compact));
        // The pointer turns null when the reply is deleted, which is how the end of the reader's
        // work is seen. The raw pointer must not be used after that.
        QPointer<QNetworkReply> guard(reply);
        reader.watch(reply);
        ASSERT_TRUE(kyextest::waitFor([&] { return !guard; }));
    }
    kyextest::ServiceEmulator emu;
    QNetworkAccessManager network;
    KConvertThemeTemplate reader;
    // Declared after the reader, since members are built in order of declaration and the spies
    // connect to it.
    Spies spies{&reader};
};

TEST_F(ConvertStreamTest, aWholeConversionReportsEachStageAndSucceeds)
{
    // Both scenarios run on the same reader, so a finished conversion must not keep it from
    // reading another stream.
    for (const char *scenario : {"", "lastline"}) {
        SCOPED_TRACE(scenario);
        // Local spies, made anew for each run, keep every count at 1. The fixture's own would add
        // up over both.
        Spies s(&reader);
        run(scenario);
        EXPECT_EQ(s.extract.size(), 1);
        EXPECT_EQ(s.color.size(), 1);
        EXPECT_EQ(s.font.size(), 1);
        ASSERT_EQ(s.file.size(), 1);
        EXPECT_EQ(s.file[0][0].toString(), "https://files.example/theme.yex");
        ASSERT_EQ(s.exported.size(), 1);
        EXPECT_EQ(s.exported[0][0].toJsonObject().value("thumb").toString(), "t.png");
        EXPECT_EQ(s.exported[0][1].toString(), "conv-1");
        EXPECT_EQ(s.succeed.size(), 1); // also when the last line has no line feed
        EXPECT_EQ(s.failed.size(), 0);
    }
}

TEST_F(ConvertStreamTest, failuresAreReportedOncePerObject)
{
    const struct {
        const char *scenario;
        int code;
        const char *message;
    } cases[] = {
        {"fail", 5, "extract failed"},
        {"status500", 500, ""},
        {"cut", -1, "qNetwork error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scenario);
        // Each scenario needs its own reader because a failure is reported once per object; with a
        // shared one the second scenario would count 0.
        KConvertThemeTemplate fresh;
        QSignalSpy failed(&fresh, &KConvertThemeTemplate::sigFaild);
        QSignalSpy succeed(&fresh, &KConvertThemeTemplate::sigSucceed);
        QNetworkRequest request(emu.url("/v1/theme_template/convert"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QPointer<QNetworkReply> reply = network.post(
            request, QJsonDocument(QJsonObject{{"scenario", c.scenario}}).toJson(QJsonDocument::Compact));
        fresh.watch(reply);
        ASSERT_TRUE(kyextest::waitFor([&] { return !reply; }));
        // Runs what is still queued after the reply is gone, so that a second failure signal would
        // be counted.
        QCoreApplication::processEvents();
        ASSERT_EQ(failed.size(), 1);
        if (c.code >= 0)
            EXPECT_EQ(failed[0][0].toInt(), c.code);
        EXPECT_EQ(failed[0][1].toString(), QString::fromUtf8(c.message));
        EXPECT_EQ(succeed.size(), 0);
    }
    // The same object never reports a second failure, not even a network one.
    QByteArray line(R"(data:{"msg":"no","type":"finish","result":"fail","code":5})");
    // The first failure comes from an event line and the second from the network. The count of 1
    // shows that both share one limit.
    Spies s(&reader);
    reader.handleResponse(line);
    reader.onError(QNetworkReply::RemoteHostClosedError);
    EXPECT_EQ(s.failed.size(), 1);
}
} // namespace
