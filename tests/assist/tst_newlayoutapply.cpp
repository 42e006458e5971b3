// Applying layouts from the new-layout gallery: a master's layout as a new
// slide (one undo step holding the inner layout change, rolled back whole on
// a failure) or on the selected slides, a suggested layout handed to the
// service plug-in per slide or for the new slide, the usage fields and
// events, and the extended panel's title and show events.
#include "assist/newlayout/knewlayoutinsertion.h"
#include "assist/newlayout/knewlayoutthumbnailitem.h"
#include "assist/newlayout/kxyexnewlayoutmanager.h"

#include "kyexnavimoservice/kyexnavimoservicecontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/klitelabel.h"
#include "mralite/kpluginmanagercontrol.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
// The type is the same for every layout, so the tests tell layouts apart by name and by the master
// that holds them.
QJsonObject layout(const char *name)
{
    return QJsonObject{{"name", name}, {"type", 2}};
}

// Layout ids in these tests count on from 1025 across the masters in order: Title 1025, Body 1026,
// Blank 1027, A 1028, B 1029, C 1030. Slides 1 to 3 use Office/Body and slides 4 to 6 use Blue/A;
// "design" is the zero-based index into the masters. Adding or moving a layout here shifts the ids
// passed to the thumbnail items below.
QJsonObject deck()
{
    const QJsonArray masters{QJsonObject{{"name", "Office"}, {"layouts", QJsonArray{layout("Title"), layout("Body")}}},
                             QJsonObject{{"name", "ZEP"}, {"layouts", QJsonArray{layout("Blank")}}},
                             QJsonObject{{"name", "Blue"}, {"layouts", QJsonArray{layout("A"), layout("B"), layout("C")}}}};
    QJsonArray slides;
    for (int i = 0; i < 6; ++i)
        slides.append(QJsonObject{{"design", i < 3 ? 0 : 2}, {"layout", i < 3 ? "Body" : "A"}});
    return QJsonObject{{"name", "deck.pptx"}, {"masters", masters}, {"slides", slides}};
}

QStringList undoCalls()
{
    QStringList out;
    for (const KYexCall &call : KYexHostControl::calls()) {
        // Ends of transactions are kept in the order they happened, so an inner one comes before
        // the outer one that encloses it. The 19 characters cut off are "IKUndoTransaction::",
        // which leaves for example "commit New Slide 0 0".
        if (call.name.startsWith("IKUndoTransaction::commit") || call.name.startsWith("IKUndoTransaction::cancel"))
            out << call.name.mid(19) + " " + call.detail;
    }
    return out;
}

QStringList eventNames()
{
    QStringList out;
    for (const auto &e : kdatacollection::control::events())
        out << e.name;
    return out;
}

// Gives a method name and its parameters per recorded request. "params" is a string that itself
// holds JSON, hence the second parse. Only the first entry of "methods" is read, and a request
// that does not parse yields an empty name and an empty object instead of an error.
QList<QPair<QString, QJsonObject>> pluginCalls()
{
    QList<QPair<QString, QJsonObject>> out;
    for (const QString &request : kyexnavimoservice::asyncRequests()) {
        const QJsonObject item =
            QJsonDocument::fromJson(request.toUtf8()).object().value("methods").toArray().at(0).toObject();
        out << qMakePair(item.value("method").toString(),
                         QJsonDocument::fromJson(item.value("params").toString().toUtf8()).object());
    }
    return out;
}

class NewLayoutApplyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorders of the plug-in service and of the host are emptied before the deck is
        // opened, and calls and events are cleared last, so what opening the deck and building the
        // manager recorded does not count in a test.
        kyexnavimoservice::reset();
        kyexhost::plugins::installPlugin("kyexnavimo", QCoreApplication::applicationDirPath());
        KYexHostControl::reset();
        presentation = KYexHostControl::openPresentation(deck());
        manager = std::make_unique<KxYexNewLayoutManager>();
        KYexHostControl::clearCalls();
        kdatacollection::control::clear();
    }
    // The kind decides what applying does later: "isNewInsertLayout" adds a slide,
    // "isNewReplaceLayout" changes the selected ones. It has to run before an item is applied.
    void useGallery(const char *kind)
    {
        gallery = std::make_unique<QWidget>();
        // The new panel is built before reset() deletes the previous one, so on a second call both
        // exist for a moment.
        panel.reset(manager->createNewLayoutExtendedWidget(gallery.get(), kind));
        gallery.release(); // the panel's layout owns it now
    }
    // Takes the one-based slide number that the selection calls use and returns "design/layout",
    // such as "2/B" for layout B of the third master. A number past the end gives "0/", since a
    // missing JSON value reads as zero and empty text.
    QString slideLayout(int index)
    {
        const QJsonObject slide = KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().at(index - 1).toObject();
        return QString("%1/%2").arg(slide.value("design").toInt()).arg(slide.value("layout").toString());
    }
    int slideCount() { return KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().size(); }

    // Members are destroyed from the last to the first: the panel goes before the manager that
    // created it, and the manager before the presentation.
    KComPtr<IKPresentation> presentation;
    std::unique_ptr<KxYexNewLayoutManager> manager;
    std::unique_ptr<QWidget> gallery;
    std::unique_ptr<QWidget> panel;
    KGalleryAbstractModel model{nullptr, nullptr};
};
} // namespace

TEST_F(NewLayoutApplyTest, MasterLayoutAsANewSlideAfterTheSelection)
{
    useGallery("isNewInsertLayout");
    KYexSelectionControl::selectSlides(presentation.get(), {4});
    // Id 1029 with master "Blue" names layout B, while slide 4 itself uses layout A, so the result
    // shows that the new slide takes the item's layout and not its neighbour's.
    KNewLayoutThumbnailItem item(&model, QPixmap(), "B", 1029, "Blue");
    manager->applyMasterLayout(0, &item);
    EXPECT_EQ(slideCount(), 7);
    EXPECT_EQ(slideLayout(5), "2/B");
    // Two commits are recorded, the inner layout change first, yet the undo stack gets a single
    // entry: the outer transaction absorbs the inner one.
    EXPECT_EQ(undoCalls(), QStringList({"commit change layout 0 0", "commit New Slide 0 0"}));
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()), QStringList{"New Slide"});
    EXPECT_EQ(eventNames(), QStringList({"yex_funcclick", "yex_funcresult", "yex_funcmonitor"}));
    const auto events = kdatacollection::control::events();
    EXPECT_EQ(events[0].fields.value("page_name"), "new_layout_page");
    EXPECT_EQ(events[0].fields.value("master_name"), "Blue");
    // The order of the master is reported counting from one: Blue has index 2 in the deck and is
    // sent as "3".
    EXPECT_EQ(events[0].fields.value("master_order"), "3");
    EXPECT_EQ(events[0].fields.value("layout_type"), "other_layouts");
    EXPECT_EQ(events[2].fields.value("duration_type"), "resource_apply_duration");
    EXPECT_TRUE(events[2].fields.value("total_duration").endsWith("ms"));
}

TEST_F(NewLayoutApplyTest, InnerFailureRollsTheNewSlideBack)
{
    useGallery("isNewInsertLayout");
    KYexSelectionControl::selectSlides(presentation.get(), {4});
    // The failure hits after the new slide has been started, so the inner layout change and the
    // outer insertion both have to cancel. The slide count of 6 and the depth of 0 show that
    // neither the slide nor an open transaction is left behind.
    KYexHostControl::failCall("IKSlideInterface::applyLayout");
    KNewLayoutThumbnailItem item(&model, QPixmap(), "B", 1029, "Blue");
    manager->applyMasterLayout(0, &item);
    EXPECT_EQ(slideCount(), 6);
    EXPECT_EQ(undoCalls(), QStringList({"cancel 0", "cancel 0"}));
    EXPECT_TRUE(KYexHostControl::undoStack(presentation.get()).isEmpty());
    EXPECT_EQ(KYexHostControl::openTransactionDepth(presentation.get()), 0);
    EXPECT_EQ(eventNames(), QStringList{"yex_funcclick"}); // no result for a failed apply
}

