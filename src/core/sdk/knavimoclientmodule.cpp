#include "core/sdk/knavimoclientmodule.h"

#include "mralite/kcoreapplication.h"
#include "mralite/kxloggerlite.h"
#include "vrx/kapptranslators.h"
#include "vrx/klibraries.h"
#include "vrx/ksettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSharedPointer>


namespace {
const char kDllName[] = "knavimosdk";
const char kLibraryKey[] = "knavimoclient";

void moduleInfo(const QString &info)
{
    KxLoggerLite::writeInfo(QStringLiteral("KNavimoClientModule"),
                            QStringLiteral("function: %1, info: %2").arg(QStringLiteral("KNavimoClientModule::init"), info));
}

void clientWarning(const QString &function, const QString &text)
{
    KxLoggerLite::writeWarning(QStringLiteral("knavimoclient"),
                               QStringLiteral("%1>func: %2, %3: %4")
                                   .arg(QStringLiteral("__ai_navimo__"), function, QStringLiteral("warning"), text));
}

void proxyInfo(const char *function)
{
    KxLoggerLite::writeInfo(QStringLiteral("KNavimoClientProxyPrivate"),
                            QStringLiteral("%1 navimochannel nullptr").arg(QLatin1String(function)));
}

// Identifies this add-on's own module to the host's translation service.
int g_moduleAnchor = 0;
} // namespace

KNavimoClientModule::KNavimoClientModule() = default;

KNavimoClientModule::~KNavimoClientModule()
{
    // The registry owns the library: forget the entry points, never unload it.
    m_createSessionChannel = nullptr;
    m_createMsgHistoryChannel = nullptr;
    m_destroyChannel = nullptr;
    m_getErrorMessage = nullptr;
    m_initErrorMessageResource = nullptr;
    m_library.clear();
}

QString KNavimoClientModule::sdkFolder()
{
    // The SDK is code run inside the host: it is taken from a fixed place of
    // the installation, never from the current directory.
    const QString configured =
        vrx::KPluginsSettings().value(QStringLiteral("kyexaigc/navimoSdkFolder")).toString().trimmed();
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!configured.isEmpty()) {
        if (QFileInfo(configured).isAbsolute())
            return QDir::cleanPath(configured);
        if (appDir.isEmpty())
            return QString();
        return QDir::cleanPath(QDir(appDir).filePath(configured));
    }
    if (appDir.isEmpty())
        return QString();
    return QDir::cleanPath(QDir(appDir).filePath(QStringLiteral("./addons/%1").arg(QLatin1String(kDllName))));
}

bool KNavimoClientModule::init()
{
    if (m_tried)
        return m_ready;
    m_tried = true;
    const QString path = sdkFolder();
    KLibraries *libraries = KLibraries::instance();
    if (!libraries || path.isEmpty()
        || !libraries->loadPluginByDllName(QLatin1String(kDllName), QLatin1String(kLibraryKey), path)) {
        moduleInfo(QStringLiteral("load fail"));
        return false;
    }
    const QSharedPointer<QLibrary> library = libraries->item(QLatin1String(kLibraryKey));
    if (!library || !library->isLoaded()) {
        moduleInfo(QStringLiteral("get nullptr item"));
        return false;
    }
    m_library = library;
    m_createSessionChannel = reinterpret_cast<CreateNavimoSessionChannelFn>(library->resolve("CreateNavimoSessionChannel"));
    m_destroyChannel = reinterpret_cast<DestroyNavimoChannelFn>(library->resolve("DestroyNavimoChannel"));
    m_getErrorMessage = reinterpret_cast<GetErrorMessageFn>(library->resolve("GetErrorMessage"));
    m_initErrorMessageResource =
        reinterpret_cast<InitErrorMessageResourceFn>(library->resolve("InitErrorMessageResource"));
    m_ready = m_createSessionChannel && m_destroyChannel && m_getErrorMessage && m_initErrorMessageResource;
    return m_ready;
}

INavimoChannel *KNavimoClientModule::createSessionChannel()
{
    if (!init() || !m_library.toStrongRef())
        return nullptr;
    return m_createSessionChannel();
}

