#pragma once
// The variant preview beside a hovered suggested thumbnail: the variants of
// its group in one row (one cached view per group); a click applies one.
#include "assist/newlayout/knewlayoutthumbnailmodel.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>

class KGalleryView;
class KNewLayoutDataManager;
class KNewLayoutThumbnailItem;
class KxYexNewLayoutManager;
class QVBoxLayout;

class KNewLayoutHoverModel : public KNewLayoutThumbnailModel
{
    Q_OBJECT
public:
    KNewLayoutHoverModel(std::shared_ptr<KNewLayoutDataManager> dataManager, KxYexNewLayoutManager *manager,
                         QObject *parent);
    // The preview fills the model itself.
    bool prepareItems() override { return true; }
    int defaultIndex() const { return m_defaultIndex; }
    void setDefaultIndex(int index) { m_defaultIndex = index; }

private:
    int m_defaultIndex = -1;
};

class KNewLayoutHoverWidget : public QWidget
{
    Q_OBJECT
public:
    KNewLayoutHoverWidget(std::shared_ptr<KNewLayoutDataManager> dataManager, QWidget *focusWidget, QWidget *parent);

    // Builds or picks the variant view of the item's group and sizes the
    // preview; its geometry, or a null rectangle without a view.
    QRect prepareForItem(KNewLayoutThumbnailItem *item, KxYexNewLayoutManager *manager);
    void hoverDefaultItem();
    void setPlacedAbove(bool above) { m_placedAbove = above; }
    bool isPlacedAbove() const { return m_placedAbove; }
    KGalleryView *currentView() const { return m_currentView; }
    int cachedViewCount() const { return m_views.size(); }

signals:
    void sigNewLayoutClicked(int index, KNewLayoutThumbnailItem *item);

public slots:
    void on_indexClicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    KGalleryView *m_currentView = nullptr;
    QPointer<QWidget> m_focusWidget;
    QMap<int, KGalleryView *> m_views;
    std::shared_ptr<KNewLayoutDataManager> m_dataManager;
    QVBoxLayout *m_layout = nullptr;
    QPointer<KNewLayoutThumbnailItem> m_hoveredItem;
    QPointer<KxYexNewLayoutManager> m_manager;
    bool m_placedAbove = true;
};
