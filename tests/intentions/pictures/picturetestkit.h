#pragma once
// What the picture intention tests share: the generation fixture (emulator
// with its default scenario behind the SDK stand-in, a deck and a session)
// with the picture page's calls and the messages the page received.
#include "generationtestkit.h"

#include "intentions/pictures/kgenerateimgintention.h"

#include "hoxel/kxmainwindow.h"

#include <QJsonValue>
#include <QList>
#include <QVariantMap>

#include <memory>

namespace pictest {

// An https emulator (its throw-away certificate trusted by the process) that
// serves the pictures a viewer downloads: "GET /pictures/<name>.png" answers
// a PNG, 500 for a name holding "broken". Pictures put into the deck come
// over https only.
std::unique_ptr<kyextest::ServiceEmulator> startHttpsPictureServer();

class PictureFixture : public gentest::GenerationFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A current main window that shows the deck opened before, with its
    // task pane shown (the intentions' toasts need them).
    void showMainWindow();
    QString lastToast() const;
    static void hideToasts();
    // A page call: "method", "bubble_id" and "params".
    void call(const QString &method, const QVariantMap &params, const QString &bubbleId = QStringLiteral("B1"));
    QList<QVariantMap> pageMessages(const QString &method) const;
    bool waitForPage(const QString &method, int count = 1);
    KGenerateImgIntention *intention() const;
    // A remote setting of the picture project.
    static void setPictureConfig(const QString &key, const QJsonValue &value);
    static QJsonArray simpleDeck();
    // The simple deck with an auto shape 9 of that size (points) on slide 1.
    static QJsonArray deckWithShape(double width, double height);
    static QVariantMap generateParams(const QString &prompt, int number,
                                      const QVariantList &style = {QVariantMap{{"Oil", "oil painting"}}});

    std::unique_ptr<KxMainWindow> window;
};

} // namespace pictest
