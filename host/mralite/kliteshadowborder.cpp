/*
 * Fits a click-through tool window around a host widget and fills it with a faint rounded
 * rectangle. The constructor installs the frame as an event filter on the host, and from then on
 * the host's own events drive its place and visibility.
 */
#include "mralite/kliteshadowborder.h"

#include "mralite/klitestyle.h"

#include <QEvent>
#include <QPainter>

KLiteShadowBorder::KLiteShadowBorder(QWidget *host, QWidget *parent, bool needResize, int resizeBorder,
                                     const char *name)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput)
    , m_host(host)
    , m_needResize(needResize)
    , m_resizeBorder(resizeBorder)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_host)
        m_host->installEventFilter(this);
}

KLiteShadowBorder::~KLiteShadowBorder() = default;

void KLiteShadowBorder::setFundamentalShadowOffset(const QPoint &offset)
{
    m_offset = offset;
    updateGeometryToHost();
}

void KLiteShadowBorder::updateGeometryToHost()
{
    // m_host is a QPointer, so it also turns null once the host is destroyed.
    if (!m_host)
        return;
    // One margin serves all four sides: if the scaled 48 stays 48, offset (0, 4) gives 52, and a
    // 400x300 host gets a 504x404 frame.
    const int margin = int(KLiteStyle::dpiScaled(48)) + qMax(m_offset.x(), m_offset.y());
    setGeometry(m_host->frameGeometry().adjusted(-margin, -margin, margin, margin));
}

bool KLiteShadowBorder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            updateGeometryToHost();
            break;
        case QEvent::Show:
            // Placed before it is shown, so the frame does not appear at an old position.
            updateGeometryToHost();
            show();
            break;
        case QEvent::Hide:
            hide();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KLiteShadowBorder::paintEvent(QPaintEvent *)
{
    // A default QColor is invalid, so nothing is painted until a colour is set.
    if (!m_shadowColor.isValid())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor c = m_shadowColor;
    // Replaces whatever alpha the given colour had.
    c.setAlpha(40);
    p.setBrush(c);
    p.drawRoundedRect(rect(), m_radius, m_radius);
}

bool KLiteShadowBorder::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    return QWidget::nativeEvent(eventType, message, result);
}
