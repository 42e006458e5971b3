#pragma once
// The scrolling list of an instruction gallery model, and the rounded popup
// frame that holds it: the top-level instruction popup and every sub-menu
// popup (KxYexAIGCPopupWidgetEx).
#include "hoxel/kgalleryview.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

class KLiteShadowBorder;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QVBoxLayout;

class KxYexAIGCGalleryView : public KScrollGalleryView
{
    Q_OBJECT
public:
    KxYexAIGCGalleryView(KGalleryAbstractModel *model, QWidget *parent);

    void setMaxVisibleItems(int count) override { m_maxVisibleItems = count; updateGeometry(); }
    int maxVisibleItems() const { return m_maxVisibleItems; }
    // The hovered element's row in the inner view (null without one).
    QRect hoveredItemRect() const;
    int viewportOffset() const;
    QSize sizeHint() const override;

public slots:
    // Up and Down move through the list; on a hovered menu item Left closes
    // and Right opens its sub-menu, Up and Down move inside an open one.
    void onSwitchGalleryItem(int key);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateMargins();

    int m_maxVisibleItems = -1;
};

class KxYexAIGCPopupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KxYexAIGCPopupWidget(QWidget *parent);
    ~KxYexAIGCPopupWidget() override;

    void setContentWidget(QWidget *widget);
    QWidget *contentWidget() const { return m_contentWidget; }
    // Slides the popup from one position to another (300 ms).
    void startPopupAnimation(const QPoint &from, const QPoint &to);
    QParallelAnimationGroup *popupAnimation() const { return m_popupAnimation; }
    // The shadow keeps the state it was created in.
    void setShadowVisible(bool visible) { Q_UNUSED(visible); }
    QWidget *extraWidget() const { return m_extraWidget; }
    KLiteShadowBorder *shadowBorder() const { return m_shadow; }

signals:
    void menuItemIndexClicked();
    void childPopupHide();
    void aboutToHide();
    void animationFinished();
    void sigMoreInsBtnClicked();
    void sigManagerBtnClicked();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    virtual void emitAboutToHide() { emit aboutToHide(); }

private:
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_contentWidget;
    QParallelAnimationGroup *m_popupAnimation = nullptr;
    QPropertyAnimation *m_posAnimation = nullptr;
    QPointer<QWidget> m_extraWidget;
    KLiteShadowBorder *m_shadow = nullptr;
};

class KxYexAIGCPopupWidgetEx : public KxYexAIGCPopupWidget
{
    Q_OBJECT
public:
    explicit KxYexAIGCPopupWidgetEx(QWidget *parent) : KxYexAIGCPopupWidget(parent) {}

signals:
    void aboutToHide();

protected:
    void emitAboutToHide() override { emit aboutToHide(); }
};

// Clears the first state flag of the widget ("highlighted") and repaints it.
void resetWidgetHighlight(QWidget *widget);
