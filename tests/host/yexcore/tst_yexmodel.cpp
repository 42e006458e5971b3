/*
 * Drives the presentation host in one process: decks are opened from JSON, reached through
 * COM-style interfaces, and checked through return codes, exported JSON and rendered images.
 * KYexHostControl works from the outside, opening and closing decks, reading back state and
 * planting failures, while slides, shapes and text are reached as a client would, mostly through
 * out pointers. Collections, slides and table cells count from 1; JSON arrays and character
 * positions count from 0. The control calls are static, so host state can carry over from one test
 * to the next unless it is reset or the deck closed.
 */
#include "yextestdeck.h"

#include "yexcore/abstractshape.h"
#include "yexcore/kyexchartapi.h"
#include "yexcore/kyexnotespage.h"
#include "yexcore/kyexcheckapi.h"
#include "yexcore/kyexslidelayoutapi.h"
#include "yexcore/kyexsliderenderer.h"

#include "mra/kcorenotifyfilterbase.h"

#include "kyextestutil.h"

#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtMath>

TEST(YexModel, FixtureBuildsTheObjectTree)
{
    KComPtr<IKPresentation> p = openDeck();
    ASSERT_TRUE(p);
    KComPtr<IKSlides> slides;
    ASSERT_EQ(p->getSlides(slides.put()), S_OK);
    int count = 0;
    slides->getCount(&count);
    EXPECT_EQ(count, 3);

    KComPtr<IKSlide> second = slideAt(p.get(), 2);
    ASSERT_TRUE(second);
    uint32_t id = 0;
    second->getSlideId(&id);
    EXPECT_EQ(id, 257u);
    KComPtr<IKCustomLayout> layout;
    ASSERT_EQ(second->getCustomLayout(layout.put()), S_OK);
    int type = 0;
    layout->getLayoutType(&type);
    EXPECT_EQ(type, 2);

    KComPtr<IKShapes> shapes;
    second->getShapes(shapes.put());
    int hasTitle = 0;
    shapes->getHasTitle(&hasTitle);
    EXPECT_EQ(hasTitle, KTRUE);
    KComPtr<IKShape> title;
    ASSERT_EQ(shapes->getTitle(title.put()), S_OK);
    EXPECT_EQ(shapeText(title.get()), QStringLiteral("Results"));
    EXPECT_EQ(shapeText(shapeAt(second.get(), 2).get()), QStringLiteral("Revenue up\rCosts down"));

    // group two levels deep
    KComPtr<IKShape> group = shapeAt(second.get(), 3);
    int kind = 0;
    group->getType(&kind);
    EXPECT_EQ(kind, kShapeGroup);
    KComPtr<IKShapes> members;
    // A group's members are shapes again, so a member that is itself a group answers getGroupItems
    // in turn: item 2 of the outer group, then item 1 of that one.
    ASSERT_EQ(group->getGroupItems(members.put()), S_OK);
    KComPtr<IKShape> inner;
    members->getItem(VARIANT::fromI4(2), inner.put());
    KComPtr<IKShapes> innerMembers;
    ASSERT_EQ(inner->getGroupItems(innerMembers.put()), S_OK);
    KComPtr<IKShape> deep;
    innerMembers->getItem(VARIANT::fromI4(1), deep.put());
    EXPECT_EQ(shapeText(deep.get()), QStringLiteral("deep box"));

    // table and SmartArt
    KComPtr<IKShape> table = shapeAt(second.get(), 4);
    KComPtr<IKTable> t;
    ASSERT_EQ(table->getTable(t.put()), S_OK);
    int rows = 0, cols = 0;
    t->getRowCount(&rows);
    t->getColumnCount(&cols);
    EXPECT_EQ(rows * 10 + cols, 22);
    KComPtr<IKShape> cell;
    t->getCellShape(2, 2, cell.put());
    EXPECT_EQ(shapeText(cell.get()), QStringLiteral("d"));
    // Cells count from 1, so (2, 2) above is the last cell of the table and row 3 lies outside it.
    // The call answers with something other than S_OK.
    EXPECT_NE(t->getCellShape(3, 1, cell.put()), S_OK);
    KComPtr<IKShape> smart = shapeAt(second.get(), 5);
    KComPtr<IKSmartArtNodes> nodes;
    ASSERT_EQ(smart->getSmartArtNodes(nodes.put()), S_OK);
    int nodeCount = 0;
    nodes->getCount(&nodeCount);
    EXPECT_EQ(nodeCount, 3);

    // notes page body placeholder
    KComPtr<IKSlide> first = slideAt(p.get(), 1);
    KComPtr<IKNotesPage> notes;
    ASSERT_EQ(first->getNotesPage(notes.put()), S_OK);
    KComPtr<IKShapes> noteShapes;
    notes->getShapes(noteShapes.put());
    KComPtr<IKShape> body;
    noteShapes->getItem(VARIANT::fromI4(1), body.put());
    KComPtr<IKPlaceholderFormat> ph;
    ASSERT_EQ(body->getPlaceholderFormat(ph.put()), S_OK);
    int phType = 0;
    ph->getType(&phType);
    EXPECT_EQ(phType, kPhBody);
    EXPECT_EQ(shapeText(body.get()), QStringLiteral("Welcome everyone"));

    // the drawing layer behind a shape is the shape's own data
    KComPtr<IKInternalShape> internal = title.query<IKInternalShape>();
    ASSERT_TRUE(internal);
    KComPtr<IKDrawingShape> drawingIf;
    // putVoid drops the pointer's type, so the IID passed here has to be the one of drawingIf's
    // own interface; the compiler cannot check the pair.
    ASSERT_EQ(internal->queryDrawingShape(mra_iidof<IKDrawingShape>(), drawingIf.putVoid()), S_OK);
    EXPECT_EQ(drawingIf->drawingShape()->text(), QStringLiteral("Results"));
    EXPECT_TRUE(drawingIf->drawingShape()->isPlaceholder());
}

