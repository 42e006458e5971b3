/*
 * Lays out a model's items as a single column of rows, paints them and turns mouse input into
 * hover and click signals by index. The model holds the list and the hovered index; its signals
 * make KGalleryView bound its offset again and announce changed content, on which
 * KScrollGalleryView adjusts the scroll bar. Row rectangles are in content coordinates, and the
 * view subtracts its offset for painting and hit tests. Offset and scroll bar value drive each
 * other through a pair of signals.
 */
#include "hoxel/kgalleryview.h"

#include "mralite/klitestyle.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

// The model becomes the QObject parent at once, but the item joins the list only through
// addElement.
KGalleryModelAbstractItem::KGalleryModelAbstractItem(const QIcon &icon, const QString &text,
                                                     KGalleryAbstractModel *model)
    : QObject(model), m_icon(icon), m_text(text), m_model(model)
{
}

QSize KGalleryModelAbstractItem::iconSize() const
{
    return KLiteStyle::dpiScaledSize(QSize(16, 16));
}

void KGalleryModelAbstractItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    statusChanged();
}

void KGalleryModelAbstractItem::statusChanged()
{
    emit itemStatusChanged();
    if (m_model)
        m_model->update();
}

// Ignores the view type, so an item that overrides the plain sizeHint() changes its row in the
// list view as well.
QSize KGalleryModelAbstractItem::sizeHint(int) const
{
    return sizeHint();
}

QSize KGalleryModelAbstractItem::sizeHint() const
{
    return KLiteStyle::dpiScaledSize(QSize(120, 24));
}

// Only stores the flag; the repaint comes from updateHoveredItem, which signals the views after
// switching both items.
void KGalleryModelAbstractItem::setHovered(bool hovered)
{
    m_hovered = hovered;
}

