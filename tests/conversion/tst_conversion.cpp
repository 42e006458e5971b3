// Document conversions of a generation box against the emulated session
// service and the child program: intake by file type, short and long .docx
// files to the level outline, features, model-error retries, condensation
// batches answered out of order, stops, generation-service results, usage
// reports and command-line transfer files.
#include "conversion/kgetdocfeatures.h"
#include "conversion/kmultiformat2pptcontroller.h"
#include "generation/krequestpromptpool.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "support/system/kyexcryptowrappers.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexpageboundary.h"
#include "transfertestenv.h"

#include "../generation/emulatedboxtest.h"
#include "emulatorcredentials.h"
#include "defaultscenario.h"
#include "filescenario.h"
#include "generationservice.h"
#include "kyextestutil.h"
#include "writtendocuments.h"

#include "mralite/kclouddocchannelcontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kthreadpoolcontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "mralite/mralitefeatures.h"
#include "vrx/kprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <tuple>

namespace {
QString fixture(const char *name)
{
    return QStringLiteral(KYEX_CONVERSION_FIXTURES "/") + QLatin1String(name);
}

// The start of a package cut short: a .docx by its name, neither text nor
// a format its bytes show.
const QByteArray kCutPackage("PK\x03\x04\x14\x00", 6);

QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

using conversiontest::useTransferKeys;

void writeTransferFile(const QString &name, const QByteArray &content)
{
    QFile file(KMultiFormat2PptController::cmdTransferFolder() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Features of a document on the catalog road: (id, text, outline level).
QString catalogFeatures(const QList<std::tuple<QString, QString, int>> &paragraphs)
{
    QJsonArray doc;
    for (const auto &p : paragraphs)
        doc << QJsonObject{{"id", std::get<0>(p)}, {"content", std::get<1>(p)}, {"para", QJsonObject{{"outlineLevel", std::get<2>(p)}}}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"docJson", QJsonObject{{"doc", doc}}}}).toJson(QJsonDocument::Compact));
}

class ConversionTest : public EmulatedBoxTest
{
protected:
    void openBox()
    {
        // The host has the assistant's own plug-in: the box's dispatcher
        // loads its service library from there, once for the whole process,
        // so a box opened without it would leave every later test of this
        // program without the library.
        kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath(),
                                         {{"version", "1.0"}});
        kyexhost::plugins::installPlugin(QStringLiteral("kdoc2ppt"), QDir::tempPath());
        // Every conversion dialog is confirmed at once; the titles are kept.
        klitewidgets::setContentDialogScript([this](KLiteContentDlg *dlg) {
            dialogTitles << dlg->title();
            dlg->button(KLiteContentDlg::Confirm)->click();
        });
        box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
        QObject::connect(box.get(), &KGeneratePptController::sendLLMOutLineMap,
                         [this](const QString &, const QString &text) { pageMessages << parse(text); });
        box->openWithParams({});
        box->openInfoParams();
        ASSERT_TRUE(kyextest::waitFor([&] { return !box->isSessionPending(); }));
        conversion()->loadDoc2PptPlugin();
    }
    KMultiFormat2PptController *conversion() const { return box->multiFormat(); }
    // A document as the page hands it over: a local file there is the one
    // the user chose (what the page's check found), noted so before.
    void generate(const QVariantMap &params)
    {
        const QString path = params.value(QStringLiteral("filePath")).toString();
        if (!params.value(QStringLiteral("isCloudFile")).toBool() && QFileInfo::exists(path))
            KYexPageBoundary::notePath(path, KYexPageBoundary::PathOrigin::UserChosen);
        conversion()->generatePptFromDocument(params);
    }
    QStringList sentCodes() const
    {
        QStringList codes;
        for (const auto &request : emu->requests(QStringLiteral("/sdk/send_completion_msg")))
            codes << request.json().value("data").toObject().value("biz_body").toObject().value("function_code").toString();
        return codes;
    }
    QList<QJsonObject> sentParameters(const QString &code) const
    {
        QList<QJsonObject> list;
        for (const auto &request : emu->requests(QStringLiteral("/sdk/send_completion_msg"))) {
            const QJsonObject biz = request.json().value("data").toObject().value("biz_body").toObject();
            if (biz.value("function_code").toString() == code)
                list << biz.value("function_parameters").toObject();
        }
        return list;
    }
    // Converts a .docx on the local road and waits for its level outline.
    bool convert(const QString &path)
    {
        generate({{"filePath", path}});
        return kyextest::waitFor([&] { return !box->run().state().pendingTextItems.empty(); }, 30000);
    }
    // The short document the user chose and a long other one to put in its
    // place.
    static void writeChosenAndOther(const QString &chosen, const QString &other)
    {
        ASSERT_TRUE(QFile::copy(fixture("short.docx"), chosen));
        ASSERT_TRUE(QFile::copy(fixture("long.docx"), other));
    }
    void feed(const QString &features)
    {
        QMetaObject::invokeMethod(conversion(), "handleDocFeatures", Q_ARG(QString, features));
    }
    QList<QJsonObject> pageMessages;
    QStringList dialogTitles;
};
} // namespace

TEST_F(ConversionTest, IntakeByFileType)
{
    openBox();
    QTemporaryDir dir;
    for (const char *name : {"a.b.c.pdf", "notes.xyz", "upper.DOCX"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kCutPackage);
    }
    struct Case
    {
        const char *name;
        int fileType;
        bool localRoad;
        const char *intention;
    };
    const Case cases[] = {
        {"upper.DOCX", 2, true, "zep_yex_generate_doc"},
        {"a.b.c.pdf", 1, false, "zep_yex_generate_pdf"},
        // An unknown suffix keeps the intention code of the run before.
        {"notes.xyz", 0, false, "zep_yex_generate_pdf"},
    };
    for (const Case &c : cases) {
        kthreadpool::control::recorder().reset();
        generate({{"filePath", dir.filePath(QLatin1String(c.name))}, {"generate_type", "keep_original"}});
        EXPECT_EQ(conversion()->fileType(), c.fileType) << c.name;
        EXPECT_EQ(conversion()->intentionCode(), QLatin1String(c.intention)) << c.name;
        EXPECT_EQ(box->requestParams().value("intention_code").toString(), QLatin1String(c.intention));
        EXPECT_EQ(conversion()->docPath() == dir.filePath(QLatin1String(c.name)), c.localRoad) << c.name;
        EXPECT_EQ(conversion()->isFinishReportPending(), !c.localRoad) << c.name;
    }
    // Only types 2 to 4 take the page's handling choice.
    EXPECT_TRUE(conversion()->docHandlingMode().isEmpty());

    // A missing local file stops the run; a cloud one passes.
    box->run().state().stopped = false;
    dialogTitles.clear();
    QStringList texts;
    klitewidgets::setContentDialogScript([&](KLiteContentDlg *dlg) {
        dialogTitles << dlg->title();
        texts << dlg->content();
        EXPECT_EQ(dlg->parentWidget(), nullptr);
        EXPECT_EQ(dlg->iconType(), 2);
        dlg->button(KLiteContentDlg::Confirm)->click();
    });
    generate({{"filePath", "/nowhere/gone.pdf"}});
    EXPECT_TRUE(box->run().state().stopped);
    // The box of the missing file is shown, without a parent.
    EXPECT_EQ(dialogTitles, QStringList{"ZEP Presentation"});
    EXPECT_TRUE(texts.value(0).startsWith(QLatin1String("Cannot find \"gone.pdf\".")));
    klitewidgets::setContentDialogScript([this](KLiteContentDlg *dlg) {
        dialogTitles << dlg->title();
        dlg->button(KLiteContentDlg::Confirm)->click();
    });

    // Without the plug-in in the host the local road ends with the network dialog.
    kyexhost::plugins::uninstallPlugin(QStringLiteral("kdoc2ppt"));
    pageMessages.clear();
    generate({{"filePath", dir.filePath("upper.DOCX")}});
    ASSERT_FALSE(pageMessages.isEmpty());
    EXPECT_EQ(pageMessages.last().value("code").toInt(), 3);
    EXPECT_EQ(dialogTitles.last(), QStringLiteral("Network error"));
}

TEST_F(ConversionTest, AnEarlierDocumentIsNotReadAfterAStopOrAnotherDocument)
{
    // The plug-in for a document's read loads later, from the event loop; the
    // user stops, or picks another document, before it has: the first
    // document is not read, and its failure shows no dialog in the run after.
    openBox();
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.docx");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kCutPackage);
    file.close();
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stop" : "another document");
        dialogTitles.clear();
        kthreadpool::control::recorder().reset();
        generate({{"filePath", broken}});
        if (stop)
            box->onStopGenerate();
        else
            generate({{"filePath", dir.filePath("later.pdf")}, {"isCloudFile", true}});
        EXPECT_TRUE(kyextest::waitUntilIdle());
        EXPECT_TRUE(kthreadpool::control::recorder().callsOf("start").isEmpty());
        ASSERT_TRUE(kyextest::waitFor([&] { return conversion()->docFeaturesTask().isNull(); }, 30000));
        EXPECT_TRUE(kyextest::waitUntilIdle());
        EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
    }
}

TEST_F(ConversionTest, ACloudFileNameStaysInTheFolder)
{
    openBox();
    QList<QJsonObject> results;
    QObject::connect(box.get(), &KGeneratePptController::sigCloudFileDownloadFinished,
                     [&](const QString &, const QString &text) { results << parse(text); });
    for (const char *name : {"..", "", "a/.."})
        conversion()->downloadCloudFile(QStringLiteral("file-1"), QLatin1String(name));
    ASSERT_EQ(results.size(), 3);
    for (const QJsonObject &r : results)
        EXPECT_FALSE(r.value("result").toBool());
    // A name that climbs out is reduced to its base name inside the folder.
    conversion()->downloadCloudFile(QStringLiteral("file-1"), QStringLiteral("../../escape.docx"));
    EXPECT_EQ(conversion()->docPath(), generatePptTempDir() + QStringLiteral("escape.docx"));
}

