#pragma once
// The host's shadow frame: a separate translucent window that stays around a
// host widget (following its moves, sizes and visibility) and paints the
// host's drop shadow. The frame is larger than the host by the shadow
// margin, 48 (lite-scaled) plus the larger shadow offset.
#include <QColor>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class KLiteShadowBorder : public QWidget
{
    Q_OBJECT
public:
    // host: the widget the frame surrounds; needResize: the host can be
    // resized by dragging its edges (resizeBorder pixels wide); name: the
    // frame's object name.
    KLiteShadowBorder(QWidget *host, QWidget *parent, bool needResize, int resizeBorder, const char *name);
    ~KLiteShadowBorder() override;

    QWidget *host() const { return m_host; }
    bool needResize() const { return m_needResize; }
    int resizeBorder() const { return m_resizeBorder; }

    void setFundamentalStyle(int style) { m_style = style; }
    int fundamentalStyle() const { return m_style; }
    void setFundamentalShadowOffset(const QPoint &offset);
    QPoint fundamentalShadowOffset() const { return m_offset; }
    void setFundamentalShadowColor(const QColor &color) { m_shadowColor = color; }
    QColor fundamentalShadowColor() const { return m_shadowColor; }
    void setActiveBorderColor(const QColor &color) { m_borderColor = color; }
    QColor activeBorderColor() const { return m_borderColor; }
    void setRadius(int radius) { m_radius = radius; }
    int radius() const { return m_radius; }
    void setCornerShrinkedHost(bool on) { m_cornerShrinked = on; }
    bool cornerShrinkedHost() const { return m_cornerShrinked; }
    void setHostShrinkMargins(const QMargins &margins) { m_shrink = margins; }
    QMargins hostShrinkMargins() const { return m_shrink; }
    // Places the frame around the host.
    void updateGeometryToHost();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private:
    QPointer<QWidget> m_host;
    bool m_needResize = false;
    int m_resizeBorder = 0;
    int m_style = 0;
    QPoint m_offset;
    QColor m_shadowColor;
    QColor m_borderColor;
    int m_radius = 0;
    bool m_cornerShrinked = true;
    QMargins m_shrink;
};
