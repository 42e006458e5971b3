#pragma once
// The shadow frame of the AI web panel: the host's shadow window around the
// panel, painted with the panel's shadow (in the AI gradient while the
// gradient border is on) and transparent to the mouse outside the panel.
#include "mralite/kliteshadowborder.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <functional>

class KYexAiLiteShadowBorder : public KLiteShadowBorder
{
    Q_OBJECT
public:
    KYexAiLiteShadowBorder(QWidget *host, QWidget *parent, bool needResize, int resizeBorder, const char *name);

    void setShadowOffset(int x, int y);
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    void setShadowColor(const QColor &color) { m_shadowColor = color; }
    void setGradientBorder(bool on) { m_gradientBorder = on; }
    bool gradientBorder() const { return m_gradientBorder; }
    QColor borderColor() const { return m_borderColor; }
    QColor shadowColor() const { return m_shadowColor; }
    QPoint shadowOffset() const { return QPoint(m_shadowOffsetX, m_shadowOffsetY); }

    // The non-client hit test: true when point (global) lies outside the
    // host's geometry, grown by 8 (lite-scaled) when the frame resizes its
    // host; such points are transparent to the frame.
    static bool isTransparentPoint(const QRect &hostGeometry, bool needResize, const QPoint &point);

    // Paints the shadow of rect (the frame's paint runs it over its rect).
    void drawShadow(QPainter *painter, const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private:
    void drawShadowPixmapInternal(QPainter *painter, int blur, const QPoint &offset, const QRect &rect, int radius,
                                  const std::function<void(QPainter *)> &paintSource, bool sourceOnTop,
                                  const QRect &content, const QPoint &sourceOffset, int corners);

    int m_shadowOffsetX = 0;
    int m_shadowOffsetY = 0;
    QColor m_borderColor;
    QColor m_shadowColor;
    QLinearGradient m_borderGradient;
    QLinearGradient m_shadowGradient;
    bool m_gradientBorder = false;
};