TEST_F(ConversionTest, AShortDocumentGetsOneFullOutline)
{
    openBox();
    ASSERT_TRUE(convert(fixture("short.docx")));
    EXPECT_EQ(sentCodes().first(), QStringLiteral("yex_ppt_generate_full_outline_second_version"));
    const auto params = sentParameters(QStringLiteral("yex_ppt_generate_full_outline_second_version"));
    ASSERT_EQ(params.size(), 1);
    EXPECT_TRUE(params[0].value("input").toString().startsWith(QLatin1String("Harbour lights\nThe old harbour")));
    EXPECT_EQ(box->run().state().inputTopic, QStringLiteral("Harbour lights"));
    const auto &items = box->run().state().pendingTextItems;
    EXPECT_EQ(items.front().level, OutlineSection);
    EXPECT_EQ(items.front().text, QStringLiteral("概览"));
}

// Attack: the user picks a document; before the reader child (started
// later, once its plug-in has loaded) reads it, the file is swapped for a
// link to another document. The child reads the document as it was opened.
TEST_F(ConversionTest, ADocumentSwappedAfterItWasOpenedIsReadAsItWas)
{
    openBox();
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("chosen.docx"));
    const QString other = dir.filePath(QStringLiteral("other.docx"));
    writeChosenAndOther(chosen, other);
    generate({{"filePath", chosen}});
    ASSERT_TRUE(QFile::remove(chosen));
    ASSERT_TRUE(QFile::link(other, chosen));
    ASSERT_TRUE(kyextest::waitFor([&] { return !box->run().state().pendingTextItems.empty(); }, 30000));
    EXPECT_EQ(sentCodes().first(), QStringLiteral("yex_ppt_generate_full_outline_second_version"));
    const auto params = sentParameters(QStringLiteral("yex_ppt_generate_full_outline_second_version"));
    ASSERT_EQ(params.size(), 1);
    EXPECT_TRUE(params[0].value("input").toString().startsWith(QLatin1String("Harbour lights\nThe old harbour")));
    EXPECT_EQ(conversion()->docPath(), chosen) << "the page still names the user's document";
    EXPECT_TRUE(QDir(generatePptTempDir()).entryList({QStringLiteral("reading-*")}, QDir::Files).isEmpty())
        << "the reader's copy goes once it is read";
}

// Attack: the page's check found the user's document at its path; before
// the reader's private copy is taken, another file is moved over that path.
// The file opened for the copy is judged, not the path: it is refused, no
// copy is taken and no reader is started on it.
TEST_F(ConversionTest, ADocumentSwappedBeforeTheReadCopyIsRefused)
{
    openBox();
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("chosen.docx"));
    const QString other = dir.filePath(QStringLiteral("other.docx"));
    writeChosenAndOther(chosen, other);
    KYexPageBoundary::notePath(chosen, KYexPageBoundary::PathOrigin::UserChosen);
    ASSERT_TRUE(KYexPageBoundary::isChosenOrWrittenFile(chosen)) << "the page's check";
    ASSERT_TRUE(QFile::remove(chosen));
    ASSERT_TRUE(QFile::rename(other, chosen));
    kthreadpool::control::recorder().reset();
    conversion()->generatePptFromDocument({{"filePath", chosen}});
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_TRUE(kprocess::control::detachedStarts().isEmpty());
    EXPECT_TRUE(kthreadpool::control::recorder().callsOf("start").isEmpty()) << "a reader was started";
    EXPECT_TRUE(QDir(generatePptTempDir()).entryList({QStringLiteral("reading-*")}, QDir::Files).isEmpty());
    EXPECT_TRUE(dialogTitles.contains(QStringLiteral("Document cannot be loaded"))) << dialogTitles.join(", ").toStdString();
    EXPECT_TRUE(box->run().state().pendingTextItems.empty());
}

namespace {
QStringList readingCopies()
{
    return QDir(generatePptTempDir()).entryList({QStringLiteral("reading-*")}, QDir::Files);
}
} // namespace

// Fault: the private copy the reader child reads stayed in the run's folder
// when the run went another way than a read to its end: a user stop (before
// the child started, and while it reads), a newer document, the plug-in's
// failed load. Each road removes it.
TEST_F(ConversionTest, TheReadersPrivateCopyGoesOnEveryRoad)
{
    openBox();
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("chosen.docx"));
    ASSERT_TRUE(QFile::copy(fixture("short.docx"), chosen));
    const QString pdf = dir.filePath(QStringLiteral("later.pdf"));
    QFile later(pdf);
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    later.write("%PDF-1.4\n");
    later.close();
    enum class Road { StopBeforeTheRead, StopWhileReading, NewerDocument, LoadFails };
    const struct
    {
        const char *what;
        Road road;
    } cases[] = {
        {"the user stops before the read", Road::StopBeforeTheRead},
        {"the user stops while the child reads", Road::StopWhileReading},
        {"a newer document of another kind", Road::NewerDocument},
        {"the plug-in fails to load", Road::LoadFails},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        kyexhost::plugins::setLoadFails(QStringLiteral("kdoc2ppt"), c.road == Road::LoadFails);
        kprocess::control::setChildValue(QStringLiteral("hold"),
                                         c.road == Road::StopWhileReading ? QStringLiteral("60000") : QString());
        box->run().state().stopped = false;
        generate({{"filePath", chosen}});
        ASSERT_EQ(readingCopies().size(), 1) << "the copy is taken";
        if (c.road == Road::StopWhileReading)
            ASSERT_TRUE(kyextest::waitFor([] { return !kprocess::control::detachedStarts().isEmpty(); }, 30000));
        if (c.road == Road::StopBeforeTheRead || c.road == Road::StopWhileReading)
            box->onStopGenerate();
        if (c.road == Road::NewerDocument)
            generate({{"filePath", pdf}});
        // At once for a stop and a newer document; the load fails later.
        if (c.road != Road::LoadFails)
            EXPECT_TRUE(readingCopies().isEmpty()) << readingCopies().join(", ").toStdString();
        ASSERT_TRUE(kyextest::waitFor([&] { return conversion()->docFeaturesTask().isNull(); }, 30000));
        EXPECT_TRUE(kyextest::waitUntilIdle());
        EXPECT_TRUE(readingCopies().isEmpty()) << readingCopies().join(", ").toStdString();
    }
    kyexhost::plugins::setLoadFails(QStringLiteral("kdoc2ppt"), false);
    kprocess::control::setChildValue(QStringLiteral("hold"), QString());
}

// Attack: while the reader's plug-in loads, the document's path changes to
// one the user never chose (a cloud download's name, where a file lies in
// wait), and the private copy is gone: the child is not sent any path to
// read for itself, and the user is told the document cannot be loaded.
TEST_F(ConversionTest, WithoutThePrivateCopyTheChildReadsNothing)
{
    openBox();
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("chosen.docx"));
    ASSERT_TRUE(QFile::copy(fixture("short.docx"), chosen));
    ASSERT_TRUE(QDir().mkpath(generatePptTempDir()));
    const QString planted = generatePptTempDir() + QStringLiteral("planted.docx");
    QFile::remove(planted);
    ASSERT_TRUE(QFile::copy(fixture("long.docx"), planted));
    kthreadpool::control::recorder().reset();
    generate({{"filePath", chosen}});
    conversion()->downloadCloudFile(QStringLiteral("file-1"), QStringLiteral("planted.docx"));
    ASSERT_EQ(conversion()->docPath(), planted);
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_TRUE(kthreadpool::control::recorder().callsOf("start").isEmpty()) << "a reader was started";
    EXPECT_TRUE(kprocess::control::detachedStarts().isEmpty());
    EXPECT_TRUE(dialogTitles.contains(QStringLiteral("Document cannot be loaded"))) << dialogTitles.join(", ").toStdString();
    QFile::remove(planted);
}

TEST_F(ConversionTest, ALongDocumentGoesThroughTheCatalog)
{
    openBox();
    ASSERT_TRUE(convert(fixture("long.docx")));
    const QStringList codes = sentCodes();
    EXPECT_EQ(codes.first(), QStringLiteral("paper_format"));
    // Three chapters of two sections: one two-level request per section.
    EXPECT_EQ(codes.count(QStringLiteral("yex_generate_abbreviation_two_outline_second")), 6);
    EXPECT_EQ(conversion()->levelCount(), 2);
    EXPECT_EQ(box->run().state().inputTopic, QStringLiteral("Annual planning report"));
    QStringList headings;
    for (const LevelText &item : box->run().state().pendingTextItems) {
        if (item.level == OutlineSection)
            headings << item.text;
    }
    EXPECT_EQ(headings, (QStringList{"Background", "Findings", "Next steps"}));
}

// The outline of a document is one job with one result: it ends once, with
// success, when the level outline is handed to the run, on either road.
TEST_F(ConversionTest, TheOutlineJobEndsOnceWithTheOutline)
{
    for (const char *name : {"short.docx", "long.docx"}) {
        SCOPED_TRACE(name);
        openBox();
        KDocOutlineJob *job = conversion()->outlineJob();
        QList<bool> ends;
        QObject::connect(job, &KDocOutlineJob::finished,
                         [&](bool success, const QString &, const QVariant &) { ends << success; });
        ASSERT_TRUE(convert(fixture(name)));
        EXPECT_TRUE(kyextest::waitUntilIdle());
        EXPECT_EQ(ends, QList<bool>{true});
        EXPECT_TRUE(job->succeeded());
        EXPECT_FALSE(job->isRunning());
        // A cleared run drops the job's state and result.
        conversion()->clearGenerateState();
        EXPECT_FALSE(job->hasFinished());
        EXPECT_TRUE(job->chunkRequests().isEmpty());
        emu->clearRequests();
    }
}

