/*
 * Plays the host application for the demo flows: it sets up temporary settings, a deck, a service
 * and the add-on library, then carries messages between a flow and the library's manager and
 * prints what a user would see. start() has to succeed before openSession(), and openSession()
 * before sendMessage() or sendBubbleEvent(). Both senders clear the outcome flags; the reply slots
 * set them again while a wait function turns the event loop. The wait functions also look at the
 * time of the last activity, so that they return only after a short silence. stop() takes things
 * down in reverse order of dependence: sessions, manager, document, emulator.
 */
#include "demohost.h"

#include "core/sdk/knavimoclientsessionproxy.h"
#include "kcloudfiledialog/kcloudfiledialogcontrol.h"
#include "kyexaddons.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kxapplication.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/ksettings.h"
#include "vrx/ksettingsroot.h"
#include "yexcore/kyexhostcontrol.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <dlfcn.h>

namespace {
QString binFolder()
{
    return QCoreApplication::applicationDirPath();
}

// Indents each line by four spaces, so that text of several lines stays under its speaker: "a\nb"
// becomes "    a\n    b".
QString indent(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    return QStringLiteral("    ") + out;
}

// Wall-clock milliseconds, used for m_lastActivity and the 500 ms silence measured from it. The
// time-outs run on QElapsedTimer instead.
qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

DemoHost::DemoHost() = default;

DemoHost::~DemoHost()
{
    stop();
}

namespace {
// A process-wide copy of options.log beside the member m_log, because logging() reads no member.
// It is false until start() sets it.
bool s_logging = false;
} // namespace

bool DemoHost::logging()
{
    return s_logging;
}

// The flush after each line lets a reader behind a pipe see it at once, and keeps its place among
// lines that other code writes to stderr.
void DemoHost::print(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Standard output is flushed first, so that lines printed before the error also appear before it
// when both streams end in one place.
void DemoHost::printError(const QString &line)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

// Returns false with *error filled at the first step that fails. Steps already done are not undone
// here; stop(), which the destructor also calls, checks what exists before ending it. The order
// matters: the slide count is needed for the emulator, the service address for the settings, and
// the manager from loadLibrary() for the registration at the end.
bool DemoHost::start(const Options &options, QString *error)
{
    kxloggerlite::setEcho(options.log);
    m_log = options.log;
    s_logging = options.log;
    // The temporary folder has to exist before the next steps: it becomes the settings root, takes
    // the installed add-on and later receives the emulator's certificate. QTemporaryDir removes it
    // when m_settings goes.
    m_settings = std::make_unique<QTemporaryDir>();
    vrx::setSettingsRoot(m_settings->path());
    // The host's cloud file dialog add-on, installed and signed as shipped.
    if (!kyexaddons::installCloudFileDialog(kcloudfiledialog::control::libraryFile(),
                                            m_settings->path() + QStringLiteral("/addons/kcloudfiledialog"))) {
        *error = QStringLiteral("cannot install the cloud file dialog add-on");
        return false;
    }

    KYexHostControl::reset();
    // The host's own page address: the add-on's pages are served below it
    // from the add-on's folder.
    kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), QStringLiteral("https://pages.demo.local"));
    QString fixtureError;
    m_presentation = KYexHostControl::openFixtureFile(options.fixture, &fixtureError);
    if (!m_presentation) {
        *error = QStringLiteral("cannot open the presentation %1: %2").arg(options.fixture, fixtureError);
        return false;
    }
    m_document = KYexHostControl::documentOf(m_presentation.get());
    KComPtr<IKSlides> slides;
    // Stays 0 when the slides cannot be read; the flow goes on and the emulator is then told of 0
    // slides.
    int count = 0;
    if (SUCCEEDED(m_presentation->getSlides(slides.put())) && slides)
        slides->getCount(&count);

    // The emulated service is told of the deck the host opens, so that it
    // counts slides named from its end in that deck.
    m_serviceUrl = options.serviceUrl;
    // One of the two checks applies. Without a given address the emulator starts and fills
    // m_serviceUrl; with one, that address is probed. The second check reads options.serviceUrl
    // because m_serviceUrl is no longer empty once the emulator runs.
    if (m_serviceUrl.isEmpty() && !startEmulator(count, error))
        return false;
    if (!options.serviceUrl.isEmpty() && !serviceAnswers(m_serviceUrl, error))
        return false;
    print(QStringLiteral("host: assistant service at %1").arg(m_serviceUrl));
    // Stored before loadLibrary(), so the address is already in the settings when the library is
    // loaded and its manager created.
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), m_serviceUrl);
    BSTR name;
    m_presentation->getName(&name);
    print(QStringLiteral("host: opened %1 (%2 slides)").arg(name).arg(count));

    if (!loadLibrary(error))
        return false;
    // Possible only now that loadLibrary() has made the manager. stop() replaces this pointer with
    // null before it destroys the manager, so that the application does not keep a dangling one.
    if (KxApplication *app = KxApplication::instance())
        app->setNavimoManager(QString(), m_manager);
    // This form of connect matches signal and slot by their text at run time. If either signature
    // changes, the code still compiles and the events merely stop arriving, with a Qt warning.
    connect(m_manager, SIGNAL(sigEventDispatch(QString, QVariant)), this, SLOT(onEventDispatch(QString, QVariant)));
    return true;
}