TEST(YexModel, DocumentAndApplicationInterfaces)
{
    KComPtr<IKPresentation> p = openDeck();
    IKApplication *app = mra::coreApplication();
    ASSERT_TRUE(app);
    KComPtr<IKDocument> doc;
    ASSERT_EQ(app->getActiveDocument(doc.put()), S_OK);
    QString text;
    doc->getFileName(&text);
    EXPECT_EQ(text, QStringLiteral("deck.pptx"));
    doc->getIntegrityCheckValue(&text);
    EXPECT_EQ(text, QStringLiteral("ic-123"));
    uint32_t kind = 0;
    doc->getCoreObjectKind(&kind);
    EXPECT_EQ(kind, uint32_t(kCoreKindDocument));
    // the document answers the presentation and transaction source by IID
    EXPECT_TRUE(KComPtr<IUnknown>(doc.get()).query<IKPresentation>());
    EXPECT_TRUE(doc.query<ITransactionEventSource>());
    EXPECT_TRUE(doc.query<IKInternalObject>());
    EXPECT_FALSE(doc.query<IKShape>());

    KComPtr<IKYexApplication> yex = KComPtr<IUnknown>(app).query<IKYexApplication>();
    ASSERT_TRUE(yex);
    KComPtr<IKPresentation> active;
    yex->getActivePresentation(active.put());
    // Compared by address: the application hands out the deck that was opened, not a second object
    // for it.
    EXPECT_EQ(active.get(), p.get());
    KComPtr<IKView> view;
    ASSERT_EQ(yex->getActiveView(view.put()), S_OK);
    EXPECT_EQ(view->goToSlide(3), S_OK);
    // The deck has three slides, so 3 is the last valid number. A refused jump leaves the view
    // where it was.
    EXPECT_EQ(view->goToSlide(4), E_INVALIDARG);
    EXPECT_EQ(KYexHostControl::currentSlide(p.get()), 3);
}

TEST(YexModel, FixtureSetsTheWindowState)
{
    KYexHostControl::reset();
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonDocument::fromJson(
        R"({"window": {"view_type": 7, "current_slide": 2}, "slides": [{}, {}]})").object());
    ASSERT_TRUE(p);
    EXPECT_EQ(KYexHostControl::viewType(p.get()), 7);
    EXPECT_EQ(KYexHostControl::currentSlide(p.get()), 2);
    // The window member sets the host's view and is not part of the deck, so the export leaves it
    // out.
    EXPECT_FALSE(KYexHostControl::presentationJson(p.get()).contains("window"));
}

TEST(YexModel, MalformedFixturesAreRefused)
{
    KYexHostControl::reset();
    // Each text is valid JSON with a wrong type or a missing piece inside: an object for the slide
    // list, a number for a slide, a tag with a name and no value, a number for a shape list and
    // one for the masters. The error therefore has to come from the host's own checks, not from
    // the parser.
    const char *cases[] = {
        R"({"slides": {}})",
        R"({"slides": [1]})",
        R"({"slides": [{"shapes": [{"tags": [["only-name"]]}]}]})",
        R"({"slides": [{"shapes": [{"shapes": 3}]}]})",
        R"({"masters": 2})",
    };
    for (const char *c : cases) {
        QString error;
        const QJsonObject json = QJsonDocument::fromJson(c).object();
        EXPECT_FALSE(KYexHostControl::openPresentation(json, &error)) << c;
        EXPECT_FALSE(error.isEmpty()) << c;
    }
}

TEST(YexModel, JsonRoundTripKeepsEverything)
{
    KComPtr<IKPresentation> p = openDeck();
    // The comparison is export against export. Text given in a fixture can come back in another
    // form, as paragraphs for instance, so the fixture itself would be the wrong yardstick.
    const QJsonObject first = KYexHostControl::presentationJson(p.get());
    KComPtr<IKPresentation> copy = KYexHostControl::openPresentation(first);
    ASSERT_TRUE(copy);
    EXPECT_EQ(KYexHostControl::presentationJson(copy.get()), first);
    // unknown members travel along
    const QJsonObject picture = first.value("slides").toArray().at(1).toObject().value("shapes").toArray().at(5).toObject();
    EXPECT_TRUE(picture.value("future_field").toObject().value("keep").toBool());
    EXPECT_EQ(first.value("theme").toObject().value("colors").toObject().value("accent1").toString(),
              QStringLiteral("#4472C4"));
}