// Documents LibreOffice writes reach the service with their paragraphs apart:
// the short document's text, the text of a document without headings and each
// chunk's body.
TEST_F(ConversionTest, ADocumentWrittenByAWordProcessorKeepsItsParagraphsApart)
{
    KYEX_WRITTEN_DOCUMENT(boxes, "boxes", "docx");
    KYEX_WRITTEN_DOCUMENT(plain, "plain", "docx");
    KYEX_WRITTEN_DOCUMENT(chapters, "chapters", "docx");
    openBox();
    // The paragraph holding the reply's separator does not end the run.
    ASSERT_TRUE(convert(boxes));
    auto inputs = sentParameters(QStringLiteral("yex_ppt_generate_full_outline_second_version"));
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0].value("input").toString(),
              QStringLiteral("Quarterly report\nFinance\nBefore the box after the box.\nInside the box\nTab between.\n"
                             "Line\nbroken.\nAfter the page break.\nKeys\nDocuments\nPhone charger\nRegion\nSales\n"
                             "Change\nNorth\n12\n+3\nPipes ||||| inside"));

    box->onStopGenerate();
    emu->clearRequests();
    box->run().state().pendingTextItems.clear();
    ASSERT_TRUE(convert(plain));
    EXPECT_TRUE(sentCodes().contains(QStringLiteral("paper_format")));
    EXPECT_EQ(conversion()->levelCount(), 0);
    inputs = sentParameters(QStringLiteral("yex_ppt_generate_full_outline_second_version"));
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_TRUE(inputs[0].value("input").toString().startsWith(QLatin1String("Keys\nDocuments\nPhone charger\nEvery traveller")))
        << qPrintable(inputs[0].value("input").toString());
    EXPECT_TRUE(inputs[0].value("input").toString().contains(QLatin1String("home.\nRegion\nSales\nNorth\n12\nEvery")));

    box->onStopGenerate();
    emu->clearRequests();
    box->run().state().pendingTextItems.clear();
    ASSERT_TRUE(convert(chapters));
    EXPECT_EQ(conversion()->levelCount(), 2);
    QStringList bodies;
    for (const QJsonObject &chunk : sentParameters(QStringLiteral("yex_generate_abbreviation_two_outline_second")))
        bodies << chunk.value("input").toString() + QLatin1Char('|') + chunk.value("text").toString().left(40);
    // The chunks run side by side: their order of arrival is open.
    bodies.sort();
    EXPECT_EQ(bodies.join(" ## ").toStdString(), QStringList({"Costs|Region\nSales\nChange\nNorth\n12\n+3\nEvery tr",
                                   "Meetings|Every traveller keeps a short list of wh",
                                   "Notes|Every traveller keeps a short list of wh",
                                   "Packing|Keys\nDocuments\nPhone charger\nEvery trave"}).join(" ## ").toStdString());
}

namespace {
// The chunk requests of a run, each as "<heading>|<body>".
QStringList chunkRequests(const QList<QJsonObject> &requests)
{
    QStringList chunks;
    for (const QJsonObject &chunk : requests)
        chunks << chunk.value("input").toString() + QLatin1Char('|') + chunk.value("text").toString();
    return chunks;
}

// The level outline as "<level>:<text>" lines.
QStringList levelLines(const std::vector<LevelText> &items)
{
    QStringList lines;
    for (const LevelText &item : items)
        lines << QStringLiteral("%1:%2").arg(int(item.level)).arg(item.text);
    return lines;
}
} // namespace

// The words before a document's first heading and a chapter's introduction
// above its first section reach the outline, each in the chunk it stands
// under: the opening words under an empty heading of their own before the
// first chapter, an introduction under its chapter before its sections.
TEST_F(ConversionTest, TextBeforeTheFirstHeadingAndAboveADeeperHeadingReachesTheOutline)
{
    KYEX_WRITTEN_DOCUMENT(path, "introductions", "docx");
    openBox();
    ASSERT_TRUE(convert(path));
    EXPECT_EQ(conversion()->levelCount(), 2);
    const QStringList chunks = chunkRequests(sentParameters(QStringLiteral("ppt_generate_abbreviation_text_fourth_version")));
    for (const char *chunk : {"|Opening words arrive before any heading, and every reader should see them.",
                              "Travel|The travel chapter opens here, and it names the roads ahead.",
                              "Work|The work chapter opens here, and it names the meetings ahead."})
        EXPECT_TRUE(chunks.contains(QLatin1String(chunk))) << chunk << "\n" << chunks.join('\n').toStdString();
    const QStringList outline = levelLines(box->run().state().pendingTextItems);
    const QStringList expected{"1:", "4:Opening words arrive before any heading", "4:And every reader should see them",
                               "1:Travel", "4:The travel chapter opens here", "4:And it names the roads ahead", "2:Packing"};
    EXPECT_EQ(outline.mid(0, expected.size()).join('\n').toStdString(), expected.join('\n').toStdString());
    const int work = outline.indexOf(QStringLiteral("1:Work"));
    ASSERT_GE(work, 0) << outline.join('\n').toStdString();
    EXPECT_EQ(outline.mid(work, 4).join('\n').toStdString(),
              "1:Work\n4:The work chapter opens here\n4:And it names the meetings ahead\n2:Meetings");
}

// The same for the other shapes of a document: a depth of one, a document
// that starts with a section heading (its opening words stand under the
// empty chapter made for it) and a section's introduction above its
// subsections at a depth of three.
TEST_F(ConversionTest, EveryDepthSendsTheTextAboveADeeperHeading)
{
    const QString intro = QStringLiteral("These opening words belong to the outline as well.");
    const QString body = QStringLiteral("A body long enough to be a request of its own, without a doubt.");
    const struct Case
    {
        const char *name;
        QList<std::tuple<QString, QString, int>> paragraphs;
        int levelCount;
        QStringList chunks;
    } cases[] = {
        {"depth 1",
         {{"0_0", intro, 0}, {"0_1", "Alpha", 1}, {"0_2", body, 0}, {"0_3", "Beta", 1}, {"0_4", body, 0}},
         1,
         {"|" + intro, "Alpha|" + body, "Beta|" + body}},
        {"a section first",
         {{"0_0", intro, 0}, {"0_1", "Alpha", 2}, {"0_2", body, 0}, {"0_3", "Beta", 2}, {"0_4", body, 0}},
         2,
         {"|" + intro, "Alpha|" + body, "Beta|" + body}},
        {"depth 3",
         {{"0_0", "Alpha", 1}, {"0_1", "Alpha one", 2}, {"0_2", intro, 0}, {"0_3", "Alpha one a", 3}, {"0_4", body, 0},
          {"0_5", "Beta", 1}, {"0_6", "Beta one", 2}, {"0_7", "Beta one a", 3}, {"0_8", body, 0}},
         3,
         {"Alpha one|" + intro, "Alpha one a|" + body, "Beta one a|" + body}},
    };
    openBox();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        emu->clearRequests();
        box->run().state().stopped = false;
        box->run().state().pendingTextItems.clear();
        feed(catalogFeatures(c.paragraphs));
        ASSERT_TRUE(kyextest::waitFor([&] { return !box->run().state().pendingTextItems.empty(); }, 30000));
        EXPECT_EQ(conversion()->levelCount(), c.levelCount);
        QStringList chunks = chunkRequests(sentParameters(QStringLiteral("ppt_generate_abbreviation_text_fourth_version")));
        chunks.sort();
        QStringList expected = c.chunks;
        expected.sort();
        EXPECT_EQ(chunks.join('\n').toStdString(), expected.join('\n').toStdString());
        EXPECT_TRUE(levelLines(box->run().state().pendingTextItems).contains(QStringLiteral("4:These opening words belong to the outline as well")))
            << levelLines(box->run().state().pendingTextItems).join('\n').toStdString();
        box->onStopGenerate();
    }
}

// A heading that is nothing but its number keeps it as its text; a number
// before words still goes.
TEST_F(ConversionTest, AHeadingThatIsOnlyItsNumberKeepsIt)
{
    KYEX_WRITTEN_DOCUMENT(path, "numberedheadings", "docx");
    openBox();
    ASSERT_TRUE(convert(path));
    EXPECT_EQ(conversion()->levelCount(), 2);
    QStringList headings;
    for (const QString &line : levelLines(box->run().state().pendingTextItems)) {
        if (line.startsWith(QLatin1String("1:")) || line.startsWith(QLatin1String("2:")))
            headings << line;
    }
    EXPECT_EQ(headings.join('|').toStdString(), u8"1:第1章|2:第1节|2:第2节|1:2.|2:plans|2:总结");
    QStringList inputs;
    for (const QJsonObject &chunk : sentParameters(QStringLiteral("yex_generate_abbreviation_two_outline_second")))
        inputs << chunk.value("input").toString();
    inputs.sort();
    EXPECT_EQ(inputs.join('|').toStdString(), u8"plans|总结|第1节|第2节");
}

