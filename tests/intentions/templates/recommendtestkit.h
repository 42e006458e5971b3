#pragma once
// What the recommendation tests share: a fixture that runs the service
// emulator with its default scenario behind the SDK stand-in, opens a deck
// and an assistant session, gives the application a main window with the
// recording template bridge, and records the panel's replies and the
// bubble-event relays; and readers of the recorded requests and events.
#include "core/entry/kyexnavimo.h"
#include "core/entry/kyexnavimomanager.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "defaultscenario.h"
#include "hoxel/kxmainwindow.h"
#include "hoxel/kfenronavimobridgecontrol.h"
#include "mralite/kdatacollection.h"
#include "serviceemulator.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class KRecommendIntention;

namespace rectest {

// A recorder of posted maps (the panel's replies, or bubble-event relays).
class Recorder : public QObject
{
    Q_OBJECT
public:
    QList<QVariantMap> maps;
    KNavimoCallback callback() { return KNavimoCallback(this, QStringLiteral("onMap")); }
    QVariantMap last() const { return maps.value(maps.size() - 1); }
    // Bubble text of a reply (text bubbles).
    static QString text(const QVariantMap &reply);
    static QString status(const QVariantMap &reply);
    // The reply's graphic bubble ("bubble_data" of a graphic reply).
    static QVariantMap graphic(const QVariantMap &reply);
    static QVariantList buttons(const QVariantMap &reply);
    int find(const QString &words) const;
    // Index of the last reply with a graphic bubble; -1 when none.
    int lastGraphic() const;

public Q_SLOTS:
    void onMap(const QVariantMap &map) { maps.append(map); }
};

// One resource kind: its intention code and the answers that tell icons
// and pictures apart.
struct Kind
{
    const char *code;
    const char *word;
    int page;
    int columns;
    int resources; // in the default scenario's reply
};
const Kind kIcon{"ppt_icon", "icon", 6, 3, 8};
const Kind kPicture{"ppt_picture", "picture", 4, 2, 6};
std::string kindName(const ::testing::TestParamInfo<Kind> &info);
inline void PrintTo(const Kind &kind, std::ostream *os)
{
    *os << kind.word;
}

class RecommendFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Asks for the kind's resources (with the words, or none) in bubble "B1".
    void ask(const Kind &kind, const QString &words = QString());
    // ask, then waits for the page's graphic bubble.
    bool askAndWait(const Kind &kind, const QString &words = QString());
    void bubbleEvent(const QString &name, const QVariantMap &event);
    // The host made the bubble for the create-bubble key of the last reply.
    void createBubble(const QString &bubbleId);
    void stop();
    bool waitForReplies(int count);
    KRecommendIntention *current() const;

    // The recommendation requests the emulator received, oldest first.
    QList<QJsonObject> recommendationRequests() const;
    static QJsonObject bizBody(const QJsonObject &request);
    // Every recorded usage event of that name.
    static QList<kdatacollection::control::Event> events(const QString &name);
    // Scripts the next recommendation replies as these finished data objects.
    void scriptReplies(const QList<QByteArray> &bodies);

    QString baseUrl() const { return emu->baseUrl().toString(); }

    std::unique_ptr<kyextest::ServiceEmulator> emu;
    KNavimoManager *manager = nullptr;
    KYexNavimoManager *yexManager = nullptr;
    KYexNavimo *navimo = nullptr;
    KComPtr<IKPresentation> presentation;
    KNavimoClientSessionProxy *session = nullptr;
    std::unique_ptr<KxMainWindow> window;
    Recorder panel;
    Recorder relays;
};

class RecommendKindTest : public RecommendFixture, public ::testing::WithParamInterface<Kind>
{
};

} // namespace rectest
