// The variant preview of suggested thumbnails: only for groups of several
// variants, placed above or below the thumbnail and kept inside the gallery,
// taps that open, close or apply, the wheel and keys that hide it, cached
// views per group, variants with host ids that cannot be clicked, and the
// pointer's way between thumbnail and preview.
#include "assist/newlayout/knewlayouthoverwidget.h"
#include "assist/newlayout/knewlayoutthumbnailitem.h"
#include "assist/newlayout/kxyexnewlayoutmanager.h"

#include "hoxel/kcommand.h"
#include "hoxel/kmenubutton.h"
#include "mralite/kdatacollection.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QJsonArray>
#include <QKeyEvent>

namespace {
// Every id the groups below refer to is listed here, so no group gets a zero variant. Id 1025 lies
// in the range the host's own layouts use.
const char kItems[] = R"([{"lytId":10,"lytName":"a"},{"lytId":11,"lytName":"b"},{"lytId":12,"lytName":"c"},
  {"lytId":13,"lytName":"d"},{"lytId":20,"lytName":"one"},{"lytId":30,"lytName":"x"},{"lytId":31,"lytName":"y"},
  {"lytId":1025,"lytName":"host"}])";
// The default of the first group is its second variant, which lets a test tell "default" from
// "first". The second group has a single variant, and the third mixes a suggested id with a host
// id.
const char kGroups[] = R"([{"lytType":1,"lytName":"four","defLytId":11,"exLytIds":[10,11,12,13]},
  {"lytType":2,"lytName":"single","defLytId":20,"exLytIds":[20]},
  {"lytType":3,"lytName":"two","defLytId":30,"exLytIds":[30,1025]}])";

class NewLayoutHoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KYexHostControl::reset();
        presentation = KYexHostControl::openPresentation(QJsonObject{{"slides", QJsonArray{QJsonObject{}}}});
        manager = std::make_unique<KxYexNewLayoutManager>();
        // The test data goes in before prepareItems(), which builds the suggested rows from it.
        // Loaded later, the built-in groups or none would be in the model.
        ASSERT_TRUE(manager->dataManager()->loadFrom(kItems, kGroups));
        model = qobject_cast<KNewLayoutThumbnailModel *>(manager->requestSourceGalleryModel(&owner));
        popup = std::make_unique<KPopupWidget>();
        gallery = new KGallery(model, popup.get());
        panel.reset(manager->createNewLayoutExtendedWidget(gallery, "isNewInsertLayout"));
        model->prepareItems();
        popup->show();
        panel->show();
        // The horizontal placement of the preview depends on this width; the expected positions
        // are worked out for 700.
        gallery->setFixedWidth(700);
        kdatacollection::control::clear();
    }
    // The panel goes first and then the popup, both while the manager still exists. The plain
    // gallery pointer must not be used after this.
    void TearDown() override
    {
        panel.reset();
        popup.reset();
    }
    // The suggested thumbnail of the group type, placed at rect.
    KNewLayoutThumbnailItem *thumbnail(int type, const QRect &rect, int *index = nullptr)
    {
        for (int i = 0; i < model->count(); ++i) {
            // Title and separator rows fail the cast and host layouts fail the second check, so
            // only suggested thumbnails are compared by type. A type that is not in the model
            // gives null, which the callers do not check.
            auto *item = qobject_cast<KNewLayoutThumbnailItem *>(model->element(i));
            if (item && item->isSuggestedLayout() && item->layoutType() == type) {
                // The rectangle is set by hand, so that the placement can be computed from known
                // numbers instead of from the gallery's own arrangement.
                item->setItemRect(rect);
                if (index)
                    *index = i;
                return item;
            }
        }
        return nullptr;
    }
    // Hovering only starts a timer. Its handler is called directly here, which spares the wait and
    // makes the preview appear, or not, before the call returns.
    void hover(KNewLayoutThumbnailItem *item)
    {
        manager->on_indexHovered(model->indexOf(item));
        EXPECT_TRUE(manager->showHoverTimer()->isActive());
        manager->onShowHoverTimeTriggered();
    }
    void tap(KNewLayoutThumbnailItem *item)
    {
        QWidget *inner = gallery->getView()->galleryView();
        const QPoint local = item->itemRect().center();
        const QPoint global = gallery->mapToGlobal(local);
        // A press marked as synthesized by the system is how Qt reports a touch that was turned
        // into a mouse event. The thumbnail's centre is mapped from the gallery through global
        // coordinates to the inner widget that receives the event.
        QMouseEvent press(QEvent::MouseButtonPress, inner->mapFromGlobal(global), inner->mapFromGlobal(global), global,
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, Qt::MouseEventSynthesizedBySystem);
        QCoreApplication::sendEvent(inner, &press);
    }

    KComPtr<IKPresentation> presentation;
    std::unique_ptr<KxYexNewLayoutManager> manager;
    QObject owner;
    KNewLayoutThumbnailModel *model = nullptr;
    std::unique_ptr<KPopupWidget> popup;
    KGallery *gallery = nullptr;
    std::unique_ptr<QWidget> panel;
};
} // namespace

