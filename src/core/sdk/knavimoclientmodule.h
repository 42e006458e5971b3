#pragma once
// The add-on's only contact with the host's assistant client SDK: the module
// that loads the SDK library through the host's library registry and
// resolves its exports, the channel holder of one client proxy, and the
// message text of a service error code.
#include "knavimosdk/knavimoipc.h"

#include <QLibrary>
#include <QString>
#include <QWeakPointer>

#include <memory>

class KNavimoClientModule
{
public:
    KNavimoClientModule();
    ~KNavimoClientModule();
    KNavimoClientModule(const KNavimoClientModule &) = delete;
    KNavimoClientModule &operator=(const KNavimoClientModule &) = delete;

    // Loads the library once; true when it is loaded and the four required
    // exports are resolved. A module never looks for the library again.
    bool init();
    INavimoChannel *createSessionChannel();
    INavimoChannel *createMsgHistoryChannel();
    void destroyChannel(INavimoChannel *channel);
    QString getErrorMessage(const QString &code, int option);
    void initErrorMessageResource();

    bool isTried() const { return m_tried; }
    bool isReady() const { return m_ready; }

    // The folder the SDK is loaded from: the plug-in setting
    // "kyexaigc/navimoSdkFolder" when set, else "addons/knavimosdk" in the
    // application's own folder.
    static QString sdkFolder();

private:
    bool m_tried = false;
    bool m_ready = false;
    QWeakPointer<QLibrary> m_library;
    CreateNavimoSessionChannelFn m_createSessionChannel = nullptr;
    CreateNavimoMsgHistoryChannelFn m_createMsgHistoryChannel = nullptr;
    DestroyNavimoChannelFn m_destroyChannel = nullptr;
    GetErrorMessageFn m_getErrorMessage = nullptr;
    InitErrorMessageResourceFn m_initErrorMessageResource = nullptr;
};

// Holds the session channel of one client proxy; made on first use.
class KNavimoClientProxyPrivate
{
public:
    KNavimoClientProxyPrivate();
    ~KNavimoClientProxyPrivate();
    KNavimoClientProxyPrivate(const KNavimoClientProxyPrivate &) = delete;
    KNavimoClientProxyPrivate &operator=(const KNavimoClientProxyPrivate &) = delete;

    // The task id of the channel's asyncCall; empty when there is no channel.
    QString asyncCall(const QString &method, QGenericArgument arg, QObject *receiver, const QString &slotName);
    QString getChatSessionId();
    // Never makes the channel.
    bool isAIServerV5();

    bool isCreated() const { return m_created; }
    INavimoChannel *channel() const { return m_channel; }

private:
    void ensureChannel();

    bool m_created = false;
    std::unique_ptr<KNavimoClientModule> m_module;
    INavimoChannel *m_channel = nullptr;
};

// The message text of a service error code (option 0 in the add-on).
QString navimoErrorMessage(const QString &code, int option = 0);
QString navimoErrorMessage(qint64 code, int option = 0);