TEST(YexModel, SmartArtNodesAndChartTitlesHoldFormattedText)
{
    KYexHostControl::reset();
    const QJsonObject run{{"start", 0}, {"length", 4}, {"latin", "Noto Serif"}};
    // The two nodes use the two accepted forms, an object with text and runs and a bare string.
    // The third shape is a chart with no title, to set against the titled one.
    const QJsonObject fixture{
        {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{
            QJsonObject{{"id", 2}, {"smartart", QJsonObject{{"nodes", QJsonArray{QJsonObject{{"text", "Plan"}, {"runs", QJsonArray{run}}}, "Do"}}}}},
            QJsonObject{{"id", 3}, {"chart", QJsonObject{{"title", QJsonObject{{"text", "Sales"}, {"font", QJsonObject{{"size", 20}}}}}}}},
            QJsonObject{{"id", 4}, {"chart", QJsonObject{}}}}}}}}};
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(fixture);
    ASSERT_TRUE(p);
    KComPtr<IKSlide> slide = slideAt(p.get(), 1);
    KComPtr<IKShape> art = shapeAt(slide.get(), 1), chart = shapeAt(slide.get(), 2), bare = shapeAt(slide.get(), 3);
    int kind = 0;
    chart->getType(&kind);
    EXPECT_EQ(kind, 3);

    KComPtr<IKSmartArtNodes> nodes;
    KComPtr<IKSmartArtNode> node;
    KComPtr<IKShape> nodeText;
    ASSERT_EQ(art->getSmartArtNodes(nodes.put()), S_OK);
    ASSERT_EQ(nodes->getItem(1, node.put()), S_OK);
    // The way to a node's text: the node yields a shape, the shape its drawing object, and the run
    // functions work on that. An edit made there is expected in the presentation's export further
    // down.
    ASSERT_EQ(node.query<IKSmartArtNodeShape>()->getShape(nodeText.put()), S_OK);
    EXPECT_EQ(shapeText(nodeText.get()), QStringLiteral("Plan"));
    KComPtr<IKDrawingShape> drawing;
    KComPtr<IKInternalShape> internal = nodeText.query<IKInternalShape>();
    ASSERT_TRUE(internal);
    ASSERT_EQ(internal->queryDrawingShape(mra_iidof<IKDrawingShape>(), drawing.putVoid()), S_OK);
    // value(0) gives a default run when the list is empty, so a lost run shows as a failed check
    // and not as an access out of range.
    EXPECT_EQ(drawing::textRuns(drawing->drawingShape()).value(0).latinFont, QStringLiteral("Noto Serif"));
    // An edit of the node text is a change of the presentation, kept in its fixture.
    ASSERT_TRUE(drawing::setRunFontName(drawing->drawingShape(), 0, 4, 1, QStringLiteral("DejaVu Sans")));

    KComPtr<IKChart> graph;
    KComPtr<IKShape> title;
    int hasTitle = 0;
    ASSERT_EQ(chart.query<IKChartShape>()->getChart(graph.put()), S_OK);
    ASSERT_EQ(graph->getHasTitle(&hasTitle), S_OK);
    EXPECT_EQ(hasTitle, KTRUE);
    ASSERT_EQ(graph->getChartTitle(title.put()), S_OK);
    EXPECT_EQ(shapeText(title.get()), QStringLiteral("Sales"));
    KComPtr<IKChart> untitled;
    ASSERT_EQ(bare.query<IKChartShape>()->getChart(untitled.put()), S_OK);
    // hasTitle still holds KTRUE from the titled chart, so KFALSE shows that the call wrote it.
    untitled->getHasTitle(&hasTitle);
    EXPECT_EQ(hasTitle, KFALSE);
    KComPtr<IKShape> none;
    EXPECT_EQ(untitled->getChartTitle(none.put()), E_FAIL);
    EXPECT_EQ(title->deleteShape(), E_FAIL) << "the title goes with its chart";

    // The export is read after the edit. The node keeps its text and carries the new font name;
    // the title was given as plain text and comes out as paragraphs, with its font size kept; the
    // untitled chart gains nothing.
    const QJsonArray shapes = KYexHostControl::presentationJson(p.get()).value("slides").toArray().at(0).toObject().value("shapes").toArray();
    const QJsonObject first = shapes.at(0).toObject().value("smartart").toObject().value("nodes").toArray().at(0).toObject();
    EXPECT_EQ(first.value("text").toString(), QStringLiteral("Plan"));
    EXPECT_EQ(first.value("runs").toArray().at(0).toObject().value("latin").toString(), QStringLiteral("DejaVu Sans"));
    const QJsonObject titleJson = shapes.at(1).toObject().value("chart").toObject().value("title").toObject();
    EXPECT_EQ(titleJson.value("paragraphs").toArray().at(0).toObject().value("text").toString(), QStringLiteral("Sales"));
    EXPECT_EQ(titleJson.value("font").toObject().value("size").toDouble(), 20);
    EXPECT_TRUE(shapes.at(2).toObject().value("chart").toObject().isEmpty());
    KComPtr<IKPresentation> copy = KYexHostControl::openPresentation(KYexHostControl::presentationJson(p.get()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(KYexHostControl::presentationJson(copy.get()), KYexHostControl::presentationJson(p.get()));
}

TEST(YexModel, RecordsMutatingCallsOnly)
{
    KComPtr<IKPresentation> p = openDeck();
    KYexHostControl::clearCalls();
    KComPtr<IKShape> title = shapeAt(slideAt(p.get(), 2).get(), 1);
    shapeText(title.get()); // reads are not recorded
    EXPECT_TRUE(KYexHostControl::calls().isEmpty());
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    title->getTextFrame(frame.put());
    frame->getTextRange(range.put());
    EXPECT_EQ(range->setText(QStringLiteral("New")), S_OK);
    KComPtr<IKTags> tags;
    title->getTags(tags.put());
    tags->add(QStringLiteral("MRA_WM_UNIT_TYPE"), QStringLiteral("a"));
    // Two names in call order. The getters for the frame, the range and the tags are missing from
    // the list, which shows that they count as reads too.
    EXPECT_EQ(KYexHostControl::callNames(),
              (QStringList{QStringLiteral("IKTextRange::setText"), QStringLiteral("IKTags::add")}));
    EXPECT_EQ(KYexHostControl::calls().first().detail, QStringLiteral("2 New"));
}

TEST(YexModel, InjectedFailuresByCallName)
{
    KComPtr<IKPresentation> p = openDeck();
    KComPtr<IKSlides> slides;
    p->getSlides(slides.put());
    KComPtr<IKSlide> slide;
    // The code and a count of 1 are given: the first getItem fails with that code and leaves the
    // pointer null, and the next one works.
    KYexHostControl::failCall(QStringLiteral("IKSlides::getItem"), E_ACCESSDENIED, 1);
    EXPECT_EQ(slides->getItem(VARIANT::fromI4(1), slide.put()), E_ACCESSDENIED);
    EXPECT_FALSE(slide);
    EXPECT_EQ(slides->getItem(VARIANT::fromI4(1), slide.put()), S_OK);

    KYexHostControl::failCall(QStringLiteral("IKTextRange::setText"));
    KComPtr<IKShape> title = shapeAt(slide.get(), 1);
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    title->getTextFrame(frame.put());
    frame->getTextRange(range.put());
    // The planted failure comes before the edit: the text stays as it was, and the failed call is
    // not counted as made. clearFailures lifts it, and the same range then works without being
    // fetched again.
    EXPECT_EQ(range->setText(QStringLiteral("x")), E_FAIL);
    EXPECT_EQ(shapeText(title.get()), QStringLiteral("Quarterly review"));
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKTextRange::setText")), 0);
    KYexHostControl::clearFailures();
    EXPECT_EQ(range->setText(QStringLiteral("x")), S_OK);
}

namespace {
// Writes down the notifications it receives. When registeredWith is set, it also takes itself off
// the list from inside the closing notification, which is the hard case for whoever walks that
// list. The pointer is borrowed and left null for a plain listener.
struct Filter : IKCoreNotifyFilter
{
    IKCoreObject *registeredWith = nullptr;
    QVector<int> types;
    int OnFilterNotify(mraNotify *n) override
    {
        types.append(n->type);
        if (n->type == kNotifyClosing && registeredWith) {
            registeredWith->removeNotifyFilter(this); // removing itself while notified
            // Without this a second closing notification would ask for the removal again.
            registeredWith = nullptr;
        }
        return 1;
    }
};
} // namespace

TEST(YexModel, NotifyFiltersHearTheClosingDocument)
{
    KComPtr<IKPresentation> p = openDeck();
    KComPtr<IKDocument> doc = KYexHostControl::documentOf(p.get());
    Filter a, b;
    ASSERT_EQ(doc->registerNotifyFilter(&a), S_OK);
    ASSERT_EQ(doc->registerNotifyFilter(&b), S_OK);
    // a leaves during closing and b stays, so the two lists below differ by the last notification.
    // b hearing the closing as well shows that a's removal in mid-walk does not make the host skip
    // its neighbour.
    a.registeredWith = doc.get();
    EXPECT_EQ(KYexHostControl::notifyFilterCount(doc.get()), 2);
    EXPECT_EQ(KYexHostControl::fireNotify(doc.get(), kNotifySaved), 1);
    KYexHostControl::closePresentation(p.get());
    EXPECT_EQ(a.types, (QVector<int>{kNotifySaved, kNotifyClosing}));
    EXPECT_EQ(b.types, (QVector<int>{kNotifySaved, kNotifyClosing, kNotifyObjectGoing})); // a left on closing
    KComPtr<IKDocument> none;
    // S_FALSE is a success code, so SUCCEEDED would accept it. A caller that wants a document has
    // to compare with S_OK or look at the pointer.
    EXPECT_EQ(mra::coreApplication()->getActiveDocument(none.put()), S_FALSE);
    // a closed presentation answers with failures
    KComPtr<IKSlides> slides;
    // p still holds its reference, so the object exists after closing; it is the deck behind it
    // that is gone.
    EXPECT_EQ(p->getSlides(slides.put()), E_FAIL);
}

TEST(YexModel, RendersSlidesWithLaidOutText)
{
    KComPtr<IKPresentation> p = openDeck();
    const QImage image = KYexHostControl::renderSlide(p.get(), 1);
    ASSERT_EQ(image.size(), QSize(1280, 720));
    // the bold title leaves dark pixels inside its box, none far outside
    int dark = 0;
    // The bounds turn the box from points into pixels, 4 pixels for 3 points: 160 to 250 becomes
    // rows 213 to 332, 80 to 880 becomes columns 106 to 1172. A grey value under 100 counts as
    // dark.
    for (int y = 160 * 4 / 3; y < 250 * 4 / 3; ++y)
        for (int x = 80 * 4 / 3; x < 880 * 4 / 3; ++x)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 100);
    const QString path = kyextest::tempFolder() + QStringLiteral("/slide1.png");
    EXPECT_TRUE(KYexHostControl::saveSlidePng(p.get(), 1, path, 0.5));
    EXPECT_EQ(QImage(path).size(), QSize(640, 360));
    EXPECT_TRUE(KYexHostControl::renderSlide(p.get(), 9).isNull());

    // the same text takes more lines in a narrower frame
    KComPtr<IKShape> body = shapeAt(slideAt(p.get(), 2).get(), 2);
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    body->getTextFrame(frame.put());
    frame->getTextRange(range.put());
    range->setText(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
    KComPtr<IKInternalShape> internal = body.query<IKInternalShape>();
    KComPtr<IKDrawingShape> ds;
    internal->queryDrawingShape(mra_iidof<IKDrawingShape>(), ds.putVoid());
    drawing::AbstractShape *d = ds->drawingShape();
    // Measured before the width changes. layoutText works from the shape as it is at the moment of
    // the call, so d can be used again afterwards and shows the narrower frame.
    const int wide = KYexSlideRenderer::layoutText(*d).lineCount;
    body->setWidth(120);
    const KYexSlideRenderer::TextLines narrow = KYexSlideRenderer::layoutText(*d);
    EXPECT_EQ(wide, 1);
    EXPECT_GT(narrow.lineCount, wide);
    // The frame now runs from 50 to 170 points; half a point is left for rounding.
    EXPECT_LE(narrow.bounds.right(), 50 + 120 + 0.5);
}

TEST(YexModel, NotifyFilterBaseUnregistersOnDestruction)
{
    KComPtr<IKPresentation> p = openDeck();
    KComPtr<IKDocument> doc = KYexHostControl::documentOf(p.get());
    struct Counting : KCoreNotifyFilterBase
    {
        int seen = 0;
        int OnFilterNotify(mraNotify *) override { return ++seen, 1; }
    };
    {
        // The inner block ends the filter's life while doc is still held. The count of 0 after it
        // shows that the base class's destructor took the filter off the document, without which
        // the host would keep a pointer to a dead object.
        Counting filter;
        EXPECT_TRUE(filter.registerToCoreObject(doc.get()));
        // The refused second registration leaves one entry, so a single notification raises seen
        // by 1.
        EXPECT_FALSE(filter.registerToCoreObject(doc.get())); // once per object
        KYexHostControl::fireNotify(doc.get(), kNotifyActivated);
        EXPECT_EQ(filter.seen, 1);
    }
    EXPECT_EQ(KYexHostControl::notifyFilterCount(doc.get()), 0);
    uint64_t number = 0;
    doc->getSubWindowNumber(&number);
    EXPECT_GT(number, 0u);
}

// Each of "\r\n", "\r" and "\n" ends a paragraph; empty paragraphs stay.
TEST(YexModel, TextBreaksIntoParagraphsAtEveryLineBreak)
{
    // shown is the text as read back, where a carriage return marks each break. In the fourth case
    // each \r\n pair is one break and the final \r ends b's paragraph, which leaves four
    // paragraphs: a, an empty one, b and another empty one.
    const struct
    {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("one\r\ntwo"), QStringLiteral("one\rtwo")},
        {QStringLiteral("one\ntwo\rthree"), QStringLiteral("one\rtwo\rthree")},
        {QStringLiteral("a\n\nb"), QStringLiteral("a\r\rb")},
        {QStringLiteral("a\r\n\r\nb\r"), QStringLiteral("a\r\rb\r")},
        {QStringLiteral("\n"), QStringLiteral("\r")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const auto &c : cases) {
        const QJsonObject shape{{"id", 2}, {"kind", 17}, {"left", 0}, {"top", 0}, {"width", 100}, {"height", 40},
                                {"text", c.text}};
        QString error;
        KComPtr<IKPresentation> p = KYexHostControl::openPresentation(
            QJsonObject{{"name", "breaks.pptx"}, {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{shape}}}}}},
            &error);
        ASSERT_TRUE(p) << qPrintable(error);
        KComPtr<IKSlide> slide = slideAt(p.get(), 1);
        EXPECT_EQ(shapeText(shapeAt(slide.get(), 1).get()), c.shown) << qPrintable(c.text);
        const QJsonArray paragraphs = KYexHostControl::presentationJson(p.get())
                                          .value("slides").toArray().at(0).toObject()
                                          .value("shapes").toArray().at(0).toObject()
                                          .value("paragraphs").toArray();
        // A text with n breaks has n + 1 paragraphs: "a\n\nb" has two breaks and makes three, and
        // a lone "\n" makes two empty ones.
        EXPECT_EQ(paragraphs.size(), c.shown.count(QLatin1Char('\r')) + 1) << qPrintable(c.text);
    }
}

