#include "mralite/kapplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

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

void KApplication::addThemeChangeWidget(QWidget *widget)
{
    KAppSkin *appSkin = skin();
    if (!widget || !appSkin)
        return;
    QObject::connect(appSkin, &KAppSkin::skinChanged, widget, [widget] {
        QEvent event(static_cast<QEvent::Type>(ThemeChangeEvent));
        QCoreApplication::sendEvent(widget, &event);
    });
}