void KGalleryModelAbstractItem::drawItem(QPainter *painter, const QRect &rect)
{
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

KGalleryAbstractModel::KGalleryAbstractModel(IKApplication *coreApplication, QObject *parent)
    : QObject(parent), m_coreApplication(coreApplication)
{
}

KGalleryAbstractModel::~KGalleryAbstractModel() = default;

void KGalleryAbstractModel::addElement(KGalleryModelAbstractItem *item)
{
    if (!item)
        return;
    m_elements.append(item);
    emit elementAdded(m_elements.size() - 1);
}

KGalleryModelAbstractItem *KGalleryAbstractModel::element(int index) const
{
    // An index out of range, including the -1 for "none", gives null; the hover code relies on
    // this.
    return m_elements.value(index, nullptr);
}

KGalleryModelAbstractItem *KGalleryAbstractModel::takeElement(int index)
{
    if (index < 0 || index >= m_elements.size())
        return nullptr;
    // Keeps the hovered index on the same item: with 4 hovered, taking 2 makes it 3, and taking 4
    // itself makes it -1.
    if (m_hovered == index)
        m_hovered = -1;
    else if (m_hovered > index)
        --m_hovered;
    KGalleryModelAbstractItem *item = m_elements.takeAt(index);
    // Emitted after the removal, so receivers see the shorter list and index no longer names the
    // taken item.
    emit elementRemoved(index);
    return item;
}

void KGalleryAbstractModel::updateHoveredItem(int index)
{
    if (KGalleryModelAbstractItem *old = element(m_hovered))
        old->setHovered(false);
    // An index without an element is stored as -1, so the hovered index is either valid or "none".
    m_hovered = element(index) ? index : -1;
    if (KGalleryModelAbstractItem *now = element(m_hovered))
        now->setHovered(true);
    emit updateGalleryView();
}

void KGalleryAbstractModel::update()
{
    emit updateGalleryView();
}

bool KGalleryAbstractModel::fetchItems()
{
    // The views are updated even when preparing fails, as the list may have changed by then.
    const bool ok = prepareItems();
    update();
    return ok;
}

void KGalleryAbstractModel::hoverIndex(int index)
{
    // Mouse moves within one row end here, without a signal or a repaint.
    if (index == m_hovered)
        return;
    updateHoveredItem(index);
    emit indexHovered(m_hovered);
}

void KGalleryAbstractModel::clear()
{
    // Must come before the removal: the hovered item can be told to drop its state only while it
    // is still in the list.
    hoverIndex(-1);
    while (!m_elements.isEmpty())
        takeElement(0);
}

KGalleryView::KGalleryView(KGalleryAbstractModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    // Without tracking, move events would arrive only while a button is held, and rows would not
    // hover.
    setMouseTracking(true);
    if (model) {
        auto changed = [this] {
            // Bounds the old offset again, as the content may have shrunk: at offset 300 in a view
            // 200 high, content cut to 300 moves the offset to 100.
            setViewPort(m_offset);
            updateGeometry();
            emit contentChanged();
            update();
        };
        connect(model, &KGalleryAbstractModel::updateGalleryView, this, changed);
        connect(model, &KGalleryAbstractModel::elementAdded, this, changed);
        connect(model, &KGalleryAbstractModel::elementRemoved, this, changed);
    }
}

int KGalleryView::itemCount() const
{
    return m_model ? m_model->count() : 0;
}

KGalleryModelAbstractItem *KGalleryView::element(int index) const
{
    return m_model ? m_model->element(index) : nullptr;
}

QRect KGalleryView::itemGemetry(int index) const
{
    if (index < 0 || index >= itemCount())
        return QRect();
    // With a top margin of 4 and rows of 24 plus 2 spacing, row 2 starts at 4 + 2 * 26 = 56.
    int y = m_itemMargins.top();
    for (int i = 0; i < index; ++i)
        y += element(i)->sizeHint(ListView).height() + KGalleryViewItem::vSpace(element(i), ListView);
    const int width = qMax(0, this->width() - m_itemMargins.left() - m_itemMargins.right());
    return QRect(m_itemMargins.left(), y, width, element(index)->sizeHint(ListView).height());
}

int KGalleryView::contentHeight() const
{
    int h = m_itemMargins.top() + m_itemMargins.bottom();
    for (int i = 0; i < itemCount(); ++i)
        h += element(i)->sizeHint(ListView).height() + KGalleryViewItem::vSpace(element(i), ListView);
    return h;
}

int KGalleryView::contentWidth() const
{
    // The widest size hint counts here, whereas itemGemetry stretches each row to the width of the
    // view.
    int w = 0;
    for (int i = 0; i < itemCount(); ++i)
        w = qMax(w, element(i)->sizeHint(ListView).width());
    return w + m_itemMargins.left() + m_itemMargins.right();
}

void KGalleryView::setViewPort(int offset)
{
    // Content of 300 in a view of 200 allows offsets 0 to 100; content that fits allows only 0.
    const int bounded = qBound(0, offset, qMax(0, contentHeight() - height()));
    // This return also ends the round trip with the scroll bar, whose setValue leads back here
    // with the same offset.
    if (bounded == m_offset)
        return;
    m_offset = bounded;
    emit viewPortChanged(m_offset);
    update();
}

void KGalleryView::hoverItem(int index)
{
    if (!m_model)
        return;
    m_model->hoverIndex(index);
    // The index is read back from the model, since hoverIndex can be overridden and may settle on
    // another one. With none hovered the rectangle is null and nothing scrolls.
    const QRect r = itemGemetry(m_model->getHoveredIndex());
    if (!r.isNull()) {
        // Scrolls no further than needed. In a view 200 high at offset 0, a row from 190 to 213
        // gives 213 + 1 - 200 = 14, which puts its last pixel on the bottom edge.
        if (r.top() < m_offset)
            setViewPort(r.top());
        else if (r.bottom() >= m_offset + height())
            setViewPort(r.bottom() + 1 - height());
    }
    update();
}

void KGalleryView::setUnExtendItemMargins(const QMargins &margins)
{
    m_itemMargins = margins;
    updateGeometry();
}

int KGalleryView::indexAt(const QPoint &pos) const
{
    for (int i = 0; i < itemCount(); ++i) {
        // Margins and the spacing between rows belong to no row, so a point there gives -1.
        if (itemGemetry(i).translated(0, -m_offset).contains(pos))
            return i;
    }
    return -1;
}

QSize KGalleryView::sizeHint() const
{
    return QSize(contentWidth(), contentHeight());
}

void KGalleryView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < itemCount(); ++i) {
        const QRect r = itemGemetry(i).translated(0, -m_offset);
        if (r.bottom() < 0 || r.top() > height())
            continue;
        // Keeps an item's changes to pen, font or clipping from reaching the rows after it.
        painter.save();
        element(i)->drawItem(&painter, r);
        painter.restore();
    }
}

