// The slide structure recognizer: classes of slides, the title of each text
// slide, and the document left as it was.
#include "checktestkit.h"

#include "check/controller/kslidestructurerecognizer.h"
#include "kaiyexservice/kaiyexservicecontrol.h"
#include "kyextestutil.h"
#include "yexcore/kyexhostcontrol.h"

#include <QSignalSpy>

using namespace checktest;
using kyexnavimocheckppt::KSlideStructureRecognizer;

namespace {

// Runs the slide recognizer against a service whose answers the tests script, and checks what it
// keeps afterwards. A test opens a presentation, sets the service's answer where the case needs
// one, then calls recognize(), which starts a run and waits for its success or failure signal. The
// classes and titles are then read from the recognizer itself, which lives from SetUp to TearDown.
class RecognizerTest : public CheckFixture
{
protected:
    // The run's answer: -1 for success, else the failure code.
    void SetUp() override
    {
        CheckFixture::SetUp();
        // Made after the library's plug-in folder is known.
        recognizer = std::make_unique<KSlideStructureRecognizer>();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the recognizer is gone before the base fixture's own teardown
        // runs.
        recognizer.reset();
        CheckFixture::TearDown();
    }
    int recognize()
    {
        // Both spies exist before the start, so a signal sent while startRecognition is still
        // running is counted too.
        QSignalSpy success(recognizer.get(), &KSlideStructureRecognizer::sigRecogizeSuccess);
        QSignalSpy failed(recognizer.get(), &KSlideStructureRecognizer::sigRecogizeFailed);
        EXPECT_TRUE(recognizer->startRecognition(presentation.get(), -1, -1));
        EXPECT_TRUE(kyextest::waitFor([&] { return success.size() + failed.size() > 0; }));
        return failed.isEmpty() ? -1 : failed.first().first().toInt();
    }
    std::unique_ptr<KSlideStructureRecognizer> recognizer;
};

TEST_F(RecognizerTest, anEmptyPresentationNeedsNoRequest)
{
    open(QJsonArray{});
    EXPECT_EQ(recognize(), -1);
    EXPECT_TRUE(kaiyexservice::callsOf("Dispatch").isEmpty());
}

TEST_F(RecognizerTest, textSlidesGetTheirTitleAndTheDocumentStaysAsItWas)
{
    const QJsonObject twoLines = title(2, "A title placeholder whose text is far too long to stay on one line of it");
    const QJsonObject group{{"id", 6}, {"kind", 6}, {"left", 80}, {"top", 300}, {"width", 200}, {"height", 40},
                            {"shapes", QJsonArray{box(7, 80, 300, 200, 40, "Grouped")}}};
    // On slide 257, box 4 starts at left 80 and box 3 at 120, which makes 4 the leftmost.
    open(QJsonArray{slide(256, {title(2, "Cover")}),
                    slide(257, {twoLines, box(3, 120, 200, 200, 40, "Right"), box(4, 80, 250, 200, 40, "Left")}),
                    slide(258, {group}), slide(259, {title(2, "Part two")})});
    // The first number is the slide's position, not its id: 0 to 3 stand for slides 256 to 259.
    classify({classified(0, "title"), classified(1, "text", {3, 4}), classified(2, "text", {7}),
              classified(3, "sectionTitle")});
    // Content and undo stack are both kept, since an edit that was rolled back could leave the
    // content equal.
    const QJsonObject before = KYexHostControl::presentationJson(presentation.get());
    const QStringList undo = KYexHostControl::undoStack(presentation.get());
    ASSERT_EQ(recognize(), -1);
    const auto &titles = recognizer->titleShapes();
    // Only slides 257 and 258 are classed as text; the indexing below needs both entries.
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0].slideId, 257);
    EXPECT_EQ(titles[0].shapeId, 4); // the leftmost unit wins over the two-line placeholder
    EXPECT_EQ(titles[1].shapeId, 7); // found inside its group
    EXPECT_EQ(recognizer->slideClasses().value(2), QSet<int>{259});
    EXPECT_EQ(recognizer->slideClassOfSlide(256), 0);
    // No slide 300 was opened, so it has no class.
    EXPECT_EQ(recognizer->slideClassOfSlide(300), -1);
    EXPECT_EQ(KYexHostControl::presentationJson(presentation.get()), before);
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()), undo);
}

TEST_F(RecognizerTest, tagsThatCannotBeWrittenFailTheRun)
{
    open(QJsonArray{slide(256, {title(2, "Cover")})});
    kaiyexservice::setDispatchAnswer("addTagByAiRecResultV2", R"({"result": false, "msg": "no document"})");
    EXPECT_EQ(recognize(), 9);
    EXPECT_TRUE(recognizer->slideClasses().isEmpty());
}

} // namespace