// Each drawn text is listed with its colour and the colour under it: its
// shape's fill, else the slide's background, else the white page.
TEST(YexModel, RenderedTextsListTheirColourAndWhatTheyAreDrawnOn)
{
    // Builds a complete shape; extra adds to it or replaces a value of the same name, since insert
    // overwrites. The text carries the id, so a drawn text can be traced to its shape.
    const auto shape = [](int id, double top, const QJsonObject &extra) {
        QJsonObject o{{"id", id}, {"kind", 1}, {"left", 60}, {"top", top}, {"width", 400}, {"height", 60},
                      {"text", QStringLiteral("Text %1").arg(id)}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            o.insert(it.key(), it.value());
        return o;
    };
    // Three cases on one coloured slide: white text with no fill, a shape with its own fill, and a
    // shape with neither. The tops 40, 140 and 240 are what the loop further down computes as 40 +
    // 100 * i.
    const QJsonArray shapes{shape(2, 40, {{"font", QJsonObject{{"color", "#FFFFFF"}}}}),
                            shape(3, 140, {{"fill", "#F5F0E6"}}), shape(4, 240, {})};
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonObject{
        {"slides", QJsonArray{QJsonObject{{"background", QJsonObject{{"fill", "#1F3A5F"}}}, {"shapes", shapes}},
                              QJsonObject{{"shapes", QJsonArray{shape(5, 40, {})}}}}}});
    ASSERT_TRUE(p);
    // The image carries its drawn texts under the key "Texts", a line for each, with fields split
    // by tabs: 0 is the font family, 1 the text, 2 its colour, 3 the colour under it and 4 a JSON
    // array of runs. section counts from 0 and includes both ends.
    const QStringList first = KYexHostControl::renderSlide(p.get(), 1).text("Texts").split('\n');
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].section('\t', 1, 3), "Text 2\t#ffffff\t#1f3a5f");
    EXPECT_EQ(first[1].section('\t', 1, 3), "Text 3\t#000000\t#f5f0e6");
    EXPECT_EQ(first[2].section('\t', 1, 3), "Text 4\t#000000\t#1f3a5f");
    const QString second = KYexHostControl::renderSlide(p.get(), 2).text("Texts");
    EXPECT_EQ(second.section('\t', 1, 3), "Text 5\t#000000\t#ffffff");
    // Then where each was drawn: one run, within its shape's frame in pixels.
    for (int i = 0; i < first.size(); ++i) {
        const QString &line = first.at(i);
        const double top = 40 + 100 * i;
        // In a run, r holds left, top, width and height in pixels and s the pixels for a point,
        // while x and b are in points: they are compared with the frame as it stands in the
        // fixture.
        const QJsonArray runs = QJsonDocument::fromJson(line.section('\t', 4, 4).toUtf8()).array();
        ASSERT_EQ(runs.size(), 1) << qPrintable(line);
        const QJsonObject run = runs.at(0).toObject();
        EXPECT_EQ(run.value("t").toString(), line.section('\t', 1, 1));
        const QJsonArray r = run.value("r").toArray();
        ASSERT_EQ(r.size(), 4);
        const double scale = run.value("s").toDouble();
        EXPECT_GT(scale, 0);
        // One point of slack on both sides, then rounded outwards to whole pixels. At a scale of
        // 4/3, for example, the run has to lie between pixel 78 and pixel 615.
        EXPECT_GE(r.at(0).toInt(), qFloor((60 - 1) * scale));
        EXPECT_LE(r.at(0).toInt() + r.at(2).toInt(), qCeil((460 + 1) * scale));
        EXPECT_GT(run.value("b").toDouble(), top);
        EXPECT_LT(run.value("b").toDouble(), top + 60);
        EXPECT_GE(run.value("x").toDouble(), 60);
    }
    KYexHostControl::closePresentation(p.get());
}

