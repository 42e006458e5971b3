#pragma once
// What the assistant tests share: a host panel that records what the
// assistant posts, a test intention registered by the tests under its own
// codes, and a fixture that runs the service emulator behind the SDK
// stand-in, opens a presentation and creates the manager through the exports.
#include "core/entry/kyexnavimo.h"
#include "core/entry/kyexnavimomanager.h"
#include "core/intentions/iintention.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "defaultscenario.h"
#include "serviceemulator.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

extern "C" KNavimoManager *CreateNavimoManager();
extern "C" void DestoryNavimoManager(KNavimoManager **manager);

namespace navimotest {

// Codes under which the tests register TestIntention.
constexpr const char *kEchoCode = "test_echo_intention";
constexpr const char *kUnavailableCode = "test_unavailable_intention";

// Registers the test intention under both codes again (a test that plays
// with the registry may have taken them away).
void registerTestIntentions();

// The host panel: records every posted map and every panel event.
class Panel : public QObject
{
    Q_OBJECT
public:
    QList<QVariantMap> replies;
    QList<QPair<QString, QVariantMap>> events;
    QList<QVariantMap> scenes;

    KNavimoCallback callback() { return KNavimoCallback(this, QStringLiteral("onReply")); }
    KNavimoCallback eventCallback() { return KNavimoCallback(this, QStringLiteral("onEvent")); }
    KNavimoCallback sceneCallback() { return KNavimoCallback(this, QStringLiteral("onScene")); }

    QVariantMap bubble(int i) const { return replies.value(i).value(QStringLiteral("reply_bubble")).toMap(); }
    QVariantMap lastBubble() const { return bubble(replies.size() - 1); }
    // The text of a text bubble of reply i.
    QString text(int i) const;

public Q_SLOTS:
    void onReply(const QVariantMap &map) { replies.append(map); }
    void onEvent(const QString &name, const QVariantMap &data) { events.append({name, data}); }
    void onScene(const QVariantMap &map) { scenes.append(map); }
};

// The test intention: records what reaches it and answers as scripted.
class TestIntention : public IIntention
{
    Q_OBJECT
public:
    TestIntention(const QString &code, KYexNavimo *navimo, QObject *parent);
    ~TestIntention() override;

    bool handleMethodMessage(const QVariantMap &message) override;
    bool handleEntryPanelClick(const QString &clickName, const QVariantMap &params) override;
    QVariant callFunction(const QString &name, const QVariantMap &args) override;
    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    bool isAvailable() override;
    QString completionText() override { return QStringLiteral("Echo is complete"); }
    const char *defaultFunctionCode() override { return kEchoCode; }

    QList<QVariantMap> requests;
    QList<QVariantMap> methodMessages;
    QList<knavimo::KNavimoIpcResult> results;
    QList<QString> contents;
    QString lastTaskId;

    // Every living test intention, oldest first; the answers of the next ones.
    static QList<QPointer<TestIntention>> &living();
    static int destroyedCount;
    static QVariant nextCallValue;
    static bool nextClickAnswer;
    // Whether handleRequest asks the service (lock mode 1) and shows the
    // result in a decision bubble.
    static bool askOnRequest;

    void setBillingKey(const QString &key) { m_billingKey = key; }
    void markTransactionOpen() { m_transactionOpen = true; }
    void setUpperScreen(const KUpperScreenInfo &info)
    {
        m_upperScreenPending = true;
        m_upperScreenInfo = info;
    }
    void putPendingBubble(const QString &key) { m_pendingBubbles.insert(key, KNavimoReplyMsg()); }

public Q_SLOTS:
    void onAnswer(QString taskId, knavimo::KNavimoIpcResult result);
};

// The emulator with its default scenario, the SDK stand-in pointed at it, a
// presentation and the manager made through the export.
class NavimoFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the assistant of key on the fixture's document, with a session proxy.
    KYexNavimo *openSession(const QString &key, bool withSession = true);
    IKDocument *document() const { return m_document.get(); }
    QString docId(IKDocument *document) const;
    // The assistant's intentions with the given code.
    QList<IIntention *> intentionsOf(KYexNavimo *navimo, const QString &code) const;

    std::unique_ptr<kyextest::ServiceEmulator> emu;
    KNavimoManager *manager = nullptr;
    KYexNavimoManager *yexManager = nullptr;
    KComPtr<IKPresentation> presentation;
    KComPtr<IKDocument> m_document;
    Panel panel;
    QList<KNavimoClientSessionProxy *> sessions;
};

} // namespace navimotest
