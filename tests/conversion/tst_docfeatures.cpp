// The features of a word-processor document read by the child program over
// the pipe: the reply framing, real .docx files, the child's failures, split
// writes, early closes, stops before the exchange, refused paths and the
// user-only socket.
#include "conversion/kgetdocfeatures.h"
#include "conversion/kyexdoc2pptpiphost.h"

#include "kyextestutil.h"
#include "writtendocuments.h"

#include "mralite/kthreadpool.h"
#include "vrx/kprocess.h"
#include "vrx/ksettings.h"
#include "vrx/kstandinreset.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {
QString fixture(const char *name)
{
    return QStringLiteral(KYEX_CONVERSION_FIXTURES "/") + QLatin1String(name);
}

struct Outcome
{
    bool done = false;
    QString features;
    int code = -1;
};

// Runs a task on the host's pool and waits for its one result.
Outcome runTask(KGetDocFeatures *task, const std::function<void()> &whileRunning = {})
{
    Outcome outcome;
    QObject context;
    QObject::connect(task, &KGetDocFeatures::getDocFeaturesFinish, &context, [&](const QString &features) {
        outcome.features = features;
        outcome.done = true;
    });
    QObject::connect(task, &KGetDocFeatures::sigSendOpenDocFailedMessage, &context, [&](int code) {
        outcome.code = code;
        outcome.done = true;
    });
    KThreadPool::globalInstance()->start(task);
    if (whileRunning)
        whileRunning();
    EXPECT_TRUE(kyextest::waitFor([&] { return outcome.done; }, 20000));
    return outcome;
}

class DocFeaturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vrx::standin::resetAll();
        kprocess::control::setChildValue(QStringLiteral("record"), record.filePath(QStringLiteral("request.txt")));
    }
    void TearDown() override
    {
        for (const char *name : {"answer", "connect_delay", "no_connect", "split", "close_early"})
            kprocess::control::setChildValue(QLatin1String(name), QString());
        kprocess::control::refuseStart(false);
    }
    QString recordedRequest() const
    {
        QFile file(record.filePath(QStringLiteral("request.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir record;
};
} // namespace

TEST(DocFeaturesReplyTest, FramingAndFailureNames)
{
    struct Case
    {
        const char *buffer;
        bool ok;
        const char *payload;
        int code;
    };
    const Case cases[] = {
        {R"({"a":1}|||||ok)", true, R"({"a":1})", 13},
        {R"({"a":1}|||||ok|||||more)", false, "", 13},
        {"|||||fileEncrypt", false, "", 8},
        {"|||||FileEncrypt", false, "", 13},
        {"no separator", false, "", 13},
        {"|||||emptyFile", false, "", 0},
        {"|||||belowCharacterMinLimit", false, "", 12},
        {R"({"a":1}x|||||ok)", true, R"({"a":1}x)", 13},
        // A paragraph of the document may hold the separator: the status is
        // what follows the last one.
        {R"({"c":"a|||||b"}|||||ok)", true, R"({"c":"a|||||b"})", 13},
        {R"({"c":"a|||||b"}|||||fileCorrupt)", false, "", 9},
    };
    for (const Case &c : cases) {
        QString payload;
        int code = -1;
        EXPECT_EQ(KYexDoc2PptPipHostCore::readReply(QString::fromUtf8(c.buffer), &payload, &code), c.ok) << c.buffer;
        EXPECT_EQ(payload, QString::fromUtf8(c.payload)) << c.buffer;
        EXPECT_EQ(code, c.code) << c.buffer;
    }
    EXPECT_TRUE(KYexDoc2PptPipHostCore::isWholeReply(QStringLiteral("{}|||||ok")));
    EXPECT_TRUE(KYexDoc2PptPipHostCore::isWholeReply(QStringLiteral("|||||fileCorrupt")));
    EXPECT_FALSE(KYexDoc2PptPipHostCore::isWholeReply(QStringLiteral("{}|||||o")));
    EXPECT_FALSE(KYexDoc2PptPipHostCore::isWholeReply(QStringLiteral("{\"a\":\"|||||")));
}

TEST_F(DocFeaturesTest, AShortDocumentIsReadByTheChild)
{
    const Outcome outcome = runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000));
    ASSERT_EQ(outcome.code, -1);
    const QJsonObject features = QJsonDocument::fromJson(outcome.features.toUtf8()).object();
    const QJsonArray doc = features.value("docJson").toObject().value("doc").toArray();
    ASSERT_EQ(doc.size(), 3);
    EXPECT_EQ(doc[0].toObject().value("content").toString(), QStringLiteral("Harbour lights"));
    EXPECT_TRUE(doc[0].toObject().value("para").toObject().value("isTitle").toBool());
    EXPECT_EQ(features.value("docTextCount").toInt(), 14 + 59 + 57);
    EXPECT_EQ(recordedRequest(), QStringLiteral("1||||%1||*||20000||*||2000").arg(fixture("short.docx")));
    const auto starts = kprocess::control::detachedStarts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_TRUE(starts[0].program.endsWith(QLatin1String("/zep")));
    EXPECT_EQ(starts[0].arguments.mid(0, 2), (QStringList{"/w", "/nosplash"}));
    EXPECT_TRUE(starts[0].arguments.at(2).startsWith(QLatin1String("-doc2ppt=")));
}

