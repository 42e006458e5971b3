/*
 * Measures and paints the rows of the gallery popup and runs the sub-menus that open beside it.
 * Instruction, setting and menu rows share drawEntry, while separators and titles paint
 * themselves. A menu row creates its popup, child model and child view at the first opening and
 * reuses them later. A click in a sub-menu climbs one popup at a time through menuItemClicked and
 * menuItemIndexClicked, and the chosen row can be read from instructionItem() while that signal
 * runs. A row needs its popup, from the constructor or from setPopupWidget, before a hover can
 * show a tip or a sub-menu.
 */
#include "panels/gallery/kxyexaigcgalleryitem.h"

#include "panels/gallery/kxyexaigcgallerymodel.h"
#include "panels/gallery/kxyexaigcgalleryview.h"
#include "support/hostui/kyexpanelhost.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/text/kyextextutils.h"

#include "hoxel/kxmainwindow.h"
#include "hoxel/kzepstyle.h"
#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"
#include "mralite/klitewidgets.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
// All row kinds look their colours up under this one class name; they differ only in the property
// they ask for.
const char kThemeClass[] = "KxYexAIGCGalleryItem";

// Scales to the screen's DPI and drops the fraction: at 125% a 5 becomes 6.25 and is returned as
// 6.
int s(qreal value)
{
    return int(KLiteStyle::dpiScaled(value));
}

QColor themeColor(const char *property, const QColor &def)
{
    return KDrawHelper::getColorFromTheme(QLatin1String(kThemeClass), QLatin1String(property), def, true);
}

// Serves sizeHint() for measuring. drawEntry paints with the font the painter already has, so a
// new size here changes the row width but not the drawn text.
QFont itemFont()
{
    QFont font;
    font.setPointSizeF(9.0);
    return font;
}
} // namespace

KxYexAIGCGalleryBaseItem::KxYexAIGCGalleryBaseItem(const QIcon &icon, const QString &text,
                                                   KxYexAIGCGalleryAbstractModel *model)
    : KGalleryModelAbstractItem(icon, text, model)
{
}

// The tip is created without a parent, so nothing but this item deletes it.
KxYexAIGCGalleryBaseItem::~KxYexAIGCGalleryBaseItem()
{
    delete m_tip;
}

void KxYexAIGCGalleryBaseItem::setPopupWidget(QWidget *popup)
{
    m_ownerPopup = qobject_cast<KxYexAIGCPopupWidget *>(popup);
    m_view = findView();
}

// Looks the view up late and caches it, because a popup can be assigned before it has content:
// showSubMenu() calls setPopupWidget() on the children first and sets the content widget at its
// end. The QPointer turns null when the view dies, and the next call looks again.
KxYexAIGCGalleryView *KxYexAIGCGalleryBaseItem::findView()
{
    if (!m_view && m_ownerPopup)
        m_view = qobject_cast<KxYexAIGCGalleryView *>(m_ownerPopup->contentWidget());
    return m_view;
}

void KxYexAIGCGalleryBaseItem::setDisabledTip(bool on, const QString &text)
{
    // Stored before the early return, so an existing tip can be switched off and on again without
    // being rebuilt.
    m_tipOn = on;
    if (!on || m_tip)
        return;
    m_tip = new KLiteToolTip(nullptr);
    m_tip->applyThemeClass(QStringLiteral("KxYexAIGCGalleryItemToastWidget"));
    m_tip->setPopupDirection(2, true, 0, 0);
    m_tip->presetPopupAnchor(m_ownerPopup, 0, false);
    m_tip->setDefaultText(text);
}

// Width is four 8-unit gaps plus the icon and the text, the text counted at the shorter of its
// full and elided widths. At 100% scaling a 16-pixel icon and a 60-pixel text give 32 + 16 + 60 =
// 108, with a height of 32.
QSize KxYexAIGCGalleryBaseItem::sizeHint() const
{
    qreal width = 4 * KLiteStyle::dpiScaled(8);
    if (!icon().isNull())
        width += iconSize().width();
    if (!text().isEmpty()) {
        const QFontMetrics metrics(itemFont());
        width += qMin(metrics.horizontalAdvance(text()),
                      metrics.horizontalAdvance(elidedTextForChars(metrics, text(), 10)));
    }
    return QSize(int(width), s(32));
}

