#pragma once
// The host's lite scroll bar: a thin scroll bar whose arrow buttons can be
// hidden, with a settable thickness and margins around its slider.
#include <QMargins>
#include <QScrollBar>

class KLiteScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit KLiteScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    explicit KLiteScrollBar(QWidget *parent = nullptr);

    void setAddLineButtonVisible(bool visible);
    void setSubLineButtonVisible(bool visible);
    bool isAddLineButtonVisible() const { return m_addLine; }
    bool isSubLineButtonVisible() const { return m_subLine; }
    // Width of a vertical bar, height of a horizontal one.
    void setThickness(int thickness);
    int thickness() const { return m_thickness; }
    void setSliderContentsMargins(const QMargins &margins);
    void setSliderContentsMargins(int left, int top, int right, int bottom);
    QMargins sliderContentsMargins() const { return m_sliderMargins; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The slider's rectangle in widget coordinates (empty when nothing scrolls).
    QRect sliderRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int buttonLength() const;
    QRect grooveRect() const;

    bool m_addLine = true;
    bool m_subLine = true;
    int m_thickness = 0;
    QMargins m_sliderMargins;
    int m_dragOffset = -1;
};