TEST_F(NewLayoutApplyTest, MasterLayoutOnTheSelectedSlidesInOneStep)
{
    useGallery("isNewReplaceLayout");
    // The selection spans two masters, Office for slides 1 and 2 and Blue for slide 6, and the
    // layout comes from a third one. Slide 3 is left out to show that unselected slides keep
    // theirs.
    KYexSelectionControl::selectSlides(presentation.get(), {1, 2, 6});
    KNewLayoutThumbnailItem item(&model, QPixmap(), "Blank", 1027, "ZEP");
    manager->applyMasterLayout(0, &item);
    EXPECT_EQ(slideLayout(1), "1/Blank");
    EXPECT_EQ(slideLayout(2), "1/Blank");
    EXPECT_EQ(slideLayout(3), "0/Body");
    EXPECT_EQ(slideLayout(6), "1/Blank");
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()), QStringList{"Slide Layout"});
    const auto events = kdatacollection::control::events();
    // Stops the test here if events are missing, because the lines below index into the list.
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].fields.value("page_name"), "replace_layout_page");
    EXPECT_EQ(events[0].fields.value("layout_type"), "classic_blank_layout");
    EXPECT_EQ(events[0].fields.value("layout_item_number"), "0");
}

TEST_F(NewLayoutApplyTest, SuggestedLayoutOnThreeSlidesGoesToThePluginPerSlide)
{
    useGallery("isNewReplaceLayout");
    KYexSelectionControl::selectSlides(presentation.get(), {2, 3, 5});
    KNewLayoutThumbnailItem item(&model, QPixmap(), "多项卡片", 21, QString());
    item.setLayoutType(2);
    item.setSlideId("s21");
    manager->applyNewLayout(0, &item);
    const auto calls = pluginCalls();
    ASSERT_EQ(calls.size(), 3);
    // The selection counts slides from one and the plug-in from zero, so slides 2, 3 and 5 are
    // sent as 1, 2 and 4. Each request names the master of its own slide: the first two use
    // Office, slide 5 uses Blue.
    const int indexes[] = {1, 2, 4};
    const char *masters[] = {"Office", "Office", "Blue"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].first, "ReplaceLayoutAndSlide");
        EXPECT_EQ(calls[i].second.value("slideId").toString(), "s21");
        EXPECT_EQ(calls[i].second.value("slideIndex").toInt(), indexes[i]);
        const QJsonObject extra = calls[i].second.value("extra").toObject();
        // The whole object is compared, so an additional or missing key fails as well. The layout
        // id travels as text, not as a number.
        EXPECT_EQ(extra, (QJsonObject{{"isNewLayoutCreate", true}, {"MRA_WM_NEWLAYOUT_ID", "21"}, {"coreReplace", true},
                                      {"needSetLayThmMod", false}, {"masterName", masters[i]}}));
    }
    // The three requests share one transaction, so there is one commit and not one per slide.
    EXPECT_EQ(undoCalls(), QStringList{"commit Slide Layout 0 0"});
    const auto events = kdatacollection::control::events();
    ASSERT_EQ(events.size(), 3);
    // The group's own name and default variant: the gallery thumbnail of the group.
    EXPECT_EQ(events[0].fields.value("page_type"), "main_page");
    EXPECT_EQ(events[0].fields.value("layout_name"), "多项卡片");
    EXPECT_EQ(events[0].fields.value("layout_type"), "preset_selected_layout");
    EXPECT_EQ(events[0].fields.value("layout_item_number"), "2");
    EXPECT_EQ(events[0].fields.value("master_order"), "0");
}

