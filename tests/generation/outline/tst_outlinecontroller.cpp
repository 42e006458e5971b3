// The outline page's controller: op names only from its allow-list, diagram
// items moved by the main window's commands, shape texts and slide types,
// and the crop that makes a new picture cover its old frame.
#include "generation/koutlinecontroller.h"
#include "support/slides/kyexpictures.h"
#include "support/selection/kyexshapetext.h"
#include "transport/shared/kyexpageboundary.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// Gives each test a one-slide deck with three text shapes (ids 2, 3 and 4), a main window set as
// the current one, and a controller built on the deck's document. Tests call the controller by
// method name through callJsApi and then read the deck back from the host, so they see what
// reached the slide as well as what was answered.
class OutlineControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host's state is reached through static calls and so is not tied to one fixture
        // object; each test starts from a reset one.
        KYexHostControl::reset();
        window = std::make_unique<KxMainWindow>();
        kxApp->setCurrentMainWindow(window.get());
        auto shape = [](int id, const QString &text) {
            return QJsonObject{{"id", id}, {"kind", 1}, {"left", 10}, {"top", 10 * id}, {"width", 300},
                               {"height", 40}, {"text", text}};
        };
        presentation = KYexHostControl::openPresentation(QJsonObject{
            {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{shape(2, "Title"), shape(3, "body"), shape(4, "more")}}}}}});
        KYexHostControl::setActivePresentation(presentation.get());
        doc = KYexHostControl::documentOf(presentation.get());
        controller = std::make_unique<KOutlineController>(doc.get());
        KComPtr<IKSlide> slide;
        KComPtr<IKSlides> slides;
        presentation->getSlides(slides.put());
        // The slide collection counts from 1, while the JSON array that shapeTexts() reads counts
        // from 0; both mean the same slide here.
        slides->getItem(VARIANT::fromI4(1), slide.put());
        // The controller's methods name a slide by its id and not by its position, so the id is
        // asked of the host and not assumed.
        slide->getSlideId(&slideId);
    }
    void TearDown() override
    {
        // The controller goes while its window still exists, and the application's pointer is
        // cleared before the window dies, so that it never points to a destroyed window.
        controller.reset();
        kxApp->setCurrentMainWindow(nullptr);
        window.reset();
    }
    // Returns one entry per shape of the first slide, in the deck's order, with a shape's
    // paragraphs joined by "\r". The size of the list is therefore the number of shapes, also when
    // a shape has several paragraphs or no text.
    QStringList shapeTexts() const
    {
        QStringList texts;
        const QJsonArray slides = KYexHostControl::presentationJson(presentation.get()).value("slides").toArray();
        for (const QJsonValue &s : slides.at(0).toObject().value("shapes").toArray()) {
            QStringList paragraphs;
            for (const QJsonValue &p : s.toObject().value("paragraphs").toArray())
                paragraphs << p.toObject().value("text").toString();
            texts << paragraphs.join("\r");
        }
        return texts;
    }
    std::unique_ptr<KxMainWindow> window;
    KComPtr<IKPresentation> presentation;
    KComPtr<IKDocument> doc;
    std::unique_ptr<KOutlineController> controller;
    uint32_t slideId = 0;
};
} // namespace

TEST_F(OutlineControllerTest, UpdateRunsNoOpThatIsNotAllowListed)
{
    // Only the missing name is a failure. An unknown name answers S_OK and says so in the message
    // alone, so the result code is not enough to tell whether an op ran.
    const struct
    {
        const char *op;
        HRESULT hr;
        const char *message;
    } cases[] = {{"", E_FAIL, "Need opName Argument"}, {"deleteLater", S_OK, "opName Not Found"},
                 {"closeBox", S_OK, "opName Not Found"}, {"nothing", S_OK, "opName Not Found"}};
    for (const auto &c : cases) {
        KJSVariant ret;
        EXPECT_EQ(controller->callJsApi("update", {{"opName", c.op}}, ret), c.hr) << c.op;
        EXPECT_EQ(kjscore::retMessage(ret), QLatin1String(c.message)) << c.op;
    }
    // The pointer turns null when the controller is destroyed. A "deleteLater" that had run would
    // only queue the deletion, so the queue is flushed first; without that the check would pass
    // either way.
    QPointer<KOutlineController> alive(controller.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive.isNull());
}

