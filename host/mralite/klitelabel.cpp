#include "mralite/klitelabel.h"

#include <QPainter>
#include <QStyle>

KLiteLabel::KLiteLabel(QWidget *parent) : QLabel(parent)
{
}

KLiteLabel::KLiteLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
}

void KLiteLabel::setBold(bool bold)
{
    m_bold = bold;
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void KLiteLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

QString KLiteLabel::displayedText() const
{
    if (m_elideMode == Qt::ElideNone)
        return text();
    const int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text(), m_elideMode, qMax(0, room));
}

void KLiteLabel::paintEvent(QPaintEvent *event)
{
    if (m_elideMode == Qt::ElideNone || textFormat() == Qt::RichText) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), displayedText(),
                          foregroundRole());
}