void KxYexAIGCGalleryBaseItem::setHovered(bool hovered)
{
    KGalleryModelAbstractItem::setHovered(hovered);
    if (hovered && m_tipOn && m_tip && m_ownerPopup) {
        if (KxYexAIGCGalleryView *view = findView()) {
            // The item rectangle is in content coordinates; subtracting the scroll offset gives
            // view coordinates. A row at y 96 in a view scrolled by 40 is at y 56.
            const QRect r = view->hoveredItemRect().translated(0, -view->viewportOffset());
            if (r.contains(view->mapFromGlobal(QCursor::pos())) && !m_tip->isPoppedUp()) {
                // Anchors the tip 12 units inside the row's right edge at half its height: a 200
                // by 32 row at (0, 64) gives the view point (188, 80) at 100% scaling, which is
                // then mapped to the screen.
                m_tip->setCustomAnchorPos(view->mapToGlobal(
                    QPoint(r.x() + r.width() - int(KZEPStyle::dpiScaled(12)), r.y() + r.height() / 2)));
            }
            m_ownerPopup->activateWindow();
            m_tip->popup(m_ownerPopup, 0, 0, 0);
            m_ownerPopup->raise();
            return;
        }
    }
    // Reached when the hover is lost, and also when a hovered row has its tip switched off or has
    // no popup or view, so a tip that is still up goes away in those cases too.
    if (m_tip && m_tip->isPoppedUp())
        m_tip->hidePopup();
}

// Leaves opacity, render hint and pen changed on the painter, so callers wrap it in save() and
// restore(). Whatever a caller draws before restoring, such as the menu arrow, is dimmed along
// with a disabled row.
void KxYexAIGCGalleryBaseItem::drawEntry(QPainter *painter, const QRect &rect, const QIcon &icon,
                                         const QString &hoverKey)
{
    if (!isEnabled())
        painter->setOpacity(0.4);
    if (isHovered()) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path;
        path.addRoundedRect(rect, s(4), s(4));
        painter->fillPath(path, themeColor(hoverKey.toLatin1().constData(), QColor(13, 13, 13, 15)));
    }
    const QSize size = iconSize();
    if (!icon.isNull()) {
        painter->drawPixmap(int(rect.left() + KLiteStyle::dpiScaled(8)),
                            int(rect.top() + (rect.height() - size.height()) * 0.5),
                            icon.pixmap(size, QIcon::Normal, QIcon::Off));
    }
    painter->setPen(themeColor("itemTextColor", QColor(0x0D, 0x0D, 0x0D)));
    // The text starts after gap, icon width and gap, 8 + 16 + 8 = 32 pixels for a 16-pixel icon at
    // 100%. The icon width is counted even for a row without an icon, which keeps the texts of all
    // rows in one column.
    const QRect textRect = rect.adjusted(int(size.width() + KLiteStyle::dpiScaled(8) + KLiteStyle::dpiScaled(8)), 0, 0, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      elidedTextForChars(painter->fontMetrics(), text(), 10));
}

KxYexAIGCGalleryItem::KxYexAIGCGalleryItem(const InstructionData &instruction, KxYexAIGCGalleryAbstractModel *model,
                                           const QIcon &icon, QWidget *parent)
    : KxYexAIGCGalleryBaseItem(icon, instruction.name, model), m_instruction(instruction), m_itemIcon(icon)
{
    setVSpace(s(4));
    // Only instructions marked to send take their popup here; the others have none until
    // setPopupWidget() is called.
    if (m_instruction.send)
        m_ownerPopup = qobject_cast<KxYexAIGCPopupWidget *>(parent);
}

void KxYexAIGCGalleryItem::drawItem(QPainter *painter, const QRect &rect)
{
    painter->save();
    drawEntry(painter, rect, m_itemIcon.isNull() ? icon() : m_itemIcon, QStringLiteral("itemBackground_Hover"));
    painter->restore();
}

KxYexAIGCGallerySeparatorItem::KxYexAIGCGallerySeparatorItem(KxYexAIGCGalleryAbstractModel *model)
    : KxYexAIGCGalleryBaseItem(QIcon(), QString(), model)
{
}

QSize KxYexAIGCGallerySeparatorItem::sizeHint() const
{
    // The row is 5 units high but the line is drawn at its top edge, so the rest of the height is
    // empty space below the line.
    return KLiteStyle::dpiScaledSize(QSize(120, 5));
}

void KxYexAIGCGallerySeparatorItem::drawItem(QPainter *painter, const QRect &rect)
{
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(themeColor("separatorItemLine", QColor(13, 13, 13, 15)));
    // Inset by 8 units on both sides: at 100% a 120-wide row starting at 0 gets a line from 8 to
    // 112.
    painter->drawLine(int(rect.left() + KLiteStyle::dpiScaled(8)), rect.top(),
                      int(rect.left() + rect.width() - KLiteStyle::dpiScaled(8)), rect.top());
}

