#include "mralite/kapplication.h"

KApplication::KApplication(int &argc, char **argv) : KCoreApplication(argc, argv) {}

KApplication::~KApplication() = default;