TEST_F(ConversionTest, FeaturesChooseTheRoad)
{
    openBox();
    const QString doc = R"({"doc":[{"id":"0_0","content":"Some text","para":{"style":"Normal"}}]})";
    struct Case
    {
        QString features;
        const char *firstCode;
    };
    const Case cases[] = {
        {QStringLiteral(R"({"docJson":%1,"docTextCount":1500})").arg(doc), "yex_ppt_generate_full_outline_second_version"},
        {QStringLiteral(R"({"docJson":%1,"docTextCount":1501})").arg(doc), "paper_format"},
        {QStringLiteral(R"({"docJson":%1,"docTextCount":"1501"})").arg(doc), "yex_ppt_generate_full_outline_second_version"},
        {QStringLiteral(R"({"docJson":%1})").arg(doc), "paper_format"},
    };
    for (const Case &c : cases) {
        emu->clearRequests();
        feed(c.features);
        ASSERT_TRUE(kyextest::waitFor([&] { return !sentCodes().isEmpty(); })) << qPrintable(c.features);
        EXPECT_EQ(sentCodes().first(), QLatin1String(c.firstCode)) << qPrintable(c.features);
        box->onStopGenerate();
    }
    // Features that are no JSON end the run with the corrupt-data dialog.
    box->run().state().stopped = false;
    pageMessages.clear();
    feed(QStringLiteral("not json"));
    ASSERT_EQ(pageMessages.size(), 1);
    EXPECT_EQ(pageMessages[0].value("code").toInt(), 10);
    EXPECT_TRUE(pageMessages[0].value("finish").toBool());
    EXPECT_TRUE(box->run().state().stopped);
}

// The topic line of the full outline: spaces next to CJK text go, the
// spaces between words of a spaced script stay.
TEST_F(ConversionTest, TheOutlinesTopicLineLosesOnlyTheSpacesAroundCjkText)
{
    openBox();
    const struct
    {
        const char *first;
        const char *topic;
    } cases[] = {
        {u8"年度 工作 报告", u8"年度工作报告"},
        {u8"珊瑚 礁 Coral reefs", u8"珊瑚礁Coral reefs"},
        {"Coral reefs", "Coral reefs"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        const QJsonArray doc{QJsonObject{{"id", "0_0"}, {"content", QString::fromUtf8(c.first)}, {"para", QJsonObject{{"style", "Normal"}}}},
                             QJsonObject{{"id", "0_1"}, {"content", "Some text. More text."}, {"para", QJsonObject{{"style", "Normal"}}}}};
        box->run().state().stopped = false;
        box->run().state().pendingTextItems.clear();
        feed(QString::fromUtf8(QJsonDocument(QJsonObject{{"docJson", QJsonObject{{"doc", doc}}}, {"docTextCount", 40}})
                                   .toJson(QJsonDocument::Compact)));
        ASSERT_TRUE(kyextest::waitFor([&] { return !box->run().state().pendingTextItems.empty(); }, 30000));
        EXPECT_EQ(box->run().state().inputTopic, QString::fromUtf8(c.topic));
        box->onStopGenerate();
    }
}

namespace {
// Ten level-1 chapters of exactly 100 characters each: ten main-text
// requests; "[plain]" makes each answer a first line without headings, so all
// ten are condensed, eight texts of 101 characters to a batch. The first
// chapter answers slowly, so the batches come back out of order.
QString tenChapterFeatures()
{
    QJsonArray doc;
    for (int i = 0; i < 10; ++i) {
        QString body = QStringLiteral("[plain]%1 chapter text ").arg(i);
        if (i == 0)
            body += QStringLiteral("[slow]");
        body = body.leftJustified(100, QLatin1Char('x'));
        doc << QJsonObject{{"id", QStringLiteral("0_%1").arg(2 * i)}, {"content", QStringLiteral("Chapter %1").arg(i)}, {"para", QJsonObject{{"outlineLevel", 1}}}}
            << QJsonObject{{"id", QStringLiteral("0_%1").arg(2 * i + 1)}, {"content", body}, {"para", QJsonObject{{"outlineLevel", 0}}}};
    }
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"docJson", QJsonObject{{"doc", doc}}}}).toJson(QJsonDocument::Compact));
}
} // namespace

TEST_F(ConversionTest, CondensationBatchesWriteTheirOwnKeys)
{
    openBox();
    feed(tenChapterFeatures());
    ASSERT_TRUE(kyextest::waitFor([&] { return !box->run().state().pendingTextItems.empty(); }, 30000));
    const auto batches = sentParameters(QStringLiteral("ppt_generate_abbreviation_first_sametext"));
    ASSERT_EQ(batches.size(), 2);
    QList<int> sizes{batches[0].value("input").toString().size(), batches[1].value("input").toString().size()};
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (QList<int>{202, 808}));
    QStringList bodies;
    for (const LevelText &item : box->run().state().pendingTextItems) {
        if (item.level == OutlineSubPoint)
            bodies << item.text;
    }
    ASSERT_EQ(bodies.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(bodies[i].contains(QStringLiteral("[plain]%1").arg(i))) << qPrintable(bodies[i]);
}

TEST_F(ConversionTest, AModelErrorIsAskedOnceMoreAndRepliesAfterAStopAreIgnored)
{
    openBox();
    QJsonArray doc{QJsonObject{{"id", "0_0"}, {"content", "Only chapter"}, {"para", QJsonObject{{"outlineLevel", 1}}}},
                   QJsonObject{{"id", "0_1"}, {"content", QStringLiteral("[model error] ").leftJustified(60, 'y')}, {"para", QJsonObject{{"outlineLevel", 0}}}}};
    feed(QString::fromUtf8(QJsonDocument(QJsonObject{{"docJson", QJsonObject{{"doc", doc}}}}).toJson()));
    ASSERT_TRUE(kyextest::waitFor([&] { return !box->run().state().pendingTextItems.empty(); }, 30000));
    EXPECT_EQ(sentCodes().count(QStringLiteral("ppt_generate_abbreviation_text_fourth_version")), 1);
    EXPECT_EQ(sentCodes().count(QStringLiteral("ppt_generate_abbreviation_text_third_version")), 1);

    // A stop while the chunks are out: nothing is assembled.
    emu->clearRequests();
    feed(tenChapterFeatures());
    ASSERT_TRUE(kyextest::waitFor([&] { return sentCodes().contains("ppt_generate_abbreviation_text_fourth_version"); }));
    box->onStopGenerate();
    ASSERT_TRUE(kyextest::waitFor([&] { return box->promptPool()->runningCount() == 0; }));
    EXPECT_TRUE(box->run().state().pendingTextItems.empty());
    EXPECT_FALSE(sentCodes().contains("ppt_generate_abbreviation_first_sametext"));
}

TEST_F(ConversionTest, GenerationServiceResultsByCodeAndType)
{
    openBox();
    QList<QJsonObject> uploads;
    QObject::connect(box.get(), &KGeneratePptController::sigFileUploadRequestFinished,
                     [&](const QString &, const QString &text) { uploads << parse(text); });
    struct Case
    {
        int type;
        int code;
        int pageMessages;
        int uploadMessages;
        bool toast;
    };
    const Case cases[] = {
        // The finished upload is told to the page's upload callback once; a
        // failed one also ends the page's wait for the outline.
        {2, 0, 0, 1, false}, {2, 52109, 1, 1, false}, {2, -1, 1, 0, true},
        // Slides: failures go to the exception handling, never to a toast.
        {4, -1, 0, 0, false}, {4, -2, 0, 0, false},
        {6, 0, 1, 0, false}, {6, -1, 1, 0, true}, {6, -2, 0, 0, false}, {6, 52109, 1, 1, false}, {6, 777, 1, 1, true},
        // A code with no dialog of its own is told as a toast.
        {6, 52105, 1, 1, true},
    };
    for (const Case &c : cases) {
        pageMessages.clear();
        uploads.clear();
        box->run().state().stopped = false;
        emit box->getClient()->sigRequestFinished(KYexAigcGeneratepptClient::DoRequestType(c.type), c.code);
        EXPECT_EQ(pageMessages.size(), c.pageMessages) << c.type << " " << c.code << " " << qPrintable(QJsonDocument(pageMessages.value(0)).toJson());
        EXPECT_EQ(uploads.size(), c.uploadMessages) << c.type << " " << c.code;
        if (!pageMessages.isEmpty())
            EXPECT_EQ(pageMessages.last().value("isToast").toBool(), c.toast) << c.type << " " << c.code;
        if (c.type != 2)
            EXPECT_EQ(box->run().state().stopped, c.code != 0) << c.type << " " << c.code;
        if (c.type == 2 && c.code == 0) {
            ASSERT_EQ(uploads.size(), 1);
            EXPECT_EQ(uploads[0], (QJsonObject{{"code", 0}, {"type", 2}, {"fileId", box->getClient()->fileId()}}));
        }
    }
}

TEST_F(ConversionTest, AConversionQuestionIsAskedWithoutAPageWidget)
{
    QStringList titles;
    klitewidgets::setContentDialogScript([&](KLiteContentDlg *dlg) {
        titles << dlg->title();
        EXPECT_EQ(dlg->parentWidget(), nullptr);
        dlg->button(KLiteContentDlg::Confirm)->click();
    });
    // A box whose page was never shown: the dialogs have no parent.
    KGeneratePptControllerV2 controller(doc.get(), nullptr, nullptr);
    ASSERT_EQ(controller.webWidget(), nullptr);
    for (int code : {52102, 52113}) {
        titles.clear();
        EXPECT_TRUE(controller.multiFormat()->showClientErrorDialog(code)) << code;
        EXPECT_EQ(titles, QStringList{"Can not transfer the file"}) << code;
    }
    titles.clear();
    EXPECT_TRUE(controller.multiFormat()->showGenerateErrorDlg(9));
    EXPECT_EQ(titles, QStringList{"Document cannot be loaded"});
}

