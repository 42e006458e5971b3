#include "demopage.h"
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/web/kyexaiwebwidget.h"
#include "generation/slide/kgenerateslidecontroller.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/knavimopagecontrol.h"
#include "mralite/kxapplication.h"
#include "mralite/kcefviewbackend.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/webengine/kcefenginecontrol.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <memory>
#include <vector>

namespace {
// A picture holding more than one colour.
bool drawsSomething(const QImage &picture)
{
    if (picture.isNull())
        return false;
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            if (picture.pixel(x, y) != first)
                return true;
    return false;
}

// The page's lines as "<font family>\t<text>", the family the first of the
// page's fonts that is installed.
QString pageTexts(const QString &families, const QString &text)
{
    QString family = QStringLiteral("DejaVu Sans");
    const QStringList installed = QFontDatabase().families();
    for (QString f : families.split(QLatin1Char(','))) {
        f = f.trimmed().remove(QLatin1Char('"')).remove(QLatin1Char('\''));
        if (installed.contains(f, Qt::CaseInsensitive)) {
            family = f;
            break;
        }
    }
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << family + QLatin1Char('\t') + line.simplified();
    }
    return lines.join(QLatin1Char('\n'));
}

QString jsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}
} // namespace

bool demoPagesRun()
{
    return kcefview::engineSelected();
}

int demoRerunWithPages(const QStringList &arguments)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) {
        DemoHost::print(QStringLiteral("demo: this flow shows its page in the browser engine, which runs under Xvfb; "
                                       "xvfb-run is missing (scripts/setup installs it)"));
        return 1;
    }
    // The engine's own error lines say nothing to the demo's user unless
    // the raw messages are asked for.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", arguments.contains(QStringLiteral("--log")) ? "--disable-gpu"
                                                                                           : "--disable-gpu --log-level=3");
    std::vector<QByteArray> words{QByteArrayLiteral("/bin/sh"), QByteArrayLiteral(KYEX_DEMO_BROWSER_RUNNER),
                                  QCoreApplication::applicationFilePath().toLocal8Bit()};
    for (const QString &arg : arguments.mid(1))
        words.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    // The runner goes on in a child of this process rather than in its
    // place, so that the run's folder goes only once nothing writes into it
    // any more: the demo under the runner removes it when it ends, but the
    // engine's processes (which the runner's watchdog ends a moment later)
    // may still add a file to it then, and the folder would stay. Ctrl-C
    // reaches the runner through the process group; this process waits for
    // it either way, then removes the folder, trying again while the
    // engine's processes are being ended.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        DemoHost::print(QStringLiteral("demo: cannot start %1").arg(QStringLiteral(KYEX_DEMO_BROWSER_RUNNER)));
        return 1;
    }
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const QString runFolder = qEnvironmentVariable("KYEX_DEMO_RUN_FOLDER");
    if (!runFolder.isEmpty()) {
        // The watchdog ends the pages' session politely, then for good
        // after about three seconds.
        for (int i = 0; i < 100; ++i) {
            QDir(runFolder).removeRecursively();
            if (!QFileInfo::exists(runFolder))
                break;
            ::usleep(100 * 1000);
        }
    }
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == 127)
            DemoHost::print(QStringLiteral("demo: cannot start %1").arg(QStringLiteral(KYEX_DEMO_BROWSER_RUNNER)));
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

void demoServePages(DemoHost &host)
{
    kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), host.serviceUrl());
}

KYexAiWebWidget *demoOpenSingleSlideBox(DemoHost &host, QPointer<KGenerateSlideController> *box)
{
    demoServePages(host);
    KxYexAigcBoxManager::instance()->showYexAigcBox({{QStringLiteral("AigcWidgetBoxType"), 2}});
    *box = qobject_cast<KGenerateSlideController *>(KxYexAigcBoxManager::instance()->box(host.document(), 2));
    auto *panel = *box ? qobject_cast<KYexAiWebWidget *>((*box)->webWidget()) : nullptr;
    if (!panel || !panel->webView()) {
        DemoHost::print(QStringLiteral("host: no single-slide box opened"));
        return nullptr;
    }
    DemoHost::print(QStringLiteral("host: the panel shows %1").arg(panel->webView()->url()));
    return panel;
}

KCefViewWidget *demoShowPageInPane(KxTaskPaneContainer *pane, const QString &group, const QString &url, const QSize &size)
{
    auto *view = new KCefViewWidget(pane, group);
    view->setMinimumSize(size);
    if (auto *layout = qobject_cast<QBoxLayout *>(pane->layout()))
        layout->insertWidget(1, view, 1);
    pane->resize(size.width(), size.height() + 40);
    view->show();
    view->loadUrl(url);
    // The function code the address carries is the assistant's own: the
    // line names what the panel is for, and the code goes with --log only.
    QString shown = view->url();
    QUrl address(shown);
    QUrlQuery query(address);
    const QString code = query.queryItemValue(QStringLiteral("function_code"));
    if (!code.isEmpty() && !DemoHost::logging()) {
        query.removeAllQueryItems(QStringLiteral("function_code"));
        address.setQuery(query.isEmpty() ? QString() : query.query(QUrl::FullyEncoded), QUrl::StrictMode);
        shown = address.toString(QUrl::FullyEncoded);
    }
    QString line = QStringLiteral("host: the task pane shows %1").arg(shown);
    if (code == QLatin1String("ppt_icon"))
        line += QStringLiteral(", the panel for icons");
    else if (code == QLatin1String("ppt_picture"))
        line += QStringLiteral(", the panel for pictures");
    DemoHost::print(line);
    return view;
}

