// The fault table's own rules: a foreign reply is held back for the request
// that reached the emulator first, whichever request's reply the emulator's
// workers make first.
#include "faulttable.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace kyextest::faults;

namespace {
bool post(QNetworkAccessManager &nam, const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.post(request, "{}");
    const bool done = kyextest::waitFor([reply] { return reply->isFinished(); });
    reply->deleteLater();
    return done;
}
} // namespace

TEST(FaultTable, OnlyTheRequestThatArrivedFirstIsTakenWhateverOrderTheRepliesAreMadeIn)
{
    kyextest::ServiceEmulator emu;
    emu.onJson(QStringLiteral("POST"), QStringLiteral("/match"), QJsonObject{});
    emu.onJson(QStringLiteral("POST"), QStringLiteral("/other"), QJsonObject{});
    QNetworkAccessManager nam;
    ASSERT_TRUE(post(nam, emu.url(QStringLiteral("/other"))));
    ASSERT_TRUE(post(nam, emu.url(QStringLiteral("/match"))));
    ASSERT_TRUE(post(nam, emu.url(QStringLiteral("/match"))));
    const QList<kyextest::EmulatorRequest> logged = emu.requests();
    ASSERT_EQ(logged.size(), 3);
    EXPECT_EQ(logged[0].arrival, 1);
    EXPECT_EQ(logged[1].arrival, 2);
    EXPECT_EQ(logged[2].arrival, 3);

    // The worker of the later request reaches the filter first.
    RequestTest first = firstOnly(emu, toPath(QStringLiteral("/match")));
    EXPECT_FALSE(first(logged[2]));
    EXPECT_FALSE(first(logged[0])) << "another path";
    EXPECT_TRUE(first(logged[1]));
    EXPECT_FALSE(first(logged[1])) << "taken once";
}
