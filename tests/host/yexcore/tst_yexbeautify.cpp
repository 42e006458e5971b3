// The beautify service stand-in: what the presentation service answers, the
// record, scripted results, its own edits as one undo step with reports a
// turn later, silence once deleted; the pane, a shape's slide and the kind
// tests of the drawing layer.
#include "yexcore/abstractshape.h"
#include "yexcore/drawingtext.h"
#include "yexcore/kyexbeautifyapi.h"
#include "yexcore/kyexbeautifycontrol.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexpaneapi.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>

#include <memory>

namespace beautify = kyexbeautify::control;

namespace {
class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<int> states;
    QList<QVariantMap> maps;
public Q_SLOTS:
    void callback(const QVariantMap &map, CallState state)
    {
        maps.append(map);
        states.append(int(state));
    }
};

class BeautifyStandIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KYexHostControl::reset();
        beautify::reset();
        const QJsonObject box{{"id", 3}, {"kind", 17}, {"left", 72}, {"top", 36}, {"width", 100}, {"height", 40},
                              {"text", "a"}, {"kinds", QJsonArray{"ink", "video"}}};
        presentation = KYexHostControl::openPresentation(
            {{"slides", QJsonArray{QJsonObject{{"id", 256},
                                               {"shapes", QJsonArray{QJsonObject{{"id", 2}, {"placeholder", 1},
                                                                                 {"text", "Title"}},
                                                                     box}}}}}});
        ASSERT_TRUE(presentation);
        KComPtr<IKYexApplication> app = KComPtr<IKApplication>(KYexHostControl::application()).query<IKYexApplication>();
        ASSERT_TRUE(app);
        ASSERT_EQ(app->getPresentationService(service.put()), S_OK);
    }
    KComPtr<IKPresentation> presentation;
    KComPtr<IKPresentationService> service;
};
} // namespace

TEST_F(BeautifyStandIn, itEditsAsOneUndoStepAndReportsALaterTurn)
{
    EXPECT_EQ(service->beautifyMask(), 63);
    beautify::setMask(4);
    EXPECT_EQ(service->beautifyMask(), 4);
    std::unique_ptr<IKBeautifyService> s(service->createBeautifyService());
    ASSERT_TRUE(s);
    Receiver receiver;
    const QStringList undoBefore = KYexHostControl::undoStack(presentation.get());
    ASSERT_TRUE(s->execAction(&receiver, "callback", {{"function_code", QVariant::fromValue(AiBeatifyColor)}}));
    EXPECT_TRUE(receiver.states.isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.states.contains(4); }, 15000));
    EXPECT_EQ(receiver.states, (QList<int>{2, 4}));
    EXPECT_EQ(receiver.maps.last().value("images").toList().size(), 3);
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()).size(), undoBefore.size() + 1);
    const QJsonObject title =
        KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().at(0).toObject().value("shapes").toArray().at(0).toObject();
    EXPECT_EQ(title.value("fill").toString().toUpper(), QString("#1F4E79"));
    EXPECT_EQ(beautify::calls().value(0).code, 4);
}

TEST_F(BeautifyStandIn, scriptedItOnlyRecordsAndAnswersAndADeletedServiceIsSilent)
{
    beautify::setScripted(true);
    beautify::setResult("discardAction", false);
    std::unique_ptr<IKBeautifyService> s(service->createBeautifyService());
    Receiver receiver;
    EXPECT_TRUE(s->execAction(&receiver, "callback", {{"x", 1}}));
    EXPECT_FALSE(s->discardAction(2));
    s->notifyDecision(2, "negative");
    EXPECT_EQ(beautify::callNames(), (QStringList{"execAction", "discardAction", "notifyDecision"}));
    EXPECT_EQ(beautify::calls().value(0).params.value("x").toInt(), 1);
    EXPECT_EQ(beautify::calls().value(2).decision, QString("negative"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(receiver.states.isEmpty());
    EXPECT_TRUE(beautify::fire("callback", {{"y", 2}}, 11));
    EXPECT_EQ(receiver.states, (QList<int>{11}));
    s.reset();
    EXPECT_FALSE(beautify::fire("callback", {}, 11));
    beautify::setServiceAvailable(false);
    EXPECT_EQ(service->createBeautifyService(), nullptr);
}

TEST_F(BeautifyStandIn, paneSlideAndKindTests)
{
    KComPtr<IKDocumentWindows> windows;
    KComPtr<IKDocumentWindow> window;
    ASSERT_EQ(presentation->getWindows(windows.put()), S_OK);
    ASSERT_EQ(windows->getItem(1, window.put()), S_OK);
    const KComPtr<IKViewPane> pane = window.query<IKViewPane>();
    ASSERT_TRUE(pane);
    int type = 0;
    ASSERT_EQ(pane->getPaneType(&type), S_OK);
    EXPECT_EQ(type, 1);
    beautify::setPaneType(presentation.get(), 3);
    ASSERT_EQ(pane->getPaneType(&type), S_OK);
    EXPECT_EQ(type, 3);

    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> shape;
    ASSERT_EQ(presentation->getSlides(slides.put()), S_OK);
    ASSERT_EQ(slides->getItem(VARIANT::fromI4(1), slide.put()), S_OK);
    ASSERT_EQ(slide->getShapes(shapes.put()), S_OK);
    ASSERT_EQ(shapes->getItem(VARIANT::fromI4(2), shape.put()), S_OK);
    KComPtr<IKSlide> parent;
    ASSERT_EQ(shape.query<IKShapeParent>()->getParentSlide(parent.put()), S_OK);
    uint32_t id = 0;
    parent->getSlideId(&id);
    EXPECT_EQ(id, 256u);
    KComPtr<IKDrawingShape> drawingShape;
    ASSERT_EQ(shape.query<IKInternalShape>()->queryDrawingShape(mra_iidof<IKDrawingShape>(), drawingShape.putVoid()), S_OK);
    drawing::AbstractShape *d = drawingShape->drawingShape();
    EXPECT_TRUE(d->isInk());
    EXPECT_TRUE(d->isVideo());
    EXPECT_FALSE(d->hasChart());
    EXPECT_EQ(d->offsetValue(), QPointF(72 * 12700.0, 36 * 12700.0));
    EXPECT_EQ(d->textFrame().textStream().text(), QString("a"));
    EXPECT_TRUE(d->textFrame().queryText());
    EXPECT_FALSE(service->isDiagramShape(d));
}

#include "tst_yexbeautify.moc"
