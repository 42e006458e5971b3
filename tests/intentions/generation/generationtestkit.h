#pragma once
// What the text and notes intention tests share: a host panel that records
// every posted reply, and a fixture that runs the service emulator with its
// default scenario behind the SDK stand-in, opens a deck and an assistant
// session through the manager's exports.
#include "core/entry/kyexnavimo.h"
#include "core/entry/kyexnavimomanager.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "defaultscenario.h"
#include "serviceemulator.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

class IIntention;

namespace gentest {

// Opens the assistant session "s1" on the presentation's document with a new client session (the caller
// deletes it); the navimo the manager made, or null.
KYexNavimo *openDocumentSession(KNavimoManager *manager, IKPresentation *presentation, const KNavimoCallback &callback,
                                KNavimoClientSessionProxy *&session);

class Panel : public QObject
{
    Q_OBJECT
public:
    QList<QVariantMap> replies;
    QList<QVariantMap> triggers; // onTriggerBubbleCallback
    KNavimoCallback callback() { return KNavimoCallback(this, QStringLiteral("onReply")); }
    QString text(int i) const;
    QString status(int i) const { return replies.value(i).value(QStringLiteral("reply_status")).toString(); }
    bool needsDecision(int i) const;
    QStringList texts() const;
    // Index of the first reply whose text holds the words; -1 when none.
    int find(const QString &words) const;

public Q_SLOTS:
    void onReply(const QVariantMap &map) { replies.append(map); }
    void onTriggerBubbleCallback(const QVariantMap &map) { triggers.append(map); }
};

// A slide of a test deck: a title placeholder and, when given, a body placeholder.
QJsonObject slideJson(const QString &title, const QString &body = QString(), const QString &notes = QString());
// The text of the notes page of the slide (1-based).
QString notesOfSlide(IKPresentation *presentation, int slideIndex);

class GenerationFixture : public ::testing::Test
{
public:
    static QString functionCodeOf(const kyextest::EmulatorRequest &request);
    static QJsonObject parametersOf(const kyextest::EmulatorRequest &request);

protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the deck (fixture JSON with "slides") and an assistant session on it.
    void openDeck(const QJsonArray &slides);
    void send(const QVariantMap &message);
    void bubbleEvent(const QString &name, const QVariantMap &event);
    void stop(const QVariantMap &event);
    // Waits until a reply holds the words.
    bool waitForText(const QString &words, int ms = 10000);
    IIntention *current() const;
    QList<kyextest::EmulatorRequest> completionRequests() const;
    QString notesOf(int slideIndex) const;
    QString shapeText(int slideIndex, uint32_t shapeId) const;
    QStringList undoStack() const { return KYexHostControl::undoStack(presentation.get()); }

    std::unique_ptr<kyextest::ServiceEmulator> emu;
    KNavimoManager *manager = nullptr;
    KYexNavimoManager *yexManager = nullptr;
    KYexNavimo *navimo = nullptr;
    KComPtr<IKPresentation> presentation;
    KNavimoClientSessionProxy *session = nullptr;
    // The sessions of decks opened before the current one, kept to the end.
    std::vector<std::unique_ptr<KNavimoClientSessionProxy>> earlierSessions;
    Panel panel;
};

} // namespace gentest
