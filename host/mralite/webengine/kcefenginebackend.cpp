#include "kcefenginebackend.h"
#include "kcefenginecontrol.h"
#include "kcefpagechannel.h"

#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QWebChannel>
#include <QWebEngineCertificateError>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace {
const QString kBridgeScript = QStringLiteral("kyexhost-page-bridge");

QList<QUrl> &refused()
{
    static QList<QUrl> list;
    return list;
}

QHash<int, QStringList> &consoles()
{
    static QHash<int, QStringList> logs;
    return logs;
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
    }
    return profile;
}

QString bridgeSource(const QStringList &names)
{
    static const QString parts = [] {
        QFile bridge(QStringLiteral(":/kyexhost/kcefpagebridge.js"));
        QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (!bridge.open(QIODevice::ReadOnly) || !channel.open(QIODevice::ReadOnly))
            return QString();
        QString text = QString::fromUtf8(bridge.readAll());
        return text.replace(QStringLiteral("__KYEX_QWEBCHANNEL__"), QString::fromUtf8(channel.readAll()));
    }();
    QString text = parts;
    return text.replace(QStringLiteral("__KYEX_OBJECT_NAMES__"),
                        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact)));
}

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

KCefEngineBackend *backendOf(KCefViewWidget *view)
{
    return view ? dynamic_cast<KCefEngineBackend *>(view->backend()) : nullptr;
}
} // namespace

KCefEnginePage::KCefEnginePage(int browserId, QObject *parent)
    : QWebEnginePage(processProfile(), parent), m_browserId(browserId)
{
}

bool KCefEnginePage::certificateError(const QWebEngineCertificateError &error)
{
    const QList<QSslCertificate> chain = error.certificateChain();
    const QList<QSslCertificate> trusted = QSslConfiguration::defaultConfiguration().caCertificates();
    const bool accepted = error.isOverridable() && isLoopback(error.url()) && !chain.isEmpty()
                          && trusted.contains(chain.first());
    if (!accepted) {
        refused().append(error.url());
        qWarning("browser engine: certificate error on %s refused: %s", qPrintable(error.url().toString()),
                 qPrintable(error.errorDescription()));
    }
    return accepted;
}

void KCefEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                              const QString &)
{
    consoles()[m_browserId].append(message);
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
    m_page->setWebChannel(m_webChannel);
    QObject::connect(m_page, &QWebEnginePage::urlChanged, m_page, [ctx](const QUrl &url) {
        kjscore::setFrameUrl(ctx, url.toString(QUrl::FullyEncoded));
    });
    // A new document of the main frame: the next greeting is its bridge's.
    KCefPageChannel *channel = m_channel;
    QObject::connect(m_page, &QWebEnginePage::loadStarted, m_channel, [channel] { channel->endDocument(); });
    QObject::connect(m_page, &QWebEnginePage::windowCloseRequested, view, &KCefViewWidget::pageHides);
}

KCefEngineBackend::~KCefEngineBackend()
{
    kjscore::setFrameUrl(JSContextEnv{m_view->browserId(), 0}, QString());
    delete m_engineView.data(); // the page and its channel go with it
}

void KCefEngineBackend::injectBridge()
{
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &old : scripts.findScripts(kBridgeScript))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(kBridgeScript);
    script.setSourceCode(bridgeSource(kjscore::objectNames(m_view->browsersGroup())));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

void KCefEngineBackend::load(const QString &url)
{
    // Until the engine shows the new address no document is trusted for it,
    // and the old document's calls and callbacks end.
    m_channel->endDocument();
    kjscore::setFrameUrl(JSContextEnv{m_view->browserId(), 0}, QString());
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
    return consoles().value(browserId);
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
