#include "mralite/klitelabel.h"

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
