#pragma once
// The host's application class of the user-interface kit, between the core
// application and the shell's application.
#include "mralite/kappskin.h"
#include "mralite/kcoreapplication.h"

#include <QIcon>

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
};