// Items of the selected diagram move by the main window's commands, once per
// place; an index beyond the diagram's items (or with no diagram selected)
// is refused and runs nothing.
TEST_F(OutlineControllerTest, ItemsMoveByTheMainWindowsDiagramCommands)
{
    auto *front = new KTriggerCommand(window.get());
    auto *back = new KTriggerCommand(window.get());
    window->commands()->addCommand("DiagramMoveFront", front);
    window->commands()->addCommand("DiagramMoveBack", back);
    // The spies are not cleared between cases, so the counts expected below are running totals.
    QSignalSpy fronts(front, &KCommand::triggered);
    QSignalSpy backs(back, &KCommand::triggered);
    QJsonArray nodes;
    for (int i = 0; i < 6; ++i)
        nodes.append(QStringLiteral("item %1").arg(i));
    // Six nodes make 0 to 5 the valid item indexes.
    KComPtr<IKPresentation> diagram = KYexHostControl::openPresentation(QJsonObject{
        {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{QJsonObject{{"id", 9}, {"kind", 24}, {"left", 10},
                                                                            {"top", 10}, {"width", 300}, {"height", 200},
                                                                            {"smartart", QJsonObject{{"nodes", nodes}}}}}}}}}});
    // The diagram's deck takes the place of the fixture's as the active one. The controller was
    // built on the fixture's document and still moves these items, because they are found through
    // the selection in the active deck.
    KYexHostControl::setActivePresentation(diagram.get());
    ASSERT_TRUE(KYexSelectionControl::selectShapes(diagram.get(), {9}));
    // From 5 to 2 takes 5 - 2 = 3 moves to the front; from 2 to 5 adds 3 to the back; the last row
    // adds 5 more, which makes 8. The refused rows leave both totals at 3: equal indexes, a
    // negative one, 6 as the first index past the end, and a huge one that would otherwise mean
    // millions of commands.
    const struct
    {
        int from, to;
        HRESULT hr;
        int front, back;
    } cases[] = {{5, 2, S_OK, 3, 0},         {2, 5, S_OK, 3, 3},      {-1, 2, E_FAIL, 3, 3},
                 {2, 2, E_FAIL, 3, 3},       {0, 6, E_FAIL, 3, 3},    {6, 0, E_FAIL, 3, 3},
                 {0, 5000000, E_FAIL, 3, 3}, {5000000, 0, E_FAIL, 3, 3}, {0, 5, S_OK, 3, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        KJSVariant ret;
        EXPECT_EQ(controller->callJsApi("adjustItemIndex", {{"currentItemIndex", c.from}, {"destItemIndex", c.to}}, ret), c.hr);
        EXPECT_EQ(fronts.count(), c.front);
        EXPECT_EQ(backs.count(), c.back);
        if (c.hr == E_FAIL)
            EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("Need corrent index"));
    }
    KJSVariant ret;
    // A move from 0 to 1 would be valid, so this failure also shows that a missing start index is
    // not read as 0.
    EXPECT_EQ(controller->callJsApi("adjustItemIndex", {{"destItemIndex", 1}}, ret), E_FAIL);
    // Without a diagram selected there are no items to move.
    KYexSelectionControl::clearSelection(diagram.get());
    // With the diagram selected, 1 to 0 would be a valid move; the lost selection is what makes it
    // fail.
    EXPECT_EQ(controller->callJsApi("adjustItemIndex", {{"currentItemIndex", 1}, {"destItemIndex", 0}}, ret), E_FAIL);
    // 3 to the front and 8 to the back, as after the last case: neither of the two refused calls
    // ran a command.
    EXPECT_EQ(fronts.count() + backs.count(), 11);
    KYexHostControl::closePresentation(diagram.get());
}

TEST_F(OutlineControllerTest, TheNewPictureCoversTheOldFrame)
{
    // The first rectangle is the old frame, the second the new picture. At the frame's height of
    // 100 the picture is 200 wide, so (200 - 100) / 200 = 0.5 of it is cut, all on the right. The
    // result is no area: its four numbers are the shares cut at the left, top, right and bottom.
    const QRectF crop = coverCrop(QRectF(0, 0, 100, 100), QRectF(0, 0, 200, 100));
    EXPECT_DOUBLE_EQ(crop.left(), 0);
    EXPECT_DOUBLE_EQ(crop.top(), 0);
    EXPECT_DOUBLE_EQ(crop.width(), 0.5); // right
    EXPECT_DOUBLE_EQ(crop.height(), 0);  // bottom
    // A picture without width has no side ratio to work with, and the answer is the empty
    // rectangle, which cuts nothing.
    EXPECT_EQ(coverCrop(QRectF(0, 0, 100, 100), QRectF(0, 0, 0, 50)), QRectF());
    KJSVariant ret;
    // The refusals here, for a missing path and for an unknown slide, answer 1. FAILED() does not
    // count that as a failure, so the exact value is compared.
    EXPECT_EQ(controller->callJsApi("updatePictureShape", {{"slideId", slideId}, {"shapeId", 3}}, ret), HRESULT(1));
    EXPECT_EQ(controller->callJsApi("updatePictureShape", {{"slideId", 999}, {"shapeId", 3}, {"picturePath", "/x.png"}}, ret),
              HRESULT(1));
}