// Tries a plain TCP connection and nothing more: no TLS and no request. Another kind of server
// listening on the port passes here and shows up later, when openSession() asks for a chat
// session.
bool DemoHost::serviceAnswers(const QString &url, QString *error)
{
    // Every flow's first request would wait for the network's own time-out:
    // the address is tried once, at once.
    const QUrl address(url);
    const int port = address.port(address.scheme() == QLatin1String("https") ? 443 : 80);
    if (!address.isValid() || address.host().isEmpty()) {
        *error = QStringLiteral("\"%1\" is not a service address (write it as http://host:port or https://host:port)").arg(url);
        return false;
    }
    QTcpSocket socket;
    socket.connectToHost(address.host(), quint16(port));
    if (socket.waitForConnected(3000))
        return true;
    *error = QStringLiteral("the service at %1 cannot be reached (%2)").arg(url, socket.errorString());
    return false;
}

// Starts the emulator, reads its address from the first line it prints and makes this process
// accept its certificate. On success m_serviceUrl holds the address. m_settings must exist
// already, since the certificate is written into its folder.
bool DemoHost::startEmulator(int deckSlides, QString *error)
{
    const QString program = binFolder() + QStringLiteral("/kyex-emulator");
    if (!QFileInfo(program).isExecutable()) {
        *error = QStringLiteral("the service emulator %1 is missing").arg(program);
        return false;
    }
    // Standard output is parsed line by line below, so error text must not be mixed into it.
    // Standard error is read for the message when the start fails.
    m_emulator.setProcessChannelMode(QProcess::SeparateChannels);
    // TLS on loopback: slide and font files are fetched over https only.
    const QString certificate = m_settings->path() + QStringLiteral("/emulator-cert.pem");
    m_emulator.start(program, {QStringLiteral("--https"), QStringLiteral("--cert-out"), certificate, QStringLiteral("--deck-slides"),
                               QString::number(deckSlides), QStringLiteral("--stdin"), QStringLiteral("--bodies")});
    if (!m_emulator.waitForStarted(5000)) {
        *error = QStringLiteral("cannot start %1").arg(program);
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Waits up to 10 s for a complete line; canReadLine() keeps half an address from being taken.
    // The line is consumed here, before the handler below is connected, so the address does not
    // end up among the recorded requests.
    while (!m_emulator.canReadLine() && timer.elapsed() < 10000)
        m_emulator.waitForReadyRead(200);
    const QString first = QString::fromUtf8(m_emulator.readLine()).trimmed();
    QFile pem(certificate);
    if (!first.startsWith(QLatin1String("https://127.0.0.1:")) || !pem.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the service emulator did not start: %1")
                     .arg(first.isEmpty() ? QString::fromUtf8(m_emulator.readAllStandardError()) : first);
        return false;
    }
    // This process trusts the emulator's throw-away certificate.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The new certificate is added to the existing authorities, not put in their place, so other
    // https hosts are still verified as before. The default configuration affects connections made
    // after it is set, which is why this precedes the first request to the service.
    QList<QSslCertificate> authorities = tls.caCertificates();
    authorities.append(QSslCertificate::fromData(pem.readAll(), QSsl::Pem));
    tls.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(tls);
    m_serviceUrl = first;
    // The emulator prints one line per request it answers (shown with
    // --log), each JSON body on the line after it (kept for the flows).
    connect(&m_emulator, &QProcess::readyReadStandardOutput, this, [this] {
        // One signal can stand for several lines, or for part of one. The loop takes the complete
        // lines, and an unfinished one stays buffered until the next signal.
        while (m_emulator.canReadLine()) {
            const QString line = QString::fromUtf8(m_emulator.readLine()).trimmed();
            // A body belongs to the request line recorded just before it; with no request yet it
            // is dropped. "body " is five characters long, so mid(5) leaves the JSON. Text that is
            // not a JSON object is kept as an empty object.
            if (line.startsWith(QLatin1String("body "))) {
                if (!m_serviceRequests.isEmpty())
                    m_serviceRequests.last().second = QJsonDocument::fromJson(line.mid(5).toUtf8()).object();
                continue;
            }
            if (!line.isEmpty())
                m_serviceRequests.append({line, QJsonObject()});
            if (!line.isEmpty() && m_log)
                std::fprintf(stderr, "[service] %s\n", line.toUtf8().constData());
        }
    });
    return true;
}

// Loads the add-on from the program's folder and creates its manager. Both exported functions are
// looked up before anything is created, so no manager comes into being that stop() could not
// destroy.
bool DemoHost::loadLibrary(QString *error)
{
    const QString path = binFolder() + QStringLiteral("/libkyexnavimo.so");
    // RTLD_NOW resolves function symbols here, so a missing one becomes a load error with a
    // message instead of ending the process at a later call. RTLD_GLOBAL offers the library's
    // symbols to libraries loaded after it.
    m_library = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!m_library) {
        *error = QStringLiteral("cannot load %1: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    using CreateFn = KNavimoManager *(*)();
    auto create = reinterpret_cast<CreateFn>(dlsym(m_library, "CreateNavimoManager"));
    // dlsym matches names letter for letter, so the string must be spelled exactly as the library
    // exports it.
    m_destroy = reinterpret_cast<void (*)(KNavimoManager **)>(dlsym(m_library, "DestoryNavimoManager"));
    if (!create || !m_destroy) {
        *error = QStringLiteral("%1 does not export CreateNavimoManager and DestoryNavimoManager").arg(path);
        return false;
    }
    // The host knows its add-ons by their folder: the presentation-AI
    // service library is loaded from the add-on's own.
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QFileInfo(path).absolutePath());
    // Created after the plugin folder is registered, so that the folder is known to the host code
    // from the manager's first call on.
    m_manager = create();
    if (!m_manager) {
        *error = QStringLiteral("CreateNavimoManager gave no manager");
        return false;
    }
    print(QStringLiteral("host: loaded %1, manager created").arg(QFileInfo(path).fileName()));
    return true;
}

// Can be called more than once, as the destructor calls it again: by then the sessions are gone,
// the manager and the documents are null and the emulator is not running, so nothing is repeated.
void DemoHost::stop()
{
    // The keys are copied first because closeSession() removes entries from m_sessions. The
    // sessions go while the manager still lives, since closeSession() returns early without one.
    const QStringList keys = m_sessions.keys();
    for (const QString &key : keys)
        closeSession(key);
    if (m_manager && m_destroy) {
        if (KxApplication *app = KxApplication::instance())
            app->setNavimoManager(QString(), nullptr);
        m_destroy(&m_manager);
        print(QStringLiteral("host: manager destroyed"));
    }
    m_manager = nullptr;
    // Released after the manager, because sessions were given the document's address as their
    // "doc_id". The emulator ends last, so the service is still there while the manager shuts
    // down.
    m_document.reset();
    m_presentation.reset();
    if (m_emulator.state() != QProcess::NotRunning) {
        // Closing the emulator's input comes first and leaves it 3 s to end by itself. Only if it
        // is still running then is it told to terminate, with another 2 s to do so.
        m_emulator.closeWriteChannel();
        if (!m_emulator.waitForFinished(3000)) {
            m_emulator.terminate();
            m_emulator.waitForFinished(2000);
        }
    }
}

// Creates the panel's session in the manager, then asks the service for a chat session and waits
// for it. start() must have succeeded. On failure the session stays listed under its key, so
// closeSession() or stop() still cleans it up.
bool DemoHost::openSession(const QString &key, QString *error)
{
    // The document is named by its own address, written as a decimal number. The id is therefore
    // good only while m_document holds that object.
    const QString docId = QString::number(qint64(reinterpret_cast<quintptr>(m_document.get())));
    m_manager->createNavimo(key, {{QStringLiteral("doc_id"), docId}},
                            KNavimoCallback(this, QStringLiteral("onPanelReply")));
    m_manager->registerEventNotify(key, KNavimoCallback(this, QStringLiteral("onPanelEvent")));
    m_manager->registerSceneNotify(key, KNavimoCallback(this, QStringLiteral("onSceneNotice")));

    // The host's SDK client opens the chat session of the panel.
    auto *session = new KNavimoClientSessionProxy;
    // Entered in the map at once, so that the proxy is found and deleted later even when one of
    // the steps below fails. The two results of an earlier session are cleared before the request,
    // or an answer arriving quickly could be wiped out.
    m_sessions.insert(key, session);
    m_chatSessionAnswered = false;
    m_chatSessionFailure.clear();
    const QString taskId = session->getChatSession(QJsonObject{{QStringLiteral("sess_type"), 2}}, this,
                                                   QStringLiteral("onChatSession"));
    if (taskId.isEmpty()) {
        *error = QStringLiteral("the SDK gave no session channel");
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // The answer comes through onChatSession(), which can run only while the event loop turns; a
    // plain sleep would wait out the full 10 s.
    while (!m_chatSessionAnswered && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Success is judged by the chat session id alone. The flag and the failure text just choose
    // the message: no answer in time, an answer reporting an error, or an answer without a
    // session.
    if (session->chatSessionId().isEmpty()) {
        if (!m_chatSessionAnswered)
            *error = QStringLiteral("the assistant session service at %1 did not answer within 10 s").arg(m_serviceUrl);
        else if (!m_chatSessionFailure.isEmpty())
            *error = QStringLiteral("the service at %1 is not an assistant session service, or it failed: %2")
                         .arg(m_serviceUrl, m_chatSessionFailure);
        else
            *error = QStringLiteral("the assistant session service at %1 answered without a chat session").arg(m_serviceUrl);
        return false;
    }
    m_manager->setSession(key, QPointer<KNavimoClientSessionProxy>(session));
    // The panel's conversation as the user meets it; the session's key and
    // the service's chat session id are the log's.
    print(QStringLiteral("host: the assistant panel's conversation is open on the presentation"));
    if (m_log)
        print(QStringLiteral("host: session \"%1\" open on the presentation, chat session %2")
                  .arg(key, session->chatSessionId()));
    return true;
}

void DemoHost::closeSession(const QString &key)
{
    if (!m_manager)
        return;
    // The manager lets go of the session before the proxy it was handed in openSession() is
    // deleted. For an unknown key take() returns null, and deleting null does nothing.
    m_manager->destroyNavimo(key, {});
    delete m_sessions.take(key);
    print(m_log ? QStringLiteral("host: session \"%1\" ended").arg(key)
                : QStringLiteral("host: the assistant panel's conversation ended"));
}

// Works on a copy of the message. The session's own chat id replaces any the caller put in, while
// a "bubble_id" from the caller is kept. Otherwise one is made up, "bubble-1", then "bubble-2",
// from the counter shared with createRequestedBubble(), so generated ids do not repeat.
void DemoHost::sendMessage(const QString &key, const QVariantMap &message)
{
    QVariantMap full = message;
    if (KNavimoClientSessionProxy *session = m_sessions.value(key))
        full.insert(QStringLiteral("chat_sess_id"), session->chatSessionId());
    if (!full.contains(QStringLiteral("bubble_id")))
        full.insert(QStringLiteral("bubble_id"), QStringLiteral("bubble-%1").arg(++m_bubbleCounter));
    // A web page's call (naming a "method") is printed by the flow that plays the page.
    if (!full.contains(QStringLiteral("method"))) {
        print(QString());
        print(QStringLiteral("you> %1").arg(full.value(QStringLiteral("msg_content")).toString()));
    }
    // Cleared before the manager gets the message: a reply may come back within the call itself,
    // and clearing afterwards would lose it. The fresh time stamp restarts the silence that the
    // wait functions measure.
    m_final = false;
    m_decision = false;
    m_nextStep = false;
    m_pageCalled = false;
    m_lastActivity = now();
    m_currentKey = key;
    m_manager->handleMessage(key, full, KNavimoCallback(this, QStringLiteral("onPanelReply")));
}

// A final reply is not enough by itself: 500 ms must pass without further activity, so that
// trailing replies are still printed. With a final reply at 2.0 s and another reply at 2.3 s, this
// returns shortly after 2.8 s. A final reply in the last half second before the time-out still
// gives false.
bool DemoHost::waitForAnswer(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (m_final && now() - m_lastActivity > 500)
            return true;
    }
    print(QStringLiteral("host: no final answer within %1 s").arg(timeoutMs / 1000));
    return false;
}

// Two levels can fail: the call itself, by a code other than 0, and the service, by an
// "error_code" that is neither missing nor "0". The flag is set in both cases, which ends the wait
// in openSession() at once instead of after 10 s.
void DemoHost::onChatSession(QString, knavimo::KNavimoIpcResult result)
{
    m_chatSessionAnswered = true;
    const QString code = result.resultMap.value(QStringLiteral("error_code")).toString();
    if (result.code != 0 || (!code.isEmpty() && code != QLatin1String("0"))) {
        const QString message = result.resultMap.value(QStringLiteral("error_message")).toString();
        m_chatSessionFailure = message == QLatin1String("malformed answer part")
                                   ? QStringLiteral("its answer is not the JSON such a service sends")
                                   : message.isEmpty() ? QStringLiteral("error %1").arg(code) : message;
    }
}

// Sorts the replies by the presence of "method". Those with one are for a web page: they are
// recorded and passed on, and return early without touching the answer or decision flags. The rest
// are panel replies, which are printed and then examined for what the assistant expects next.
void DemoHost::onPanelReply(const QVariantMap &reply)
{
    m_lastActivity = now();
    if (reply.contains(QStringLiteral("method"))) {
        m_pageMessages.append(reply);
        m_pageCalled = true;
        m_pageFeature = reply.value(QStringLiteral("ai_func_key")).toString();
        // The direct connection runs the page's method inside this call, so the page has handled
        // the message before the next line is printed. The receiver needs an invokable method of
        // that name taking a QVariantMap.
        if (m_pagePair.receiver)
            QMetaObject::invokeMethod(m_pagePair.receiver, m_pagePair.method.toLatin1().constData(), Qt::DirectConnection,
                                      Q_ARG(QVariantMap, reply));
        // The message itself is for the page; the log shows it whole.
        if (m_log)
            print(QStringLiteral("page message: %1").arg(QString::fromUtf8(QJsonDocument::fromVariant(reply).toJson(QJsonDocument::Compact))));
        else if (m_printPageMessages)
            print(QStringLiteral("page: %1 %2").arg(reply.value(QStringLiteral("method")).toString(),
                                                 QString::fromUtf8(QJsonDocument::fromVariant(reply.value(QStringLiteral("params")))
                                                                       .toJson(QJsonDocument::Compact))));
        return;
    }
    m_panelReplies.append(reply);
    printReply(reply);
    if (reply.value(QStringLiteral("reply_bubble")).toMap().value(QStringLiteral("bubble_data")).toMap().contains(QStringLiteral("images")))
        m_lastGraphic = reply;
    // From here flags are only set, not cleared; the next send does that. A "finished" reply that
    // leaves the input off is thus a step on the way, and the wait goes on until a later one turns
    // the input on. The bubble ids are kept because a click on a decision has to name its bubble.
    const QVariantMap bubble = reply.value(QStringLiteral("reply_bubble")).toMap();
    const QString status = reply.value(QStringLiteral("reply_status")).toString();
    // The answer is final when the panel takes input again (said by the
    // bubble, or by the reply a host service relays as it is).
    if ((status == QLatin1String("finished") || status == QLatin1String("error"))
        && (bubble.value(QStringLiteral("enable_input")).toBool() || reply.value(QStringLiteral("enable_input")).toBool()))
        m_final = true;
    if (bubble.value(QStringLiteral("need_decision")).toBool()) {
        m_decision = true;
        m_decisionBubbleId = bubble.value(QStringLiteral("bubble_id")).toString();
    }
    if (bubble.value(QStringLiteral("need_process_decision")).toBool()) {
        m_nextStep = true;
        m_nextStepBubbleId = bubble.value(QStringLiteral("bubble_id")).toString();
    }
    if (bubble.value(QStringLiteral("need_create_bubble")).toBool())
        createRequestedBubble(bubble);
}

// The decision is tested before the final flag, so a reply that sets both counts as a decision. An
// answer that ends without asking for one stops the wait early instead of running into the
// time-out.
bool DemoHost::waitForDecision(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (m_decision && now() - m_lastActivity > 500)
            return true;
        if (m_final && now() - m_lastActivity > 500) {
            print(QStringLiteral("host: the assistant finished without asking for a decision"));
            return false;
        }
    }
    print(QStringLiteral("host: no decision asked within %1 s").arg(timeoutMs / 1000));
    return false;
}

// The order of the tests is the order of precedence when several flags are set: decision, answer,
// next step, page call. A reply that finishes and also offers a next step therefore gives
// Answered. The flags stay set, so a second call without a send in between returns the same
// outcome.
DemoHost::Outcome DemoHost::waitForAnswerOrDecision(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (m_decision && now() - m_lastActivity > 500)
            return Outcome::DecisionAsked;
        if (m_final && now() - m_lastActivity > 500)
            return Outcome::Answered;
        if (m_nextStep && now() - m_lastActivity > 500)
            return Outcome::NextStepAsked;
        if (m_pageCalled && now() - m_lastActivity > 500)
            return Outcome::PageCalled;
    }
    print(QStringLiteral("host: the assistant neither answered nor asked for a decision within %1 s").arg(timeoutMs / 1000));
    return Outcome::TimedOut;
}

