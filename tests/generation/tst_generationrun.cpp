// The parts of a generation box: made through the factories that their
// folders set, they reach the box's run through the run interface, whose
// notices are the box's own signals.
#include "generation/ikgenerationrun.h"
#include "generation/kgeneratepptcontrollerv2.h"

#include "conversion/kcustomgeneratehandle.h"
#include "conversion/kmultiformat2pptcontroller.h"
#include "conversion/kyexaipaper2ppt.h"
#include "figma/kfigma2ppthandle.h"

#include "emulatedboxtest.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

// A box of a host document, with the emulated session service behind it.
using GenerationRunTest = EmulatedBoxTest;

// Each part getter is checked for non-null first; the shared run is then proved by writing through
// the interface and reading the value back through the box.
TEST_F(GenerationRunTest, TheBoxPartsAreTheRegisteredClassesAndShareOneRun)
{
    box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
    EXPECT_NE(box->multiFormat(), nullptr);
    EXPECT_NE(box->customHandle(), nullptr);
    EXPECT_NE(box->figmaHandle(), nullptr);
    // The unique_ptr takes ownership of what the factory returns. The cast gives null both for a
    // missing object and for another class, so the next line fails without a crash in either case.
    std::unique_ptr<IKPaper2Ppt> paper(IKPaper2Ppt::create(nullptr));
    EXPECT_NE(qobject_cast<KYexAiPaper2Ppt *>(paper.get()), nullptr);

    IKGenerationRun *run = IKGenerationRun::of(box.get());
    // This stops the test on null, because the run is dereferenced from here on.
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(IKGenerationRun::of(box.get()), run) << "one run per box";
    EXPECT_EQ(run->object(), box.get());
    EXPECT_EQ(run->docId(), box->docId());
    // Written through the run and read from the box: a run that kept parameters of its own would
    // leave the box's map without "t-1".
    run->setRequestParam(QStringLiteral("track_id"), QStringLiteral("t-1"));
    EXPECT_EQ(box->requestParams().value(QStringLiteral("track_id")).toString(), QStringLiteral("t-1"));
    run->setServiceGenerationRunning(true);
    EXPECT_TRUE(box->run().slides()->isServiceRunning());

    // A QObject that is not a box, and a null pointer, both yield null, so of() can be asked about
    // an arbitrary object.
    QObject plain;
    EXPECT_EQ(IKGenerationRun::of(&plain), nullptr);
    EXPECT_EQ(IKGenerationRun::of(nullptr), nullptr);
}

// The four notices that carry two strings share one table. getUrlCanDownload carries an int, which
// does not fit TextSignal, so it is checked on its own after the loop.
TEST_F(GenerationRunTest, EachNoticeOfTheRunIsTheBoxSignal)
{
    box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
    IKGenerationRun *run = IKGenerationRun::of(box.get());
    ASSERT_NE(run, nullptr);
    using TextSignal = void (KGeneratePptController::*)(const QString &, const QString &);
    // Pairs a signal of the box with the run call that must emit it; the name only labels
    // failures.
    struct Case
    {
        const char *name;
        TextSignal signal;
        std::function<void(const QString &, const QString &)> notify;
    };
    const Case cases[] = {
        {"outline map", &KGeneratePptController::sendLLMOutLineMap,
         [run](const QString &d, const QString &t) { run->notifyOutlineMap(d, t); }},
        {"upload", &KGeneratePptController::sigFileUploadRequestFinished,
         [run](const QString &d, const QString &t) { run->notifyFileUploadFinished(d, t); }},
        {"pasted text", &KGeneratePptController::sigRequestOutlineFromPasteFinished,
         [run](const QString &d, const QString &t) { run->notifyOutlineFromPasteFinished(d, t); }},
        {"cloud file", &KGeneratePptController::sigCloudFileDownloadFinished,
         [run](const QString &d, const QString &t) { run->notifyCloudFileDownloadFinished(d, t); }},
    };
    for (const Case &c : cases) {
        // A spy records from its construction on, so it has to exist before the notify call. A new
        // one for each case keeps the expected count at 1.
        QSignalSpy spy(box.get(), c.signal);
        c.notify(QStringLiteral("doc-1"), QStringLiteral("text"));
        // at(0) needs an entry, hence the ASSERT before the arguments are read.
        ASSERT_EQ(spy.count(), 1) << c.name;
        EXPECT_EQ(spy.at(0).value(0).toString(), QStringLiteral("doc-1")) << c.name;
        EXPECT_EQ(spy.at(0).value(1).toString(), QStringLiteral("text")) << c.name;
    }
    QSignalSpy download(box.get(), &KGeneratePptController::getUrlCanDownload);
    run->notifyUrlCanDownload(4);
    ASSERT_EQ(download.count(), 1);
    EXPECT_EQ(download.at(0).value(0).toInt(), 4);
}