TEST_F(NewLayoutHoverTest, PreviewOnlyForGroupsOfSeveralVariants)
{
    KNewLayoutHoverWidget *preview = manager->hoverWidget();
    ASSERT_TRUE(preview);
    hover(thumbnail(2, QRect(0, 400, 164, 123)));
    EXPECT_FALSE(preview->isVisible());
    // Row 0 is the title of the master, so row 1 is the first layout of the host, which has no
    // variants to preview.
    auto *host = qobject_cast<KNewLayoutThumbnailItem *>(model->element(1));
    ASSERT_TRUE(host && !host->isSuggestedLayout());
    hover(host);
    EXPECT_FALSE(preview->isVisible());

    hover(thumbnail(1, QRect(0, 400, 164, 123)));
    ASSERT_TRUE(preview->isVisible());
    ASSERT_TRUE(preview->currentView());
    KGalleryAbstractModel *variants = preview->currentView()->model();
    ASSERT_EQ(variants->count(), 4);
    EXPECT_EQ(variants->columnCount(), 4);
    EXPECT_EQ(variants->getHoveredIndex(), 1); // the default variant
    // The width is 12 plus 110 for each variant: four of them make 452.
    EXPECT_EQ(preview->geometry().size(), QSize(12 + 4 * 110, 94));
    QStringList names;
    for (const auto &e : kdatacollection::control::events())
        names << e.name + ":" + e.fields.value("page_type");
    // The two hovers without a preview left no event, since the list holds only the pair sent when
    // the preview opened.
    EXPECT_EQ(names, QStringList({"yex_funcshow:more_item_number", "yex_resourceshow:more_item_number"}));
}

TEST_F(NewLayoutHoverTest, PlacedAboveOrBelowAndInsideTheGallery)
{
    // The vertical position is counted from the item's centre line. For an item at y 400 that is
    // 461, and the preview's top is 461 - 159 = 302. At y 0 the same sum is 61 - 159 = -98, so the
    // preview moves below, to 4 + 61 + 61 = 126. Horizontally the right edge is corrected first
    // and the left one last: in a gallery of 400 the first step gives 400 - 452 - 2 = -54, and the
    // second then sets 3.
    const struct
    {
        const char *name;
        int galleryWidth;
        QRect item;
        QPoint pos;
        bool above;
    } cases[] = {
        // 452 wide, centred on x 82: it would start left of 0, so it starts at 3.
        {"near the top: below the item", 700, QRect(0, 0, 164, 123), QPoint(3, 4 + 61 + 61), false},
        {"lower down: above the item", 700, QRect(0, 400, 164, 123), QPoint(3, 461 - (4 + 94 + 61)), true},
        {"past the right edge", 700, QRect(600, 400, 164, 123), QPoint(700 - 452 - 2, 461 - 159), true},
        {"then left of 0", 400, QRect(100, 400, 164, 123), QPoint(3, 461 - 159), true},
        // Room on both sides: centred on the item's centre, x (250 + 413) / 2.
        {"centred when it fits", 700, QRect(250, 400, 164, 123), QPoint(331 - 452 / 2, 461 - 159), true},
        {"centred below", 700, QRect(250, 0, 164, 123), QPoint(331 - 452 / 2, 4 + 61 + 61), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The width has to be in place before the hover, because the position is computed when the
        // preview is shown.
        gallery->setFixedWidth(c.galleryWidth);
        // Hiding it first makes each case place the preview anew.
        manager->hoverWidget()->hide();
        hover(thumbnail(1, c.item));
        KNewLayoutHoverWidget *preview = manager->hoverWidget();
        ASSERT_TRUE(preview->isVisible());
        EXPECT_EQ(preview->pos().x(), c.pos.x());
        EXPECT_EQ(preview->pos().y(), c.pos.y());
        EXPECT_EQ(preview->isPlacedAbove(), c.above);
    }
}

TEST_F(NewLayoutHoverTest, TapsOpenCloseAndApply)
{
    KNewLayoutHoverWidget *preview = manager->hoverWidget();
    KNewLayoutThumbnailItem *four = thumbnail(1, QRect(0, 400, 164, 123));
    // A tap opens the preview at once; neither the hover timer nor its handler is involved.
    tap(four);
    EXPECT_TRUE(preview->isVisible());
    tap(four); // a second tap closes it
    EXPECT_FALSE(preview->isVisible());
    KNewLayoutThumbnailItem *single = thumbnail(2, QRect(200, 400, 164, 123));
    // With one variant there is nothing to choose from, so no preview opens, but the manager still
    // records the item as the hovered one.
    tap(single); // passes on as a click
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(manager->hoveredItem(), single);
}

TEST_F(NewLayoutHoverTest, WheelAndKeysHideThePreview)
{
    KNewLayoutHoverWidget *preview = manager->hoverWidget();
    hover(thumbnail(1, QRect(0, 400, 164, 123)));
    ASSERT_TRUE(preview->isVisible());
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(gallery->getView()->galleryView(), &wheel);
    EXPECT_FALSE(preview->isVisible());
    // The wheel also clears the gallery's hovered row, not only the preview.
    EXPECT_EQ(model->getHoveredIndex(), -1);

    for (int key : {Qt::Key_A, Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down}) {
        // No new hover is sent: the manager still knows its last item, so calling the timer's
        // handler is enough to bring the preview back after it was hidden.
        manager->onShowHoverTimeTriggered();
        ASSERT_TRUE(preview->isVisible());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(preview->currentView(), &press);
        // Escape and the vertical arrows close the preview; the letter stands for the keys that
        // leave it open.
        EXPECT_EQ(preview->isVisible(), key == Qt::Key_A) << key;
    }
}

TEST_F(NewLayoutHoverTest, ViewsCachedPerGroupAndHostIdsNotClickable)
{
    KNewLayoutHoverWidget *preview = manager->hoverWidget();
    hover(thumbnail(1, QRect(0, 400, 164, 123)));
    KGalleryView *first = preview->currentView();
    hover(thumbnail(3, QRect(200, 400, 164, 123)));
    KGalleryView *second = preview->currentView();
    EXPECT_NE(first, second);
    // The view of the other group is hidden and kept, not deleted. That is why the first pointer
    // can be compared again after the third hover, and why three hovers leave two cached views.
    EXPECT_TRUE(first->isHidden());
    hover(thumbnail(1, QRect(0, 400, 164, 123)));
    EXPECT_EQ(preview->currentView(), first);
    EXPECT_EQ(preview->cachedViewCount(), 2);

    hover(thumbnail(3, QRect(200, 400, 164, 123)));
    QList<KNewLayoutThumbnailItem *> clicks;
    QObject::connect(preview, &KNewLayoutHoverWidget::sigNewLayoutClicked,
                     [&](int, KNewLayoutThumbnailItem *item) { clicks << item; });
    KGalleryAbstractModel *variants = second->model();
    // Position 1 of this group is the host id and is swallowed; position 0 is id 30 and passes
    // through, carrying the type of its group.
    emit variants->indexClicked(1); // id 1025
    EXPECT_TRUE(clicks.isEmpty());
    emit variants->indexClicked(0);
    ASSERT_EQ(clicks.size(), 1);
    KNewLayoutThumbnailItem *picked = clicks[0];
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->layoutId(), 30);
    EXPECT_EQ(picked->layoutType(), 3);
}

