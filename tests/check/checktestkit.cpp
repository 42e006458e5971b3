/*
 * Sets up the ground on which the check tests run a check launcher, or the card over it, against
 * an emulated AI service. Small builders make the JSON of slides and shapes, and open() turns that
 * into a presentation with a launcher whose signals are recorded in the fixture. run() starts a
 * check and waits for its end, after which resultOf() and commands() read what was recorded. The
 * card fixture adds a panel and a document session on the same presentation, so open() has to come
 * before startCard(). One emulator and one list of slide classes serve the whole process, and
 * SetUp() prepares both anew for each test.
 */
#include "checktestkit.h"

#include "check/intention/kcheckpptintention.h"
#include "generationtestkit.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "vrx/ksettings.h"

#include "defaultscenario.h"
#include "kaiyexservice/kaiyexservicecontrol.h"
#include "kyextestutil.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "serviceemulator.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"
#include "mralite/kvivarorcontrol.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonDocument>
#include <QMutex>

extern "C" KNavimoManager *CreateNavimoManager();
extern "C" void DestoryNavimoManager(KNavimoManager **manager);

using kyexnavimocheckppt::KCheckPptLauncher;

namespace checktest {

namespace {

// Held both where classify() replaces the list and where the emulator's reply reads it, so a reply
// never carries a half-changed list.
QMutex s_classMutex;
QJsonArray s_classes;

void scriptLibrary()
{
    QImage image(32, 18, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const QString png = kyextest::tempFolder() + QStringLiteral("/slide.png");
    image.save(png, "PNG");
    kaiyexservice::scriptRecognition({png}, {png});
}

} // namespace

QJsonObject box(int id, double left, double top, double width, double height, const QString &text, double size,
                const QJsonObject &more)
{
    QJsonObject o{{"id", id}, {"kind", 17}, {"left", left}, {"top", top}, {"width", width}, {"height", height},
                  {"text", text}, {"font", QJsonObject{{"family", "DejaVu Sans"}, {"size", size}}}};
    // Inserting under a key that is there replaces its value, so the extras win: with {"kind", 5}
    // in them the shape ends up as kind 5, not 17.
    for (auto it = more.begin(); it != more.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

QJsonObject title(int id, const QString &text, double left, double top, const QJsonObject &more)
{
    QJsonObject o = box(id, left, top, 860, 50, text, 28, more);
    // Set after box() has merged the extras, so unlike there the caller cannot change these two:
    // an extra "kind" of 17 still ends as 14.
    o.insert("kind", 14);
    o.insert("placeholder", 1);
    return o;
}

QJsonObject slide(int id, const QJsonArray &shapes, const QJsonObject &more)
{
    QJsonObject o{{"id", id}, {"shapes", shapes}};
    for (auto it = more.begin(); it != more.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// For example, shapes {3, 4} give two units with shape_id 3 and 4, both of type "a"; an empty list
// gives an empty "units" array.
QJsonObject classified(int index, const QString &type, const QList<int> &unitShapes)
{
    QJsonArray units;
    for (int id : unitShapes)
        units.append(QJsonObject{{"shape_id", id}, {"type", "a"}});
    return QJsonObject{{"index", index}, {"type", type}, {"units", units}};
}

kyextest::ServiceEmulator &emulator()
{
    // The AI server's address is kept per process: one emulator for all. It
    // speaks TLS: font files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    // The static's initializer runs the call once, on first use and after the emulator exists; the
    // comma only supplies a value to store.
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

void CheckFixture::SetUp()
{
    KYexHostControl::reset();
    kaiyexservice::reset();
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath(),
                                     {{"version", "1.0"}});
    kyextest::ServiceEmulator &emu = emulator();
    emu.clearRoutes();
    emu.clearRequests();
    kyextest::installDefaultScenario(emu);
    // The classes are read when a request comes, not here, so a test may call classify() after
    // SetUp() and the next request gets the new list.
    emu.on(QStringLiteral("POST"), QStringLiteral("/proxy/tervalogateway/v1/beautify/merge_classifier"),
           [](const kyextest::EmulatorRequest &) {
               QMutexLocker lock(&s_classMutex);
               return kyextest::EmulatorReply::json(QJsonObject{{"code", 0}, {"data", s_classes}});
           });
    for (const char *key : {"aiapichatserver", "navimoapib", "ai", "root"})
        kdomainmgr::control::setDomainUrl(QLatin1String(key), emu.baseUrl().toString());
    scriptLibrary();
    KYexSelectionControl::setLogicalDpi(96, 96);
    // Read once per process: every test sees the same font spacing list.
    kvivaror::control::setListItem(
        69635, QStringLiteral("aiCheckFontSpaces"),
        kvivaror::control::valueFromJson(QJsonArray{QJsonObject{{"name", "DejaVu Sans"}, {"spacing", 1.5}}}));
    classify(QJsonArray{classified(0, "title")});
}

void CheckFixture::TearDown()
{
    // The launcher holds a plain pointer to the presentation, so it goes first and the
    // presentation last. The wait between them keeps requests still under way from running into
    // the next test, whose SetUp() clears the routes.
    launcher.reset();
    EXPECT_TRUE(kyextest::waitFor([] {
        return KxYexAigcNetwork::instance()->runningCount() == 0 && KxYexAigcNetwork::instance()->pendingCount() == 0;
    }));
    presentation.reset();
}

void CheckFixture::open(const QJsonArray &slides, const QJsonObject &more)
{
    QJsonObject fixture{{"name", "check.pptx"}, {"folder", "/docs"}, {"slides", slides}};
    for (auto it = more.begin(); it != more.end(); ++it)
        fixture.insert(it.key(), it.value());
    QString error;
    presentation = KYexHostControl::openPresentation(fixture, &error);
    // A failure here leaves only this function: no launcher is made, and run() must not be called
    // then.
    ASSERT_TRUE(presentation) << error.toStdString();
    makeLauncher();
}

void CheckFixture::makeLauncher()
{
    launcher = std::make_unique<KCheckPptLauncher>(presentation.get());
    // The handlers write to the fixture's members and stay connected as long as the launcher
    // lives. "order" mixes results, finishes and errors in one list, so a test can check their
    // sequence; card updates are not in it.
    QObject::connect(launcher.get(), &KCheckPptLauncher::sigCheckPptResult, [this](QJsonObject r) {
        results.append(r);
        order.append(QStringLiteral("result %1").arg(r.value("cmdType").toInt()));
    });
    QObject::connect(launcher.get(), &KCheckPptLauncher::sigCheckFinished, [this] {
        ++finished;
        order.append(QStringLiteral("finished"));
    });
    QObject::connect(launcher.get(), &KCheckPptLauncher::sigUpdateCardInfo,
                     [this](QJsonObject info, QString method) { updates.append({info, method}); });
    QObject::connect(launcher.get(), &KCheckPptLauncher::sigError, [this](QString method, int code, int type) {
        EXPECT_EQ(method, "StartCheck");
        errors.append({code, type});
        order.append(QStringLiteral("error %1").arg(type));
    });
}

void CheckFixture::classify(const QJsonArray &entries)
{
    QMutexLocker lock(&s_classMutex);
    s_classes = entries;
}

bool CheckFixture::run(const QSet<int> &types)
{
    // "finished" counts over the whole test and is not reset, so the wait is for one more than
    // before: from 1 it waits for 2. Taking the count before the start also catches a finish
    // signalled within startCheck() itself. "updates" is not cleared and keeps growing over
    // several runs.
    const int before = finished;
    results.clear();
    errors.clear();
    order.clear();
    launcher->startCheck(types);
    return kyextest::waitFor([&] { return finished > before; });
}

QJsonObject CheckFixture::resultOf(int type) const
{
    // Searched from the end, so the latest result of a type wins: of types 1, 2, 1 the third is
    // returned. Without a match the object is empty, and commands() then gives an empty array.
    for (int i = results.size() - 1; i >= 0; --i) {
        if (results.at(i).value("cmdType").toInt() == type)
            return results.at(i);
    }
    return {};
}

QJsonArray CheckFixture::commands(int type) const
{
    return resultOf(type).value("cmds").toArray();
}

void CardFixture::SetUp()
{
    CheckFixture::SetUp();
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emulator().baseUrl().toString());
    panel = std::make_unique<gentest::Panel>();
}

void CardFixture::startCard()
{
    // A test may start the card again, so what an earlier start left is taken down first, the
    // intention before the manager and session it was made from.
    intention.reset();
    if (manager)
        DestoryNavimoManager(&manager);
    delete session;
    session = nullptr;
    manager = CreateNavimoManager();
    KYexNavimo *navimo = gentest::openDocumentSession(manager, presentation.get(), panel->callback(), session);
    ASSERT_TRUE(navimo);
    intention = std::make_unique<KCheckPptIntention>(QStringLiteral("ai_yex_check_ppt_intention"), navimo);
}

void CardFixture::TearDown()
{
    // The card's objects end before the base class releases the presentation their session was
    // opened on; the panel, whose callback the session was given, goes last.
    intention.reset();
    if (manager)
        DestoryNavimoManager(&manager);
    delete session;
    session = nullptr;
    CheckFixture::TearDown();
    panel.reset();
}

bool CardFixture::call(const QString &method, const QVariantMap &params)
{
    return intention->dispatchCardCall({{"method", method}, {"params", params}});
}

QVariantMap CardFixture::last() const
{
    // With no replies the index is -1, for which value() returns an empty map.
    return panel->replies.value(panel->replies.size() - 1);
}

const QList<QVariantMap> &CardFixture::replies() const
{
    return panel->replies;
}

bool CardFixture::waitForFinish()
{
    // Looks through all replies the panel holds, so a finish that came before the call counts too.
    return kyextest::waitFor([&] {
        return std::any_of(replies().cbegin(), replies().cend(),
                           [](const QVariantMap &m) { return m.value("checkFinish").toBool(); });
    });
}

QVariantList CardFixture::items(std::initializer_list<int> types)
{
    QVariantList out;
    for (int t : types)
        out.append(QVariantMap{{"type", t}});
    return out;
}

} // namespace checktest
