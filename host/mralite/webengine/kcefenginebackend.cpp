#include "kcefenginebackend.h"
#include "kcefenginecontrol.h"
#include "kcefpagechannel.h"

#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QWebChannel>
#include <QWebEngineCertificateError>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <functional>
#include <memory>

namespace {
const QString kBridgeScript = QStringLiteral("kyexhost-page-bridge");
const QString kObjectsScript = QStringLiteral("kyexhost-page-objects");
const QString kDocumentScript = QStringLiteral("kyexhost-document-made");
// What the script of that name writes, in a world of its own, as each
// document of a frame is made: in the main frame the page's secret (which no
// page can read), in a frame below it the frame's origin.
const QString kDocumentLine = QStringLiteral("kyexhost-document ");
const QString kFrameOriginLine = QStringLiteral("kyexhost-frame-origin ");

// What is kept of what pages write, and how much of an address a log line
// or the list of refused certificates holds: a page decides how much it
// writes and how long its address is.
constexpr int kMaxConsoleLines = 1000;
constexpr int kMaxConsoleLine = 16 * 1024;
constexpr qint64 kMaxConsoleCharacters = 1024 * 1024;
constexpr int kMaxRefused = 16;
constexpr int kMaxKeptAddress = 2048;
constexpr int kMaxLoggedAddress = 200;

// At most the first kMaxLoggedAddress characters of the address.
QByteArray loggedAddress(const QUrl &url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    return text.size() <= kMaxLoggedAddress ? text.toUtf8()
                                            : text.left(kMaxLoggedAddress).toUtf8() + "... ("
                                                  + QByteArray::number(text.size()) + " characters)";
}

QList<QUrl> &refused()
{
    static QList<QUrl> list;
    return list;
}

void addRefused(const QUrl &url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    refused().append(text.size() <= kMaxKeptAddress ? url : QUrl(text.left(kMaxKeptAddress)));
    while (refused().size() > kMaxRefused)
        refused().removeFirst();
}

// The lines the current document of a view wrote, the first of them as
// long as the document keeps within its bounds. A view's record starts anew
// with each of its documents and ends with the view.
struct Console
{
    QStringList lines;
    qint64 characters = 0;
    int written = 0;
};

QHash<int, Console> &consoles()
{
    static QHash<int, Console> logs;
    return logs;
}

std::function<void(int, const QString &)> &consoleObserver()
{
    static std::function<void(int, const QString &)> observer;
    return observer;
}

void addConsoleLine(int browserId, const QString &message)
{
    Console &console = consoles()[browserId];
    ++console.written;
    const QString line = message.left(kMaxConsoleLine);
    if (console.lines.size() >= kMaxConsoleLines || console.characters + line.size() > kMaxConsoleCharacters)
        return;
    console.lines.append(line);
    console.characters += line.size();
    if (consoleObserver())
        consoleObserver()(browserId, line);
}

// The schemes whose documents a view shows; an address of any other scheme
// is for another program, and a view hands none to one.
bool isShownScheme(const QString &scheme)
{
    static const QStringList shown = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                      QStringLiteral("data"), QStringLiteral("blob"),  QStringLiteral("about")};
    return shown.contains(scheme);
}

// One profile for the process, its storage in a folder of this process alone
// (parallel test programs never share one).
QWebEngineProfile *processProfile()
{
    static QPointer<QWebEngineProfile> profile;
    static std::unique_ptr<QTemporaryDir> folder;
    if (!profile) {
        folder = std::make_unique<QTemporaryDir>(kcefview::processTempPath()
                                                 + QStringLiteral("/kyexhost-browser-XXXXXX"));
        profile = new QWebEngineProfile(QStringLiteral("kyexhost"), qApp);
        profile->setPersistentStoragePath(folder->path() + QStringLiteral("/storage"));
        profile->setCachePath(folder->path() + QStringLiteral("/cache"));
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        // An address of a scheme the engine does not show goes to no other
        // program, whatever the user clicked.
        profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    }
    return profile;
}

// The events on the document that carry texts between the page's part of
// the bridge and the bridge's own world.
const QString kToBridge = QStringLiteral("kyexhost-bridge-call");
const QString kToPage = QStringLiteral("kyexhost-bridge-answer");
// The event that hands the page's relay node to the bridge, and the one by
// which the bridge asks for it.
const QString kConnect = QStringLiteral("kyexhost-bridge-connect");
const QString kReady = QStringLiteral("kyexhost-bridge-ready");