TEST_F(NewLayoutHoverTest, PointerInTheGapKeepsThePreviewAndAnotherThumbnailTakesOver)
{
    KNewLayoutHoverWidget *preview = manager->hoverWidget();
    KNewLayoutThumbnailItem *four = thumbnail(1, QRect(0, 400, 164, 123));
    KNewLayoutThumbnailItem *two = thumbnail(3, QRect(200, 400, 164, 123));
    four->setHovered(true);
    hover(four);
    ASSERT_TRUE(preview->isVisible());
    ASSERT_TRUE(preview->isPlacedAbove());
    QWidget *inner = gallery->getView()->galleryView();
    // The real pointer is moved along with the event, since an event alone leaves QCursor::pos()
    // where it was and code asking for it would see the old place.
    auto moveTo = [&](const QPoint &inGallery) {
        const QPoint global = gallery->mapToGlobal(inGallery);
        QCursor::setPos(global);
        QMouseEvent move(QEvent::MouseMove, inner->mapFromGlobal(global), inner->mapFromGlobal(global), global,
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        return QCoreApplication::sendEvent(inner, &move);
    };
    QCursor::setPos(QPoint(5, 5));
    // Some platforms ignore setPos(). The remaining steps depend on the pointer, so the test is
    // skipped there instead of failing.
    if (QCursor::pos() != QPoint(5, 5))
        GTEST_SKIP() << "the platform does not move the pointer";
    moveTo(QPoint(82, 450)); // on the thumbnail
    EXPECT_FALSE(manager->hideHoverTimer()->isActive());
    // The thumbnail starts at y 400 and the preview covers 302 to 395, so y 398 belongs to
    // neither. Leaving the thumbnail only starts the hide timer, which gives the pointer time to
    // reach the preview.
    moveTo(QPoint(82, 398)); // the gap between thumbnail and preview
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(manager->hideHoverTimer()->isActive());

    QCursor::setPos(gallery->mapToGlobal(QPoint(82, 450)));
    // The handler looks at where the pointer is when the time is up, not at where it was when the
    // timer started.
    manager->onHideHoverTimeTriggered(); // still on its own thumbnail: stays
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(model->modelMousePoint(), QPoint());
    QCursor::setPos(gallery->mapToGlobal(two->itemRect().center()));
    manager->onHideHoverTimeTriggered(); // another thumbnail under the pointer
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(model->getHoveredIndex(), model->indexOf(two));
    // The model learns where the pointer is that the preview covered.
    EXPECT_EQ(model->modelMousePoint(), gallery->mapToGlobal(two->itemRect().center()));
}
