#pragma once
// A soft, coloured glow under a floating AI panel: a blurred copy of the
// panel's shape, shifted and painted with the AI gradient (or a grey when no
// gradient is set), with the panel drawn on top.
#include <QColor>
#include <QGraphicsEffect>
#include <QLinearGradient>
#include <QPointF>

class KxYexAIGCGraphicsEffect : public QGraphicsEffect
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    explicit KxYexAIGCGraphicsEffect(QObject *parent = nullptr);

    void setBlurRadius(qreal radius);
    qreal blurRadius() const { return m_blurRadius; }
    void setOffset(const QPointF &offset);
    QPointF offset() const { return m_offset; }
    void initGradientStops();
    QLinearGradient gradient() const { return m_gradient; }
    // QGradient reports black-to-white stops when none are set; this tells them apart.
    bool hasGradientStops() const { return m_hasStops; }
    QColor color() const { return m_color; }

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    bool isFullyTransparent() const { return m_fullyTransparent; }
    bool isFullyOpaque() const { return m_fullyOpaque; }

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    QPointF m_offset;
    QColor m_color;
    QLinearGradient m_gradient;
    qreal m_blurRadius;
    qreal m_opacity;
    int m_fullyTransparent;
    int m_fullyOpaque;
    bool m_hasStops = false;
};
