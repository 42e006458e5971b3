#pragma once
// The program's side of the instruction centre: loads and runs its plug-in,
// registers the page object "ZepAIGC", relays the instruction lists of the
// instruction helper, and runs the page's test command against the AI
// service (function code "yex_generate_text_commandcenter"), whose answer
// goes back to the page as events.
#include "panels/box/iyexaigcboxcontroller.h"
#include "panels/instructions/kyexinstructiondata.h"

#include "knavimosdk/knavimoipc.h"
#include "mralite/kjscore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>

class KPluginLoader;

// The test-command session of one document.
class KInstructionManagerControl : public IYexAigcBoxController
{
    Q_OBJECT
public:
    explicit KInstructionManagerControl(IKDocument *doc);
    void showBox(const QVariantMap &) override {}
    void restartSession(const QString &sessionId) override;

    // Sends the request through the chat proxy and answers its id. While the
    // session is being created the request waits (the latest one only) and is
    // sent once when the session is there; *queued tells that case. Without a
    // chat proxy nothing is sent and the id is empty.
    QString sendRequest(const QJsonObject &request, QObject *receiver, const QString &slotName,
                        bool *queued = nullptr);

signals:
    void sigCreateSuccess();

private:
    QJsonObject m_pendingRequest;
    QPointer<QObject> m_pendingReceiver;
    QString m_pendingSlot;
    bool m_hasPending = false;
};

class KYexAigcInstructionManager : public QObject
{
    Q_OBJECT
public:
    static KYexAigcInstructionManager *instance();

    // The host's factory of the instruction centre's page object "ZepAIGC"
    // (set once by the web folder when the library loads).
    using PageObjectFactory = HRESULT (*)(void *hostArg1, void *hostArg2);
    static void setPageObjectFactory(PageObjectFactory factory);
    void registerJsExtension();
    void searchInstruction(QObject *receiver, const QString &keyword, const QString &slotName);
    void updateCollectInstruction();
    void cancelInstructionSearch(QObject *receiver);
    QJsonArray instructionToJson(const QString &itemContent);
    // The preset instructions by id (never null; empty while they are requested).
    const QMap<QString, InstructionData> *presetInstructions();
    // The record of an instruction object of the search service.
    InstructionData parseInstruction(const QJsonObject &item);

    void setJsObjectHandle(KJSEventHub *hub);
    KJSEventHub *jsObjectHandle() const { return m_jsApiEvent; }
    HRESULT addTestCmdListener(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret);
    HRESULT removeTestCmdListener(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret);
    HRESULT testCmd(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret);

    KInstructionManagerControl *control(IKDocument *doc) const { return m_controls.value(doc); }

signals:
    void sigInstructionRequestSuccess();
    void sigUpdateCollectInstruction(const QList<InstructionData> &list);

private slots:
    void onResponseContentResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void controlDestroy(IKDocument *doc, YexAigcBoxType type);

private:
    KYexAigcInstructionManager();

    KPluginLoader *m_pluginLoader = nullptr;
    KJSEventHub *m_jsApiEvent = nullptr;
    QMap<IKDocument *, KInstructionManagerControl *> m_controls;
};
