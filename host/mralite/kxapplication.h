#pragma once
// The host's application object. The system reaches the host's application,
// main window and shell child process through it.
#include <QApplication>

class KxApplication : public QApplication
{
    Q_OBJECT
public:
    KxApplication(int &argc, char **argv);
    ~KxApplication() override;

    static KxApplication *instance();
};

#define kxApp (KxApplication::instance())