// A layout applied to a slide puts its placeholders where the layout has
// places for them (title kinds on the title's, body kinds on the body's); one
// it has no place for stays where it was; undo puts them back.
TEST(YexModel, ApplyingALayoutPlacesThePlaceholdersOnIt)
{
    // title and body are the frames expected after the layout is applied. The first layout moves
    // both, the second has a place for the title alone, and the third has neither, so its row
    // repeats the fixture's own frames.
    const struct
    {
        const char *layout;
        QRectF title;
        QRectF body;
    } cases[] = {{"节标题", {50, 200, 860, 90}, {50, 300, 860, 60}},
                 {"仅标题", {50, 40, 860, 50}, {60, 130, 840, 360}},
                 {"空白", {60, 30, 840, 80}, {60, 130, 840, 360}}};
    for (const auto &c : cases) {
        KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonObject{
            {"slides",
             QJsonArray{QJsonObject{
                 {"layout", "标题和内容"},
                 {"shapes", QJsonArray{QJsonObject{{"id", 2}, {"placeholder", 1}, {"left", 60}, {"top", 30},
                                                   {"width", 840}, {"height", 80}, {"text", "Title"}},
                                       QJsonObject{{"id", 3}, {"placeholder", 2}, {"left", 60}, {"top", 130},
                                                   {"width", 840}, {"height", 360}, {"text", "Body"}}}}}}}});
        ASSERT_TRUE(p);
        KComPtr<IKSlide> slide = slideAt(p.get(), 1);
        KComPtr<IKDesign> design;
        KComPtr<IKCustomLayouts> layouts;
        ASSERT_EQ(slide->getDesign(design.put()), S_OK);
        ASSERT_EQ(design->getCustomLayouts(layouts.put()), S_OK);
        int count = 0;
        layouts->getCount(&count);
        int id = 0;
        // Layouts are applied by id, and the id is found by name, from 1 to count. The loop stops
        // at the first match; an id of 0 stands for not found and ends the test with the layout's
        // name.
        for (int i = 1; i <= count && !id; ++i) {
            KComPtr<IKCustomLayout> layout;
            QString name;
            layouts->getItem(VARIANT::fromI4(i), layout.put());
            layout->getName(&name);
            if (name == QString::fromUtf8(c.layout))
                layout.query<IKCustomLayoutId>()->getLayoutId(&id);
        }
        ASSERT_NE(id, 0) << c.layout;
        ASSERT_EQ(slide.query<IKSlideInterface>()->applyLayout(id), S_OK);
        // Exports the deck anew on each call, so the same lambda gives the frames after the layout
        // and again after the undo. The order is that of the fixture: title, then body.
        const auto frames = [&] {
            QList<QRectF> out;
            for (const QJsonValue &v : KYexHostControl::presentationJson(p.get()).value("slides").toArray().at(0)
                                           .toObject().value("shapes").toArray()) {
                const QJsonObject o = v.toObject();
                out << QRectF(o.value("left").toDouble(), o.value("top").toDouble(), o.value("width").toDouble(),
                              o.value("height").toDouble());
            }
            return out;
        };
        EXPECT_EQ(frames(), (QList<QRectF>{c.title, c.body})) << c.layout;
        // One step is enough: the layout moves both placeholders in a single undo entry.
        ASSERT_EQ(p->undo(1), S_OK);
        EXPECT_EQ(frames(), (QList<QRectF>{{60, 30, 840, 80}, {60, 130, 840, 360}})) << c.layout;
        KYexHostControl::closePresentation(p.get());
    }
}

