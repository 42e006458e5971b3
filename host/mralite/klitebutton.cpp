#include "mralite/klitebutton.h"

KLiteButton::KLiteButton(QWidget *parent, int sizeType) : QPushButton(parent), m_sizeType(sizeType)
{
    setFlat(true);
}

KLiteCloseButton::KLiteCloseButton(bool flat, QWidget *parent) : QPushButton(QStringLiteral("×"), parent)
{
    setFlat(flat);
}