TEST_F(OutlineControllerTest, APictureIsTakenOnlyFromAFileTheUserChose)
{
    QTemporaryDir folder;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Both files hold the same image, so the noted path is the one thing that tells the refused
    // call from the accepted one.
    const QString named = folder.filePath("named.png");
    const QString chosen = folder.filePath("chosen.png");
    ASSERT_TRUE(image.save(named, "png"));
    ASSERT_TRUE(image.save(chosen, "png"));
    // The whole deck is compared, so a change to another shape or slide would show as well.
    const QJsonObject before = KYexHostControl::presentationJson(presentation.get());
    KJSVariant ret;
    // A local file the page merely names is not read into the slide.
    EXPECT_EQ(controller->callJsApi("updatePictureShape", {{"slideId", slideId}, {"shapeId", 3}, {"picturePath", named}}, ret),
              HRESULT(1));
    EXPECT_EQ(KYexHostControl::presentationJson(presentation.get()), before) << "the slide is unchanged";
    // Records the path as one the user picked, which is what the controller asks for; the call
    // below has the same form as the refused one.
    KYexPageBoundary::notePath(chosen, KYexPageBoundary::PathOrigin::UserChosen);
    EXPECT_EQ(controller->callJsApi("updatePictureShape", {{"slideId", slideId}, {"shapeId", 3}, {"picturePath", chosen}}, ret),
              S_OK);
    EXPECT_NE(KYexHostControl::presentationJson(presentation.get()), before);
}

TEST_F(OutlineControllerTest, ShapeTextsAndSlideTypesChangeTheSlide)
{
    KJSVariant ret;
    EXPECT_EQ(controller->callJsApi("updateShapeText", {{"slideId", slideId}, {"shapeId", 3}, {"shapeText", "new body"}}, ret),
              S_OK);
    EXPECT_EQ(shapeTexts(), (QStringList{"Title", "new body", "more"}));
    // An unknown slide is E_FAIL here, unlike the 1 that updatePictureShape gives for it.
    EXPECT_EQ(controller->callJsApi("updateShapeText", {{"slideId", 999}, {"shapeId", 3}}, ret), E_FAIL);
    // A type without a rule of its own is accepted and leaves all three shapes in place.
    EXPECT_EQ(controller->callJsApi("changeSlideType", {{"slideId", slideId}, {"destSlideType", "other"}}, ret), S_OK);
    EXPECT_EQ(shapeTexts().size(), 3);
    // "section" keeps just the shape whose text is the given title, so of "Title", "new body" and
    // "more" one is left.
    EXPECT_EQ(controller->callJsApi("changeSlideType",
                                    {{"slideId", slideId}, {"destSlideType", "section"}, {"titleShapeText", "Title"}}, ret),
              S_OK);
    EXPECT_EQ(shapeTexts(), QStringList{"Title"});
}

// "text" gives the slide its design's title-only layout and keeps its shapes;
// without that layout the non-title shapes go instead.
TEST(OutlineControllerSlideType, TextTakesTheTitleOnlyLayoutWhenTheDesignHasIt)
{
    KYexHostControl::reset();
    KxMainWindow window;
    kxApp->setCurrentMainWindow(&window);
    // The two passes differ in one thing, whether the design has a layout of type 11. The slide
    // starts on the layout of type 2 both times.
    for (const bool hasLayout : {true, false}) {
        QJsonArray layouts{QJsonObject{{"name", "标题和内容"}, {"type", 2}}};
        if (hasLayout)
            layouts.append(QJsonObject{{"name", "仅标题"}, {"type", 11}});
        const auto shape = [](int id, const QString &text) {
            return QJsonObject{{"id", id}, {"kind", 1}, {"left", 10}, {"top", 10 * id}, {"width", 300},
                               {"height", 40}, {"text", text}};
        };
        KComPtr<IKPresentation> presentation = KYexHostControl::openPresentation(QJsonObject{
            {"masters", QJsonArray{QJsonObject{{"name", "Office"}, {"layouts", layouts}}}},
            {"slides", QJsonArray{QJsonObject{{"design", 0}, {"layout", "标题和内容"},
                                              {"shapes", QJsonArray{shape(2, "Title"), shape(3, "body")}}}}}});
        KYexHostControl::setActivePresentation(presentation.get());
        KComPtr<IKDocument> doc = KYexHostControl::documentOf(presentation.get());
        KOutlineController controller(doc.get());
        // Taken before the call for the slide's id, which the host gave out when it opened the
        // deck.
        const QJsonObject before = KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().at(0).toObject();
        KJSVariant ret;
        EXPECT_EQ(controller.callJsApi("changeSlideType",
                                       {{"slideId", before.value("id").toInt()}, {"destSlideType", "text"}, {"titleShapeText", "Title"}},
                                       ret),
                  S_OK);
        const QJsonObject after = KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().at(0).toObject();
        // With the layout, the slide changes to it and keeps both shapes. Without it, the slide
        // keeps its layout name and the shape "body" goes, which leaves 1.
        EXPECT_EQ(after.value("layout").toString(), hasLayout ? "仅标题" : "标题和内容") << hasLayout;
        EXPECT_EQ(after.value("shapes").toArray().size(), hasLayout ? 2 : 1) << hasLayout;
        KYexHostControl::closePresentation(presentation.get());
    }
    // The window is a local of this test, so the application must let go of it before it is
    // destroyed.
    kxApp->setCurrentMainWindow(nullptr);
}