KxYexAIGCGalleryTitleItem::KxYexAIGCGalleryTitleItem(const QString &text, KxYexAIGCGalleryAbstractModel *model)
    : KxYexAIGCGalleryTitleItem(text, model, QIcon())
{
}

KxYexAIGCGalleryTitleItem::KxYexAIGCGalleryTitleItem(const QString &text, KxYexAIGCGalleryAbstractModel *model,
                                                     const QIcon &icon)
    : KxYexAIGCGalleryBaseItem(icon, text, model)
{
    setVSpace(s(4));
}

void KxYexAIGCGalleryTitleItem::drawItem(QPainter *painter, const QRect &rect)
{
    // Moving the top edge down by 8 units also lowers the centred text by half of that: in a
    // 32-pixel row at 100% the middle goes from 16 to 20, nearer to the entries that the title
    // heads.
    const QRect r = rect.adjusted(s(8), s(8), 0, 0);
    QFont font = painter->font();
    font.setPointSizeF(9.0);
    painter->setFont(font);
    const QPen pen = painter->pen();
    painter->setPen(themeColor("titleItemTextColor", QColor(13, 13, 13, 168)));
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, elidedTextForChars(painter->fontMetrics(), text(), 10));
    painter->setPen(pen);
}

KxYexAIGCMenuItem::KxYexAIGCMenuItem(const QString &title, KxYexAIGCGalleryAbstractModel *model, const QIcon &icon,
                                     QWidget *parent)
    : KxYexAIGCGalleryTitleItem(title, model, icon), m_arrowIcon(KYexnavimoUtilLite::loadSkinIcon(QStringLiteral("yex_aigc_arrow")))
{
    if (auto *popup = qobject_cast<KxYexAIGCPopupWidget *>(parent)) {
        m_ownerPopup = popup;
        // The sub-menu popup is created under the same parent as the owner popup, as its sibling
        // and not its child.
        m_popupParent = popup->parentWidget();
    }
}

KxYexAIGCMenuItem::~KxYexAIGCMenuItem()
{
    // Runs before QObject deletes the child model, so the view goes ahead of the model it shows.
    // If the popup's parent has already destroyed the popup, the QPointer is null and this does
    // nothing.
    delete m_subPopup; // holds the child view; the child model is this item's child
}

// Matters for nested menus: they are constructed with the model's parent widget, and the opening
// parent menu then moves them to the sub-popup that holds them.
void KxYexAIGCMenuItem::setPopupWidget(QWidget *popup)
{
    KxYexAIGCGalleryBaseItem::setPopupWidget(popup);
    m_popupParent = popup ? popup->parentWidget() : nullptr;
}

// The index is a child model row. Rows and m_children match because showSubMenu() adds the
// children in list order; -1, meaning no hover, gives null.
KxYexAIGCGalleryBaseItem *KxYexAIGCMenuItem::getChildItem(int index) const
{
    return index >= 0 && index < int(m_children.size()) ? m_children[size_t(index)] : nullptr;
}

int KxYexAIGCMenuItem::getHoveredIndex() const
{
    return m_childModel ? m_childModel->getHoveredIndex() : -1;
}

QSize KxYexAIGCMenuItem::sizeHint() const
{
    QSize size = KxYexAIGCGalleryBaseItem::sizeHint();
    // Room for the arrow at the right edge, which is drawn at the icon size.
    size.rwidth() += iconSize().width();
    return size;
}

void KxYexAIGCMenuItem::setHovered(bool hovered)
{
    KxYexAIGCGalleryBaseItem::setHovered(hovered);
    // A disabled menu still shows its tip through the base class, but hovering does not open its
    // sub-menu.
    if (!isEnabled())
        return;
    if (hovered) {
        if (!m_ownerPopup || !m_popupParent)
            return;
        auto *view = qobject_cast<KxYexAIGCGalleryView *>(m_ownerPopup->contentWidget());
        if (!view)
            return;
        const QRect r = view->hoveredItemRect().translated(0, -view->viewportOffset());
        const QRect screen(view->mapTo(m_popupParent, r.topLeft()), view->mapTo(m_popupParent, r.bottomRight()));
        if (screen.contains(QCursor::pos()))
            showSubMenu();
    } else if (m_subPopup && m_subPopup->isVisible()) {
        m_subPopup->hide();
    }
}

