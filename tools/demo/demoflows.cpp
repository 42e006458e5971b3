#include "demoflows.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include "demohost.h"
#include "demoslides.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kxapplication.h"
#include "defaultscenario.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/ksubwindowhelperobject.h"
#include "mralite/kvivarorcontrol.h"
#include "vrx/khostconfigcontrol.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace {
QMap<QString, DemoFlow> &registry()
{
    static QMap<QString, DemoFlow> flows;
    return flows;
}
} // namespace

QList<DemoFlow> demoFlows()
{
    return registry().values();
}

const DemoFlow *findDemoFlow(const QString &name)
{
    auto it = registry().constFind(name);
    return it == registry().constEnd() ? nullptr : &it.value();
}

DemoFlowRegistrar::DemoFlowRegistrar(const DemoFlow &flow)
{
    registry().insert(flow.name, flow);
}

namespace {
bool askForChange(DemoHost &host, const DemoDecisionFlow &flow)
{
    host.sendMessage(flow.session, {{QStringLiteral("function_code"), flow.functionCode},
                                    {QStringLiteral("msg_content"), flow.question}});
    DemoHost::print(QStringLiteral("host: waiting for the assistant's proposal (apply or discard)"));
    return host.waitForDecision();
}

void decide(DemoHost &host, const DemoDecisionFlow &flow, const QString &decision)
{
    host.sendBubbleEvent(flow.session, QStringLiteral("decision"),
                         {{QStringLiteral("decision_code"), decision},
                          {QStringLiteral("bubble_id"), host.decisionBubbleId()}});
    host.waitForAnswer(5000);
}
} // namespace

int runDecisionFlow(DemoHost &host, const QStringList &args, const DemoDecisionFlow &flow)
{
    const QString folder = flow.folder.isEmpty() ? demoOutputFolder(flow.name) : flow.folder;
    if (folder.isEmpty())
        return 1;
    QString error;
    if (!host.openSession(flow.session, &error)) {
        DemoHost::printError(QStringLiteral("host: %1").arg(error));
        return 1;
    }
    if (flow.prepare && !flow.prepare(host))
        return 1;
    const QJsonObject before = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("slides before"), before);

    if (!askForChange(host, flow))
        return 1;
    printDemoSlides(QStringLiteral("slides with %1, waiting for the decision").arg(flow.pending),
                    demoSnapshot(host.presentation()));
    if (flow.whilePending)
        flow.whilePending(host);
    decide(host, flow, QStringLiteral("negative"));
    printDemoSlides(QStringLiteral("slides after \"discard\" (%1)").arg(flow.undone), demoSnapshot(host.presentation()));

    if (flow.reprepare)
        flow.reprepare(host);
    if (!askForChange(host, flow))
        return 1;
    decide(host, flow, QStringLiteral("positive"));
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("slides after \"apply\" (%1)").arg(flow.kept), after);
    DemoHost::print(QString());
    const int pictures = writeChangedSlides(host.presentation(), before, after, folder, flow.name);
    DemoHost::print(QStringLiteral("host: %1 changed slides rendered into %2").arg(pictures).arg(folder));
    host.closeSession(flow.session);
    return pictures > 0 ? 0 : 1;
}

std::function<bool(DemoHost &host)> selectBoxStep(int slide, uint32_t box)
{
    return [slide, box](DemoHost &host) {
        KYexHostControl::setCurrentSlide(host.presentation(), slide);
        if (!KYexSelectionControl::selectShapes(host.presentation(), {box})) {
            DemoHost::print(QStringLiteral("host: the deck has no text box %1 on slide %2").arg(box).arg(slide));
            return false;
        }
        DemoHost::print(QStringLiteral("host: slide %1 shown, text box [%2] selected").arg(slide).arg(box));
        return true;
    };
}

void showDemoMainWindow(KxMainWindow &window, DemoHost &host)
{
    window.setGeometry(40, 40, 1200, 760);
    window.getMdiArea()->addDocument(host.document());
    window.show();
    kxApp->setCurrentMainWindow(&window);
}

QString startHttpsEmulator(QProcess &process, const QString &certificatePath, const QStringList &extraArguments)
{
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kyex-emulator"),
                  QStringList{QStringLiteral("--https"), QStringLiteral("--cert-out"), certificatePath,
                              QStringLiteral("--stdin")}
                      + extraArguments);
    if (!process.waitForStarted(5000))
        return QString();
    QElapsedTimer timer;
    timer.start();
    while (!process.canReadLine() && timer.elapsed() < 10000)
        process.waitForReadyRead(200);
    const QString url = QString::fromUtf8(process.readLine()).trimmed();
    QFile pem(certificatePath);
    if (!url.startsWith(QLatin1String("https://")) || !pem.open(QIODevice::ReadOnly))
        return QString();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = tls.caCertificates();
    authorities.append(QSslCertificate::fromData(pem.readAll(), QSsl::Pem));
    tls.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(tls);
    return url;
}

bool demoWaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Slices of a nested loop rather than processEvents, so that widgets closed
    // meanwhile (deleted later) are really deleted.
    while (!done() && timer.elapsed() < timeoutMs) {
        QEventLoop slice;
        QTimer::singleShot(50, &slice, &QEventLoop::quit);
        slice.exec();
    }
    return done();
}

QByteArray demoDownload(const QString &url)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
    demoWaitUntil([reply] { return reply->isFinished(); }, 20000);
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return bytes;
}

std::unique_ptr<KSubWindowHelperObject> demoPrepareSurvey(const DemoHost &host, const QString &pluginFolder)
{
    kdomainmgr::control::setDomainUrl(QStringLiteral("api"), host.serviceUrl());
    kvivaror::control::loadFixtureObject(kyextest::surveyRemoteConfig());
    kvivaror::control::setProjectInited(60, true);
    kyexhost::plugins::installPlugin(QStringLiteral("kwebnps"), pluginFolder);
    vrx::hostconfig::setSupported(QStringLiteral("YexNps"), true);
    vrx::hostconfig::setSupported(QStringLiteral("I18nVersion"), true);
    auto subWindows = std::make_unique<KSubWindowHelperObject>();
    subWindows->setCurrentSubWindowId(QStringLiteral("demo-subwindow-1"));
    subWindows->install();
    return subWindows;
}

QIcon demoSkinGlyph(const QString &glyph)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x64, 0x6A, 0xF7));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.setPen(QPen(Qt::white, 3));
    QFont font = painter.font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}
