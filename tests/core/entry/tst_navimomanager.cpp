// The manager through the exports and the stand-in host: sessions per key,
// the closing document, the notify filter and the forwarding by key.
#include "navimotestkit.h"

#include "mralite/kmxqinfoc.h"
#include "kyextestutil.h"

#include <QCoreApplication>

using namespace navimotest;

namespace {
QList<kmxqinfoc::control::GeneralEvent> stateRecords()
{
    return kmxqinfoc::control::eventsNamed(QStringLiteral("navimo_staterecord"));
}

class ManagerTest : public NavimoFixture
{
};
} // namespace

TEST(NavimoExports, createAndDestroyTheManager)
{
    KNavimoManager *manager = CreateNavimoManager();
    ASSERT_TRUE(qobject_cast<KYexNavimoManager *>(manager));
    EXPECT_EQ(manager->parent(), QCoreApplication::instance());
    QPointer<KNavimoManager> guard(manager);
    DestoryNavimoManager(&manager);
    EXPECT_EQ(manager, nullptr);
    EXPECT_TRUE(guard.isNull());

    KNavimoManager *none = nullptr;
    DestoryNavimoManager(&none);
    EXPECT_EQ(none, nullptr);
    DestoryNavimoManager(nullptr);
}

TEST_F(ManagerTest, oneAssistantPerKeyWithStateRecords)
{
    KYexNavimo *first = openSession("s1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->document(), document());
    EXPECT_EQ(KYexHostControl::notifyFilterCount(document()), 1);
    EXPECT_EQ(KYexHostControl::transactionSinkCount(presentation.get()), 1);

    manager->createNavimo("s1", {{"doc_id", "0"}}, panel.callback());
    EXPECT_EQ(yexManager->findNavimo("s1"), first);
    EXPECT_EQ(yexManager->sessionKeys(), QStringList{"s1"});
    ASSERT_EQ(stateRecords().size(), 2);
    EXPECT_EQ(stateRecords()[0].fields.value("status"), QStringLiteral("success"));
    EXPECT_EQ(stateRecords()[1].fields.value("status"), QStringLiteral("failure"));
    EXPECT_EQ(stateRecords()[1].fields.value("error_msg"), QStringLiteral("navimoId has exists"));

    manager->destroyNavimo("nobody", {});
    EXPECT_EQ(stateRecords().last().fields.value("error_msg"), QStringLiteral("navimoId not found"));

    QPointer<KYexNavimo> guard(first);
    manager->destroyNavimo("s1", {});
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(stateRecords().last().fields.value("status"), QStringLiteral("success"));
    // The last assistant of the document takes the filter and the sink with it.
    EXPECT_EQ(KYexHostControl::notifyFilterCount(document()), 0);
    EXPECT_EQ(KYexHostControl::transactionSinkCount(presentation.get()), 0);
}

TEST_F(ManagerTest, closingDocumentEndsItsAssistantsInKeyOrder)
{
    QPointer<KYexNavimo> b = openSession("b");
    QPointer<KYexNavimo> a = openSession("a");
    QString error;
    auto other = KYexHostControl::openPresentation(QJsonObject{{"name", "other.pptx"}}, &error);
    ASSERT_TRUE(other) << error.toStdString();
    auto otherDoc = KYexHostControl::documentOf(other.get());
    manager->createNavimo("c", {{"doc_id", docId(otherDoc.get())}}, panel.callback());
    EXPECT_EQ(KYexHostControl::notifyFilterCount(document()), 1);

    kmxqinfoc::control::reset();
    KYexHostControl::closePresentation(presentation.get());
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    ASSERT_TRUE(yexManager->findNavimo("c"));
    const auto records = stateRecords();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].fields.value("navimo_id"), QStringLiteral("a"));
    EXPECT_EQ(records[1].fields.value("navimo_id"), QStringLiteral("b"));

    // The manager's end takes its filter from the documents it still watches.
    EXPECT_EQ(KYexHostControl::notifyFilterCount(otherDoc.get()), 1);
    DestoryNavimoManager(&manager);
    EXPECT_EQ(KYexHostControl::notifyFilterCount(otherDoc.get()), 0);
}

TEST_F(ManagerTest, documentStaysWatchedWhileAnotherAssistantWorksOnIt)
{
    openSession("a");
    QPointer<KYexNavimo> b = openSession("b");
    manager->destroyNavimo("a", {});
    EXPECT_EQ(KYexHostControl::notifyFilterCount(document()), 1);
    KYexHostControl::closePresentation(presentation.get());
    EXPECT_TRUE(b.isNull());
}

TEST_F(ManagerTest, otherNotificationsChangeNothing)
{
    openSession("a");
    EXPECT_EQ(KYexHostControl::fireNotify(document(), kNotifySaved), 1);
    EXPECT_TRUE(yexManager->findNavimo("a"));
    mraNotify closingNothing;
    closingNothing.type = kNotifyClosing;
    EXPECT_EQ(yexManager->OnFilterNotify(&closingNothing), 1);
    EXPECT_TRUE(yexManager->findNavimo("a"));
}

TEST_F(ManagerTest, sessionWithoutAnOpenDocument)
{
    // Missing, malformed, zero and unknown addresses give no document and no filter.
    const QVariantList ids{QVariant(), "", "abc", "0", "12345"};
    int n = 0;
    for (const QVariant &id : ids) {
        const QString key = QStringLiteral("k%1").arg(n++);
        QVariantMap props;
        if (id.isValid())
            props.insert("doc_id", id);
        manager->createNavimo(key, props, panel.callback());
        ASSERT_TRUE(yexManager->findNavimo(key));
        EXPECT_EQ(yexManager->findNavimo(key)->document(), nullptr) << key.toStdString();
    }
    EXPECT_EQ(KYexHostControl::notifyFilterCount(document()), 0);
}

TEST_F(ManagerTest, forwardingWithoutAssistantDoesNothing)
{
    manager->handleMessage("nobody", {{"msg_content", "hello"}}, panel.callback());
    manager->stopIntention("nobody", {});
    manager->handleBubbleEvent("nobody", "decision", {}, panel.callback());
    manager->createBubble("nobody", {});
    manager->handleEntryPanelClick("", "ai_redirect", {});
    EXPECT_TRUE(manager->getPresetData("nobody", "preset").isEmpty());
    EXPECT_TRUE(manager->sessionQueryHook().isEmpty());
    EXPECT_TRUE(panel.replies.isEmpty());
}

TEST_F(ManagerTest, assistantEventsReachTheHostThroughTheManager)
{
    KYexNavimo *navimo = openSession("a");
    QList<QString> names;
    QObject::connect(yexManager, &KYexNavimoManager::sigEventDispatch,
                     [&](const QString &name, const QVariant &) { names.append(name); });
    emit navimo->sigEventDispatch("e1", 1);
    EXPECT_EQ(names, QList<QString>{"e1"});
}