void KxYexAIGCMenuItem::drawItem(QPainter *painter, const QRect &rect)
{
    painter->save();
    const QPen pen = painter->pen();
    drawEntry(painter, rect, icon(), QStringLiteral("menuItemBackground_Hover"));
    const QSize size = iconSize();
    // Right-aligned with an 8-unit gap: in a 200-wide row at 100% a 16-pixel arrow starts at 200 -
    // 8 - 16 = 176.
    painter->drawPixmap(int(rect.left() + (rect.width() - KLiteStyle::dpiScaled(8) - size.width())),
                        int(rect.top() + (rect.height() - size.height()) * 0.5),
                        m_arrowIcon.pixmap(size, QIcon::Normal, QIcon::Off));
    painter->setPen(pen);
    painter->restore();
}

void KxYexAIGCMenuItem::showSubMenu()
{
    if (!m_popupParent || !m_ownerPopup)
        return;
    // While this is set, the gallery model can hold the hover on this row as the cursor crosses to
    // the sub-menu. popupMenuHide() clears it.
    setSubMenuOpen(true);
    if (!m_subPopup) {
        m_subPopup = new KxYexAIGCPopupWidgetEx(m_popupParent);
        m_subPopup->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        m_subPopup->setAttribute(Qt::WA_TranslucentBackground);
        // Focus given to the sub-popup passes to the widget that serves the owner popup, so
        // keyboard input keeps one target.
        m_subPopup->setFocusProxy(m_ownerPopup->focusProxy());
        m_childModel = new KxYexAIGCGalleryChildModel(this);
        for (KxYexAIGCGalleryBaseItem *child : m_children) {
            m_childModel->addElement(child);
            child->setPopupWidget(m_subPopup);
        }
        // Connected after the children are added, so filling the model cannot trigger
        // repositioning.
        connect(m_childModel, &KGalleryAbstractModel::updateGalleryView, this, &KxYexAIGCMenuItem::adjustPopupPosition);
        connect(m_childModel, &KGalleryAbstractModel::indexClicked, this, &KxYexAIGCMenuItem::onChildItemIndexClicked);
        // For a nested menu the owner popup is the parent's sub-popup, not the top one. The
        // connection below catches the signal there and raises a click on the parent's hovered
        // row, which repeats the climb one level up.
        connect(this, &KxYexAIGCMenuItem::menuItemClicked, m_ownerPopup.data(), &KxYexAIGCPopupWidget::menuItemIndexClicked);
        KxYexAIGCGalleryChildModel *childModel = m_childModel;
        // Must stay direct: onChildItemIndexClicked() clears m_selectedChild as soon as its emit
        // returns, so a queued relay would arrive after the chosen instruction is gone.
        connect(
            m_subPopup.data(), &KxYexAIGCPopupWidget::menuItemIndexClicked, childModel,
            [childModel] { emit childModel->indexClicked(childModel->getHoveredIndex()); }, Qt::DirectConnection);
        connect(m_ownerPopup.data(), &KxYexAIGCPopupWidget::aboutToHide, this, &KxYexAIGCMenuItem::hidePopup);
        // Hovering selects as well as clicking; a separator, a nested menu or no row at all sets
        // the selection to null.
        connect(m_childModel, &KGalleryAbstractModel::indexHovered, this, [this](int i) {
            m_selectedChild = qobject_cast<KxYexAIGCGalleryItem *>(getChildItem(i));
        });
        connect(m_subPopup.data(), &KxYexAIGCPopupWidgetEx::aboutToHide, this, &KxYexAIGCMenuItem::popupMenuHide);
        connect(m_subPopup.data(), &KxYexAIGCPopupWidgetEx::aboutToHide, m_ownerPopup.data(),
                &KxYexAIGCPopupWidget::childPopupHide);
        m_childView = new KxYexAIGCGalleryView(m_childModel, m_subPopup);
        m_childView->setMaxVisibleItems(9);
        m_childView->galleryView()->setUnExtendItemMargins(QMargins());
        m_subPopup->setContentWidget(m_childView);
    }
    // Repeated at each opening, since the gallery may have been scrolled since the last one.
    adjustPopupPosition();
    m_subPopup->show();
    m_subPopup->activateWindow();
}

