// A document handed to the generation box and outlined by the generation
// service, under faults: the outline task's creation and its polls each end
// the conversion once, with one finishing message to the page (and the
// feature's dialog where it has one), the run stopped; the same document
// handed over again gets its outline.
#include "conversion/kmultiformat2pptcontroller.h"

#include "../generation/emulatedboxtest.h"
#include "emulatorcredentials.h"
#include "faulttable.h"
#include "generationservice.h"
#include "kyextestutil.h"

#include "mralite/kdomainmgrcontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kyextest::faults;
namespace paths = kyextest::generationpaths;

namespace {
constexpr int kTimeoutMs = 400;

struct RequestCase
{
    const char *name;
    QString (*path)();
};
void PrintTo(const RequestCase &c, std::ostream *os)
{
    *os << c.name;
}
const RequestCase kRequests[] = {
    {"taskCreate", &paths::taskCreate},
    {"taskQuery", &paths::taskQuery},
};
using Param = std::tuple<RequestCase, FaultCase>;

class ConversionFaults : public EmulatedBoxTest, public ::testing::WithParamInterface<Param>
{
protected:
    Fault fault() const { return std::get<1>(GetParam()).fault; }
    QString faultyPath() const { return std::get<0>(GetParam()).path(); }

    void SetUp() override
    {
        EmulatedBoxTest::SetUp();
        kyextest::useEmulatorCredentials();
        service().clearRoutes();
        service().clearRequests();
        kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), service().baseUrl().toString());
        kyextest::addGenerationServiceRoutes(service());
        redirectsBefore = processService().elsewhere.requestCount();
        klitewidgets::setContentDialogScript([this](KLiteContentDlg *dlg) {
            dialogTitles << dlg->title();
            dlg->button(KLiteContentDlg::Confirm)->click();
        });
        box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
        QObject::connect(box.get(), &KGeneratePptController::sendLLMOutLineMap, [this](const QString &, const QString &text) {
            pageMessages << QJsonDocument::fromJson(text.toUtf8()).object();
        });
        box->openWithParams({});
        box->openInfoParams();
        ASSERT_TRUE(kyextest::waitFor([&] { return !box->isSessionPending(); }));
        box->getClient()->setRequestTimeout(kTimeoutMs);
        QFile file(folder.filePath(QStringLiteral("report.pdf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("document");
        document = file.fileName();
        RequestTest which = toPath(faultyPath());
        faulty = injectFault(service(), which, fault(), processService().elsewhere, kTimeoutMs);
    }
    void TearDown() override
    {
        klitewidgets::setContentDialogScript({});
        EmulatedBoxTest::TearDown();
        service().setReplyFilter({});
        kdomainmgr::control::clear();
        EXPECT_EQ(processService().elsewhere.requestCount(), redirectsBefore) << "a redirect is never followed";
    }
    // The client reads the generation service's address once per process.
    static kyextest::ServiceEmulator &service() { return processService().emu; }
    void convert()
    {
        pageMessages.clear();
        dialogTitles.clear();
        box->run().state().pendingTextItems.clear();
        box->multiFormat()->generatePptFromDocument({{"filePath", document}});
    }
    // The messages that end the page's wait with a failure.
    int failures() const
    {
        int n = 0;
        for (const QJsonObject &message : pageMessages)
            n += message.value("code").toInt() != 0 && !message.value("isAccepted").toBool(true);
        return n;
    }
    std::string said() const
    {
        QStringList all = dialogTitles;
        for (const QJsonObject &message : pageMessages)
            all << QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
        for (const kyextest::EmulatorRequest &r : service().requests())
            all << r.path;
        return all.join(QLatin1Char('|')).toStdString();
    }
    bool outlined() const
    {
        return !pageMessages.isEmpty() && pageMessages.last().value("outline").toArray().size() == 2;
    }

    int redirectsBefore = 0;
    QTemporaryDir folder;
    QString document;
    std::shared_ptr<std::atomic<bool>> faulty;
    QList<QJsonObject> pageMessages;
    QStringList dialogTitles;
};

TEST_P(ConversionFaults, TheConversionEndsOnceAndTheNextIsOutlined)
{
    convert();
    if (fault() == Fault::ForeignRequest) {
        // The page stops the run while the reply is held back, then hands the
        // document over again: only the new run's outline arrives.
        ASSERT_TRUE(service().waitForRequests(faultyPath(), 1));
        box->onStopGenerate();
        convert();
        ASSERT_TRUE(kyextest::waitFor([&] { return outlined(); }));
        EXPECT_TRUE(kyextest::waitUntilIdle()); // the held reply comes meanwhile
        EXPECT_EQ(failures(), 0) << said();
        EXPECT_EQ(box->run().state().pendingTextItems.size(), 2u);
        return;
    }
    ASSERT_TRUE(kyextest::waitFor([&] { return failures() > 0; })) << said();
    EXPECT_TRUE(kyextest::waitUntilIdle()); // anything said twice comes meanwhile
    EXPECT_EQ(failures(), 1) << "answered once " << said();
    EXPECT_LE(dialogTitles.size(), 1);
    EXPECT_TRUE(box->run().state().stopped);
    EXPECT_TRUE(box->run().state().pendingTextItems.empty());

    *faulty = false;
    convert();
    ASSERT_TRUE(kyextest::waitFor([&] { return outlined(); })) << said();
    EXPECT_EQ(box->run().state().pendingTextItems.size(), 2u);
    EXPECT_TRUE(dialogTitles.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faults, ConversionFaults, ::testing::Combine(::testing::ValuesIn(kRequests), ::testing::ValuesIn(allFaults())),
                         [](const ::testing::TestParamInfo<Param> &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
} // namespace