TEST_F(DocFeaturesTest, ADocumentWrittenByAWordProcessorIsReadAsItReads)
{
    KYEX_WRITTEN_DOCUMENT(path, "boxes", "docx");
    const Outcome outcome = runTask(new KGetDocFeatures(path, 20000, 2000));
    ASSERT_EQ(outcome.code, -1);
    const QJsonArray doc = QJsonDocument::fromJson(outcome.features.toUtf8()).object().value("docJson").toObject().value("doc").toArray();
    QStringList contents;
    for (const QJsonValue &paragraph : doc) {
        if (!paragraph.toObject().value("content").toString().isEmpty())
            contents << paragraph.toObject().value("content").toString();
    }
    // The heading's tab stops are no tabs; the box's paragraph follows the
    // paragraph holding it, once; a page break is no line break; the
    // separator of the reply inside a paragraph is the paragraph's text.
    EXPECT_EQ(contents, (QStringList{"Quarterly report", "Finance", "Before the box after the box.", "Inside the box",
                                     "Tab\tbetween.", "Line\nbroken.", "After the page break.", "Keys", "Documents",
                                     "Phone charger", "Region", "Sales", "Change", "North", "12", "+3",
                                     "Pipes ||||| inside"}));
    EXPECT_EQ(doc[1].toObject().value("para").toObject().value("outlineLevel").toInt(), 1);
    EXPECT_TRUE(doc[0].toObject().value("para").toObject().value("isTitle").toBool());
}

TEST_F(DocFeaturesTest, AnOldBinaryDocumentIsOneTheChildCannotRead)
{
    KYEX_WRITTEN_DOCUMENT(path, "boxes", "doc");
    // A compound file without an encrypted package is no encrypted document.
    EXPECT_EQ(runTask(new KGetDocFeatures(path, 20000, 2000)).code, 9);
}

TEST_F(DocFeaturesTest, FailuresOfTheChildAndOfTheExchange)
{
    struct Case
    {
        const char *document;
        QVector<QPair<const char *, const char *>> script;
        int maxChars;
        int code;
    };
    const Case cases[] = {
        {"encrypted.docx", {}, 20000, 8},
        {"empty.docx", {}, 20000, 0},
        {"long.docx", {}, 100, 7},
        {"missing.docx", {}, 20000, 9},
        {"short.docx", {{"answer", "{}|||||timeoutFailed"}}, 20000, 5},
        {"short.docx", {{"answer", "{}|||||unknownName"}}, 20000, 13},
        {"short.docx", {{"close_early", "1"}}, 20000, 13},
        {"short.docx", {{"no_connect", "1"}}, 20000, 13},
    };
    for (const Case &c : cases) {
        for (const auto &value : c.script)
            kprocess::control::setChildValue(QLatin1String(value.first), QLatin1String(value.second));
        EXPECT_EQ(runTask(new KGetDocFeatures(fixture(c.document), c.maxChars, 2000)).code, c.code) << c.document;
        TearDown();
    }
    kprocess::control::refuseStart(true);
    EXPECT_EQ(runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000)).code, 13);
}

