/*
 * Keeps the main-window list and the hovered widget in function-local statics, and passes skin
 * changes on to widgets as events. Windows and the hovered widget are held by QPointer, so a
 * destroyed one reads as null instead of dangling.
 */
#include "mralite/kapplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <QMainWindow>
#include <QPointer>
#include <QWidget>

KApplication::KApplication(int &argc, char **argv) : KCoreApplication(argc, argv) {}

KApplication::~KApplication() = default;

namespace {
QList<QPointer<QMainWindow>> &mainWindows()
{
    static QList<QPointer<QMainWindow>> windows;
    return windows;
}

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
    // The widget is also the connection's context object, so its destruction ends the connection
    // and the lambda never runs with a dead pointer.
    QObject::connect(appSkin, &KAppSkin::skinChanged, widget, [widget] {
        QEvent event(static_cast<QEvent::Type>(ThemeChangeEvent));
        QCoreApplication::sendEvent(widget, &event);
    });
}

QList<QMainWindow *> KApplication::getMainWindows()
{
    QList<QMainWindow *> out;
    for (const QPointer<QMainWindow> &window : qAsConst(mainWindows())) {
        if (window)
            out.append(window.data());
    }
    return out;
}

void KApplication::addMainWindow(QMainWindow *window)
{
    QList<QPointer<QMainWindow>> &windows = mainWindows();
    // Pointers of destroyed windows equal a null QPointer, so this drops them all; getMainWindows
    // still skips nulls, since windows may die between two additions.
    windows.removeAll(QPointer<QMainWindow>());
    if (window && !windows.contains(window))
        windows.append(window);
}
