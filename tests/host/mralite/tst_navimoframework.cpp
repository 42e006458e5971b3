// The assistant-framework stand-in: the map of assistants, panel events, the
// queued function call and the document-data exchange with its shared data.
#include "mralite/knavimomanager.h"
#include "mralite/knavimomanagercontrol.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QPointer>

namespace {
// Takes panel events and function answers; the callbacks name these slots as strings, so renaming
// a slot breaks them without a compile error.
class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<QPair<QString, QVariantMap>> events;
    QList<QVariantMap> answers;
public Q_SLOTS:
    void onEvent(const QString &name, const QVariantMap &data) { events.append({name, data}); }
    void onAnswer(const QVariantMap &answer) { answers.append(answer); }
};

// Answers any function with its own name, so a test can see which call an answer belongs to.
class Assistant : public KNavimo
{
public:
    using KNavimo::KNavimo;
    QVariantMap callFunction(const QString &name, const QVariantMap &) override { return {{"called", name}}; }
};

// Supplies what the base leaves to the product: creating assistants and delivering document
// content. Replies are kept in a list for the test.
class Manager : public KNavimoManager
{
public:
    QList<QJsonObject> replies;
    QString content = QStringLiteral("{\"slides\": 3}");
    void createNavimo(const QString &key, const QVariantMap &props, const KNavimoCallback &cb) override
    {
        // The new assistant is handed to the manager, which deletes it at its own end.
        insertNavimo(key, new Assistant(key, props, cb));
    }
    void documentData(const QString &taskId, const QJsonObject &, const QString &caller,
                      const KNavimoCallback &callback) override
    {
        const QJsonObject reply{{"task_id", taskId}};
        // The call is queued, so the data arrives from the event loop after this method has
        // returned. The slot must take exactly these five types in this order.
        QMetaObject::invokeMethod(callback.receiver.data(), callback.method.toLatin1().constData(),
                                  Qt::QueuedConnection, Q_ARG(bool, true), Q_ARG(double, 1.0), Q_ARG(QString, content),
                                  Q_ARG(QJsonObject, reply), Q_ARG(QString, caller));
    }
    void documentDataReply(const QJsonObject &reply, KxMainWindow *) override { replies.append(reply); }
    using KNavimoManager::navimo;
};
} // namespace

TEST(NavimoFramework, assistantsByKeyEventsAndQueuedCalls)
{
    Receiver receiver;
    // Declared outside the block, so it can still be asked after the manager is gone.
    QPointer<KNavimo> first;
    {
        Manager manager;
        manager.createNavimo("a", {}, KNavimoCallback());
        first = manager.navimo("a");
        ASSERT_TRUE(first);
        manager.registerEventNotify("a", KNavimoCallback(&receiver, "onEvent"));
        // The event reaches the receiver within this call; no wait is needed before the check.
        first->responseEventNotify("redirect", {{"x", 1}});
        ASSERT_EQ(receiver.events.size(), 1);
        EXPECT_EQ(receiver.events[0].first, QStringLiteral("redirect"));
        EXPECT_EQ(knavimohost::control::recorder().count("responseEventNotify"), 1);

        EXPECT_EQ(manager.navimoDirectCallFunc("a", "f", {}).value("called").toString(), QStringLiteral("f"));
        // Unlike the direct call above, the result comes later through the callback, so the
        // receiver must still exist then.
        manager.navimoQueueCallFunc("a", "g", {}, KNavimoCallback(&receiver, "onAnswer"));
        EXPECT_TRUE(receiver.answers.isEmpty());
        ASSERT_TRUE(kyextest::waitFor([&] { return receiver.answers.size() == 1; }));
        EXPECT_EQ(receiver.answers[0].value("called").toString(), QStringLiteral("g"));
        // An unknown key gives an empty map and no error.
        EXPECT_TRUE(manager.navimoDirectCallFunc("none", "f", {}).isEmpty());
    }
    EXPECT_TRUE(first.isNull()); // the manager's end deletes its assistants
}

TEST(NavimoFramework, documentDataExchange)
{
    Manager manager;
    // Asking for the data and naming who waits for it are two steps; the reply comes only after
    // the event loop has run, so the waiting object can be added in between.
    manager.asyncGetMxqData(QJsonObject{{"task_id", "T1"}}, QString(), false);
    manager.addWaitingGetMxqDataObject("T1", "vintrahub");
    ASSERT_TRUE(kyextest::waitFor([&] { return manager.replies.size() == 1; }));
    const QJsonObject biz = manager.replies[0]["data"].toObject()["business_info"].toObject()["biz_data"].toObject();
    const QString key = biz["shared_memory_data"].toObject().value("key").toString();
    EXPECT_EQ(key, knavimohost::control::sharedMemoryKeyOf("T1"));
    // The size counts bytes of the UTF-8 text, not characters; the content here has 13.
    EXPECT_EQ(biz["shared_memory_data"].toObject().value("size").toInt(), manager.content.toUtf8().size());
    EXPECT_EQ(knavimohost::control::sharedMemory(key), manager.content.toUtf8());
    // The shared data stays until it is detached by task id; afterwards the key finds nothing.
    manager.detachSharedMemory("T1");
    EXPECT_TRUE(knavimohost::control::sharedMemory(key).isEmpty());

    // A stopped task answers nobody.
    manager.asyncGetMxqData(QJsonObject{{"task_id", "T2"}}, QString(), true);
    manager.addWaitingGetMxqDataObject("T2", "vintrahub");
    // Stopped before the event loop runs, while the content is still on its way.
    manager.asyncStopGetMxqData(QJsonObject{{"task_id", "T2"}}, QString());
    // Nothing can be waited for when no answer is expected, so the loop is run until idle; the one
    // reply is still that of T1.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(manager.replies.size(), 1);
    // The recorder counts requests, so the stopped task is included.
    EXPECT_EQ(knavimohost::control::recorder().count("asyncGetMxqData"), 2);
}

#include "tst_navimoframework.moc"
