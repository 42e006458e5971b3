/*
 * Provides a scripted intention that stores what it is given and answers from static fields, and a
 * fixture that builds and tears down everything around it. SetUp clears those static fields first,
 * because they outlive a single test, then starts the emulator, stores its URL in the settings,
 * opens the presentation and creates the manager. Test bodies script the fields, send messages
 * through the manager and find the intentions it made through living(). TearDown goes the other
 * way and destroys the manager before the sessions and the document it worked with.
 */
#include "navimotestkit.h"

#include "core/intentions/kintentionregistry.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "vrx/ksettings.h"

namespace navimotest {

namespace {
const KIntentionFactoryItem<TestIntention> s_echoItem(u"TestIntention", u"test_echo_intention");
const KIntentionFactoryItem<TestIntention> s_unavailableItem(u"TestIntention", u"test_unavailable_intention");
} // namespace

void registerTestIntentions()
{
    registerIntentionFactoryItem(const_cast<KIntentionFactoryItem<TestIntention> *>(&s_echoItem));
    registerIntentionFactoryItem(const_cast<KIntentionFactoryItem<TestIntention> *>(&s_unavailableItem));
}

QString Panel::text(int i) const
{
    return bubble(i).value(QStringLiteral("bubble_data")).toString();
}

int TestIntention::destroyedCount = 0;
QVariant TestIntention::nextCallValue;
bool TestIntention::nextClickAnswer = false;
bool TestIntention::askOnRequest = false;

// Entries are QPointers, so a destroyed intention turns its entry null but does not remove it. The
// size therefore counts the intentions made since SetUp, not those still alive.
QList<QPointer<TestIntention>> &TestIntention::living()
{
    static QList<QPointer<TestIntention>> list;
    return list;
}

TestIntention::TestIntention(const QString &code, KYexNavimo *navimo, QObject *parent)
    : IIntention(code, navimo, parent)
{
    living().append(this);
}

TestIntention::~TestIntention()
{
    ++destroyedCount;
}

bool TestIntention::handleMethodMessage(const QVariantMap &message)
{
    methodMessages.append(message);
    return true;
}

bool TestIntention::handleEntryPanelClick(const QString &, const QVariantMap &)
{
    return nextClickAnswer;
}

QVariant TestIntention::callFunction(const QString &, const QVariantMap &)
{
    return nextCallValue;
}

void TestIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    requests.append(request.resultMap);
    // The answer comes back through the slot named here as a string, so renaming onAnswer means
    // changing this text too.
    if (askOnRequest)
        sendQuestion(request.resultMap, this, "onAnswer");
}

bool TestIntention::isAvailable()
{
    return intentionCode() != QLatin1String(kUnavailableCode);
}

void TestIntention::onAnswer(QString taskId, knavimo::KNavimoIpcResult result)
{
    lastTaskId = taskId;
    results.append(result);
    QString content;
    // The result is recorded before this check, so results can be longer than contents.
    if (getResponseData(taskId, result, content)) {
        contents.append(content);
        KNavimoReplyMsg reply(result, false);
        sendReplyBubble(reply, content, BubbleStateDecision, false);
    }
}

void NavimoFixture::SetUp()
{
    registerTestIntentions();
    KYexHostControl::reset();
    TestIntention::living().clear();
    TestIntention::destroyedCount = 0;
    TestIntention::nextCallValue = QVariant();
    TestIntention::nextClickAnswer = false;
    TestIntention::askOnRequest = false;

    emu = std::make_unique<kyextest::ServiceEmulator>();
    ASSERT_TRUE(emu->isListening());
    kyextest::installDefaultScenario(*emu);
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu->baseUrl().toString());

    QString error;
    presentation = KYexHostControl::openPresentation(
        QJsonObject{{"name", "deck.pptx"}, {"folder", "/docs"}, {"slides", QJsonArray{QJsonObject{{"id", 256}}}}},
        &error);
    ASSERT_TRUE(presentation) << error.toStdString();
    m_document = KYexHostControl::documentOf(presentation.get());
    manager = CreateNavimoManager();
    yexManager = qobject_cast<KYexNavimoManager *>(manager);
    ASSERT_TRUE(yexManager);
}

void NavimoFixture::TearDown()
{
    DestoryNavimoManager(&manager);
    qDeleteAll(sessions);
    sessions.clear();
    m_document.reset();
    presentation.reset();
    emu.reset();
}

QString NavimoFixture::docId(IKDocument *document) const
{
    // The id is the document's address as a signed decimal number: a document at 0x1000 gets
    // "4096".
    return QString::number(qint64(reinterpret_cast<quintptr>(document)));
}

KYexNavimo *NavimoFixture::openSession(const QString &key, bool withSession)
{
    manager->createNavimo(key, {{"doc_id", docId(document())}}, panel.callback());
    if (withSession) {
        auto *proxy = new KNavimoClientSessionProxy;
        // The fixture owns the proxy and hands the manager a QPointer to it; TearDown deletes it
        // after the manager.
        sessions.append(proxy);
        manager->setSession(key, QPointer<KNavimoClientSessionProxy>(proxy));
    }
    return yexManager->findNavimo(key);
}

QList<IIntention *> NavimoFixture::intentionsOf(KYexNavimo *navimo, const QString &code) const
{
    QList<IIntention *> out;
    for (IIntention *intention : navimo->intentions()) {
        if (intention->intentionCode() == code)
            out.append(intention);
    }
    return out;
}

} // namespace navimotest
