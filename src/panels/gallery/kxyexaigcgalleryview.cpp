#include "panels/gallery/kxyexaigcgalleryview.h"

#include "panels/gallery/kxyexaigcgalleryitem.h"
#include "panels/gallery/kxyexaigcgallerymodel.h"

#include "mralite/kdrawhelper.h"
#include "mralite/kliteshadowborder.h"
#include "mralite/klitescrollbar.h"
#include "mralite/klitestyle.h"

#include <QLayout>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
const char kPopupThemeClass[] = "KxYexAigcPopupWidget";

int s(qreal value)
{
    return int(KLiteStyle::dpiScaled(value));
}

KLiteScrollBar *newScrollBar()
{
    auto *bar = new KLiteScrollBar(Qt::Vertical);
    bar->setAutoFillBackground(false);
    bar->hide();
    bar->setAddLineButtonVisible(false);
    bar->setSubLineButtonVisible(false);
    bar->setThickness(s(6));
    bar->setSliderContentsMargins(0, 0, 0, 0);
    return bar;
}
} // namespace

KxYexAIGCGalleryView::KxYexAIGCGalleryView(KGalleryAbstractModel *model, QWidget *parent)
    : KScrollGalleryView(model, parent, newScrollBar())
{
    if (layout())
        layout()->setSpacing(s(4));
    setContentsMargins(KLiteStyle::dpiScaledMargins(0, 0, 4, 0));
}

QRect KxYexAIGCGalleryView::hoveredItemRect() const
{
    auto *galleryModel = qobject_cast<KxYexAIGCGalleryModel *>(model());
    if (!galleryModel || galleryModel->getHoveredIndex() < 0)
        return QRect();
    return galleryView()->itemGemetry(galleryModel->getHoveredIndex());
}

int KxYexAIGCGalleryView::viewportOffset() const
{
    return galleryView()->viewPort();
}

QSize KxYexAIGCGalleryView::sizeHint() const
{
    QSize size = KScrollGalleryView::sizeHint();
    KGalleryView *view = galleryView();
    int width = 0;
    for (int i = 0; i < view->itemCount(); ++i)
        width = qMax(width, view->element(i)->sizeHint(view->getViewType()).width());
    size.setWidth(width);
    if (m_maxVisibleItems != -1) {
        const QMargins m = margins();
        int height = m.top() + m.bottom();
        for (int i = 0; i < qMin(m_maxVisibleItems, view->itemCount()); ++i) {
            KGalleryModelAbstractItem *item = view->element(i);
            height += item->sizeHint(view->getViewType()).height() + KGalleryViewItem::vSpace(item, view->getViewType());
        }
        size.setHeight(height);
    }
    return size;
}

void KxYexAIGCGalleryView::updateMargins()
{
    setContentsMargins(scrollBar()->isHidden() ? QMargins(0, 0, s(4), 0) : QMargins());
}

void KxYexAIGCGalleryView::resizeEvent(QResizeEvent *event)
{
    KScrollGalleryView::resizeEvent(event);
    updateMargins();
}

void KxYexAIGCGalleryView::showEvent(QShowEvent *event)
{
    KScrollGalleryView::showEvent(event);
    updateMargins();
}

void KxYexAIGCGalleryView::onSwitchGalleryItem(int key)
{
    auto *galleryModel = qobject_cast<KxYexAIGCGalleryAbstractModel *>(model());
    if (!isVisible() || !galleryModel)
        return;
    if (auto *menu = qobject_cast<KxYexAIGCMenuItem *>(galleryModel->element(galleryModel->getHoveredIndex()))) {
        switch (key) {
        case Qt::Key_Left:
            menu->hidePopup();
            return;
        case Qt::Key_Right:
            menu->openSubMenuAndHoverFirst();
            return;
        case Qt::Key_Up:
            if (menu->hoverPrevInSubMenu())
                return;
            break;
        case Qt::Key_Down:
            if (menu->hoverNextInSubMenu())
                return;
            break;
        default:
            break;
        }
    }
    if (key == Qt::Key_Up)
        galleryView()->hoverItem(galleryModel->prevEnabledIndex());
    else if (key == Qt::Key_Down)
        galleryView()->hoverItem(galleryModel->nextEnabledIndex());
}

KxYexAIGCPopupWidget::KxYexAIGCPopupWidget(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_layout->setContentsMargins(KLiteStyle::dpiScaledMargins(8, 8, 4, 4));
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
    m_shadow = new KLiteShadowBorder(this, this, false, 10, nullptr);
    m_shadow->setFundamentalStyle(3);
    m_shadow->setRadius(s(8));
    m_shadow->setFundamentalShadowColor(QColor(13, 13, 13, 20));
    m_shadow->setCornerShrinkedHost(false);
    setCursor(Qt::ArrowCursor);
}

KxYexAIGCPopupWidget::~KxYexAIGCPopupWidget()
{
    if (m_popupAnimation)
        m_popupAnimation->stop();
}

void KxYexAIGCPopupWidget::setContentWidget(QWidget *widget)
{
    if (widget == m_contentWidget)
        return;
    if (m_contentWidget) {
        m_layout->removeWidget(m_contentWidget);
        m_contentWidget->hide();
    }
    m_contentWidget = widget;
    if (widget) {
        widget->setParent(this);
        widget->show();
        widget->move(0, 0);
        m_layout->insertWidget(0, widget);
    }
}

void KxYexAIGCPopupWidget::startPopupAnimation(const QPoint &from, const QPoint &to)
{
    if (!m_popupAnimation) {
        m_popupAnimation = new QParallelAnimationGroup(this);
        m_posAnimation = new QPropertyAnimation(this, "pos", m_popupAnimation);
        m_posAnimation->setDuration(300);
        m_posAnimation->setEasingCurve(QEasingCurve::InOutQuad);
        m_popupAnimation->addAnimation(m_posAnimation);
    }
    m_popupAnimation->stop();
    m_posAnimation->setStartValue(from);
    m_posAnimation->setEndValue(to);
    m_popupAnimation->start(QAbstractAnimation::KeepWhenStopped);
}

void KxYexAIGCPopupWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QString cls = QLatin1String(kPopupThemeClass);
    const int radius = int(KLiteStyle::dpiScaled(KDrawHelper::getHintFromTheme(cls, QStringLiteral("borderRadius"), 0).toInt()));
    const QColor border = KDrawHelper::getColorFromTheme(cls, QStringLiteral("border"), QColor(), true);
    const QColor background = KDrawHelper::getColorFromTheme(cls, QStringLiteral("background"), QColor(), true);
    KDrawHelper::drawBackGroundPlus(&painter, rect(), QBrush(background), border, radius, 15);
}

void KxYexAIGCPopupWidget::hideEvent(QHideEvent *event)
{
    emitAboutToHide();
    QWidget::hideEvent(event);
}

void KxYexAIGCPopupWidget::wheelEvent(QWheelEvent *event)
{
    QWidget::wheelEvent(event);
    event->accept();
}

void resetWidgetHighlight(QWidget *widget)
{
    if (!widget)
        return;
    widget->setProperty("highlighted", false);
    widget->update();
}