// A picture the host is given no place for goes where it covers no text and
// crosses no shape's edge: the slide's corner when it is free, else the
// empty part of the shape that holds it, smaller when it must be; nowhere
// on a slide that text fills.
TEST(YexModel, FreePlaceForAPictureCoversNoTextAndCrossesNoEdge)
{
    const auto box = [](int left, int top, int width, int height, const char *text) {
        return QJsonObject{{"left", left}, {"top", top}, {"width", width}, {"height", height}, {"text", text}};
    };
    QString many;
    for (int i = 0; i < 40; ++i)
        many += QStringLiteral("A line of text that runs across the whole width of the slide, and on. ");
    const QJsonArray slides{
        QJsonObject{{"shapes", QJsonArray{box(80, 160, 800, 90, "Owls at night"), box(80, 270, 800, 60, "A field guide")}}},
        QJsonObject{{"shapes", QJsonArray{box(60, 30, 840, 80, "How owls hunt"),
                                          box(60, 130, 840, 360, "Silent flight\rHearing in three dimensions")}}},
        QJsonObject{{"shapes", QJsonArray{box(0, 0, 960, 540, many.toUtf8().constData())}}}};
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(
        QJsonObject{{"slide_size", QJsonObject{{"width", 960}, {"height", 540}}}, {"slides", slides}});
    ASSERT_TRUE(p);
    struct Case
    {
        int slide;
        QSizeF wanted;
        QRectF expected;
    };
    // A picture keeps 8 points from the edges it sits against. On slide 1 the corner is free: 960
    // - 8 - 64 = 888 and 540 - 8 - 64 = 468. On slide 2 that spot would cross the body's right
    // edge at 900, so the picture goes inside the body: 900 - 8 - 64 = 828 and 490 - 8 - 64 = 418.
    // The 800 by 330 one is taken at 0.8, so 640 by 264 at (252, 218). An empty rectangle means no
    // place.
    const Case cases[] = {{1, QSizeF(64, 64), QRectF(888, 468, 64, 64)},
                          {2, QSizeF(64, 64), QRectF(828, 418, 64, 64)},
                          {2, QSizeF(240, 160), QRectF(652, 322, 240, 160)},
                          {2, QSizeF(480, 320), QRectF(412, 162, 480, 320)},
                          // more than the body's empty part holds: smaller
                          {2, QSizeF(800, 330), QRectF(892 - 800 * 0.8, 482 - 330 * 0.8, 800 * 0.8, 330 * 0.8)},
                          {3, QSizeF(64, 64), QRectF()}};
    for (const Case &c : cases) {
        const QRectF place = KYexHostControl::freePlaceOnSlide(p.get(), c.slide, c.wanted);
        // Compared with a tolerance, since the shrunk size comes out of floating-point steps. For
        // slide 3 all four values have to be 0.
        EXPECT_TRUE(qAbs(place.left() - c.expected.left()) < 0.01 && qAbs(place.top() - c.expected.top()) < 0.01
                    && qAbs(place.width() - c.expected.width()) < 0.01 && qAbs(place.height() - c.expected.height()) < 0.01)
            << c.slide << ": " << place.left() << "," << place.top() << " " << place.width() << "x" << place.height();
    }
    KYexHostControl::closePresentation(p.get());
}