// What the child tells of a document reaches the page as its own cause: a
// password-protected document is told as encrypted (code 8), a damaged one as
// damaged (code 9), both with the dialog of an unloadable document, and a
// Word 97 document is read and outlined like a .docx.
TEST_F(ConversionTest, EachDocumentFailureTellsItsOwnCause)
{
    KYEX_WRITTEN_DOCUMENT(word97, "plain", "doc");
    openBox();
    QStringList shown;
    klitewidgets::setContentDialogScript([&](KLiteContentDlg *dlg) {
        shown << dlg->title() + QStringLiteral(" | ") + dlg->content();
        dlg->button(KLiteContentDlg::Confirm)->click();
    });
    QTemporaryDir dir;
    QFile broken(dir.filePath(QStringLiteral("broken.docx")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("PK\x03\x04 not a whole archive");
    broken.close();
    const struct
    {
        QString path;
        int code;
        const char *text;
    } cases[] = {
        {fixture("encrypted.docx"), 8,
         "Document cannot be loaded | The current document cannot be loaded due to data corruption or read-only. "
         "Please select the document again."},
        {broken.fileName(), 9,
         "Document cannot be loaded | The current document cannot be loaded due to data corruption or read-only. "
         "Please select the document again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        shown.clear();
        pageMessages.clear();
        generate({{"filePath", c.path}});
        ASSERT_TRUE(kyextest::waitFor([&] { return !pageMessages.isEmpty(); }, 20000));
        EXPECT_EQ(pageMessages.last().value("code").toInt(), c.code);
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.text)});
    }
    shown.clear();
    pageMessages.clear();
    ASSERT_TRUE(convert(word97));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(sentCodes().contains(QStringLiteral("paper_format")));
    klitewidgets::setContentDialogScript(nullptr);
}

TEST_F(ConversionTest, ASlideStreamThatEndsShortOfItsPagesEndsTheRun)
{
    openBox();
    QList<QList<int>> progress;
    QObject::connect(box.get(), &KGeneratePptController::updateWebProgress,
                     [&](const QString &, int total, int done, int code) { progress << QList<int>{total, done, code}; });
    for (bool complete : {true, false}) {
        progress.clear();
        auto model = std::make_shared<KGenerationSlidesInfo>(QString(), false, false);
        model->pages.resize(3);
        for (int i = 0; i < 3; ++i)
            model->pages[i].fileUrlReady = complete || i == 0;
        box->run().state().outlineModel = model;
        box->run().slides()->setServiceRunning(true);
        emit box->getClient()->sigStreamEnded(KYexAigcGeneratepptClient::GeneratePptFromOutlines);
        if (complete) {
            EXPECT_TRUE(progress.isEmpty());
            EXPECT_TRUE(box->run().slides()->isServiceRunning());
        } else {
            EXPECT_EQ(progress, (QList<QList<int>>{{3, -1, 401}}));
            EXPECT_FALSE(box->run().slides()->isServiceRunning());
        }
    }
}

// A stopped request is reported once, however often the user stops; the
// result report that follows still closes the request.
TEST_F(ConversionTest, StoppingTwiceReportsTheDiscontinuedRequestOnce)
{
    openBox();
    kdatacollection::control::clear();
    conversion()->setFinishReportPending(true);
    box->onStopGenerate();
    box->onStopGenerate();
    conversion()->sendResultReport(true, 0);
    const auto finishes = kdatacollection::control::eventsNamed(QStringLiteral("ai_finishrequest"));
    ASSERT_EQ(finishes.size(), 2);
    EXPECT_EQ(finishes[0].fields.value("scene"), QStringLiteral("discontinue"));
    EXPECT_EQ(finishes[1].fields.value("scene"), QStringLiteral("finish"));
    const auto results = kdatacollection::control::eventsNamed(QStringLiteral("ai_requestresult"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].fields.contains("generate_type"));
}

TEST_F(ConversionTest, CommandLineTransferFiles)
{
    openBox();
    useTransferKeys();
    const QByteArray transfer =
        R"({"extra":{"product_name":"zep-zep-pc","open_position":"toolbar","file_size":12,"intention_code":"zep_x"},)"
        R"("outline":{"title":"T"}})";
    writeTransferFile(QStringLiteral("kyex-test-doc.txt"), aesCbcCryptText(transfer, true));
    writeTransferFile(QStringLiteral("kyex-test-array.txt"), "[1,2]");
    writeTransferFile(QStringLiteral("kyex-test-plain.txt"), "plain outline");
    QFile::remove(KMultiFormat2PptController::cmdTransferFolder() + "kyex-test-link.txt");
    QFile::link(fixture("short.docx"), KMultiFormat2PptController::cmdTransferFolder() + "kyex-test-link.txt");

    QString outline;
    QJsonObject extra;
    ASSERT_TRUE(conversion()->readCmdTransferFile(QStringLiteral("kyex-test-doc.txt"), true, outline, extra));
    EXPECT_EQ(outline, QStringLiteral(R"({"title":"T"})"));
    EXPECT_FALSE(QFile::exists(KMultiFormat2PptController::cmdTransferFolder() + "kyex-test-doc.txt"))
        << "a read outline object is removed";
    EXPECT_EQ(extra.value("open_position").toString(), QStringLiteral("zep_toolbar"));
    kdatacollection::control::clear();
    conversion()->applyCmdTransferExtra(extra);
    const auto finish = kdatacollection::control::eventsNamed(QStringLiteral("ai_finishrequest"));
    ASSERT_EQ(finish.size(), 1);
    // A number where a text belongs is reported empty.
    EXPECT_TRUE(finish[0].fields.value("file_size").isEmpty());
    EXPECT_EQ(conversion()->params().value("file_num").toString(), QStringLiteral("1"));

    ASSERT_TRUE(conversion()->readCmdTransferFile(QStringLiteral("kyex-test-plain.txt"), false, outline, extra));
    EXPECT_EQ(outline, QStringLiteral("plain outline"));
    for (const char *refused : {"kyex-test-array.txt", "../kyex-test-plain.txt", "kyex-test-link.txt", "missing.txt"})
        EXPECT_FALSE(conversion()->readCmdTransferFile(QLatin1String(refused), false, outline, extra)) << refused;
    for (const char *name : {"kyex-test-doc.txt", "kyex-test-array.txt", "kyex-test-plain.txt", "kyex-test-link.txt"})
        QFile::remove(KMultiFormat2PptController::cmdTransferFolder() + name);
}

TEST_F(ConversionTest, ALateCatalogErrorOfAnEarlierRunChangesNothing)
{
    openBox();
    kdatacollection::control::clear();
    const auto catalogAnswers = [] {
        int count = 0;
        for (const auto &event : kdatacollection::control::eventsNamed(QStringLiteral("ai_finishrequest")))
            count += event.fields.value("function_code") == QLatin1String("paper_format");
        return count;
    };
    // The first run's catalog fails, but only after the second run started.
    feed(catalogFeatures({{"0_0", "[slow][catalog error 50001] Old chapter", 1}}));
    ASSERT_TRUE(kyextest::waitFor([&] { return sentCodes().count("paper_format") == 1; }));
    feed(catalogFeatures({{"0_0", "Harbours", 1},
                          {"0_1", QStringLiteral("Ships come in with the tide and leave before dawn, every day."), 0},
                          {"0_2", "Lighthouses", 1},
                          {"0_3", QStringLiteral("A beam turns all night so that the ships find the harbour."), 0}}));
    ASSERT_TRUE(kyextest::waitFor([&] { return !box->run().state().pendingTextItems.empty() && catalogAnswers() == 2; }, 30000));
    for (const QJsonObject &message : pageMessages)
        EXPECT_NE(message.value("code").toInt(), 50001) << "the earlier run's error reaches no one";
    EXPECT_FALSE(box->run().state().stopped);
    QStringList headings;
    for (const LevelText &item : box->run().state().pendingTextItems) {
        if (item.level == OutlinePage)
            headings << item.text;
    }
    EXPECT_EQ(headings, (QStringList{"Harbours", "Lighthouses"}));
}

namespace {
// The generation service of the emulator answers the box's client.
std::shared_ptr<kyextest::EmulatorGenerationService> serveGeneration(kyextest::ServiceEmulator &emu)
{
    kyextest::useEmulatorCredentials();
    kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), emu.baseUrl().toString());
    return kyextest::addGenerationServiceRoutes(emu);
}

QString writeDocument(const QTemporaryDir &dir, const char *name, const QByteArray &content = "document")
{
    QFile file(dir.filePath(QLatin1String(name)));
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return file.fileName();
}
} // namespace

TEST_F(ConversionTest, AnOutlineOfTheServiceCarriesItsPartialFailure)
{
    openBox();
    auto service = serveGeneration(*emu);
    QTemporaryDir dir;
    const QString pdf = writeDocument(dir, "report.pdf");
    for (int partial : {0, 3}) {
        QJsonObject result = kyextest::EmulatorGenerationService::defaultTaskPolls().last().value("result").toObject();
        if (partial != 0)
            result.insert("PartialErr", QJsonObject{{"partial_failed_code", partial}, {"partial_failed_msg", "pages left out"}});
        service->setTaskPolls({{{"status", 3}, {"result", result}}});
        pageMessages.clear();
        box->run().state().pendingTextItems.clear();
        generate({{"filePath", pdf}});
        ASSERT_TRUE(kyextest::waitFor([&] { return !pageMessages.isEmpty() && pageMessages.last().contains("type"); }))
            << partial;
        const QJsonObject message = pageMessages.last();
        EXPECT_EQ(message.value("type").toInt(), 6);
        EXPECT_EQ(message.contains("partialFailedCode"), partial != 0);
        EXPECT_EQ(message.value("partialFailedCode").toInt(), partial);
        EXPECT_EQ(message.value("topic").toString(), QStringLiteral("Emulated document"));
        EXPECT_EQ(message.value("outline").toArray().size(), 2);
        EXPECT_EQ(box->run().state().pendingTextItems.size(), 2u);
    }
}

