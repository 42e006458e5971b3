#include "mralite/kapplication.h"

#include <QPointer>
#include <QWidget>

KApplication::KApplication(int &argc, char **argv) : KCoreApplication(argc, argv) {}

KApplication::~KApplication() = default;

namespace {
QPointer<QWidget> &mouseEnter()
{
    static QPointer<QWidget> widget;
    return widget;
}
} // namespace

void KApplication::setMouseEnterWidget(QWidget *widget)
{
    mouseEnter() = widget;
}

QWidget *KApplication::mouseEnterWidget()
{
    return mouseEnter();
}