KCefViewWidget *demoShowAssistantPage(KxMainWindow &window, DemoHost &host, const QString &group, const QString &key,
                                      const QString &path, const QSize &size)
{
    auto *command = new KCommand(&window);
    window.commands()->addCommand(QStringLiteral("TpNavimo"), command);
    KxTaskPaneContainer *pane = window.taskpaneContainer();
    pane->showItem(command);
    demoServePages(host);
    knavimopage::control::bindSession(group, host.manager(), key);
    return demoShowPageInPane(pane, group, host.serviceUrl() + QStringLiteral("/addons/kyexnavimo/") + path, size);
}

int demoCloseAssistantPage(DemoHost &host, const QString &group, const QString &key, KCefViewWidget *view, int rc)
{
    knavimopage::control::unbindSession(group);
    delete view;
    host.closeSession(key);
    kxApp->setCurrentMainWindow(nullptr);
    return rc;
}

namespace {
// What the documents of each view wrote, as the engine kept each line: the
// demo's own copy, so that the lines a page wrote just before its box closed
// its view are still printed.
QHash<int, QStringList> &writtenLines()
{
    static QHash<int, QStringList> lines;
    return lines;
}
} // namespace

DemoPage::DemoPage(KCefViewWidget *view) : m_view(view), m_browserId(view ? view->browserId() : 0)
{
    static const bool observed = [] {
        kcefengine::control::setConsoleObserver(
            [](int browserId, const QString &line) { writtenLines()[browserId].append(line); });
        return true;
    }();
    Q_UNUSED(observed);
    if (!kcefengine::control::page(view))
        DemoHost::print(QStringLiteral("host: the view has no browser engine behind it"));
    connect(&m_poll, &QTimer::timeout, this, &DemoPage::printNew);
    m_poll.start(10);
}

QStringList DemoPage::lines()
{
    QStringList shown;
    for (const QString &line : writtenLines().value(m_browserId)) {
        if (line.startsWith(QLatin1String("page: ")))
            shown << line.mid(6);
    }
    return shown;
}

void DemoPage::printNew()
{
    // In the order the page wrote them; the raw records it keeps out of its
    // list (the host's JSON) with --log only.
    const QStringList written = writtenLines().value(m_browserId);
    for (; m_printed < written.size(); ++m_printed) {
        const QString &line = written.at(m_printed);
        if (line.startsWith(QLatin1String("page: ")))
            DemoHost::print(line);
        else if (DemoHost::logging() && line.startsWith(QLatin1String("page record: ")))
            DemoHost::print(QStringLiteral("page: ") + line.mid(13));
    }
}

bool DemoPage::waitForLine(const QString &line, int timeoutMs)
{
    demoWaitUntil(
        [&] {
            const QStringList shown = lines();
            return shown.contains(line) || !shown.filter(QRegularExpression(QStringLiteral("^failed"))).isEmpty();
        },
        timeoutMs);
    printNew();
    return lines().contains(line);
}