void KxYexAIGCMenuItem::adjustPopupPosition()
{
    if (!m_subPopup)
        return;
    if (QWidget *content = m_subPopup->contentWidget()) {
        // The content is sized before the popup, whose own size depends on it.
        content->updateGeometry();
        content->adjustSize();
    }
    m_subPopup->updateGeometry();
    m_subPopup->adjustSize();
    auto *view = m_ownerPopup ? qobject_cast<KxYexAIGCGalleryView *>(m_ownerPopup->contentWidget()) : nullptr;
    if (!view || !m_popupParent)
        return;
    // Overlaps the owner popup by about 4 units. right() is left + width - 1, so a popup at 100
    // with width 200 gives 299 - 4 = 295 at 100%.
    const int x = int(m_ownerPopup->geometry().right() - KLiteStyle::dpiScaled(4));
    const int y = view->mapTo(m_popupParent, QPoint(0, view->hoveredItemRect().top() - view->viewportOffset())).y();
    m_subPopup->move(x, y);
    KxMainWindow *window = kyexpanels::currentMainWindow();
    QWidget *area = window ? window->floatingPanelParent() : nullptr;
    if (area) {
        const QRect g = m_subPopup->geometry();
        const QRect a = area->geometry();
        // A popup that would pass the bottom of the area opens upwards, its lower edge level with
        // that of a 32-unit row. With y 500, height 200 and an area ending at 600, the bottom of
        // 700 is too low; y becomes 500 - (200 - 32) = 332 and the popup ends at 532.
        if (g.y() + g.height() > a.y() + a.height())
            m_subPopup->move(g.x(), int(g.y() - (g.height() - KLiteStyle::dpiScaled(32))));
    }
}

void KxYexAIGCMenuItem::hidePopup()
{
    if (m_subPopup && m_subPopup->isVisible())
        m_subPopup->hide();
}

void KxYexAIGCMenuItem::onChildItemIndexClicked(int index)
{
    m_selectedChild = qobject_cast<KxYexAIGCGalleryItem *>(getChildItem(index));
    // Receivers take the instruction from instructionItem() during this call, so the selection is
    // set before it and dropped after it.
    emit menuItemClicked();
    m_selectedChild = nullptr;
    // A click on a nested menu keeps this popup open, because the nested popup is placed against
    // it.
    if (!qobject_cast<KxYexAIGCMenuItem *>(getChildItem(index)) && m_subPopup)
        m_subPopup->hide();
}

void KxYexAIGCMenuItem::popupMenuHide()
{
    m_selectedChild = nullptr;
    setSubMenuOpen(false);
    statusChanged();
}

// Keyboard entry into the sub-menu. An existing hover is kept; without one the search starts at
// row 0 and may find nothing, hence the test for -1.
void KxYexAIGCMenuItem::openSubMenuAndHoverFirst()
{
    if (!m_subPopup || !m_subPopup->isVisible())
        showSubMenu();
    if (m_childModel && m_childView && m_childModel->getHoveredIndex() < 0) {
        const int next = m_childModel->nextEnabledIndex();
        if (next != -1)
            m_childView->galleryView()->hoverItem(next);
    }
}

// False means that the sub-menu is closed or has no row to hover. On the last triggerable row
// nextEnabledIndex() returns that same row, so the result is still true and the hover stays put.
bool KxYexAIGCMenuItem::hoverNextInSubMenu()
{
    if (!m_subPopup || !m_subPopup->isVisible() || !m_childModel || !m_childView)
        return false;
    const int next = m_childModel->nextEnabledIndex();
    if (next == -1)
        return false;
    m_childView->galleryView()->hoverItem(next);
    return true;
}

// Mirrors hoverNextInSubMenu(), except that with no row hovered it starts from the last
// triggerable one.
bool KxYexAIGCMenuItem::hoverPrevInSubMenu()
{
    if (!m_subPopup || !m_subPopup->isVisible() || !m_childModel || !m_childView)
        return false;
    const int prev = m_childModel->prevEnabledIndex();
    if (prev == -1)
        return false;
    m_childView->galleryView()->hoverItem(prev);
    return true;
}

KxYexAIGCSettingItem::KxYexAIGCSettingItem(const QString &text, KxYexAIGCGalleryAbstractModel *model,
                                           const QIcon &icon, QWidget *parent)
    : KxYexAIGCGalleryBaseItem(icon, text, model)
{
    // No popup is taken from the parent here; it arrives through setPopupWidget().
    Q_UNUSED(parent);
    setVSpace(s(4));
}

void KxYexAIGCSettingItem::drawItem(QPainter *painter, const QRect &rect)
{
    painter->save();
    drawEntry(painter, rect, icon(), QStringLiteral("itemBackground_Hover"));
    painter->restore();
}
