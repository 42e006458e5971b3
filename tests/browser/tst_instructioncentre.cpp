// The instruction centre's page (served by the emulator from
// tools/emulator/pages) in the browser engine: the host's plug-in shows it
// when the instruction popup asks for more instructions, and it talks to the
// program through "ZepAIGC": its window, its request options, a usage event
// for a choice, the chosen instruction handed over (its text box opens) and
// its end.
#include "browsertestenv.h"

#include "defaultscenario.h"
#include "kyextestutil.h"
#include "panels/panelstestenv.h"

#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/box/kyexaigcboxtypes.h"
#include "panels/instructions/kyexaigcinstructionmanager.h"

#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/webengine/kcefenginecontrol.h"

#include <QCoreApplication>

using namespace browsertest;

namespace {
const char *const kCentre = "kwebzepinstructioncenter";

QStringList shown(KCefViewWidget *view, const QString &prefix = QStringLiteral("page: "))
{
    QStringList lines;
    for (const QString &line : kcefengine::control::consoleMessages(view)) {
        if (line.startsWith(prefix))
            lines << line.mid(prefix.size());
    }
    return lines;
}
} // namespace

TEST_F(BrowserTest, TheInstructionCentreListsItsInstructionsAndHandsTheChosenOneToItsTextBox)
{
    kyextest::installDefaultScenario(*emu);
    kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), emu->baseUrl().toString());
    kyexhost::plugins::installPlugin(QLatin1String(kCentre), QCoreApplication::applicationDirPath());
    kmxqinfoc::control::reset();
    auto host = std::make_unique<PanelsHost>();
    KComPtr<IKDocument> doc = host->open(QStringLiteral("61"));
    host->activate(doc.get());
    host->window->show();

    // More instructions asked for: the host runs the centre's plug-in, which
    // shows the page in a view of its group.
    KYexAigcInstructionManager::instance()->registerJsExtension();
    bool started = false;
    for (const auto &call : kyexhost::plugins::runCalls())
        started = started || call.first == QLatin1String(kCentre);
    ASSERT_TRUE(started);
    KCefViewWidget *view = openView(QLatin1String(kCentre),
                                    emu->url(QStringLiteral("/addons/kyexnavimo/instructioncenter/index.html")).toString());
    ASSERT_TRUE(kyextest::waitFor([&] { return shown(view).contains(QStringLiteral("ready")); }))
        << shown(view).join('\n').toStdString();
    EXPECT_EQ(shown(view).value(0), QStringLiteral("the centre knows the window it is in"));
    // The window's id, as the instructions' ids, is the log's record.
    EXPECT_TRUE(shown(view, QStringLiteral("page record: ")).value(1).startsWith(QStringLiteral("the centre of window ")));
    EXPECT_TRUE(shown(view).filter(QStringLiteral("m-1")).isEmpty()) << shown(view).join('\n').toStdString();
    // The request options are the log's record, not a line of the page.
    EXPECT_EQ(shown(view, QStringLiteral("page record: ")).value(0),
              QStringLiteral("requests as product ZEP, component yex, audit scene zep_pc_yex"));
    // Each instruction reads as words with its fields in them, not as the
    // markup its text is written in.
    const QStringList texts = evaluate(view, QStringLiteral("Array.from(document.querySelectorAll('#instructions .markup'))"
                                                            ".map(function (e) { return e.textContent; })"))
                                  .toStringList();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Summarise 选中内容 in 3 points"),
                                  QStringLiteral("Write the 目录 of a talk about owls")}));
    EXPECT_EQ(evaluate(view, QStringLiteral("document.querySelectorAll('#instructions .chip').length")).toInt(), 4);

    evaluate(view, QStringLiteral("document.getElementById('use-m-1').click()"));
    ASSERT_TRUE(kyextest::waitFor([&] {
        return shown(view).contains(QStringLiteral("handed over \"Summarise the selection\""));
    })) << shown(view).join('\n').toStdString();
    EXPECT_TRUE(KxYexAigcBoxManager::instance()->box(doc.get(), GenerateText)) << "the instruction's text box opens";
    const auto clicks = kmxqinfoc::control::eventsNamed(QStringLiteral("instruction_center_click"));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0].fields.value(QStringLiteral("instruction_id")), QStringLiteral("m-1"));
    EXPECT_EQ(clicks[0].fields.value(QStringLiteral("comp")), QStringLiteral("zep"));

    evaluate(view, QStringLiteral("document.getElementById('close').click()"));
    EXPECT_TRUE(kyextest::waitFor([&] { return shown(view).contains(QStringLiteral("closed")); }));
    EXPECT_TRUE(shown(view).filter(QStringLiteral("failed")).isEmpty()) << shown(view).join('\n').toStdString();
    delete view;
    views.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
