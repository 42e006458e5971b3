#include "recommendtestkit.h"
#include "../generation/generationtestkit.h"

#include "hoxel/kxmainwindow.h"
#include "intentions/templates/recommend/krecommendintention.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "kyextestutil.h"
#include "mralite/kxapplication.h"
#include "vrx/ksettings.h"

#include <QJsonDocument>
#include <QMutex>
#include <memory>

extern "C" KNavimoManager *CreateNavimoManager();
extern "C" void DestoryNavimoManager(KNavimoManager **manager);

namespace rectest {

QString Recorder::text(const QVariantMap &reply)
{
    return reply.value(QStringLiteral("reply_bubble")).toMap().value(QStringLiteral("bubble_data")).toString();
}

QString Recorder::status(const QVariantMap &reply)
{
    return reply.value(QStringLiteral("reply_status")).toString();
}

QVariantMap Recorder::graphic(const QVariantMap &reply)
{
    return reply.value(QStringLiteral("reply_bubble")).toMap().value(QStringLiteral("bubble_data")).toMap();
}

QVariantList Recorder::buttons(const QVariantMap &reply)
{
    return reply.value(QStringLiteral("reply_bubble"))
        .toMap()
        .value(QStringLiteral("non_decision_panel"))
        .toMap()
        .value(QStringLiteral("custom_buttons"))
        .toList();
}

int Recorder::find(const QString &words) const
{
    for (int i = 0; i < maps.size(); ++i) {
        if (text(maps.at(i)).contains(words))
            return i;
    }
    return -1;
}

int Recorder::lastGraphic() const
{
    for (int i = maps.size() - 1; i >= 0; --i) {
        if (graphic(maps.at(i)).contains(QStringLiteral("images")))
            return i;
    }
    return -1;
}

std::string kindName(const ::testing::TestParamInfo<Kind> &info)
{
    return info.param.word;
}

void RecommendFixture::SetUp()
{
    KYexHostControl::reset();
    kdatacollection::control::clear();
    emu = std::make_unique<kyextest::ServiceEmulator>();
    ASSERT_TRUE(emu->isListening());
    kyextest::installDefaultScenario(*emu);
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), baseUrl());
    window = std::make_unique<KxMainWindow>();
    fenronavimobridge::control::install(window.get());
    kxApp->setCurrentMainWindow(window.get());
    manager = CreateNavimoManager();
    yexManager = qobject_cast<KYexNavimoManager *>(manager);
    ASSERT_TRUE(yexManager);
    QString error;
    presentation = KYexHostControl::openPresentation(
        QJsonObject{{"name", "deck.pptx"},
                    {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{QJsonObject{
                                                        {"id", 2}, {"placeholder", 1}, {"left", 50}, {"top", 40},
                                                        {"width", 860}, {"height", 50}, {"text", "Ocean energy"}}}}}}}},
        &error);
    ASSERT_TRUE(presentation) << error.toStdString();
    navimo = gentest::openDocumentSession(manager, presentation.get(), panel.callback(), session);
    ASSERT_TRUE(navimo);
}

void RecommendFixture::TearDown()
{
    DestoryNavimoManager(&manager);
    delete session;
    session = nullptr;
    kxApp->setCurrentMainWindow(nullptr);
    window.reset();
    presentation.reset();
    emu.reset();
}

void RecommendFixture::ask(const Kind &kind, const QString &words)
{
    QVariantMap message{{"function_code", kind.code}, {"bubble_id", "B1"}};
    if (!words.isEmpty())
        message.insert("msg_content", words);
    manager->handleMessage(QStringLiteral("s1"), message, panel.callback());
}

bool RecommendFixture::askAndWait(const Kind &kind, const QString &words)
{
    ask(kind, words);
    return kyextest::waitFor([&] { return panel.lastGraphic() >= 0; });
}

void RecommendFixture::bubbleEvent(const QString &name, const QVariantMap &event)
{
    manager->handleBubbleEvent(QStringLiteral("s1"), name, event, relays.callback());
}

void RecommendFixture::createBubble(const QString &bubbleId)
{
    const QString key = panel.last().value("reply_bubble").toMap().value("create_bubble_key").toString();
    manager->createBubble(QStringLiteral("s1"), {{"bubble_id", bubbleId}, {"create_bubble_key", key}});
}

void RecommendFixture::stop()
{
    manager->stopIntention(QStringLiteral("s1"), {{"bubble_id", current() ? current()->bubbleId() : QString()}});
}

bool RecommendFixture::waitForReplies(int count)
{
    return kyextest::waitFor([&] { return panel.maps.size() >= count; });
}

KRecommendIntention *RecommendFixture::current() const
{
    return navimo ? qobject_cast<KRecommendIntention *>(navimo->currentIntention()) : nullptr;
}

QList<QJsonObject> RecommendFixture::recommendationRequests() const
{
    QList<QJsonObject> out;
    for (const kyextest::EmulatorRequest &request : emu->requests(QStringLiteral("/sdk/send_completion_msg")))
        out.append(request.json().value("data").toObject());
    return out;
}

QJsonObject RecommendFixture::bizBody(const QJsonObject &request)
{
    return request.value("biz_body").toObject();
}

QList<kdatacollection::control::Event> RecommendFixture::events(const QString &name)
{
    return kdatacollection::control::eventsNamed(name);
}

void RecommendFixture::scriptReplies(const QList<QByteArray> &bodies)
{
    auto queue = std::make_shared<QList<QByteArray>>(bodies);
    auto mutex = std::make_shared<QMutex>();
    emu->on(QStringLiteral("POST"), QStringLiteral("/sdk/send_completion_msg"),
            [queue, mutex](const kyextest::EmulatorRequest &) {
                QMutexLocker lock(mutex.get());
                const QByteArray body = queue->isEmpty() ? QByteArray("{}") : queue->takeFirst();
                if (body.startsWith("HTTP "))
                    return kyextest::EmulatorReply::code(body.mid(5).toInt());
                return kyextest::EmulatorReply::raw(body, "application/json");
            });
}

} // namespace rectest