// A frame set to shrink its text on overflow draws a text too long for it
// smaller, every line inside the frame, as the host's own view does; one
// without it lets the lines run past its bottom (the picture cuts them
// there). A text that fits keeps its size either way.
TEST(YexModel, AFrameThatShrinksItsTextOnOverflowDrawsItAllInside)
{
    struct Case
    {
        int autoSize;
        QString text;
        bool inside;
        bool smaller;
    };
    const QString longText = QStringLiteral("A field guide in three points:\r1. Why it matters\r2. What has changed\r3. Next steps");
    // Setting 2 shrinks and 0 does not. Four lines at 18 points come to 72 even before any space
    // between them, more than the frame's 60, so the long text overflows; the single line fits and
    // must keep its size although shrinking is on.
    const Case cases[] = {
        {2, longText, true, true},
        {0, longText, false, false},
        {2, QStringLiteral("A field guide"), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.autoSize);
        SCOPED_TRACE(c.text.toStdString());
        const QJsonObject shape{{"id", 3}, {"placeholder", 4}, {"left", 80}, {"top", 270}, {"width", 800},
                                {"height", 60}, {"autosize", c.autoSize}, {"font", QJsonObject{{"size", 18}}},
                                {"text", c.text}};
        KComPtr<IKPresentation> p = KYexHostControl::openPresentation(
            QJsonObject{{"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{shape}}}}}});
        ASSERT_TRUE(p);
        KComPtr<IKShape> subtitle = shapeAt(slideAt(p.get(), 1).get(), 1);
        KComPtr<IKInternalShape> internal = subtitle.query<IKInternalShape>();
        KComPtr<IKDrawingShape> ds;
        internal->queryDrawingShape(mra_iidof<IKDrawingShape>(), ds.putVoid());
        const drawing::AbstractShape *d = ds->drawingShape();
        const KYexSlideRenderer::TextLines lines = KYexSlideRenderer::layoutText(*d);
        // Each paragraph takes one line in the 800 point width, shrunk or not, so the overflow is
        // in height alone.
        EXPECT_EQ(lines.lineCount, c.text.count('\r') + 1);
        // The frame ends at 270 + 60 = 330. Comparing the outcome with c.inside checks both ways:
        // the text without shrinking has to run past that line.
        EXPECT_EQ(lines.bounds.bottom() <= 270 + 60 + 0.5, c.inside) << lines.bounds.bottom();

        // What the picture tells of the drawn text: the font it was drawn
        // in, and runs the frame's edge does not cut.
        const QStringList drawn = KYexHostControl::renderSlide(p.get(), 1).text("Texts").split('\n');
        ASSERT_EQ(drawn.size(), c.text.count('\r') + 1);
        QFont font;
        const QJsonArray runs = QJsonDocument::fromJson(drawn.first().section('\t', 4, 4).toUtf8()).array();
        ASSERT_FALSE(runs.isEmpty());
        ASSERT_TRUE(font.fromString(runs.first().toObject().value("f").toString()));
        EXPECT_EQ(font.pointSizeF() < 18, c.smaller) << font.pointSizeF();
        int cut = 0;
        for (const QString &line : drawn) {
            for (const QJsonValue &run : QJsonDocument::fromJson(line.section('\t', 4, 4).toUtf8()).array()) {
                const QJsonArray r = run.toObject().value("r").toArray();
                const QJsonArray k = run.toObject().value("k").toArray();
                // A run is cut when its bottom reaches the bottom of k, even if it just touches
                // it, or when no height of it is left.
                if (r.at(1).toInt() + r.at(3).toInt() >= k.at(1).toInt() + k.at(3).toInt() || r.at(3).toInt() == 0)
                    ++cut;
            }
        }
        EXPECT_EQ(cut == 0, c.inside) << cut;
        KYexHostControl::closePresentation(p.get());
    }
}

// The notes page draws highlighted characters of the notes on their
// highlight colour and tells that colour as what they are drawn on; the
// other notes stay on the white page.
TEST(YexModel, TheNotesPageShowsTheHighlightOfItsNotes)
{
    // The highlight starts at 17 because "Welcome everyone" fills 0 to 15 and the break takes 16;
    // its 10 characters are "A new note".
    const QJsonObject notes{{"shapes", QJsonArray{QJsonObject{
        {"placeholder", 2}, {"left", 48}, {"top", 340}, {"width", 444}, {"height", 300},
        {"text", "Welcome everyone\rA new note"}, {"highlight_runs", QJsonArray{QJsonArray{17, 10, "#dcd4ea"}}}}}}};
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonObject{
        {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{}}, {"notes", notes}}}}});
    ASSERT_TRUE(p);
    const QImage page = KYexNotesPage::render(p.get(), 1, 1.0);
    ASSERT_FALSE(page.isNull());
    const QStringList drawn = page.text("Texts").split('\n');
    ASSERT_EQ(drawn.size(), 2) << page.text("Texts").toStdString();
    EXPECT_EQ(drawn.at(0).section('\t', 1, 3), "Welcome everyone\t#282828\t#ffffff");
    EXPECT_EQ(drawn.at(1).section('\t', 1, 3), "A new note\t#282828\t#dcd4ea");
    // The highlight is drawn: the page holds its colour.
    int marked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
        {
            const QColor c = page.pixelColor(x, y);
            // Counts pixels within 2 of the highlight colour in each channel. The 500 asked for
            // below is more than a few stray pixels, so a colour that is listed but not painted
            // fails.
            marked += qAbs(c.red() - 0xdc) <= 2 && qAbs(c.green() - 0xd4) <= 2 && qAbs(c.blue() - 0xea) <= 2 ? 1 : 0;
        }
    EXPECT_GT(marked, 500);
    KYexHostControl::closePresentation(p.get());
}

