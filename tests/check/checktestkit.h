#pragma once
// What the slide check tests share: decks of text boxes and titles, the
// service emulator with the merge classifier answering a table the test
// gives, the presentation-AI library scripted for the recognition, and a
// launcher whose messages are recorded.
#include "check/controller/kcheckpptlauncher.h"
#include "generationtestkit.h"
#include "yexcore/kyexcoreapi.h"

#include "mra/kcomptr.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>

#include <memory>

#include <QJsonDocument>

#include <ostream>

namespace kyextest {
class ServiceEmulator;
}
class KCheckPptIntention;
class KNavimoManager;
class KNavimoClientSessionProxy;

// JSON as text in failure messages.
inline void PrintTo(const QJsonObject &o, std::ostream *os)
{
    *os << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}
inline void PrintTo(const QJsonArray &a, std::ostream *os)
{
    *os << QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}

namespace checktest {

// A text box (points) with its text in DejaVu Sans of the size.
QJsonObject box(int id, double left, double top, double width, double height, const QString &text,
                double size = 18, const QJsonObject &more = {});
// A one-line title placeholder (28 points) at (50, 60), 860 × 50.
QJsonObject title(int id, const QString &text, double left = 50, double top = 60, const QJsonObject &more = {});
QJsonObject slide(int id, const QJsonArray &shapes, const QJsonObject &more = {});
// A classifier entry: the slide (0-based position) with its type and the shapes of unit "a".
QJsonObject classified(int index, const QString &type, const QList<int> &unitShapes = {});

kyextest::ServiceEmulator &emulator();

class CheckFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void open(const QJsonArray &slides, const QJsonObject &more = {});
    // What the merge classifier answers next.
    void classify(const QJsonArray &entries);
    // Starts a run and waits until it finished (false on the deadline).
    bool run(const QSet<int> &types);
    // The commands ("cmds") of the type's last result message.
    QJsonArray commands(int type) const;
    QJsonObject resultOf(int type) const;
    void makeLauncher();

    KComPtr<IKPresentation> presentation;
    std::unique_ptr<kyexnavimocheckppt::KCheckPptLauncher> launcher;
    QList<QJsonObject> results;
    QList<QPair<QJsonObject, QString>> updates;
    QList<QList<int>> errors; // code, type
    QStringList order;        // "result <type>", "error <type>", "finished"
    int finished = 0;
};

// The check card's intention on the open deck, behind an assistant session
// whose panel records every answer.
class CardFixture : public CheckFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    // After open(): the session and the intention (new ones for a deck opened again).
    void startCard();
    bool call(const QString &method, const QVariantMap &params = {});
    QVariantMap last() const;
    const QList<QVariantMap> &replies() const;
    // Until a run's end was relayed (false on the deadline).
    bool waitForFinish();
    static QVariantList items(std::initializer_list<int> types);

    KNavimoManager *manager = nullptr;
    KNavimoClientSessionProxy *session = nullptr;
    std::unique_ptr<gentest::Panel> panel;
    std::unique_ptr<KCheckPptIntention> intention;
};

} // namespace checktest