TEST_F(NewLayoutApplyTest, SuggestedNewSlideTakesItsPlaceAndMaster)
{
    // The place is the zero-based index of the new slide. After slide 5 that is index 5, and the
    // master is the one slide 5 uses. Insertion point 2 lies between slides 2 and 3, which both
    // use Office. With neither, the index is 0 and the first master is taken.
    const struct
    {
        const char *name;
        QVector<int> selection;
        int insertionPoint;
        int slideIndex;
        const char *master;
    } cases[] = {
        {"after the selection", {5}, 0, 5, "Blue"},
        {"at the slide list's insertion point", {}, 2, 2, "Office"},
        {"neither: at the start with the first master", {}, 0, 0, "Office"},
    };
    useGallery("isNewInsertLayout");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the request of the previous case, so that the single request expected below
        // belongs to this one.
        kyexnavimoservice::reset();
        KYexSelectionControl::selectSlides(presentation.get(), c.selection);
        KYexSelectionControl::setInsertionPoint(presentation.get(), c.insertionPoint);
        KNewLayoutThumbnailItem item(&model, QPixmap(), "三项", 30, QString());
        item.setLayoutType(3);
        manager->applyNewLayout(0, &item);
        const auto calls = pluginCalls();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].first, "ConvertLayoutAndSlide");
        EXPECT_EQ(calls[0].second.value("slideIndex").toInt(), c.slideIndex);
        EXPECT_EQ(calls[0].second.value("extra").toObject().value("masterName").toString(), c.master);
        EXPECT_EQ(calls[0].second.value("extra").toObject().value("MRA_WM_NEWLAYOUT_ID").toString(), "30");
    }
}

TEST_F(NewLayoutApplyTest, NoSelectionOnlyReportsTheClick)
{
    // The replace gallery needs selected slides. Without them both apply paths stop after the
    // click event: no plug-in request, no transaction, and no result or duration event.
    useGallery("isNewReplaceLayout");
    KYexSelectionControl::selectSlides(presentation.get(), {});
    KNewLayoutThumbnailItem suggested(&model, QPixmap(), "三项", 30, QString());
    manager->applyNewLayout(0, &suggested);
    KNewLayoutThumbnailItem master(&model, QPixmap(), "A", 1028, "Blue");
    manager->applyMasterLayout(0, &master);
    EXPECT_TRUE(pluginCalls().isEmpty());
    EXPECT_TRUE(undoCalls().isEmpty());
    EXPECT_EQ(eventNames(), QStringList({"yex_funcclick", "yex_funcclick"}));
}

TEST_F(NewLayoutApplyTest, ExtendedPanelTitleAndShowEvents)
{
    const struct
    {
        const char *kind;
        const char *title;
    } cases[] = {{"isNewInsertLayout", "New Slide From Layout"}, {"isNewReplaceLayout", "Layout"}, {"other", ""}};
    for (const auto &c : cases) {
        // The panel of the previous case is still alive here and is deleted inside useGallery(). A
        // report sent by its deletion would therefore show up in the list compared below.
        kdatacollection::control::clear();
        useGallery(c.kind);
        EXPECT_EQ(manager->galleryKind(), c.kind);
        auto *title = panel->findChild<KLiteLabel *>("newLayoutTitle");
        ASSERT_TRUE(title);
        // An unknown kind still gets the title label at its full height, only with empty text.
        EXPECT_EQ(title->text(), c.title);
        EXPECT_EQ(title->height(), 49);
        // Showing sends the first event and hiding the second, which carries how long the panel
        // stayed open.
        panel->show();
        panel->hide();
        EXPECT_EQ(eventNames(), QStringList({"yex_funcshow", "yex_funcmonitor"}));
        EXPECT_EQ(kdatacollection::control::events()[1].fields.value("duration_type"), "page_stay_duration");
    }
}