// A text set in a font the machine lacks is drawn in the installed face of
// its metrics (its line breaks as in the named font), the text as drawn
// naming that face; a font installed is drawn in itself.
TEST(YexModel, AFontNotInstalledIsDrawnInTheFaceOfItsMetrics)
{
    const QStringList installed = QFontDatabase().families();
    // The test needs a machine where the replacement really happens: with the named font installed
    // it would be drawn in itself, and without the other face there is nothing to draw it in.
    // Elsewhere it is skipped, not failed.
    if (!installed.contains(QStringLiteral("Liberation Serif")) || installed.contains(QStringLiteral("Times New Roman")))
        GTEST_SKIP() << "needs Liberation Serif (fonts-liberation) and no Times New Roman";
    const auto shape = [](int id, const char *family) {
        return QJsonObject{{"id", id}, {"kind", 1}, {"left", 60}, {"top", 40 + 100 * (id - 2)}, {"width", 400}, {"height", 60},
                           {"font", QJsonObject{{"family", family}}}, {"text", QStringLiteral("Text %1").arg(id)}};
    };
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonObject{
        {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{shape(2, "Times New Roman"), shape(3, "Courier New"),
                                                                 shape(4, "DejaVu Sans")}}}}}});
    ASSERT_TRUE(p);
    const QStringList drawn = KYexHostControl::renderSlide(p.get(), 1).text("Texts").split('\n');
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_EQ(drawn[0].section('\t', 0, 1), "Liberation Serif\tText 2");
    EXPECT_EQ(drawn[1].section('\t', 0, 1), "Liberation Mono\tText 3");
    EXPECT_EQ(drawn[2].section('\t', 0, 1), "DejaVu Sans\tText 4");
    bool ofItsMetrics = false;
    EXPECT_EQ(KYexHostControl::drawnFontFamily(QStringLiteral("Times New Roman"), &ofItsMetrics), "Liberation Serif");
    EXPECT_TRUE(ofItsMetrics);
    // ofItsMetrics is still true from the call before, so the false below shows that it is written
    // for an installed font too.
    EXPECT_EQ(KYexHostControl::drawnFontFamily(QStringLiteral("DejaVu Sans"), &ofItsMetrics), "DejaVu Sans");
    EXPECT_FALSE(ofItsMetrics);
    KYexHostControl::closePresentation(p.get());
}
