#pragma once
// Widget bases of the assistant's floating panels. KYexFreeDragWidget drags
// with the mouse inside its parent, slides and fades in, swallows keys while
// it animates, follows its parent's resizes and paints a rounded themed
// background. KxYexFreeDragWidget, for boxes that are windows of their own,
// drags without bounds, remembers whether it lies inside the main window,
// can anchor its bottom edge, and paints inside a transparent margin.
#include <QAbstractAnimation>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QParallelAnimationGroup;
class QPropertyAnimation;

class KYexFreeDragWidget : public QWidget
{
    Q_OBJECT
public:
    // The parent must not be null; the panel filters its events.
    explicit KYexFreeDragWidget(QWidget *parent);
    ~KYexFreeDragWidget() override;

    void initAnimations();
    void prepareShowHideAnimation(bool show, bool adjust);
    QParallelAnimationGroup *showAnimationGroup() const { return m_showGroup; }
    QParallelAnimationGroup *hideAnimationGroup() const { return m_hideGroup; }
    QPoint targetPos() const;
    QRect targetGeometry() const;
    QAbstractAnimation::State showAnimationState() const;
    bool isAnimating() const;
    void stopAnimations();
    double currentOpacity() const;
    bool isDragging() const { return m_dragging; }

    virtual QRect boundedRect(const QRect &rect);
    virtual void adjustPosition(bool apply);
    virtual void takeFocus() {}

signals:
    void adjustPosFinished();

public slots:
    void onStateChanged(QAbstractAnimation::State newState, QAbstractAnimation::State oldState);
    void showAniFinished();
    void hideAniFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The transparent margin around the painted panel.
    static int margin();
    void paintBackground(const QRect &area);
    QPoint m_lastGlobalPos;

private:
    bool isWindowPanel() const;
    QPoint globalTopLeft() const;
    void moveToGlobal(const QPoint &topLeft);

    bool m_dragging = false;
    QParallelAnimationGroup *m_showGroup = nullptr;
    QParallelAnimationGroup *m_hideGroup = nullptr;
    QPropertyAnimation *m_showPosAnimation = nullptr;
    QPropertyAnimation *m_hidePosAnimation = nullptr;
    QPropertyAnimation *m_hideFadeAnimation = nullptr;
    QPropertyAnimation *m_showFadeAnimation = nullptr;
    bool m_animationsStopped = false;
};

class KxYexFreeDragWidget : public KYexFreeDragWidget
{
    Q_OBJECT
public:
    explicit KxYexFreeDragWidget(QWidget *parent);

    bool keepInsideArea() const { return m_keepInsideArea; }
    void setKeepInsideArea(bool keep) { m_keepInsideArea = keep; }
    void setBottomLimitEnabled(bool enabled) { m_bottomLimitEnabled = enabled; }
    void setBottomLimit(int y) { m_bottomLimit = y; }
    int bottomLimit() const { return m_bottomLimit; }
    // The main window's area in global coordinates (null without a main window).
    QRect availableArea() const;

    QRect boundedRect(const QRect &rect) override;
    void adjustPosition(bool apply) override;

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_keepInsideArea = true;
    bool m_bottomLimitEnabled = false;
    int m_bottomLimit = -1;
};