INavimoChannel *KNavimoClientModule::createMsgHistoryChannel()
{
    if (!init())
        return nullptr;
    const QSharedPointer<QLibrary> library = m_library.toStrongRef();
    if (!library)
        return nullptr;
    if (!m_createMsgHistoryChannel)
        m_createMsgHistoryChannel =
            reinterpret_cast<CreateNavimoMsgHistoryChannelFn>(library->resolve("CreateNavimoMsgHistoryChannel"));
    return m_createMsgHistoryChannel ? m_createMsgHistoryChannel() : nullptr;
}

void KNavimoClientModule::destroyChannel(INavimoChannel *channel)
{
    if (init() && channel && m_library.toStrongRef())
        m_destroyChannel(channel);
}

QString KNavimoClientModule::getErrorMessage(const QString &code, int option)
{
    if (init() && m_library.toStrongRef()) {
        QString message;
        m_getErrorMessage(code, &message, option);
        return message;
    }
    clientWarning(QStringLiteral("KNavimoClientModule::getErrorMessage"),
                  QStringLiteral("init failure, return default error message and error code: [%1]").arg(code));
    return QCoreApplication::translate(
               "KNavimoClientUtil",
               "The service is experiencing issues, please try again later or contact customer service(%1)")
        .arg(code);
}

void KNavimoClientModule::initErrorMessageResource()
{
    if (init() && m_library.toStrongRef()) {
        m_initErrorMessageResource();
        return;
    }
    clientWarning(QStringLiteral("KNavimoClientModule::initErrorMessageResource"),
                  QStringLiteral("init navimoclient translate resource failure"));
}

KNavimoClientProxyPrivate::KNavimoClientProxyPrivate() = default;

KNavimoClientProxyPrivate::~KNavimoClientProxyPrivate()
{
    if (m_module && m_channel)
        m_module->destroyChannel(m_channel);
    m_channel = nullptr;
    m_module.reset();
}

void KNavimoClientProxyPrivate::ensureChannel()
{
    if (m_created)
        return;
    m_created = true;
    m_module = std::make_unique<KNavimoClientModule>();
    m_channel = m_module->createSessionChannel();
}

QString KNavimoClientProxyPrivate::asyncCall(const QString &method, QGenericArgument arg, QObject *receiver,
                                             const QString &slotName)
{
    ensureChannel();
    if (!m_channel) {
        proxyInfo("KNavimoClientProxyPrivate::asyncCall");
        return QString();
    }
    QString taskId;
    m_channel->asyncCall(taskId, method, arg, receiver, slotName);
    return taskId;
}

QString KNavimoClientProxyPrivate::getChatSessionId()
{
    ensureChannel();
    INavimoSessionInfo *info = m_channel ? m_channel->sessionInfo() : nullptr;
    if (!info) {
        proxyInfo("KNavimoClientProxyPrivate::getChatSessionId");
        return QString();
    }
    return info->chatSessionId();
}

bool KNavimoClientProxyPrivate::isAIServerV5()
{
    INavimoSessionInfo *info = m_channel ? m_channel->sessionInfo() : nullptr;
    if (!info) {
        proxyInfo("KNavimoClientProxyPrivate::isAIServerV5");
        return false;
    }
    return info->isAIServerV5();
}

QString navimoErrorMessage(const QString &code, int option)
{
    static KNavimoClientModule module;
    module.initErrorMessageResource();
    // Once per process; when the application or its translator is missing,
    // the install is not tried again.
    static const bool translationTried = [] {
        KCoreApplication *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
        vrx::KAppTranslators *translator = app ? app->translator() : nullptr;
        if (translator)
            translator->installPluginTranslation(QStringLiteral("knavimosdk"),
                                                 QStringList{QStringLiteral("knavimoerrormsg")}, &g_moduleAnchor);
        return true;
    }();
    Q_UNUSED(translationTried);
    return module.getErrorMessage(code, option);
}

QString navimoErrorMessage(qint64 code, int option)
{
    return navimoErrorMessage(QString::number(code), option);
}
