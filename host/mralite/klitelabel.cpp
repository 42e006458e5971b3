#include "mralite/klitelabel.h"

KLiteLabel::KLiteLabel(QWidget *parent) : QLabel(parent) {}