// Attack: the page hands a group id that is no whole number the service can
// take (1e308, a fraction, a text, one past the range of an int), hoping it
// is converted into some int and sent. It is refused: no request goes out
// and the run ends; a whole number in range goes out as it is.
TEST_F(ConversionTest, AGroupIdThatIsNoWholeNumberIsRefused)
{
    openBox();
    serveGeneration(*emu);
    QTemporaryDir dir;
    const QString pdf = writeDocument(dir, "report.pdf");
    const struct
    {
        const char *what;
        QVariant groupId;
        bool sent;
    } cases[] = {
        {"12", 12, true},
        {"the largest int", 2147483647, true},
        {"none", QVariant(), true},
        {"1e308", 1e308, false},
        {"a fraction", 1.5, false},
        {"past the range", -3e9, false},
        {"a text", QStringLiteral("12"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        emu->clearRequests();
        box->run().state().stopped = false;
        QVariantMap params{{"filePath", pdf}, {"isCloudFile", true}, {"fileId", "f-1"}};
        if (c.groupId.isValid())
            params.insert("groupId", c.groupId);
        generate(params);
        if (c.sent) {
            ASSERT_TRUE(kyextest::waitFor([&] {
                return !emu->requests(kyextest::generationpaths::taskCreate()).isEmpty()
                    || !emu->requests(QStringLiteral("/v1/transform/file/sse/generate_outlines_from_file")).isEmpty();
            }));
            QList<kyextest::EmulatorRequest> sent = emu->requests(kyextest::generationpaths::taskCreate());
            sent += emu->requests(QStringLiteral("/v1/transform/file/sse/generate_outlines_from_file"));
            const QJsonObject body = QJsonDocument::fromJson(kyextest::emulatorDecipher(sent.first().body)).object();
            EXPECT_EQ(body.value("group_id").toVariant(), c.groupId.isValid() ? c.groupId : QVariant(0));
            box->onStopGenerate();
        } else {
            EXPECT_TRUE(box->run().state().stopped) << "the run ends";
            EXPECT_TRUE(kyextest::waitUntilIdle());
            EXPECT_TRUE(emu->requests(kyextest::generationpaths::taskCreate()).isEmpty());
            EXPECT_TRUE(emu->requests(QStringLiteral("/v1/transform/file/sse/generate_outlines_from_file")).isEmpty());
        }
        EXPECT_TRUE(kyextest::waitUntilIdle());
    }
}

// The service road is switched once per process: a child process switches it on.
TEST(ConversionServiceRoad, AWordDocumentGoesToTheServiceWhenSwitchedOn)
{
    kyextest::expectChildTestPasses(QStringLiteral("ConversionTest.DISABLED_ChildServiceRoad"));
}

TEST_F(ConversionTest, DISABLED_ChildServiceRoad)
{
    kvivaror::control::setListItem(44314, QStringLiteral("useServerDoc2Ppt"), kvivaror::control::valueFromJson(true));
    openBox();
    serveGeneration(*emu);
    QTemporaryDir dir;
    generate({{"filePath", writeDocument(dir, "notes.docx", kCutPackage)}, {"generate_type", "keep_original"}});
    EXPECT_TRUE(conversion()->docPath().isEmpty()) << "no child copy reads it";
    EXPECT_EQ(conversion()->docHandlingMode(), QStringLiteral("unchanged"));
    // The task's progress reaches the page first, then its outline.
    ASSERT_TRUE(kyextest::waitFor([&] { return !pageMessages.isEmpty() && pageMessages.last().contains("type"); }));
    EXPECT_EQ(pageMessages.last().value("type").toInt(), 6);
    EXPECT_EQ(emu->requests(kyextest::generationpaths::taskCreate()).size(), 1);
}

TEST_F(ConversionTest, TheCommandLineEntryChoosesItsHandler)
{
    useTransferKeys();
    QTemporaryDir dir;
    const QString theme = writeDocument(dir, "theme.txt");
    const QString folder = KMultiFormat2PptController::cmdTransferFolder();
    // Names of this process: other test processes share the folder.
    const QString mind = QStringLiteral("kyex-cmd-%1.pos").arg(QCoreApplication::applicationPid());
    const QString paperName = QStringLiteral("kyex-cmd-%1.paper").arg(QCoreApplication::applicationPid());
    const QJsonObject paper{{"data", QJsonObject{{"paper2ppt", QJsonObject{{"authorName", "A. Writer"}}}}}};
    struct Case
    {
        QVariantMap command;
        bool cmd;
        bool enabled;
        bool shown;
        int fileType;
        QVariantMap params; // every key the run sets that the case names; none at all when empty
    };
    const Case cases[] = {
        {{{"intentionCode", "zep_yex_generate_doc"}, {"filePath", ""}}, false, false, false, 0, {{"isCmd", false}}},
        {{{"intentionCode", "zep_yex_generate_doc"}, {"filePath", "/docs/a.docx"}}, true, true, true, 0,
         {{"isCmd", true}, {"filePath", "/docs/a.docx"}}},
        {{{"intentionCode", "zep_yex_generate_pdf"}, {"filePath", "/docs/a.pdf"}}, true, true, false, 0, {{"isCmd", true}}},
        {{{"intentionCode", "zep_yex_generate_theme"}, {"filePath", theme}}, true, true, true, 0,
         {{"isCmd", true}, {"theme", "document"}, {"intention_code", "zep_yex_generate_theme"}}},
        // With an intention code the outline path is not read: the box opens, nothing is set.
        {{{"intentionCode", "zep_yex_generate_outline"}, {"outlinePath", theme}}, false, false, true, 0, {{"isCmd", false}}},
        {{{"intentionCode", "elsewhere"}, {"filePath", "/docs/a.pdf"}}, true, true, false, 0, {{"isCmd", true}}},
        // Without one the suffix decides, in any letter case.
        {{{"outlinePath", "Report.PDF"}}, true, true, true, 1, {{"isCmd", true}, {"documentType", "pdf"}, {"filePath", "Report.PDF"}}},
        {{{"outlinePath", "report.docx"}}, false, true, false, 0, {}},
        {{{"intentionCode", ""}, {"filePath", "/docs/b.pdf"}}, true, true, true, 1,
         {{"isCmd", true}, {"documentType", "pdf"}, {"filePath", "/docs/b.pdf"}}},
        {{{"filePath", "/docs/b.pdf"}}, false, true, false, 0, {}},
        {{{"outlinePath", mind}}, true, true, true, 4,
         {{"isCmd", true}, {"documentType", "pos"}, {"outlines", "mind map text"}, {"file_num", "1"}}},
        {{{"outlinePath", paperName}}, true, true, true, 2,
         {{"isCmd", true}, {"documentType", "doc"}, {"outlines", QString::fromUtf8(QJsonDocument(paper).toJson(QJsonDocument::Compact))}}},
    };
    for (const Case &c : cases) {
        writeTransferFile(mind, "mind map text");
        writeTransferFile(paperName,
                          aesCbcCryptText(QJsonDocument(QJsonObject{{"extra", QJsonObject{{"request_id", "r-1"}}}, {"outline", paper}}).toJson(),
                                          true));
        const QString name = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(c.command)).toJson(QJsonDocument::Compact));
        KGeneratePptControllerV2 controller(doc.get(), nullptr, nullptr);
        KMultiFormat2PptController *entry = controller.multiFormat();
        entry->cmdTransform(c.command);
        EXPECT_EQ(entry->isCmd(), c.cmd) << qPrintable(name);
        EXPECT_EQ(entry->isCmdEnabled(), c.enabled) << qPrintable(name);
        EXPECT_EQ(controller.webWidget() != nullptr, c.shown) << qPrintable(name);
        EXPECT_EQ(entry->fileType(), c.fileType) << qPrintable(name);
        if (c.params.isEmpty())
            EXPECT_TRUE(entry->params().isEmpty()) << qPrintable(name);
        for (auto it = c.params.cbegin(); it != c.params.cend(); ++it)
            EXPECT_EQ(entry->params().value(it.key()), it.value()) << qPrintable(name) << " " << qPrintable(it.key());
        const bool paperRun = c.command.value("outlinePath") == paperName;
        EXPECT_EQ(controller.isPaper2Ppt(), paperRun) << qPrintable(name);
        EXPECT_EQ(QFile::exists(folder + paperName), !paperRun) << "a read outline is not left behind";
        EXPECT_TRUE(QFile::exists(folder + mind)) << "a plain text stays";
        if (c.shown)
            controller.closeBox();
    }
    QFile::remove(folder + mind);
    QFile::remove(folder + paperName);
}

// The generation service's address is read once per process: a child process
// points it at its own emulator.
TEST(ConversionPageCount, APageCountBeyondWhatTheRunKnowsEndsTheRun)
{
    kyextest::expectChildTestPasses(QStringLiteral("ConversionTest.DISABLED_ChildPageCountBeyondTheRun"));
}

