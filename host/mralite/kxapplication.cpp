#include "mralite/kxapplication.h"

#include "mra/mradocument.h"

KxApplication::KxApplication(int &argc, char **argv) : KApplication(argc, argv)
{
    setApplicationName(QStringLiteral("kyexhost"));
    setOrganizationName(QStringLiteral("kyexhost"));
}

KxApplication::~KxApplication() = default;

KxApplication *KxApplication::instance()
{
    return qobject_cast<KxApplication *>(QCoreApplication::instance());
}

IKApplication *KxApplication::coreApplication() const
{
    return mra::coreApplication();
}

KxMainWindow *KxApplication::currentMainWindow() const
{
    return m_currentMainWindow;
}

KVintraChildProcess *KxApplication::childProcess() const
{
    return m_childProcess;
}

void KxApplication::setCoreApplication(IKApplication *application)
{
    mra::setCoreApplication(application);
}

void KxApplication::setCurrentMainWindow(KxMainWindow *window)
{
    m_currentMainWindow = window;
}

void KxApplication::setChildProcess(KVintraChildProcess *process)
{
    m_childProcess = process;
}