QString scriptText(const QString &resource)
{
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString withEvents(QString text)
{
    return text.replace(QStringLiteral("__KYEX_TO_BRIDGE__"), kToBridge)
        .replace(QStringLiteral("__KYEX_TO_PAGE__"), kToPage)
        .replace(QStringLiteral("__KYEX_CONNECT__"), kConnect)
        .replace(QStringLiteral("__KYEX_READY__"), kReady);
}

// The bridge, in its own world.
QString bridgeSource()
{
    static const QString text = [] {
        QString bridge = withEvents(scriptText(QStringLiteral(":/kyexhost/kcefpagebridge.js")));
        const QString channel = scriptText(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (bridge.isEmpty() || channel.isEmpty())
            return QString();
        return bridge.replace(QStringLiteral("__KYEX_MAX_PENDING__"), QString::number(KCefPageChannel::kMaxPendingCalls))
            .replace(QStringLiteral("__KYEX_BUSY__"), QStringLiteral("0x800700aa"))
            .replace(QStringLiteral("__KYEX_DENIED__"), QStringLiteral("0x80070005"))
            .replace(QStringLiteral("__KYEX_QWEBCHANNEL__"), channel);
    }();
    return text;
}

// The page's part: its objects under their names.
QString objectsSource(const QStringList &names)
{
    static const QString parts = withEvents(scriptText(QStringLiteral(":/kyexhost/kcefpageobjects.js")));
    QString text = parts;
    return text.replace(QStringLiteral("__KYEX_OBJECT_NAMES__"),
                        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact)));
}

// Whether a frame of the origin (as a document writes location.origin)
// shares the main document's origin; an opaque origin ("null") is another.
bool isSameOrigin(const QString &origin, const QUrl &main)
{
    const QUrl other(origin);
    const auto defaultPort = [](const QUrl &url) {
        return url.scheme() == QLatin1String("https") ? 443 : url.scheme() == QLatin1String("http") ? 80 : -1;
    };
    return other.isValid() && !other.scheme().isEmpty() && other.scheme() == main.scheme()
           && other.host() == main.host() && other.port(defaultPort(other)) == main.port(defaultPort(main));
}

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isValidNow(const QSslCertificate &certificate)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return !certificate.isNull() && certificate.effectiveDate().isValid() && certificate.expiryDate().isValid()
           && certificate.effectiveDate() <= now && now <= certificate.expiryDate();
}

// Whether the certificate is issued for the host: one of its alternative
// names (an address or a name, no wildcards). Its common name names
// nothing: a certificate without alternative names is for no host.
bool namesHost(const QSslCertificate &certificate, const QString &host)
{
    const QHostAddress address(host);
    const auto names = certificate.subjectAlternativeNames();
    const auto matches = [&](const QString &name) {
        const QHostAddress other(name);
        return address.isNull() ? name.compare(host, Qt::CaseInsensitive) == 0 : !other.isNull() && other == address;
    };
    for (auto it = names.begin(); it != names.end(); ++it) {
        const bool kind = address.isNull() ? it.key() == QSsl::DnsEntry : it.key() == QSsl::IpAddressEntry;
        if (kind && matches(it.value()))
            return true;
    }
    return false;
}

KCefEngineBackend *backendOf(KCefViewWidget *view)
{
    return view ? dynamic_cast<KCefEngineBackend *>(view->backend()) : nullptr;
}
} // namespace

KCefEnginePage::KCefEnginePage(int browserId, QObject *parent)
    : QWebEnginePage(processProfile(), parent), m_browserId(browserId),
      m_secret(QString::number(QRandomGenerator::system()->generate64(), 36)
               + QString::number(QRandomGenerator::system()->generate64(), 36))
{
    // A page loaded from a file reads no other file (nor a remote address):
    // its own scripts, styles and pictures load as subresources. A page that
    // needs more sets it in its own page's settings.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    // Every power a page asks the engine for is refused at once, so that the
    // page learns the answer: notifications, location, camera, microphone,
    // the screen, pointer lock, full screen, handling a scheme.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    // A page learns at once that it gets no full screen only while its
    // settings say the view has none: the engine then refuses the request
    // itself. A request it passes on (where the view has full screen) is
    // rejected, and the page's request then waits for good.
    settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
}

bool KCefEnginePage::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    // What the assistant opens in another program it opens itself, through
    // its own checks; a view only shows documents.
    if (isShownScheme(url.scheme()))
        return true;
    ++m_refusedNavigations;
    // (the scheme only: the rest of the address is the page's to choose)
    qWarning("browser engine: navigation to a %s: address refused: no document of the view",
             qPrintable(url.scheme().left(32)));
    return false;
}

bool KCefEnginePage::certificateError(const QWebEngineCertificateError &error)
{
    const QList<QSslCertificate> chain = error.certificateChain();
    // Only the error an unknown issuer gives, for a leaf the process trusts
    // (the emulator's own certificate), on loopback, within its dates and
    // for the host it is asked for: the engine names one error only, and an
    // issuer it does not know hides every other fault of the certificate.
    const bool accepted = error.error() == QWebEngineCertificateError::CertificateAuthorityInvalid
                          && error.isOverridable() && isLoopback(error.url()) && !chain.isEmpty()
                          && QSslConfiguration::defaultConfiguration().caCertificates().contains(chain.first())
                          && isValidNow(chain.first()) && namesHost(chain.first(), error.url().host());
    if (!accepted) {
        addRefused(error.url());
        qWarning("browser engine: certificate error on %s refused: %s", loggedAddress(error.url()).constData(),
                 qPrintable(error.errorDescription().left(kMaxLoggedAddress)));
    }
    return accepted;
}

void KCefEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                              const QString &)
{
    // A new document of the main frame: what the view's earlier documents
    // wrote ends.
    if (message.size() == kDocumentLine.size() + m_secret.size() && message.startsWith(kDocumentLine)
        && message.endsWith(m_secret)) {
        consoles().remove(m_browserId);
        if (m_forgetForeignFrames)
            m_heldForeignFrame = m_forgetForeignFrames = false;
        return;
    }
    // (a page writing the same is only ever refused a close by it)
    if (message.startsWith(kFrameOriginLine)) {
        if (!isSameOrigin(message.mid(kFrameOriginLine.size()), url()))
            m_heldForeignFrame = true;
        return;
    }
    addConsoleLine(m_browserId, message);
}

KCefEngineBackend::KCefEngineBackend(KCefViewWidget *view) : m_view(view)
{
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_engineView = new QWebEngineView(view);
    m_page = new KCefEnginePage(view->browserId(), m_engineView);
    m_engineView->setPage(m_page);
    layout->addWidget(m_engineView);

    const JSContextEnv ctx{view->browserId(), 0};
    QPointer<KCefEnginePage> page = m_page;
    // Addresses are reported fully encoded: a page's query may hold spaces
    // and other characters that no strict reader takes as they are.
    m_channel = new KCefPageChannel(
        view, [page] { return page ? page->url().toString(QUrl::FullyEncoded) : QString(); }, m_page);
    m_webChannel = new QWebChannel(m_page);
    m_webChannel->registerObject(QStringLiteral("kyexPage"), m_channel);
    // The channel's transport lives in the bridge's world only.
    m_page->setWebChannel(m_webChannel, QWebEngineScript::ApplicationWorld);
    KCefPageChannel *channel = m_channel;
    // The engine's reports of the main frame are all the channel reads of
    // which page calls.
    QObject::connect(m_page, &QWebEnginePage::urlChanged, m_channel, [ctx, channel](const QUrl &url) {
        kjscore::setFrameUrl(ctx, url.toString(QUrl::FullyEncoded));
        channel->addressChanged();
    });
    QObject::connect(m_page, &QWebEnginePage::loadStarted, m_channel, [channel] { channel->loadStarted(); });
    QObject::connect(m_page, &QWebEnginePage::loadFinished, m_channel, [channel](bool ok) { channel->loadFinished(ok); });
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_channel,
                     [this, channel](QWebEnginePage::RenderProcessTerminationStatus, int) {
                         m_processGone = true;
                         channel->processEnded();
                     });
    QObject::connect(m_page, &QWebEnginePage::renderProcessPidChanged, m_channel, [this](qint64 pid) {
        if (pid > 0)
            m_processGone = false;
    });
    // Each document says it is made, before any script of its own runs:
    // the main frame's with the page's secret, a frame's below it with the
    // frame's origin.
    QWebEngineScript made;
    made.setName(kDocumentScript);
    made.setSourceCode(QStringLiteral("console.log(window === window.top ? '%1%2' : '%3' + location.origin);")
                           .arg(kDocumentLine, m_page->secret(), kFrameOriginLine));
    made.setInjectionPoint(QWebEngineScript::DocumentCreation);
    made.setWorldId(QWebEngineScript::ApplicationWorld);
    made.setRunsOnSubFrames(true);
    m_page->scripts().insert(made);
    QObject::connect(m_page, &QWebEnginePage::windowCloseRequested, view, [this] { pageAsksToClose(); });
}

void KCefEngineBackend::pageAsksToClose()
{
    // The engine does not say which frame asked: the request is the main
    // document's only if no frame of another origin held a document since
    // the host last loaded the view.
    if (m_page->heldForeignFrame()) {
        ++m_refusedCloses;
        qWarning("browser engine: a request to close the window refused: a frame of another origin may have made it");
        return;
    }
    m_view->pageHides();
}

KCefEngineBackend::~KCefEngineBackend()
{
    kjscore::setFrameUrl(JSContextEnv{m_view->browserId(), 0}, QString());
    delete m_engineView.data(); // the page and its channel go with it
    consoles().remove(m_view->browserId());
}