TEST_F(ConversionTest, DISABLED_ChildPageCountBeyondTheRun)
{
    openBox();
    auto service = serveGeneration(*emu);
    QList<QList<int>> progress;
    QObject::connect(box.get(), &KGeneratePptController::updateWebProgress,
                     [&](const QString &, int total, int done, int code) { progress << QList<int>{total, done, code}; });
    const struct
    {
        int announced;
        bool ends;
    } cases[] = {{3000000, true}, {6, true}, {-4, true}, {5, false}, {3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.announced);
        progress.clear();
        emu->clearRequests();
        auto model = std::make_shared<KGenerationSlidesInfo>(QString(), false, false);
        model->pages.resize(5); // the outline of a five-page run
        box->run().state().outlineModel = model;
        box->run().slides()->setServiceRunning(true);
        service->setEvents(kyextest::generationpaths::slideStream(),
                           {QJsonObject{{"type", "generate_pptx_start"}, {"pptx_data", QJsonObject{{"total", c.announced}}}}});
        box->getClient()->doGeneratePptFromOutlines({{"root_node", QJsonObject()}});
        ASSERT_TRUE(emu->waitForRequests(kyextest::generationpaths::slideStream(), 1));
        if (c.ends) {
            ASSERT_TRUE(kyextest::waitFor([&] { return progress.contains(QList<int>{5, -1, 401}); }));
            EXPECT_EQ(model->pages.size(), 5) << "the list is not sized by the reply";
            EXPECT_FALSE(box->run().slides()->isServiceRunning());
        } else {
            ASSERT_TRUE(kyextest::waitFor([&] { return model->pages.size() == c.announced; }));
        }
        box->getClient()->setStop(true);
        EXPECT_TRUE(kyextest::waitUntilIdle());
    }
}

TEST_F(ConversionTest, ACloudDocumentIsOnlyTheFileThisRunDownloaded)
{
    openBox();
    QList<QJsonObject> results;
    QObject::connect(box.get(), &KGeneratePptController::sigCloudFileDownloadFinished,
                     [&](const QString &, const QString &text) { results << parse(text); });
    kclouddoc::control::reset();
    QDir().mkpath(generatePptTempDir());
    // A file under the page's name lay in the generation folder before.
    const QString planted = generatePptTempDir() + "kyex-planted-doc.docx";
    {
        QFile file(planted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("planted");
    }
    EXPECT_FALSE(KYexPageBoundary::isNotedPath(planted, KYexPageBoundary::PathOrigin::CloudFile));
    conversion()->downloadCloudFile(QStringLiteral("file-2"), QStringLiteral("kyex-planted-doc.docx"));
    EXPECT_TRUE(results.isEmpty()) << "not reported as downloaded";
    const auto starts = kclouddoc::control::callsOf("downloadCloudFiles");
    ASSERT_EQ(starts.size(), 1);
    kclouddoc::control::Reply finished;
    finished.values.insert("jsonConten", R"(finished|{"success":[{"filename":"kyex-planted-doc.docx"}]})");
    kclouddoc::control::scriptReply("getBatchDownloadCloudFilesState", finished);
    kclouddoc::control::Reply started;
    started.taskIds = {"t1"};
    started.files = {{"kyex-planted-doc.docx", "downloaded"}}; // the download writes the file anew
    ASSERT_TRUE(kclouddoc::control::reply(starts[0].requestId, started));
    ASSERT_TRUE(kyextest::waitFor([&] { return results.size() == 1; }));
    EXPECT_TRUE(results[0].value("result").toBool());
    EXPECT_EQ(results[0].value("filePath").toString(), planted);
    EXPECT_TRUE(KYexPageBoundary::isNotedPath(planted, KYexPageBoundary::PathOrigin::CloudFile));
    {
        QFile file(planted);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "downloaded");
    }

    // An id that would choose the intranet task's target path starts nothing,
    // on either road, and the page hears of the failure.
    for (bool intranet : {false, true}) {
        mralite::control::setSupported(0x40000, intranet);
        conversion()->downloadCloudFile(QStringLiteral("f-1:/home/u/.config/autostart/x.desktop"),
                                        QStringLiteral("x.docx"));
    }
    mralite::control::setSupported(0x40000, false);
    ASSERT_EQ(results.size(), 3);
    EXPECT_FALSE(results[1].value("result").toBool());
    EXPECT_FALSE(results[2].value("result").toBool());
    EXPECT_EQ(kclouddoc::control::callsOf("downloadCloudFiles").size(), 1);
    EXPECT_TRUE(kclouddoc::control::callsOf("startFileDownTask").isEmpty());
    QFile::remove(planted);
}

// A line break inside a heading keeps its words apart on the way to the
// outline: the heading's line and the chunk's request carry a space there.
TEST_F(ConversionTest, ALineBreakInsideAHeadingIsASpaceInTheOutline)
{
    KYEX_WRITTEN_DOCUMENT(path, "brokenheadings", "docx");
    openBox();
    ASSERT_TRUE(convert(path));
    EXPECT_EQ(conversion()->levelCount(), 2);
    QStringList headings;
    for (const QString &line : levelLines(box->run().state().pendingTextItems)) {
        if (line.startsWith(QLatin1String("1:")) || line.startsWith(QLatin1String("2:")))
            headings << line;
    }
    EXPECT_EQ(headings.join('|').toStdString(), "1:Ch 3 Port|2:The inner harbour|2:Quays|1:Ch 4 Sea|2:Open water|2:Storms");
    QStringList inputs;
    for (const QJsonObject &chunk : sentParameters(QStringLiteral("yex_generate_abbreviation_two_outline_second")))
        inputs << chunk.value("input").toString();
    inputs.sort();
    EXPECT_EQ(inputs.join('|').toStdString(), "Open water|Quays|Storms|The inner harbour");
}

// Fault: a heading without text (a picture alone, as the catalog tags it by
// its level) started a chunk under an empty heading and put an empty slot
// in the outline. It is no heading: the text under it stays in the chunk of
// the heading before.
TEST_F(ConversionTest, AHeadingWithoutTextIsNoHeading)
{
    const QString body = QStringLiteral("A body long enough to be a request.");
    const QString under = QStringLiteral("More words under the picture.");
    openBox();
    feed(catalogFeatures({{"0_0", "Alpha", 1}, {"0_1", body, 0}, {"0_2", QStringLiteral(" \u200B"), 1}, {"0_3", under, 0},
                          {"0_4", "Beta", 1}, {"0_5", body, 0}}));
    ASSERT_TRUE(kyextest::waitFor([&] { return !box->run().state().pendingTextItems.empty(); }, 30000));
    EXPECT_EQ(conversion()->levelCount(), 1);
    QStringList chunks = chunkRequests(sentParameters(QStringLiteral("ppt_generate_abbreviation_text_fourth_version")));
    chunks.sort();
    EXPECT_EQ(chunks.join('\n').toStdString(), ("Alpha|" + body + "\n" + under + "\nBeta|" + body).toStdString());
    const QStringList outline = levelLines(box->run().state().pendingTextItems);
    EXPECT_FALSE(outline.filter(QRegularExpression(QStringLiteral("^[123]:$"))).size() > 1)
        << "an empty heading besides the document's own top entry\n" << outline.join('\n').toStdString();
    EXPECT_EQ(outline.filter(QRegularExpression(QStringLiteral("^[123]:."))), (QStringList{"2:Alpha", "2:Beta"})) << outline.join('\n').toStdString();
}

namespace {
// A document written by AbiWord (its .doc is RTF text), or empty when AbiWord
// is not installed.
QString abiwordDocument(const QTemporaryDir &dir, const QString &text, const QString &name)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("abiword"));
    if (program.isEmpty())
        return {};
    QFile source(dir.filePath(name + QStringLiteral(".txt")));
    if (!source.open(QIODevice::WriteOnly))
        return {};
    source.write(text.toUtf8());
    source.close();
    const QString target = dir.filePath(name + QStringLiteral(".doc"));
    kyextest::runProgram(program, {QStringLiteral("--to=doc"), source.fileName(), QStringLiteral("-o"), target}, dir.path());
    return QFileInfo(target).size() > 0 ? target : QString();
}

// The plain document of fixtures/written as LibreOffice writes it in format
// ("odt", "pdf", "rtf", "html", "txt", "doc"); empty, with the reason in
// whyNot, when it cannot.
QString writtenAs(const char *format, QString *whyNot)
{
    const QString source = QStringLiteral(KYEX_CONVERSION_FIXTURES "/written/plain.fodt");
    const QString folder = kyextest::wordProcessorDocuments({source}, QLatin1String(format), whyNot);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/plain.") + QLatin1String(format);
}

// A copy of a written document under another name in dir.
QString copiedAs(const QTemporaryDir &dir, const QString &source, const char *name)
{
    const QString target = dir.filePath(QLatin1String(name));
    return QFile::copy(source, target) ? target : QString();
}
} // namespace

