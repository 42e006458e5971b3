/*
 * Shows a row of variants for the hovered thumbnail and reports which one is clicked.
 * prepareForItem builds a model and view the first time a group type is asked for, keeps the view
 * in m_views and swaps it into the single layout slot. hoverDefaultItem works on the view chosen
 * there, so it has to follow it. Clicks travel from the model through on_indexClicked to
 * sigNewLayoutClicked, while the event handlers decide when the preview hides and return the focus
 * afterwards.
 */
#include "assist/newlayout/knewlayouthoverwidget.h"

#include "assist/newlayout/knewlayoutdatamanager.h"
#include "assist/newlayout/knewlayoutthumbnailitem.h"
#include "assist/newlayout/kxyexnewlayoutmanager.h"

#include "mralite/kdrawhelpfunc.h"
#include "mralite/klitestyle.h"

#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Scales a design size for the display and truncates it to whole pixels.
int L(qreal v)
{
    return int(KLiteStyle::dpiScaled(v));
}

QColor themeColour(const QWidget *widget, const char *key)
{
    return KDrawHelpFunc::getColorFromTheme(widget, QStringLiteral("CommonThemePalette"), QLatin1String(key), QColor());
}
} // namespace

KNewLayoutHoverModel::KNewLayoutHoverModel(std::shared_ptr<KNewLayoutDataManager> dataManager,
                                           KxYexNewLayoutManager *manager, QObject *parent)
    : KNewLayoutThumbnailModel(std::move(dataManager), manager, parent)
{
}

KNewLayoutHoverWidget::KNewLayoutHoverWidget(std::shared_ptr<KNewLayoutDataManager> dataManager,
                                             QWidget *focusWidget, QWidget *parent)
    : QWidget(parent), m_focusWidget(focusWidget), m_dataManager(std::move(dataManager))
{
    // The height is fixed here, so only the width changes from group to group. The shadow effect
    // belongs to the widget once it is set.
    setObjectName(QStringLiteral("KNewLayoutHoverWidget"));
    setContentsMargins(L(7), L(8), L(7), L(8));
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    setLayout(m_layout);
    setFixedHeight(L(94));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(themeColour(this, "kd-box-shadow-extra-large"));
    shadow->setOffset(0, L(12));
    shadow->setBlurRadius(L(32));
    setGraphicsEffect(shadow);
}

QRect KNewLayoutHoverWidget::prepareForItem(KNewLayoutThumbnailItem *item, KxYexNewLayoutManager *manager)
{
    if (!item || !manager)
        return geometry();
    const int type = item->layoutType();
    // The first test matters: for a type not yet cached, value() gives null, which would equal a
    // null m_currentView and skip the building of the first view.
    if (m_currentView && m_views.value(type) == m_currentView)
        return geometry();
    m_hoveredItem = item;
    m_manager = manager;
    if (!m_views.contains(type)) {
        if (!m_dataManager)
            return QRect();
        auto *model = new KNewLayoutHoverModel(m_dataManager, manager, this);
        connect(model, &KGalleryAbstractModel::indexClicked, this, &KNewLayoutHoverWidget::on_indexClicked);
        // The model is filled by hand below, one element per variant, in place of the usual
        // preparation.
        model->clear();
        const NewLayoutGroup group = m_dataManager->group(type);
        // One column for each variant keeps the whole group in a single row.
        model->setColumnCount(group.layouts.size());
        for (const NewLayoutItem &variant : group.layouts) {
            QPixmap picture(100, 56);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            QSvgRenderer(KNewLayoutDataManager::variantPicturePath(group.lytType, variant.lytId))
                .render(&painter, QRectF(picture.rect()));
            // Painting is ended before the pixmap is handed on, so the item gets a finished
            // picture and no painter is still active on it.
            painter.end();
            KNewLayoutThumbnailItem *v = model->createHoverThumbnailItem(picture, variant.lytName, variant.lytId);
            if (auto *hover = qobject_cast<KNewLayoutHoverThumbnailItem *>(v)) {
                hover->setLayoutType(group.lytType);
                hover->setSlideId(variant.sid);
            }
            model->addElement(v);
            // The index just added is count() - 1. If the default is the third variant, it is
            // stored as 2; without a match the default index stays -1.
            if (variant.lytId == group.defLytId)
                model->setDefaultIndex(model->count() - 1);
        }
        KGalleryView *view = KGalleryView::createInstance(model, KGalleryViewType{0, false, -1, -1}, this);
        if (!view)
            return geometry();
        view->installEventFilter(this);
        view->setFixedHeight(L(78));
        view->setUnExtendItemMargins(QMargins(0, 0, 0, 0));
        view->setContentsMargins(0, 0, 0, 0);
        m_views.insert(type, view);
    }
    // The old view is only hidden and taken out of the layout. It stays in m_views, so going back
    // to its group needs no rebuilding.
    if (m_currentView) {
        m_currentView->hide();
        m_layout->removeWidget(m_currentView);
    }
    m_currentView = m_views.value(type);
    if (!m_currentView)
        return QRect();
    if (m_currentView->isHidden())
        m_currentView->show();
    m_layout->addWidget(m_currentView);
    // The width follows the view's size hint plus a scaled allowance, and the returned geometry is
    // the one after this resize.
    resize(int(KLiteStyle::dpiScaled(12)) + m_currentView->sizeHint().width(), L(94));
    return geometry();
}