void KGalleryView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_model)
        m_model->hoverIndex(indexAt(event->pos()));
    QWidget::mouseMoveEvent(event);
}

void KGalleryView::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = indexAt(event->pos());
    KGalleryModelAbstractItem *item = element(index);
    // An item that is not null implies a model, so m_model needs no test of its own.
    if (event->button() == Qt::LeftButton && item && item->isClickable())
        emit m_model->indexClicked(index);
}

void KGalleryView::leaveEvent(QEvent *event)
{
    if (m_model)
        m_model->hoverIndex(-1);
    QWidget::leaveEvent(event);
}

void KGalleryView::wheelEvent(QWheelEvent *event)
{
    // A usual wheel notch of 120 moves the content by 30 pixels; turning up is positive and lowers
    // the offset.
    setViewPort(m_offset - event->angleDelta().y() / 4);
    event->accept();
}

int KGalleryViewItem::vSpace(const KGalleryModelAbstractItem *item, int)
{
    return item ? item->vSpace() : 0;
}

KScrollGalleryView::KScrollGalleryView(KGalleryAbstractModel *model, QWidget *parent, QScrollBar *scrollBar)
    : QWidget(parent), m_scrollBar(scrollBar)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new KGalleryView(model, this);
    layout->addWidget(m_view, 1);
    if (!m_scrollBar)
        m_scrollBar = new QScrollBar(Qt::Vertical);
    // A scroll bar passed in and one created here both end up owned by this widget.
    m_scrollBar->setParent(this);
    layout->addWidget(m_scrollBar);
    // The two connections do not loop: setViewPort and QScrollBar::setValue each stay silent when
    // the value is unchanged.
    connect(m_scrollBar, &QScrollBar::valueChanged, m_view, &KGalleryView::setViewPort);
    connect(m_view, &KGalleryView::viewPortChanged, m_scrollBar, &QScrollBar::setValue);
    connect(m_view, &KGalleryView::contentChanged, this, [this] {
        updateGeometry();
        updateScrollBar();
    });
}

QSize KScrollGalleryView::sizeHint() const
{
    const QMargins m = contentsMargins();
    return QSize(m_view->contentWidth() + m.left() + m.right(), m_view->contentHeight() + m.top() + m.bottom());
}

void KScrollGalleryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateScrollBar();
}

void KScrollGalleryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateScrollBar();
}

void KScrollGalleryView::updateScrollBar()
{
    const QMargins m = contentsMargins();
    const int viewHeight = height() - m.top() - m.bottom();
    const int overflow = m_view->contentHeight() - viewHeight;
    // Content of 500 in a height of 200 gives the range 0 to 300, the same limit that setViewPort
    // applies to a view of that height. A value beyond a smaller range is cut by the bar, which
    // moves the view along.
    m_scrollBar->setRange(0, qMax(0, overflow));
    m_scrollBar->setPageStep(qMax(1, viewHeight));
    m_scrollBar->setSingleStep(KLiteStyle::dpiScaled(32));
    m_scrollBar->setVisible(overflow > 0);
}