// Fault: a file named like a document the box reads that holds another
// format took the road of its name: the reader found neither a compound
// file nor a .docx package and the user got the damaged-document dialog,
// while the same bytes under their own name are uploaded and outlined. This
// held for RTF (AbiWord's .doc, RTF saved under a .doc name), an
// OpenDocument text or a PDF named .docx or .doc, a web page saved as .doc
// and plain text. The road is that of what the file holds: the box uploads
// the file (the page, taking it for one the box reads, did not) and the
// generation service outlines it as that format.
TEST_F(ConversionTest, ADocumentHoldingAnotherFormatTakesTheRoadOfThatFormat)
{
    QTemporaryDir dir;
    const QString abiword = abiwordDocument(dir, QStringLiteral("Harbour\n\nShips come and go.\n"), QStringLiteral("abiword"));
    if (abiword.isEmpty())
        GTEST_SKIP() << "AbiWord is needed to write the document (scripts/setup installs it)";
    if (!kyextest::hasWordProcessor())
        GTEST_SKIP() << "LibreOffice is needed to write the documents (scripts/setup installs it)";
    const struct
    {
        const char *format; // as LibreOffice writes it
        const char *name;   // the name it is chosen by
        const char *magic;  // its first bytes
        const char *ext;    // the format the service is told
    } cases[] = {
        {"rtf", "saved as rtf.doc", "{\\rtf", "rtf"},
        {"odt", "odt.docx", "PK\x03\x04", "odt"},
        {"odt", "odt.doc", "PK\x03\x04", "odt"},
        {"pdf", "pdf.docx", "%PDF-", "pdf"},
        {"pdf", "pdf.doc", "%PDF-", "pdf"},
        {"html", "web page.doc", "<!DOCTYPE", "html"},
        {"txt", "notes.docx", "\xEF\xBB\xBF", "txt"},
    };
    QList<std::pair<QString, QString>> documents{{abiword, QStringLiteral("rtf")}};
    for (const auto &c : cases) {
        QString whyNot;
        const QString written = writtenAs(c.format, &whyNot);
        ASSERT_FALSE(written.isEmpty()) << whyNot.toStdString();
        const QString path = copiedAs(dir, written, c.name);
        ASSERT_FALSE(path.isEmpty()) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.read(qstrlen(c.magic)) == c.magic) << "the writer wrote " << c.format;
        documents.append({path, QLatin1String(c.ext)});
    }

    openBox();
    kyextest::useEmulatorCredentials();
    kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), emu->baseUrl().toString());
    auto storage = kyextest::addObjectStorageRoutes(*emu);
    kyextest::addGenerationServiceDefaultRoutes(*emu, storage);
    for (const auto &[path, ext] : qAsConst(documents)) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(documentSuffix(path), ext);
        emu->clearRequests();
        dialogTitles.clear();
        pageMessages.clear();
        box->run().state().stopped = false;
        box->run().state().pendingTextItems.clear();
        generate({{"filePath", path}});
        ASSERT_TRUE(kyextest::waitFor([&] {
            return (!pageMessages.isEmpty() && pageMessages.last().contains("type")) || !dialogTitles.isEmpty();
        }, 30000));
        EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
        ASSERT_FALSE(pageMessages.isEmpty());
        EXPECT_EQ(pageMessages.last().value("type").toInt(), 6);
        EXPECT_EQ(pageMessages.last().value("outline").toArray().size(), 2);
        EXPECT_NE(conversion()->docPath(), path) << "the reader child was not asked";
        const QList<kyextest::EmulatorRequest> created = emu->requests(kyextest::generationpaths::taskCreate());
        ASSERT_EQ(created.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(kyextest::emulatorDecipher(created.first().body)).object();
        EXPECT_EQ(body.value("ext").toString(), ext);
        EXPECT_EQ(body.value("file_type").toString(), QStringLiteral("local"));
        const QString stored = storage->storedFiles().value(body.value("file_id").toString());
        ASSERT_FALSE(stored.isEmpty()) << "the file the box uploaded";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(storage->files()->content(stored) == file.readAll()) << "the file uploaded as it is";
        box->onStopGenerate();
        EXPECT_TRUE(kyextest::waitUntilIdle());
    }

    // A .doc that no road reads (a compound file cut short) is still the
    // damaged document it is.
    QString whyNot;
    const QString doc = writtenAs("doc", &whyNot);
    ASSERT_FALSE(doc.isEmpty()) << whyNot.toStdString();
    QFile whole(doc);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString broken = dir.filePath("broken.doc");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(whole.read(2048));
    file.close();
    EXPECT_EQ(documentSuffix(broken), QStringLiteral("doc"));
    emu->clearRequests();
    dialogTitles.clear();
    box->run().state().stopped = false;
    generate({{"filePath", broken}});
    ASSERT_TRUE(kyextest::waitFor([&] { return !dialogTitles.isEmpty(); }, 30000)) << "the damaged-document dialog";
    EXPECT_EQ(conversion()->docPath(), broken) << "the reader child was asked";
    EXPECT_TRUE(emu->requests(kyextest::generationpaths::taskCreate()).isEmpty());
}

// Attack: the page names a file the user did not choose, holding a format
// the box does not read under the name of one it does, so that the box
// uploads it itself: a file planted in the program's own folder, and the
// file the user chose swapped for another after the choice. Neither is
// uploaded: the run ends with the cannot-load dialog and the log says why;
// nothing reaches the object storage or the generation service.
TEST_F(ConversionTest, AFileOfAnotherFormatTheUserDidNotChooseIsNotUploaded)
{
    if (!kyextest::hasWordProcessor())
        GTEST_SKIP() << "LibreOffice is needed to write the document (scripts/setup installs it)";
    QString whyNot;
    const QString pdf = writtenAs("pdf", &whyNot);
    ASSERT_FALSE(pdf.isEmpty()) << whyNot.toStdString();
    openBox();
    kyextest::useEmulatorCredentials();
    kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), emu->baseUrl().toString());
    auto storage = kyextest::addObjectStorageRoutes(*emu);
    kyextest::addGenerationServiceDefaultRoutes(*emu, storage);

    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(generatePptTempDir()));
    const QString planted = generatePptTempDir() + QStringLiteral("planted.docx");
    QFile::remove(planted);
    ASSERT_TRUE(QFile::copy(pdf, planted));
    const QString swapped = copiedAs(dir, pdf, "chosen.docx");
    ASSERT_FALSE(swapped.isEmpty());
    KYexPageBoundary::notePath(swapped, KYexPageBoundary::PathOrigin::UserChosen);
    const QString other = copiedAs(dir, pdf, "other.docx");
    ASSERT_TRUE(QFile::remove(swapped) && QFile::rename(other, swapped));

    for (const QString &path : {planted, swapped}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_EQ(documentSuffix(path), QStringLiteral("pdf"));
        emu->clearRequests();
        dialogTitles.clear();
        kxloggerlite::clear();
        box->run().state().stopped = false;
        // As the page hands it over, without the choice the page's check would note.
        conversion()->generatePptFromDocument({{"filePath", path}});
        ASSERT_TRUE(kyextest::waitFor([&] {
            return !dialogTitles.isEmpty() || !emu->requests(QStringLiteral("/office/v5/ai/ext/file/uploads")).isEmpty();
        }, 30000));
        EXPECT_EQ(dialogTitles, QStringList{"Document cannot be loaded"});
        EXPECT_TRUE(kxloggerlite::containsFragment(QStringLiteral("kyexnavimobase"),
                                                   QStringLiteral("document refused: the file was not chosen by the user")));
        EXPECT_TRUE(box->run().state().stopped) << "the run ends";
        EXPECT_TRUE(kyextest::waitUntilIdle());
        EXPECT_TRUE(emu->requests(QStringLiteral("/office/v5/ai/ext/file/uploads")).isEmpty());
        EXPECT_TRUE(emu->requests(kyextest::generationpaths::taskCreate()).isEmpty());
        EXPECT_TRUE(storage->storedFiles().isEmpty());
    }
    QFile::remove(planted);
}

// Fault: a cloud file of another format under the name of a document the
// box reads (the page hands over its id and the file a cloud download of
// this run wrote) went to the service with the ext of its name. The outline
// request tells the format the file holds; nothing is uploaded again.
TEST_F(ConversionTest, ACloudFileOfAnotherFormatGoesWithItsRealExt)
{
    if (!kyextest::hasWordProcessor())
        GTEST_SKIP() << "LibreOffice is needed to write the documents (scripts/setup installs it)";
    openBox();
    kyextest::useEmulatorCredentials();
    kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), emu->baseUrl().toString());
    auto storage = kyextest::addObjectStorageRoutes(*emu);
    kyextest::addGenerationServiceDefaultRoutes(*emu, storage);
    ASSERT_TRUE(QDir().mkpath(generatePptTempDir()));
    for (const char *format : {"pdf", "odt"}) {
        SCOPED_TRACE(format);
        QString whyNot;
        const QString written = writtenAs(format, &whyNot);
        ASSERT_FALSE(written.isEmpty()) << whyNot.toStdString();
        const QString downloaded = generatePptTempDir() + QStringLiteral("cloud report.docx");
        QFile::remove(downloaded);
        ASSERT_TRUE(QFile::copy(written, downloaded));
        KYexPageBoundary::notePath(downloaded, KYexPageBoundary::PathOrigin::CloudFile);
        emu->clearRequests();
        dialogTitles.clear();
        pageMessages.clear();
        box->run().state().stopped = false;
        box->run().state().pendingTextItems.clear();
        generate({{"filePath", downloaded}, {"isCloudFile", true}, {"fileId", "cloud-7"}, {"groupId", 3},
                  {"ext", "docx"}, {"store", "cloud"}});
        ASSERT_TRUE(kyextest::waitFor([&] {
            return (!pageMessages.isEmpty() && pageMessages.last().contains("type")) || !dialogTitles.isEmpty();
        }, 30000));
        EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
        EXPECT_EQ(pageMessages.last().value("type").toInt(), 6);
        const QList<kyextest::EmulatorRequest> created = emu->requests(kyextest::generationpaths::taskCreate());
        ASSERT_EQ(created.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(kyextest::emulatorDecipher(created.first().body)).object();
        EXPECT_EQ(body.value("ext").toString(), QLatin1String(format));
        EXPECT_EQ(body.value("file_id").toString(), QStringLiteral("cloud-7"));
        EXPECT_EQ(body.value("file_type").toString(), QStringLiteral("cloud"));
        EXPECT_TRUE(emu->requests(QStringLiteral("/office/v5/ai/ext/file/uploads")).isEmpty()) << "nothing uploaded again";
        box->onStopGenerate();
        EXPECT_TRUE(kyextest::waitUntilIdle());
        QFile::remove(downloaded);
    }
}
