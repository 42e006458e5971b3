#pragma once
// The host's application class of the user-interface kit, between the core
// application and the shell's application.
#include "mralite/kcoreapplication.h"

class KApplication : public KCoreApplication
{
    Q_OBJECT
public:
    KApplication(int &argc, char **argv);
    ~KApplication() override;
};