// Needs no flag, just more than 500 ms without activity. If that time has already passed on entry,
// it returns without turning the event loop.
void DemoHost::waitUntilQuiet(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs && now() - m_lastActivity <= 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void DemoHost::sendBubbleEvent(const QString &key, const QString &name, const QVariantMap &event)
{
    // A click is identified by its decision code or, failing that, by its action key.
    QString what = event.value(QStringLiteral("decision_code")).toString();
    if (what.isEmpty())
        what = event.value(QStringLiteral("action_key")).toString();
    if (m_log) {
        print(QString());
        print(QStringLiteral("you> [%1] %2").arg(name, what));
    } else if (name != QLatin1String("graphic_img")) {
        // The click as the user made it: the button's own text.
        const QString key = name == QLatin1String("process_decision") ? event.value(QStringLiteral("action_key")).toString() : what;
        // The label comes from the buttons printReply() has shown so far. The key in this block is
        // the button's and hides the parameter of the same name; the session's key is used again
        // below.
        const QString text = m_buttonTexts.value(key);
        print(QString());
        if (!text.isEmpty())
            print(QStringLiteral("you> clicks \"%1\"").arg(text));
        else if (name == QLatin1String("process_decision"))
            print(QStringLiteral("you> takes the outline"));
        else
            print(QStringLiteral("you> clicks \"%1\"").arg(what));
    }
    m_final = false;
    m_decision = false;
    m_nextStep = false;
    m_pageCalled = false;
    m_lastActivity = now();
    m_currentKey = key;
    m_manager->handleBubbleEvent(key, name, event, KNavimoCallback(this, QStringLiteral("onPanelReply")));
}

void DemoHost::createRequestedBubble(const QVariantMap &bubble)
{
    // The panel makes the bubble and reports it, from its own event loop.
    const QString key = bubble.value(QStringLiteral("create_bubble_key")).toString();
    const QString id = QStringLiteral("bubble-%1").arg(++m_bubbleCounter);
    // Copied now, since another send may change m_currentKey before the timer fires. The manager
    // is checked in the callback because stop() may have run in between, and with this object as
    // context the callback is dropped once the host is gone.
    const QString session = m_currentKey;
    QTimer::singleShot(0, this, [this, key, id, session] {
        if (m_manager)
            m_manager->createBubble(session, {{QStringLiteral("create_bubble_key"), key},
                                              {QStringLiteral("bubble_id"), id}});
    });
}

namespace {
// A panel button with its menu, one line each.
void printButton(const QVariantMap &button, const QString &lead, QStringList *lines, QMap<QString, QString> *texts)
{
    // Each menu level is indented two spaces further: a button at four spaces has its children at
    // six. The texts are recorded by action key for children too, so that sendBubbleEvent() can
    // print a click on a menu entry by its label.
    lines->append(QStringLiteral("%1[%2]").arg(lead, button.value(QStringLiteral("text")).toString()));
    texts->insert(button.value(QStringLiteral("action_key")).toString(), button.value(QStringLiteral("text")).toString());
    for (const QVariant &child : button.value(QStringLiteral("child_nodes")).toList())
        printButton(child.toMap(), lead + QStringLiteral("  "), lines, texts);
}
} // namespace

// Gathers the reply's lines in a list first and prints them at the end, so that the whole reply
// can be compared with the one before. Along the way it also records button texts, offered
// pictures and the recognised intention for later calls.
void DemoHost::printReply(const QVariantMap &reply)
{
    QStringList lines;
    // Hides the member function of the same name: a plain print() adds to the list here, while
    // DemoHost::print() writes at once. Bridge reports use the latter and so skip the check for
    // repeats.
    const auto print = [&lines](const QString &line) { lines.append(line); };
    if (reply.contains(QStringLiteral("cbState"))) {
        // A report of the host's template bridge, relayed to the panel: the
        // user sees whether the pick is on the slide; its states go to the log.
        if (!m_log) {
            const QString state = reply.value(QStringLiteral("state")).toString();
            const QString reason = reply.value(QStringLiteral("error_reason")).toString();
            DemoHost::print(state == QLatin1String("success")
                                ? QStringLiteral("panel: the pick is on the slide")
                                : QStringLiteral("panel: the pick could not be placed%1").arg(reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
            return;
        }
        DemoHost::print(QStringLiteral("panel: bridge report in %1: %2 (cbState %3)%4")
                  .arg(reply.value(QStringLiteral("bubble_id")).toString(), reply.value(QStringLiteral("state")).toString(),
                       reply.value(QStringLiteral("cbState")).toString(),
                       reply.value(QStringLiteral("error_reason")).toString().isEmpty()
                           ? QString()
                           : QStringLiteral(", ") + reply.value(QStringLiteral("error_reason")).toString()));
        return;
    }
    const QVariantMap bubble = reply.value(QStringLiteral("reply_bubble")).toMap();
    QStringList head;
    head << QStringLiteral("panel: reply");
    const QString bubbleId = bubble.value(QStringLiteral("bubble_id")).toString();
    if (!bubbleId.isEmpty())
        head << QStringLiteral("in %1").arg(bubbleId);
    if (bubble.value(QStringLiteral("need_create_bubble")).toBool())
        head << QStringLiteral("(new bubble)");
    const QString status = reply.value(QStringLiteral("reply_status")).toString();
    if (!status.isEmpty())
        head << QStringLiteral("[%1]").arg(status);
    const QString templ = bubble.value(QStringLiteral("template")).toString();
    if (!templ.isEmpty())
        head << templ;
    if (bubble.contains(QStringLiteral("enable_input")))
        head << (bubble.value(QStringLiteral("enable_input")).toBool() ? QStringLiteral("input on")
                                                                       : QStringLiteral("input off"));
    if (bubble.contains(QStringLiteral("enable_interactive")))
        head << (bubble.value(QStringLiteral("enable_interactive")).toBool() ? QStringLiteral("interactive")
                                                                             : QStringLiteral("not interactive"));
    // The bubble's states (its id, status, template, input) are the log's;
    // the user sees who speaks and what.
    if (m_log)
        print(head.join(QLatin1Char(' ')));
    else
        print(status == QLatin1String("error") ? QStringLiteral("assistant (error):") : QStringLiteral("assistant:"));

    const QVariant data = bubble.value(QStringLiteral("bubble_data"));
    // The content is either plain text or a map with optional parts; any other type, or none, adds
    // no lines.
    if (data.type() == QVariant::String) {
        print(indent(data.toString()));
    } else if (data.type() == QVariant::Map) {
        const QVariantMap map = data.toMap();
        if (map.contains(QStringLiteral("content")))
            print(indent(map.value(QStringLiteral("content")).toString()));
        if (!map.value(QStringLiteral("title")).toString().isEmpty())
            print(indent(map.value(QStringLiteral("title")).toString()));
        for (const QVariant &item : map.value(QStringLiteral("list")).toList()) {
            const QVariantMap entry = item.toMap();
            print(QStringLiteral("      [%1] %2").arg(entry.value(QStringLiteral("key")).toString(),
                                                    entry.value(QStringLiteral("content")).toString()));
        }
        for (const QVariant &item : map.value(QStringLiteral("linkArea")).toList())
            print(QStringLiteral("      link %1").arg(item.toMap().value(QStringLiteral("key")).toString()));
        // The pictures the bubble offers to choose from, the one chosen marked.
        const QVariantList images = map.value(QStringLiteral("images")).toList();
        if (!images.isEmpty())
            print(QStringLiteral("    %1 picture(s) to choose from:").arg(images.size()));
        const QString chosen = map.value(QStringLiteral("default_selected_id")).toString();
        // Replaced only by a bubble that offers pictures. Text replies in between leave the list
        // alone, so the picture numbers remain valid for onTriggerBubbleCallback().
        if (!images.isEmpty())
            m_offeredPictures.clear();
        for (const QVariant &item : images) {
            const QVariantMap image = item.toMap();
            const QVariantMap meta = image.value(QStringLiteral("origin_meta_data")).toMap();
            QStringList about;
            for (const char *key : {"resource_name", "element_position"})
                if (!meta.value(QLatin1String(key)).toString().isEmpty())
                    about << meta.value(QLatin1String(key)).toString();
            const QString id = image.value(QStringLiteral("id")).toString();
            // Added before the line is built, so that the list's size is the picture's number
            // counted from 1: the first one shown is "picture 1".
            m_offeredPictures << id;
            // The picture by its place in the bubble; its id and its own
            // address are the host's business (--log).
            print(QStringLiteral("      %1%2%3%4")
                      .arg(QStringLiteral("picture %1").arg(m_offeredPictures.size()),
                           id == chosen ? QStringLiteral(" (chosen)") : QString(),
                           m_log ? QStringLiteral(" %1 %2").arg(id, image.value(QStringLiteral("src")).toString()) : QString(),
                           about.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(about.join(QStringLiteral(", ")))));
        }
    }
    if (bubble.value(QStringLiteral("need_non_decision")).toBool()) {
        for (const QVariant &button : bubble.value(QStringLiteral("non_decision_panel")).toMap().value(QStringLiteral("custom_buttons")).toList())
            printButton(button.toMap(), QStringLiteral("    "), &lines, &m_buttonTexts);
    }
    if (bubble.value(QStringLiteral("need_decision")).toBool()) {
        // The panel's buttons: apply and discard, then the custom buttons.
        const QVariantMap panel = bubble.value(QStringLiteral("decision_panel")).toMap();
        QStringList buttons;
        for (const char *side : {"positive", "negative"}) {
            const QString text = panel.value(QLatin1String(side)).toMap().value(QStringLiteral("text")).toString();
            if (!text.isEmpty()) {
                buttons.append(QStringLiteral("[%1]").arg(text));
                m_buttonTexts.insert(QLatin1String(side), text);
            }
        }
        for (const QVariant &item : panel.value(QStringLiteral("custom_buttons")).toList()) {
            const QVariantMap button = item.toMap();
            m_buttonTexts.insert(button.value(QStringLiteral("action_key")).toString(), button.value(QStringLiteral("text")).toString());
            QStringList children;
            for (const QVariant &child : button.value(QStringLiteral("child_nodes")).toList())
                children.append(child.toMap().value(QStringLiteral("text")).toString());
            buttons.append(children.isEmpty() ? QStringLiteral("[%1]").arg(button.value(QStringLiteral("text")).toString())
                                              : QStringLiteral("[%1: %2]").arg(button.value(QStringLiteral("text")).toString(),
                                                                              children.join(QStringLiteral(", "))));
        }
        // When the panel names no buttons of its own, the two standard ones are shown in their
        // place.
        print(QStringLiteral("    ") + (buttons.isEmpty() ? QStringLiteral("[apply] [discard]") : buttons.join(QLatin1Char(' '))));
    }

    // The answer of the assistant session service behind the reply.
    const QString answer = reply.value(QStringLiteral("response_data"))
                               .toMap()
                               .value(QStringLiteral("data"))
                               .toString();
    // The data is itself JSON in a string and needs a second parse. Text that does not parse gives
    // an empty object, and the code then stays empty.
    const QJsonObject answerJson = QJsonDocument::fromJson(answer.toUtf8()).object();
    // The code may sit at the top level or inside "biz_body"; the top level wins. A reply without
    // one keeps the intention recognised earlier, and the member is updated even if the reply
    // turns out to be a repeat and is not printed.
    QString code = answerJson.value(QStringLiteral("function_code")).toString();
    if (code.isEmpty())
        code = answerJson.value(QStringLiteral("biz_body")).toObject().value(QStringLiteral("function_code")).toString();
    if (!code.isEmpty()) {
        m_recognisedIntention = code;
        if (m_log)
            print(QStringLiteral("    recognised intention: %1").arg(code));
    }
    // A reply that repeats the last one shown (a progress step sent again)
    // changes nothing on the panel: shown once.
    if (lines == m_lastReplyLines)
        return;
    // Only the directly preceding reply counts: A, A, B, A is shown as A, B, A. Without the log,
    // the status is mostly left out of the lines, so replies that differ just in "processing"
    // states can look equal here.
    m_lastReplyLines = lines;
    for (const QString &line : qAsConst(lines))
        DemoHost::print(line);
}

void DemoHost::onPanelEvent(const QString &name, const QVariantMap &data)
{
    // Counts as activity, which puts off the end of a running wait by up to 500 ms, but sets no
    // outcome flag.
    m_lastActivity = now();
    print(QStringLiteral("panel: event %1 %2")
              .arg(name, QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(data)).toJson(QJsonDocument::Compact))));
}

void DemoHost::onTriggerBubbleCallback(const QVariantMap &report)
{
    m_lastActivity = now();
    ++m_picturesPlaced;
    const QString id = report.value(QStringLiteral("image_id")).toString();
    // indexOf() gives -1 for an id that was not offered, which becomes 0 and selects the line
    // without a number. The third picture has index 2 and is printed as 3.
    const int number = m_offeredPictures.indexOf(id) + 1;
    print(number > 0 ? QStringLiteral("panel: picture %1 of the bubble is in place").arg(number)
                     : QStringLiteral("panel: the picture is in place"));
    if (m_log)
        print(QStringLiteral("panel: the picture %1 is in place").arg(id));
}

// Leaves m_lastActivity alone, so unlike the other notices a change of scene does not prolong a
// wait.
void DemoHost::onSceneNotice(const QVariantMap &notice)
{
    // The panel switches to the scene the business key names.
    // Said as the user sees the panel; the notice itself is the log's.
    const QString key = notice.value(QStringLiteral("business_key")).toString();
    if (key == QLatin1String("Default"))
        print(QStringLiteral("panel: shows its starting view"));
    else if (key == QLatin1String("generatePPT"))
        print(QStringLiteral("panel: shows its view for generating a presentation"));
    else
        print(QStringLiteral("panel: changes its view"));
    if (m_log)
        print(QStringLiteral("panel: scene %1")
                  .arg(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(notice)).toJson(QJsonDocument::Compact))));
}

void DemoHost::onEventDispatch(QString name, QVariant data)
{
    m_lastActivity = now();
    // toString() is empty for a map or a list, so for such data just the event's name is shown.
    print(QStringLiteral("host: assistant event %1 %2").arg(name, data.toString()));
}
