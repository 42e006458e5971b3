/*
 * Gives a disabled button a faded icon by passing the base class a copy of the option marked
 * enabled and painting it at 0.4 opacity.
 */
#include "panels/widgets/kxyexsendbutton.h"

#include <QPainter>
#include <QStyleOptionButton>

KxYexSendButton::KxYexSendButton(QWidget *parent, int sizeType) : KLiteButton(parent, sizeType)
{
}

void KxYexSendButton::drawIcon(QPainter *painter, const QStyleOptionButton &option, const QRect &rect)
{
    if (option.state & QStyle::State_Enabled) {
        KLiteButton::drawIcon(painter, option, rect);
        return;
    }
    QStyleOptionButton enabled = option;
    enabled.state |= QStyle::State_Enabled;
    // Keeps the reduced opacity from reaching whatever the caller paints next.
    painter->save();
    painter->setOpacity(DisabledIconOpacity);
    KLiteButton::drawIcon(painter, enabled, rect);
    painter->restore();
}