TEST_F(DocFeaturesTest, AReplyInTwoWritesIsGatheredWhole)
{
    kprocess::control::setChildValue(QStringLiteral("split"), QStringLiteral("300"));
    const Outcome outcome = runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000));
    EXPECT_EQ(outcome.code, -1);
    EXPECT_TRUE(QJsonDocument::fromJson(outcome.features.toUtf8()).isObject());
}

TEST_F(DocFeaturesTest, TheSocketIsTheUsersOnly)
{
    kprocess::control::setChildValue(QStringLiteral("connect_delay"), QStringLiteral("1000"));
    const Outcome outcome = runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000), [] {
        ASSERT_TRUE(kyextest::waitFor([] { return !kprocess::control::detachedStarts().isEmpty(); }));
        const QString name = kprocess::control::detachedStarts().first().arguments.last().mid(9);
        const QFileInfo socket(name);
        EXPECT_TRUE(socket.exists()) << qPrintable(name);
        EXPECT_EQ(socket.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                         | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
    });
    EXPECT_EQ(outcome.code, -1);
}

TEST_F(DocFeaturesTest, AStopBeforeTheExchangeIsKept)
{
    kprocess::control::setChildValue(QStringLiteral("connect_delay"), QStringLiteral("3000"));
    auto *task = new KGetDocFeatures(fixture("short.docx"), 20000, 2000);
    // The stop comes before the task has its pipe: the wait ends at once.
    emit task->disconnectPipe();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runTask(task).code, 13);
    EXPECT_LT(clock.elapsed(), 2500);
}

TEST_F(DocFeaturesTest, APathHoldingTheRequestSeparatorsIsRefused)
{
    for (const char *path : {"/tmp/a||*||b.docx", "/tmp/a||||b.docx"}) {
        EXPECT_EQ(runTask(new KGetDocFeatures(QString::fromUtf8(path), 20000, 2000)).code, 4) << path;
    }
    EXPECT_TRUE(kprocess::control::detachedStarts().isEmpty());
}

TEST_F(DocFeaturesTest, TheReplyTimeOutIsASetting)
{
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/docFeaturesTimeoutSeconds"), 1);
    kprocess::control::setChildValue(QStringLiteral("split"), QStringLiteral("4000"));
    EXPECT_EQ(runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000)).code, 13);
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/docFeaturesTimeoutSeconds"));
}

TEST_F(DocFeaturesTest, AStopWhileWaitingEndsTheExchange)
{
    // While the child has not connected yet, and while its reply is still coming.
    const QVector<QPair<const char *, const char *>> waits{{"connect_delay", "3000"}, {"split", "4000"}};
    for (const auto &w : waits) {
        SCOPED_TRACE(w.first);
        kprocess::control::setChildValue(QLatin1String(w.first), QLatin1String(w.second));
        auto *task = new KGetDocFeatures(fixture("short.docx"), 20000, 2000);
        const bool connected = QLatin1String(w.first) == QLatin1String("split");
        const Outcome outcome = runTask(task, [&] {
            ASSERT_TRUE(kyextest::waitFor([&] {
                return connected ? !recordedRequest().isEmpty() : !kprocess::control::detachedStarts().isEmpty();
            }));
            emit task->disconnectPipe();
        });
        EXPECT_EQ(outcome.code, 13);
        EXPECT_TRUE(outcome.features.isEmpty());
        TearDown();
        SetUp();
    }
}