QString DemoPage::waitForLineStarting(const QString &start, int from, int timeoutMs)
{
    QString found;
    demoWaitUntil(
        [&] {
            const QStringList shown = lines();
            for (int i = from; i < shown.size(); ++i) {
                if (shown.at(i).startsWith(start) || shown.at(i).startsWith(QLatin1String("failed"))) {
                    found = shown.at(i);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    printNew();
    return found.startsWith(start) ? found : QString();
}

QString DemoPage::clickAndWait(const QString &id, const QStringList &starts)
{
    const int from = lines().size();
    click(id);
    QString found;
    demoWaitUntil(
        [&] {
            const QStringList shown = lines();
            for (int i = from; i < shown.size(); ++i) {
                for (const QString &start : starts) {
                    if (shown.at(i).startsWith(start) || shown.at(i).startsWith(QLatin1String("failed"))) {
                        found = shown.at(i);
                        return true;
                    }
                }
            }
            return false;
        },
        30000);
    printNew();
    return found.startsWith(QLatin1String("failed")) ? QString() : found;
}

QVariant DemoPage::run(const QString &script, int timeoutMs)
{
    QWebEnginePage *page = kcefengine::control::page(m_view);
    if (!page)
        return QVariant();
    auto result = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    page->runJavaScript(script, [result, done](const QVariant &v) {
        *result = v;
        *done = true;
    });
    demoWaitUntil([done] { return *done; }, timeoutMs);
    return *result;
}

bool DemoPage::waitForElement(const QString &id, int timeoutMs)
{
    const QString script = QStringLiteral("!!document.getElementById(%1)").arg(jsString(id));
    return demoWaitUntil([&] { return m_view && run(script).toBool(); }, timeoutMs);
}

// What the user reads on the element of the id: its label, and where its
// label is not the only one of its kind on the page, the first other line of
// the nearest part of the page around it (the card or the bubble it is in).
// The element's id is the log's.
QString DemoPage::userLabel(const QString &id)
{
    const QVariantMap found =
        run(QStringLiteral(
                "(function () {"
                "  var e = document.getElementById(%1);"
                "  if (!e) return {};"
                "  function label(x) {"
                "    var t = x.matches('input, textarea, select')"
                "      ? (x.labels && x.labels.length ? x.labels[0].innerText : '') || x.placeholder"
                "        || x.getAttribute('aria-label') || x.title || x.name"
                "      : x.innerText || x.getAttribute('aria-label') || x.title || x.alt || x.value;"
                "    return String(t || '').replace(/\\s+/g, ' ').trim();"
                "  }"
                "  var text = label(e);"
                "  var same = Array.prototype.filter.call(document.querySelectorAll(e.tagName), function (o) {"
                "    return o !== e && label(o) === text; }).length;"
                "  var where = '';"
                "  for (var p = e.parentElement; same && text && p && p !== document.body && !where; p = p.parentElement) {"
                "    where = (p.innerText || '').split('\\n').map(function (l) { return l.replace(/\\s+/g, ' ').trim(); })"
                "      .filter(function (l) { return l && l !== text; })[0] || '';"
                "  }"
                "  return {text: text, where: where};"
                "})()")
                .arg(jsString(id)))
            .toMap();
    const QString text = found.value(QStringLiteral("text")).toString();
    const QString where = found.value(QStringLiteral("where")).toString();
    QString said = text.isEmpty() ? QStringLiteral("\"%1\"").arg(id) : QStringLiteral("\"%1\"").arg(text);
    if (!text.isEmpty() && !where.isEmpty())
        said += QStringLiteral(" of \"%1\"").arg(where);
    if (DemoHost::logging() && !text.isEmpty())
        said += QStringLiteral(" (element %1)").arg(id);
    return said;
}

void DemoPage::click(const QString &id)
{
    DemoHost::print(QStringLiteral("user: clicks %1 on the page").arg(userLabel(id)));
    run(QStringLiteral("document.getElementById(%1).click()").arg(jsString(id)));
}

void DemoPage::type(const QString &id, const QString &text)
{
    DemoHost::print(QStringLiteral("user: types \"%1\" into %2 on the page").arg(text, userLabel(id)));
    run(QStringLiteral("document.getElementById(%1).value = %2").arg(jsString(id), jsString(text)));
}

bool DemoPage::writePanel(QWidget *panel, const QString &folder, const QString &name)
{
    // The page has drawn what it last changed once two frames have passed.
    run(QStringLiteral("window.kyexDemoDrawn = false;"
                       "requestAnimationFrame(function () { requestAnimationFrame(function () { window.kyexDemoDrawn = true; }); })"));
    demoWaitUntil([&] { return !m_view || run(QStringLiteral("window.kyexDemoDrawn === true")).toBool(); }, 5000);
    QImage picture;
    // The engine hands its frame to the widget a moment after drawing it.
    demoWaitUntil([&] {
        if (!panel)
            return true;
        picture = panel->grab().toImage();
        return drawsSomething(picture);
    }, 5000);
    // The texts the page shows, in its font, so that the picture's check can
    // tell drawn glyphs from missing-glyph boxes.
    QStringList reads;
    if (m_view) {
        // Buttons side by side are read apart, as the picture shows them
        // (the spaces are taken out again before the page draws).
        const QString shown = run(QStringLiteral("(function () {"
                                                 "  var gaps = Array.prototype.map.call(document.querySelectorAll('button'), function (b) {"
                                                 "    var gap = document.createTextNode(' '); b.after(gap); return gap; });"
                                                 "  var text = document.body.innerText;"
                                                 "  gaps.forEach(function (gap) { gap.remove(); });"
                                                 "  return text;"
                                                 "})()"))
                                  .toString();
        picture.setText(QStringLiteral("Texts"), pageTexts(run(QStringLiteral("getComputedStyle(document.body).fontFamily")).toString(),
                                                           shown));
        for (const QString &line : shown.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                reads << line.simplified();
        }
    }
    const QString path = QDir(folder).filePath(name);
    if (!drawsSomething(picture) || !demoSavePicture(picture, path)) {
        DemoHost::print(QStringLiteral("host: no picture of the panel could be made"));
        return false;
    }
    // What the user reads in the picture, line by line.
    DemoHost::print(QStringLiteral("host: the panel reads: %1").arg(reads.join(QStringLiteral(" | "))));
    DemoHost::print(QStringLiteral("host: wrote %1 (%2 x %3), the panel as drawn").arg(path).arg(picture.width()).arg(picture.height()));
    return true;
}