void KNewLayoutHoverWidget::hoverDefaultItem()
{
    auto *model = m_currentView ? qobject_cast<KNewLayoutHoverModel *>(m_currentView->model()) : nullptr;
    if (model)
        m_currentView->hoverItem(model->defaultIndex());
}

// Depends on sender() to find the model of the clicked view, as each cached view has its own; a
// direct call without a signal does nothing. Items with a layout id of 1025 or more emit nothing.
void KNewLayoutHoverWidget::on_indexClicked(int index)
{
    auto *model = qobject_cast<KNewLayoutHoverModel *>(sender());
    if (!model)
        return;
    auto *item = qobject_cast<KNewLayoutThumbnailItem *>(model->element(index));
    if (item && item->layoutId() < 1025)
        emit sigNewLayoutClicked(index, item);
}

void KNewLayoutHoverWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    // Entering the preview stops both of the manager's timers, so neither acts while the pointer
    // is here. If one is missing, neither is stopped.
    if (m_manager && m_manager->hideHoverTimer() && m_manager->showHoverTimer()) {
        m_manager->hideHoverTimer()->stop();
        m_manager->showHoverTimer()->stop();
    }
}

void KNewLayoutHoverWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    auto *gallery = m_manager ? qobject_cast<KGallery *>(m_manager->gallery()) : nullptr;
    // Without the hovered item or the gallery view there is no area to compare the cursor with, so
    // the preview stays visible.
    if (!m_hoveredItem || !gallery || !gallery->getView())
        return;
    const int scroll = gallery->getView()->scrollBar() ? gallery->getView()->scrollBar()->value() : 0;
    // The item's rectangle is moved up by the scroll value to match gallery coordinates, then
    // widened by one pixel on each side. An item at y 300 with a scroll of 120 is tested from y
    // 179.
    const QRect itemArea = m_hoveredItem->itemRect().translated(0, -scroll).adjusted(-1, -1, 1, 1);
    const int gap = L(4);
    // The widget's area is extended over the gap towards the thumbnail: below when placed above
    // it, otherwise on top. Crossing that gap therefore does not hide the preview.
    const QRect ownArea = rect().adjusted(0, m_placedAbove ? 0 : -gap, 0, m_placedAbove ? gap : 0);
    const QPoint cursor = QCursor::pos();
    if (!itemArea.contains(gallery->mapFromGlobal(cursor)) && !ownArea.contains(mapFromGlobal(cursor)))
        hide();
}

void KNewLayoutHoverWidget::hideEvent(QHideEvent *event)
{
    if (m_focusWidget)
        m_focusWidget->setFocus();
    QWidget::hideEvent(event);
}

// Installed on each variant view. Tooltips are swallowed, and Escape, Up and Down close the
// preview and go no further; other keys continue to the view.
bool KNewLayoutHoverWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    if (isVisible() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Up || key == Qt::Key_Down) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KNewLayoutHoverWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, themeColour(this, "kd-color-background-top"));
    // A width that truncates to 0 still draws a line, since Qt treats it as a cosmetic pen one
    // pixel wide.
    painter.setPen(QPen(themeColour(this, "kd-color-line-regular"), int(KLiteStyle::dpiScaled(0.5))));
    painter.drawPath(path);
}