void KCefEngineBackend::injectBridge()
{
    QWebEngineScriptCollection &scripts = m_page->scripts();
    const QString bridgeText = bridgeSource();
    const QString objectsText = objectsSource(kjscore::objectNames(m_view->browsersGroup()));
    const auto same = [&scripts](const QString &name, const QString &source) {
        const QList<QWebEngineScript> found = scripts.findScripts(name);
        return found.size() == 1 && found.first().sourceCode() == source;
    };
    if (same(kBridgeScript, bridgeText) && same(kObjectsScript, objectsText))
        return;
    // While the page's render process is gone (after a crash) the engine
    // would give a changed collection to no process, the next one included:
    // the page keeps the scripts it has, and the objects registered since
    // reach it with its greeting.
    if (m_processGone && !scripts.findScripts(kBridgeScript).isEmpty())
        return;
    for (const QString &name : {kBridgeScript, kObjectsScript}) {
        for (const QWebEngineScript &old : scripts.findScripts(name))
            scripts.remove(old);
    }
    QWebEngineScript bridge;
    bridge.setName(kBridgeScript);
    bridge.setSourceCode(bridgeText);
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::ApplicationWorld);
    bridge.setRunsOnSubFrames(false);
    scripts.insert(bridge);
    QWebEngineScript objects;
    objects.setName(kObjectsScript);
    objects.setSourceCode(objectsText);
    objects.setInjectionPoint(QWebEngineScript::DocumentCreation);
    objects.setWorldId(QWebEngineScript::MainWorld);
    objects.setRunsOnSubFrames(false);
    scripts.insert(objects);
}

void KCefEngineBackend::load(const QString &url)
{
    // The old document's calls and callbacks end here; the new one's open
    // once the engine reports its address.
    m_channel->endDocument();
    kjscore::setFrameUrl(JSContextEnv{m_view->browserId(), 0}, QString());
    m_page->forgetForeignFramesWithNextDocument();
    injectBridge();
    m_page->load(QUrl(url));
}

namespace kcefengine {
namespace control {
QWebEngineView *engineView(KCefViewWidget *view)
{
    KCefEngineBackend *b = backendOf(view);
    return b ? b->engineView() : nullptr;
}
QWebEnginePage *page(KCefViewWidget *view)
{
    KCefEngineBackend *b = backendOf(view);
    return b ? b->page() : nullptr;
}
QStringList consoleMessages(KCefViewWidget *view)
{
    return view ? consoleMessages(view->browserId()) : QStringList();
}
QStringList consoleMessages(int browserId)
{
    return consoles().value(browserId).lines;
}
void setConsoleObserver(std::function<void(int browserId, const QString &line)> observer)
{
    consoleObserver() = std::move(observer);
}
ConsoleCounts consoleCounts()
{
    ConsoleCounts counts;
    for (const Console &c : consoles()) {
        ++counts.views;
        counts.lines += c.lines.size();
        counts.characters += c.characters;
        counts.written += c.written;
    }
    return counts;
}
int writtenConsoleLines(int browserId)
{
    return consoles().value(browserId).written;
}
int refusedCloses(KCefViewWidget *view)
{
    KCefEngineBackend *b = backendOf(view);
    return b ? b->refusedCloses() : 0;
}
int refusedNavigations(KCefViewWidget *view)
{
    KCefEngineBackend *b = backendOf(view);
    return b && b->page() ? b->page()->refusedNavigations() : 0;
}
int bridgedDocuments(KCefViewWidget *view)
{
    KCefEngineBackend *b = backendOf(view);
    return b && b->channel() ? b->channel()->documentCount() : 0;
}
int refusedGreetings(KCefViewWidget *view)
{
    KCefEngineBackend *b = backendOf(view);
    return b && b->channel() ? b->channel()->refusedGreetings() : 0;
}
ChannelCounts channelCounts(KCefViewWidget *view)
{
    KCefEngineBackend *b = backendOf(view);
    ChannelCounts counts;
    if (b && b->channel()) {
        const KCefPageChannel *c = b->channel();
        counts = {c->pendingCalls(), c->peakPendingCalls(), c->storedFunctions(), c->peakStoredFunctions(),
                  c->refusedCalls(), hubListeners(JSContextEnv{view->browserId(), 0}),
                  boundObjects(JSContextEnv{view->browserId(), 0})};
    }
    return counts;
}
int hubListeners(const JSContextEnv &page)
{
    KJSCore *core = mralite::GetMRAJSCore();
    return core ? core->listenerCount(page) : 0;
}
int boundObjects(const JSContextEnv &page)
{
    KJSCore *core = mralite::GetMRAJSCore();
    return core ? core->boundObjectCount(page) : 0;
}
QList<QUrl> refusedCertificates()
{
    return refused();
}
} // namespace control
} // namespace kcefengine

extern "C" Q_DECL_EXPORT void kyexInstallBrowserEngine()
{
    kcefview::setBackendMaker([](KCefViewWidget *view) { return new KCefEngineBackend(view); });
}
