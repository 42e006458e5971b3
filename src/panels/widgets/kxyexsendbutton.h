#pragma once
// The send and clear buttons of the instruction input: lite buttons whose
// disabled icon is the normal icon, faded.
#include "mralite/klitebutton.h"

class KxYexSendButton : public KLiteButton
{
    Q_OBJECT
public:
    static constexpr qreal DisabledIconOpacity = 0.4;

    explicit KxYexSendButton(QWidget *parent = nullptr, int sizeType = 2);

protected:
    void drawIcon(QPainter *painter, const QStyleOptionButton &option, const QRect &rect) override;
};