// A field of the wrong kind is refused with the box's error answer before the
// method does anything: the slide's texts and the host's commands stay as they were.
TEST_F(OutlineControllerTest, FieldsOfTheWrongKindAreRefusedAndChangeNothing)
{
    struct Case
    {
        const char *method;
        QVariantMap args;
        const char *message;
    };
    // Each row has one field of the wrong kind. "3" is refused although it reads as a number, and
    // 3.0000001 although it would round to an existing shape. -4294967296 is minus 2 to the power
    // of 32: cut to 32 bits it would become 0. A key that is present with an invalid value counts
    // as the wrong kind, not as missing.
    const Case cases[] = {
        {"updateShapeText", {{"slideId", slideId}, {"shapeId", "3"}, {"shapeText", "x"}}, R"("shapeId" must be a whole number)"},
        {"updateShapeText", {{"slideId", slideId}, {"shapeId", 3}, {"shapeText", 42}}, R"("shapeText" must be a text)"},
        {"updateShapeText", {{"slideId", QString::number(slideId)}, {"shapeId", 3}, {"shapeText", "x"}},
         R"("slideId" must be a whole number)"},
        {"changeSlideType", {{"slideId", slideId}, {"destSlideType", QVariantMap{}}}, R"("destSlideType" must be a text)"},
        {"changeSlideType", {{"slideId", slideId}, {"destSlideType", "other"}, {"titleShapeText", QVariantList{}}},
         R"("titleShapeText" must be a text)"},
        {"updatePictureShape", {{"slideId", slideId}, {"shapeId", 3}, {"picturePath", 1}}, R"("picturePath" must be a text)"},
        {"adjustItemIndex", {{"currentItemIndex", "0"}, {"destItemIndex", 1}}, R"("currentItemIndex" must be a whole number)"},
        {"adjustSlideIndex", {{"slideId", slideId}, {"slideTargetIndex", true}}, R"("slideTargetIndex" must be a whole number)"},
        {"updateDiagram", {{"slideId", slideId}, {"slideType", "1"}, {"optType", 0}}, R"("slideType" must be a whole number)"},
        // Fractional and out-of-range numbers are refused, not rounded or cut into an int.
        {"adjustItemIndex", {{"currentItemIndex", 2.5}, {"destItemIndex", 1}}, R"("currentItemIndex" must be a whole number)"},
        {"adjustSlideIndex", {{"slideTargetIndex", 1e20}}, R"("slideTargetIndex" must be a whole number)"},
        {"updateShapeText", {{"slideId", slideId}, {"shapeId", 3.0000001}, {"shapeText", "x"}}, R"("shapeId" must be a whole number)"},
        {"updateDiagram", {{"slideType", 1.5}, {"optType", 0}}, R"("slideType" must be a whole number)"},
        {"select", {{"slideId", -4294967296.0}, {"shapeId", 3}}, R"("slideId" must be a whole number)"},
        {"update", {{"opName", QVariantList{"x"}}}, R"("opName" must be a text)"},
        {"select", {{"slideId", slideId}, {"shapeId", QVariant()}}, R"("shapeId" must be a whole number)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        const QStringList before = shapeTexts();
        // Cleared for each case, so that a call recorded afterwards belongs to the refused method.
        // Reading the texts again before the check adds no call to the list.
        KYexHostControl::clearCalls();
        KJSVariant ret;
        EXPECT_EQ(controller->callJsApi(c.method, c.args, ret), E_FAIL);
        EXPECT_EQ(kjscore::retMessage(ret), QString::fromLatin1(c.message));
        EXPECT_EQ(shapeTexts(), before);
        EXPECT_TRUE(KYexHostControl::calls().isEmpty());
    }
}
