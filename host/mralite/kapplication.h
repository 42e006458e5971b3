#pragma once
// The host's application class of the user-interface kit, between the core
// application and the shell's application.
#include "mralite/kappskin.h"
#include "mralite/kcoreapplication.h"

#include <QIcon>
#include <QList>

class QMainWindow;
class QWidget;

class KApplication : public KCoreApplication
{
    Q_OBJECT
public:
    KApplication(int &argc, char **argv);
    ~KApplication() override;

    // The icon of that name from the host's icon packages; null when unknown.
    static QIcon loadIcon(const QString &name);
    // The skin of the application; null when it has none.
    static KAppSkin *skin();
    // Whether the host opens web addresses itself (in its own browser), and
    // that opening operation.
    static bool opensUrlsItself();
    static void openUrl(const QString &url);
    // Tells the host which widget the mouse is over (for its hover tracking).
    static void setMouseEnterWidget(QWidget *widget);
    static QWidget *mouseEnterWidget();
    // Widgets that receive the theme-change event (type 32778) after every
    // change of skin, while they live.
    static void addThemeChangeWidget(QWidget *widget);
    static const int ThemeChangeEvent = 32778;
    // The application's main windows, oldest first.
    static QList<QMainWindow *> getMainWindows();

    // -- stand-in wiring (not host API) --
    // The shell's main windows enter the list when they are made and leave
    // it when they are destroyed.
    static void addMainWindow(QMainWindow *window);
};
