#pragma once
// The demo host: plays the presentation application around the add-on. It
// starts the standalone service emulator (or uses a given address), points
// the SDK stand-in at it, opens a presentation from a fixture, loads
// libkyexnavimo.so with dlopen and creates the manager through its export,
// opens assistant sessions with their callback pairs and prints, as the host
// panel would show them, every reply, bubble and event that comes back.
#include "knavimosdk/knavimoipc.h"
#include "mra/kcomptr.h"
#include "mralite/knavimomanager.h"
#include "yexcore/kyexcoreapi.h"

#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

class KNavimoClientSessionProxy;

class DemoHost : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString serviceUrl; // empty: start the standalone emulator
        QString fixture;    // the presentation fixture (JSON)
        bool log = false;   // echo the host log to stderr
    };

    DemoHost();
    ~DemoHost() override;

    // Emulator, settings, presentation, library and manager; false with *error.
    bool start(const Options &options, QString *error);
    // Ends every open session, destroys the manager, unloads nothing (the
    // host keeps its add-ons), stops the emulator.
    void stop();

    // Opens the assistant session of key on the presentation, with a session
    // proxy whose chat session is open.
    bool openSession(const QString &key, QString *error);
    void closeSession(const QString &key);
    // Hands a panel message to the session (printed as the user's line).
    void sendMessage(const QString &key, const QVariantMap &message);
    // Runs the event loop until the assistant has given its final answer and
    // nothing more arrived for a moment; false on time-out.
    bool waitForAnswer(int timeoutMs = 20000);
    // Runs the event loop until a reply asks the user to decide (apply or
    // discard) and nothing more arrived for a moment; false on time-out.
    bool waitForDecision(int timeoutMs = 30000);
    // Runs the event loop until the assistant either gives its final answer
    // or asks for a decision (and nothing more arrived for a moment).
    // A reply that shows a choice for the user's next step (an outline to
    // take) or a call for the feature's own page (the panel then shows that
    // page) ends the wait too, once nothing more arrives for a moment.
    enum class Outcome { TimedOut, Answered, DecisionAsked, NextStepAsked, PageCalled };
    Outcome waitForAnswerOrDecision(int timeoutMs = 30000);
    // Runs the event loop until nothing arrived for half a second (or the time is up).
    void waitUntilQuiet(int timeoutMs = 5000);
    // The bubble of the last reply that asked for the user's next step.
    QString nextStepBubbleId() const { return m_nextStepBubbleId; }
    // The intention the assistant session service recognised for the last
    // typed request (empty when none was recognised yet).
    QString recognisedIntention() const { return m_recognisedIntention; }
    // The feature whose page the last message for a page was meant for (its
    // "ai_func_key": the panel shows that feature's page).
    QString pageFeature() const { return m_pageFeature; }
    // The bubble of the last reply that asked for a decision.
    QString decisionBubbleId() const { return m_decisionBubbleId; }
    // The last reply that showed a graphic bubble (its images).
    QVariantMap lastGraphicReply() const { return m_lastGraphic; }
    // How many times the beautify service reported another picture in place.
    int picturesPlaced() const { return m_picturesPlaced; }
    // The panel's bubble event (printed as the user's click).
    void sendBubbleEvent(const QString &key, const QString &name, const QVariantMap &event);

    KNavimoManager *manager() const { return m_manager; }
    IKPresentation *presentation() const { return m_presentation.get(); }
    IKDocument *document() const { return m_document.get(); }
    QString serviceUrl() const { return m_serviceUrl; }

    static void print(const QString &line);
    // A failure the user must read: to standard error, after what was
    // printed so far.
    static void printError(const QString &line);
    // Whether the demo runs with --log (raw JSON of pages and services is
    // printed only then).
    static bool logging();
    // Whether each message to a web page is printed as it arrives (on by
    // default; a flow that tells them in its own words turns it off).
    void setPrintPageMessages(bool on) { m_printPageMessages = on; }
    // The panel shows a feature's page: the messages for a page that reach
    // the panel are handed to it through the pair (an empty pair: none).
    void forwardPageMessages(const KNavimoCallback &page) { m_pagePair = page; }
    // The messages a web page received through the panel's callback (those
    // naming a "method"), oldest first.
    const QList<QVariantMap> &pageMessages() const { return m_pageMessages; }
    // The requests the started emulator answered so far ("POST /path" and
    // the JSON body), oldest first.
    const QList<QPair<QString, QJsonObject>> &serviceRequests() const { return m_serviceRequests; }
    // Every panel reply so far, oldest first.
    const QList<QVariantMap> &panelReplies() const { return m_panelReplies; }

public Q_SLOTS:
    // The host panel's side of the callback pairs.
    void onPanelReply(const QVariantMap &reply);
    void onPanelEvent(const QString &name, const QVariantMap &data);
    void onSceneNotice(const QVariantMap &notice);
    void onChatSession(QString taskId, knavimo::KNavimoIpcResult result);
    void onEventDispatch(QString name, QVariant data);
    // The beautify service's report that another alternative is in place.
    void onTriggerBubbleCallback(const QVariantMap &report);

private:
    // Starts the emulator, told of the deck the host has open (its slides).
    bool startEmulator(int deckSlides, QString *error);
    // Whether something answers at the service's address; false with *error.
    static bool serviceAnswers(const QString &url, QString *error);
    bool loadLibrary(QString *error);
    void printReply(const QVariantMap &reply);
    void createRequestedBubble(const QVariantMap &bubble);

    QString m_serviceUrl;
    QProcess m_emulator;
    std::unique_ptr<QTemporaryDir> m_settings;
    KComPtr<IKPresentation> m_presentation;
    KComPtr<IKDocument> m_document;
    void *m_library = nullptr;
    KNavimoManager *m_manager = nullptr;
    void (*m_destroy)(KNavimoManager **) = nullptr;
    QMap<QString, KNavimoClientSessionProxy *> m_sessions;
    int m_bubbleCounter = 0;
    QList<QVariantMap> m_pageMessages;
    QList<QVariantMap> m_panelReplies;
    bool m_final = false;
    bool m_decision = false;
    QString m_decisionBubbleId;
    bool m_nextStep = false;
    QString m_nextStepBubbleId;
    bool m_pageCalled = false;
    QString m_recognisedIntention;
    QString m_pageFeature;
    KNavimoCallback m_pagePair;
    // The texts of the buttons shown, by the code a click sends.
    QMap<QString, QString> m_buttonTexts;
    QVariantMap m_lastGraphic;
    qint64 m_lastActivity = 0;
    bool m_chatSessionAnswered = false;
    // Why the chat session did not open, as the service's answer said.
    QString m_chatSessionFailure;
    QString m_currentKey;
    bool m_log = false;
    int m_picturesPlaced = 0;
    // The ids of the pictures the last bubble offered, in their order.
    QStringList m_offeredPictures;
    bool m_printPageMessages = true;
    QStringList m_lastReplyLines;
    QList<QPair<QString, QJsonObject>> m_serviceRequests;
};
