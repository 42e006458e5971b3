// The instruction gallery: menus built from the configuration, collected
// instructions, hover and keyboard navigation, sub-menus, the view's height
// and the popup frame.
#include "gallerytestenv.h"

#include "kyextestutil.h"

#include "mralite/kliteshadowborder.h"
#include "mralite/klitewidgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPixmap>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

using namespace gallerytest;

namespace {
QJsonObject entry(const QString &id, const QJsonObject &extra = QJsonObject())
{
    QJsonObject e = extra;
    e.insert("instruction_id", id);
    return e;
}
QJsonObject group(const QJsonArray &entries)
{
    QJsonArray menus;
    for (const QJsonValue &e : entries)
        menus.append(QJsonObject{{"menu", e}});
    return QJsonObject{{"menus", menus}};
}
void setRemoteCommands(const QJsonArray &commands)
{
    kvivaror::control::setListData(54269, QJsonArray{QJsonObject{{"commands", commands}}});
}
} // namespace

TEST(GalleryModel, GroupsSeparatorsAndSettingsFromTheConfiguration)
{
    loadPresets();
    const QJsonObject one = group({entry("1001")});
    const QJsonObject two = group({entry("1002"), entry("1003")});
    const struct
    {
        const char *name;
        QJsonArray commands;
        QString kinds;
    } cases[] = {
        {"two groups", {one, two}, "ISIISG"},
        {"empty group between", {one, QJsonObject{{"menus", QJsonArray{}}}, two}, "ISIISG"},
        {"empty last group", {one, two, QJsonObject{{"menus", QJsonArray{}}}}, "ISIISG"},
        {"null and empty-object groups", {QJsonValue(), one, QJsonObject{}, two, QJsonValue()}, "ISIISG"},
        {"identical groups", {one, one}, "ISISG"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setRemoteCommands(c.commands);
        Popup p;
        ASSERT_TRUE(p.model->prepareItems());
        EXPECT_EQ(kinds(p.model), c.kinds);
    }
    // Nothing to build: the list stays as it was.
    Popup p;
    setRemoteCommands({one});
    ASSERT_TRUE(p.model->prepareItems());
    setRemoteCommands({});
    kvivaror::control::setListData(54269, QJsonArray{}); // falls back to the local file
    ASSERT_TRUE(p.model->prepareItems());
    EXPECT_EQ(kinds(p.model), QStringLiteral("IISMSG"));
    setRemoteCommands({QJsonObject{{"menus", QJsonArray{}}}, QJsonValue(), QJsonObject{}});
    EXPECT_FALSE(p.model->prepareItems()); // groups that show nothing are no menu
    EXPECT_EQ(kinds(p.model), QStringLiteral("IISMSG"));
    kvivaror::control::setAvailable(false);
    EXPECT_FALSE(p.model->prepareItems());
    EXPECT_EQ(kinds(p.model), QStringLiteral("IISMSG"));
}

TEST(GalleryModel, EntriesOverrideThePresetAndNeedASelection)
{
    QJsonObject preset = instruction("1001", "Polish");
    KYexInstructionHelper::instance()->mergePresetInstructions({preset});
    setRemoteCommands({group({entry("1001"), entry("1001", {{"send", true}, {"ButtonType", 3}, {"addTextFramePolicy", 2}}),
                              entry("missing", {{"isNeedSelectedText", true}}),
                              entry("", {{"send", true}, {"ButtonType", 3}})})});
    Popup p;
    ASSERT_TRUE(p.model->prepareItems());
    auto item = [&](int i) { return qobject_cast<KxYexAIGCGalleryItem *>(p.model->element(i)); };
    ASSERT_TRUE(item(0) && item(1) && item(2) && item(3));
    // An entry without an id keeps the initial values whatever it holds.
    EXPECT_EQ(item(3)->instruction().buttonType, 4);
    EXPECT_FALSE(item(3)->instruction().send);
    EXPECT_EQ(item(3)->instruction().completeButtonFeature, 1);
    // An id the presets lack: the initial values under the entry's keys (absent ones false or 0).
    EXPECT_TRUE(item(2)->instruction().name.isEmpty());
    EXPECT_EQ(item(2)->instruction().addTextFramePolicy, 0);
    EXPECT_EQ(item(0)->text(), QStringLiteral("Polish"));
    EXPECT_EQ(item(0)->instruction().buttonType, 0); // a missing key gives 0
    EXPECT_FALSE(item(0)->instruction().send);
    EXPECT_EQ(item(0)->instruction().completeButtonFeature, 0);
    EXPECT_EQ(item(1)->instruction().buttonType, 3);
    EXPECT_TRUE(item(1)->instruction().send);
    EXPECT_EQ(item(1)->instruction().addTextFramePolicy, 2);
    EXPECT_EQ(item(1)->ownerPopup(), &p.popup); // a sending item knows its popup
    EXPECT_EQ(item(0)->ownerPopup(), nullptr);
    // No selection: the entry that needs one is disabled, with its tip, and skipped by the keys.
    EXPECT_TRUE(item(0)->isEnabled());
    EXPECT_FALSE(item(2)->isEnabled());
    ASSERT_NE(item(2)->disabledTip(), nullptr);
    EXPECT_EQ(item(2)->disabledTip()->defaultText(), QStringLiteral("It is available when the current document is available"));
    EXPECT_EQ(item(2)->disabledTip()->themeClass(), QStringLiteral("KxYexAIGCGalleryItemToastWidget"));
    EXPECT_EQ(item(0)->disabledTip(), nullptr);
}

TEST(GalleryModel, CollectedInstructionsComeFirstAndReplacedItemsAreFreed)
{
    loadPresets();
    setRemoteCommands({group({entry("1001")})});
    Popup p;
    ASSERT_TRUE(p.model->prepareItems());
    QPointer<QObject> firstBuilt = p.model->element(0);
    QSignalSpy done(p.model, &KxYexAIGCGalleryModel::sigRequestCollectionSuccess);
    InstructionData a;
    a.name = "Mine";
    a.buttonType = 9;
    p.model->onCollectionInstructionFinished({a, a});
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(kinds(p.model), QStringLiteral("TIIISG"));
    EXPECT_EQ(static_cast<KxYexAIGCGalleryItem *>(p.model->element(1))->instruction().buttonType, 4);
    EXPECT_TRUE(firstBuilt.isNull()); // the rebuilt menu freed the old items
    QPointer<QObject> collected = p.model->element(1);
    // An empty reply keeps the section.
    p.model->onCollectionInstructionFinished({});
    EXPECT_EQ(done.count(), 2);
    EXPECT_EQ(kinds(p.model), QStringLiteral("TIIISG"));
    EXPECT_FALSE(collected.isNull());

    // A model whose parent is no widget builds no collection items and sends nothing.
    QObject plain;
    auto *model = new KxYexAIGCGalleryModel(&plain);
    QSignalSpy none(model, &KxYexAIGCGalleryModel::sigRequestCollectionSuccess);
    model->onCollectionInstructionFinished({a});
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(model->count(), 0);
}

TEST(GalleryModel, KeyboardNavigationSkipsTitlesAndDoesNotWrap)
{
    loadPresets();
    setRemoteCommands({group({entry("1001"), entry("1002")})});
    Popup p;
    InstructionData a;
    a.name = "Mine";
    p.model->onCollectionInstructionFinished({a}); // T I S I I S S G? see kinds
    ASSERT_EQ(kinds(p.model), QStringLiteral("TIIISG"));
    KxYexAIGCGalleryModel *m = p.model;
    EXPECT_EQ(m->nextEnabledIndex(), 1); // from the top, past the title
    EXPECT_EQ(m->prevEnabledIndex(), 5); // nothing hovered: the last
    m->hoverIndex(0);                    // a title cannot be hovered
    EXPECT_EQ(m->getHoveredIndex(), -1);
    m->hoverIndex(5);
    EXPECT_EQ(m->nextEnabledIndex(), 5);
    m->hoverIndex(1);
    EXPECT_EQ(m->prevEnabledIndex(), 1);
    EXPECT_EQ(m->lastEnabledIndex(), 5);
    m->clear();
    EXPECT_EQ(m->nextEnabledIndex(), -1);
    EXPECT_EQ(m->prevEnabledIndex(), -1);
}

TEST(GalleryMenu, SubMenuClicksClimbWithTheSelectedChild)
{
    loadPresets();
    Popup p; // the local configuration without text: two entries, then a menu "Work"
    ASSERT_TRUE(p.model->prepareItems());
    ASSERT_EQ(kinds(p.model), QStringLiteral("IISMSG"));
    p.attachItems();
    p.popup.show();
    auto *work = qobject_cast<KxYexAIGCMenuItem *>(p.model->element(3));
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->getChildItem(-1), nullptr);
    EXPECT_EQ(work->getChildItem(int(work->children().size())), nullptr);
    EXPECT_EQ(work->getHoveredIndex(), -1);

    // Right on the hovered menu opens its sub-menu and hovers its first entry.
    p.view->galleryView()->hoverItem(3);
    p.view->onSwitchGalleryItem(Qt::Key_Right);
    ASSERT_TRUE(work->subPopupWidget() && work->subPopupWidget()->isVisible());
    EXPECT_EQ(kinds(work->childModel()), QStringLiteral("ISMI"));
    EXPECT_EQ(work->getHoveredIndex(), 0);
    EXPECT_EQ(work->instructionItem(), work->getChildItem(0));
    // Down moves inside the open sub-menu, the main list keeps its hover.
    p.view->onSwitchGalleryItem(Qt::Key_Down);
    EXPECT_EQ(work->getHoveredIndex(), 2);
    EXPECT_EQ(p.model->getHoveredIndex(), 3);

    // A click in the nested sub-menu climbs to the top popup while each level's child is set.
    auto *reports = qobject_cast<KxYexAIGCMenuItem *>(work->getChildItem(2));
    ASSERT_NE(reports, nullptr);
    reports->openSubMenuAndHoverFirst();
    ASSERT_TRUE(reports->subPopupWidget()->isVisible());
    QString chosen;
    int clicks = 0;
    QObject::connect(&p.popup, &KxYexAIGCPopupWidget::menuItemIndexClicked, [&] {
        ++clicks;
        if (KxYexAIGCGalleryItem *top = work->instructionItem())
            chosen = top->text();
        if (KxYexAIGCGalleryItem *inner = reports->instructionItem())
            chosen += "/" + inner->text();
    });
    emit reports->childModel()->indexClicked(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(chosen, QStringLiteral("/Preset 1008")); // the nested menu is no instruction
    EXPECT_EQ(reports->instructionItem(), nullptr);
    EXPECT_FALSE(reports->subPopupWidget()->isVisible());
    EXPECT_TRUE(work->subPopupWidget()->isVisible()); // a click on a nested menu keeps its sub-menu
    // Left closes the sub-menu; hiding the owner popup closes it too.
    p.view->onSwitchGalleryItem(Qt::Key_Left);
    EXPECT_FALSE(work->subPopupWidget()->isVisible());
    EXPECT_FALSE(work->isSubMenuOpen());
    // Left or Right on an instruction does nothing; Up moves in the main list.
    p.view->galleryView()->hoverItem(1);
    p.view->onSwitchGalleryItem(Qt::Key_Right);
    p.view->onSwitchGalleryItem(Qt::Key_Left);
    EXPECT_EQ(p.model->getHoveredIndex(), 1);
    p.view->onSwitchGalleryItem(Qt::Key_Up);
    EXPECT_EQ(p.model->getHoveredIndex(), 0);
    p.view->onSwitchGalleryItem(Qt::Key_Up);
    EXPECT_EQ(p.model->getHoveredIndex(), 0);
}

TEST(GalleryView, HeightOfNineRowsAndTheScrollBarMargin)
{
    Popup p;
    InstructionData a;
    a.name = "Row";
    QList<InstructionData> rows;
    for (int i = 0; i < 19; ++i)
        rows << a;
    loadPresets();
    setRemoteCommands({group({entry("1001")})});
    p.model->onCollectionInstructionFinished(rows); // title + 19 + item + separator + settings
    const int rowHeight = 32 + 4;
    EXPECT_EQ(p.view->sizeHint().height(), 9 * rowHeight);
    p.view->setMaxVisibleItems(-1);
    EXPECT_EQ(p.view->sizeHint().height(), p.view->KScrollGalleryView::sizeHint().height());
    p.view->setMaxVisibleItems(9);
    p.popup.adjustSize();
    p.popup.show();
    ASSERT_TRUE(kyextest::waitFor([&] { return p.view->isVisible(); }, 15000));
    EXPECT_FALSE(p.view->scrollBar()->isHidden());
    EXPECT_EQ(p.view->contentsMargins(), QMargins());
    p.model->clear();
    p.view->resize(p.view->width(), p.view->height() + 1);
    QApplication::processEvents();
    EXPECT_TRUE(p.view->scrollBar()->isHidden());
    EXPECT_EQ(p.view->contentsMargins(), QMargins(0, 0, 4, 0));
}

TEST(GalleryPopup, SlidesRestartWheelIsConsumedAndHideIsAnnounced)
{
    KxYexAIGCPopupWidgetEx popup(nullptr);
    QSignalSpy exHide(&popup, &KxYexAIGCPopupWidgetEx::aboutToHide);
    QSignalSpy baseHide(&popup, &KxYexAIGCPopupWidget::aboutToHide);
    popup.show();
    popup.hide();
    EXPECT_EQ(exHide.count(), 1);
    EXPECT_EQ(baseHide.count(), 0);

    popup.startPopupAnimation(QPoint(0, 20), QPoint(0, 0));
    QParallelAnimationGroup *group = popup.popupAnimation();
    popup.startPopupAnimation(QPoint(5, 25), QPoint(5, 0));
    EXPECT_EQ(popup.popupAnimation(), group);
    auto *pos = static_cast<QPropertyAnimation *>(group->animationAt(0));
    EXPECT_EQ(pos->startValue().toPoint(), QPoint(5, 25));
    EXPECT_EQ(pos->duration(), 300);
    EXPECT_EQ(group->state(), QAbstractAnimation::Running);

    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    wheel.ignore();
    QApplication::sendEvent(&popup, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(popup.extraWidget(), nullptr);
    ASSERT_NE(popup.shadowBorder(), nullptr);
    EXPECT_EQ(popup.shadowBorder()->host(), &popup);
    EXPECT_EQ(popup.shadowBorder()->fundamentalStyle(), 3);
    EXPECT_EQ(popup.shadowBorder()->radius(), 8);
    EXPECT_EQ(popup.shadowBorder()->fundamentalShadowColor(), QColor(13, 13, 13, 20));
    EXPECT_FALSE(popup.shadowBorder()->cornerShrinkedHost());
    EXPECT_EQ(popup.shadowBorder()->resizeBorder(), 10);
}

TEST(GalleryItems, SizesFromTheThemeFontAndIcons)
{
    Popup p;
    KxYexAIGCGallerySeparatorItem separator(p.model);
    EXPECT_EQ(separator.sizeHint(), QSize(120, 5));
    KxYexAIGCGalleryTitleItem title(QString(), p.model);
    EXPECT_EQ(title.sizeHint(), QSize(32, 32)); // four margins, no icon, no text
    EXPECT_FALSE(title.isTriggerable());
    InstructionData d;
    d.name = "Polish";
    KxYexAIGCGalleryItem plain(d, p.model, QIcon(), nullptr);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    KxYexAIGCGalleryItem withIcon(d, p.model, QIcon(pixmap), nullptr);
    EXPECT_EQ(withIcon.sizeHint().width() - plain.sizeHint().width(), 16);
    KxYexAIGCMenuItem menu("Polish", p.model, QIcon(pixmap), nullptr);
    EXPECT_EQ(menu.sizeHint().width(), withIcon.sizeHint().width() + 16); // and the arrow
    EXPECT_EQ(plain.vSpace(), 4);
    EXPECT_TRUE(plain.isExpanding());
}

TEST(GalleryMenu, TipOnlyWhereThePopupIsKnownAndSubMenusFlipUp)
{
    loadPresets();
    // Entry 1: sends (knows the popup); entry 2: does not; both need a selection.
    setRemoteCommands({group({entry("1001", {{"send", true}, {"isNeedSelectedText", true}}),
                              entry("1002", {{"isNeedSelectedText", true}}),
                              QJsonObject{{"menuTitle", "More"},
                                          {"subMenus", QJsonArray{entry("1003"), entry("1004"), entry("1005")}}}})});
    Popup p;
    ASSERT_TRUE(p.model->prepareItems());
    p.popup.adjustSize();
    p.popup.move(p.host.window->floatingPanelParent()->mapToGlobal(QPoint(20, 20)));
    p.popup.show();
    auto *sending = static_cast<KxYexAIGCGalleryBaseItem *>(p.model->element(0));
    auto *silent = static_cast<KxYexAIGCGalleryBaseItem *>(p.model->element(1));
    ASSERT_FALSE(sending->isEnabled());
    // The disabled items are not hovered through the model; their own hover shows the tip.
    const QRect row = p.view->galleryView()->itemGemetry(0);
    QCursor::setPos(p.view->mapToGlobal(row.center()));
    p.model->updateHoveredItem(0);
    ASSERT_NE(sending->disabledTip(), nullptr);
    EXPECT_TRUE(sending->disabledTip()->isPoppedUp());
    EXPECT_EQ(sending->disabledTip()->customAnchorPos(),
              p.view->mapToGlobal(QPoint(row.right() + 1 - 12, row.y() + row.height() / 2)));
    p.model->updateHoveredItem(1);
    EXPECT_FALSE(sending->disabledTip()->isPoppedUp());
    ASSERT_NE(silent->disabledTip(), nullptr);
    EXPECT_FALSE(silent->disabledTip()->isPoppedUp()); // no popup known: silent

    // A sub-menu that would pass the bottom of the panel area opens upwards.
    p.attachItems();
    auto *more = qobject_cast<KxYexAIGCMenuItem *>(p.model->element(2));
    ASSERT_NE(more, nullptr);
    QWidget *area = p.host.window->floatingPanelParent();
    for (const bool nearBottom : {false, true}) {
        SCOPED_TRACE(nearBottom);
        more->hidePopup();
        p.popup.move(area->mapToGlobal(QPoint(20, nearBottom ? area->height() - p.popup.height() : 20)));
        p.view->galleryView()->hoverItem(2);
        more->showSubMenu();
        const QRect hovered = p.view->hoveredItemRect();
        const int rowTop = p.view->mapTo(area, QPoint(0, hovered.top())).y();
        const QRect sub = more->subPopupWidget()->geometry();
        EXPECT_EQ(sub.x(), p.popup.geometry().right() - 4);
        if (nearBottom)
            EXPECT_EQ(sub.bottom() + 1, rowTop + 32);
        else
            EXPECT_EQ(sub.y(), rowTop);
    }

    // Un-hover: the hover stays on the menu while the cursor is near the popup's right edge.
    ASSERT_TRUE(more->isSubMenuOpen());
    const int edge = p.popup.mapToGlobal(QPoint(0, 0)).x() + p.popup.width();
    QCursor::setPos(edge + 5, p.popup.mapToGlobal(QPoint(0, 0)).y() + 10);
    p.model->hoverIndex(-1);
    EXPECT_EQ(p.model->getHoveredIndex(), 2);
    QCursor::setPos(edge + 40, p.popup.mapToGlobal(QPoint(0, 0)).y() + 10);
    p.model->hoverIndex(-1);
    EXPECT_EQ(p.model->getHoveredIndex(), -1);
    EXPECT_FALSE(more->subPopupWidget()->isVisible()); // un-hovered menus close their sub-menu
}
