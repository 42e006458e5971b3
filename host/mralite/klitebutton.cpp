#include "mralite/klitebutton.h"

KLiteButton::KLiteButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
}
