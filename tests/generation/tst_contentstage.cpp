// The content stage of a run against the emulated session service: short
// outlines and outlines without content pages, page requests and their
// replies, unreadable replies asked for again, failures, stops, the retry
// counts of a new run; point mode with its group limits in child processes.
#include "emulatedboxtest.h"
#include "generation/krequestpromptpool.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "panels/widgets/kaitoastmanager.h"

#include "kyextestutil.h"

#include "mralite/kvivarorcontrol.h"
#include "vrx/khostconfigcontrol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <algorithm>
#include <functional>

namespace {
class ContentStageTest : public EmulatedBoxTest
{
protected:
    void SetUp() override
    {
        EmulatedBoxTest::SetUp();
        box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
        QObject::connect(box.get(), &KGeneratePptController::sigRequestOutlineFromThemeFinished,
                         [this](const QString &, const QString &text) {
                             pageMessages << QJsonDocument::fromJson(text.toUtf8()).object();
                         });
        box->openWithParams({});
        box->openInfoParams();
        ASSERT_TRUE(kyextest::waitFor([&] { return !box->isSessionPending(); }));
    }
    // A run whose own requests stay unanswered, so that the test hands the
    // stage its outline.
    void startSilentRun()
    {
        emu->clearRequests();
        box->onStartGenerate(QStringLiteral("话题 [silence]"));
        ASSERT_TRUE(kyextest::waitFor([&] { return emu->requests(kCompletion).size() >= 3; }));
        emu->clearRequests();
        pageMessages.clear();
    }
    bool contentFinished() const
    {
        return std::any_of(pageMessages.begin(), pageMessages.end(), [](const QJsonObject &m) {
            return m.value("finish").toBool() && m.contains("pageInfo");
        });
    }
    bool waitForContent()
    {
        return kyextest::waitFor([&] { return contentFinished() && box->promptPool()->queuedCount() == 0; });
    }
    // Each content request as "code: parameter values" in key order, sorted.
    QStringList contentRequests() const
    {
        QStringList out;
        for (const auto &request : emu->requests(kCompletion)) {
            const QJsonObject biz = request.json().value("data").toObject().value("biz_body").toObject();
            QStringList values;
            const QJsonObject fp = biz.value("function_parameters").toObject();
            for (auto it = fp.begin(); it != fp.end(); ++it)
                values << it.value().toString();
            out << biz.value("function_code").toString() + ": " + values.join(',');
        }
        out.sort();
        return out;
    }
    QStringList itemTexts(int page) const
    {
        QStringList out;
        for (const auto &item : box->run().state().outlineModel->pages.at(page).items) {
            QStringList children;
            for (const auto &child : item->children)
                children << child->text;
            out << item->text + (children.isEmpty() ? QString() : "/" + children.join('/'));
        }
        return out;
    }

    static constexpr const char *kCompletion = "/sdk/send_completion_msg";
    QList<QJsonObject> pageMessages;
};

// Chinese chapters: title, contents, section A with page a1, section B with pages b1 and b2, end page.
QString chapters(const QString &title, const QString &b1 = QStringLiteral("乙一"))
{
    return QStringLiteral("标题：%1\n一、甲\n1.1 甲一\n二、乙\n2.1 %2\n2.2 乙二\n").arg(title, b1);
}
} // namespace

TEST_F(ContentStageTest, ShortOutlinesAndOutlinesWithoutContentPagesEndAtOnce)
{
    startSilentRun();
    box->generateContentFromOutline(QStringLiteral("标题：只有标题"));
    ASSERT_EQ(pageMessages.size(), 2);
    EXPECT_EQ(pageMessages[0].value("outline").toArray().at(0).toObject(),
              (QJsonObject{{"level", 1}, {"content", "标题：只有标题"}}));
    EXPECT_FALSE(pageMessages[0].value("finish").toBool());
    EXPECT_EQ(pageMessages[1], (QJsonObject{{"code", 0}, {"finish", true}, {"pageInfo", ""}, {"server_code", 0}}));
    EXPECT_TRUE(box->run().state().stopped);

    startSilentRun();
    box->generateContentFromOutline(QStringLiteral("标题：T\n一、甲\n二、乙\n"));
    ASSERT_EQ(pageMessages.size(), 2);
    EXPECT_EQ(pageMessages[0].value("outline").toArray(),
              (QJsonArray{QJsonObject{{"level", 1}, {"cplCount", 0}, {"content", "甲"}},
                          QJsonObject{{"level", 1}, {"cplCount", 0}, {"content", "乙"}}}));
    EXPECT_EQ(pageMessages[0].value("topic").toString(), QStringLiteral("T"));
    EXPECT_TRUE(pageMessages[1].value("finish").toBool());
    EXPECT_TRUE(box->findChild<KAiToastManager *>()->shownCodes().contains(402));
    EXPECT_TRUE(box->run().state().stopped);
    EXPECT_TRUE(emu->requests(kCompletion).isEmpty());
    EXPECT_EQ(box->run().state().pendingTextItems.size(), 2u) << "the two section titles";
}

TEST_F(ContentStageTest, PageRequestsFillEveryContentPage)
{
    startSilentRun();
    box->generateContentFromOutline(chapters(QStringLiteral("城市交通")));
    ASSERT_TRUE(waitForContent());
    QStringList expected{"yex_ppt_generate_full_second_content: 甲一,城市交通,甲",
                         "yex_ppt_generate_full_second_content: 乙一,城市交通,乙",
                         "yex_ppt_generate_full_second_content: 乙二,城市交通,乙"};
    expected.sort();
    EXPECT_EQ(contentRequests().join(" | ").toStdString(), expected.join(" | ").toStdString());
    const QJsonObject outline = pageMessages.first();
    EXPECT_EQ(outline.value("outline").toArray().size(), 5) << "two sections and three pages";
    EXPECT_TRUE(outline.value("finish").toBool());
    EXPECT_EQ(itemTexts(3), (QStringList{"甲一要点一/说明一", "甲一要点二/说明二"}));
    const int pageInfos = int(std::count_if(pageMessages.begin(), pageMessages.end(), [](const QJsonObject &m) {
        return m.value("pageInfo").isArray();
    }));
    EXPECT_EQ(pageInfos, 6) << "one page message per filled point";
    EXPECT_FALSE(box->run().state().stopped) << "the run goes on to the slides";
    // The level texts: sections, pages, points and details.
    ASSERT_EQ(box->run().state().pendingTextItems.size(), 2u + 3u + 6u + 6u);
    EXPECT_EQ(box->run().state().pendingTextItems[1].text, QStringLiteral("甲一"));
    EXPECT_EQ(box->run().state().pendingTextItems[2].level, OutlinePoint);
}

TEST_F(ContentStageTest, UnreadableAndFailedRepliesCloseTheirPagesAndTheStageEnds)
{
    startSilentRun();
    box->generateContentFromOutline(chapters(QStringLiteral("城市"), QStringLiteral("乙一 [unusable]")));
    ASSERT_TRUE(waitForContent());
    const QStringList requests = contentRequests();
    EXPECT_EQ(requests.filter(QStringLiteral("[unusable]")).size(), 4) << "the first request and three more";
    EXPECT_EQ(box->run().content()->pageRetryCounts(), (std::map<int, int>{{5, 3}}));
    EXPECT_TRUE(box->run().state().outlineModel->pages.at(5).items.isEmpty());
    EXPECT_TRUE(box->run().state().outlineModel->pages.at(5).contentDone);

    // A new run starts with no retries counted.
    startSilentRun();
    EXPECT_TRUE(box->run().content()->pageRetryCounts().empty());
    EXPECT_TRUE(box->run().content()->contentGroupCounts().empty());

    // A failed request tells the page its code and closes its page.
    box->generateContentFromOutline(chapters(QStringLiteral("城市 [content error 50014]")));
    ASSERT_TRUE(waitForContent());
    const int errors = int(std::count_if(pageMessages.begin(), pageMessages.end(), [](const QJsonObject &m) {
        return m.value("code").toInt() == 50014 && !m.value("staypage").toBool();
    }));
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(emu->requests(kCompletion).size(), 3) << "failures are not resent: " << contentRequests().join(" | ").toStdString();
    EXPECT_FALSE(box->requestParams().value("request_id").toString().isEmpty());

    // "msg_failed" counts as a failure too.
    startSilentRun();
    box->generateContentFromOutline(chapters(QStringLiteral("城市 [content msg_failed]")));
    ASSERT_TRUE(waitForContent());
}

TEST_F(ContentStageTest, AfterAStopLateRepliesChangeNothing)
{
    startSilentRun();
    const int silent = box->promptPool()->runningCount();
    box->generateContentFromOutline(chapters(QStringLiteral("城市")));
    box->onStopGenerate();
    // The stop clears the document run's state, the pool included; the
    // content requests already out are still answered by the service.
    ASSERT_TRUE(kyextest::waitFor([&] {
        return emu->requests(kCompletion).size() == 3 && box->promptPool()->runningCount() <= silent
               && box->promptPool()->queuedCount() == 0;
    }));
    EXPECT_FALSE(contentFinished());
    for (const SlidePageInfo &page : box->run().state().outlineModel->pages)
        EXPECT_TRUE(page.pageType != QLatin1String("text_diagram") || page.items.isEmpty()) << qPrintable(page.title);
}

// Point mode with the group limit of the environment (the remote switches
// are read once per process, so each limit runs in a child).
TEST_F(ContentStageTest, DISABLED_ChildPointMode)
{
    const int limit = qEnvironmentVariableIntValue("KYEX_GROUP_LIMIT");
    using namespace kvivaror::control;
    setMapItem(44322, QStringLiteral("isUse3And1Prompt"), valueFromJson(true));
    setMapItem(44322, QStringLiteral("multiGroupMaxRequestCount"), valueFromJson(limit));
    setMapItem(44322, QStringLiteral("fourthLevelPromptMaxCount"), valueFromJson(limit + 2));
    ASSERT_EQ(KEditionPolicy::current().contentGroupLimit, qMin(limit, 10));

    // Pages of 6 and n - 6 points ("p1" ... "pn").
    const auto outline = [](int points, const QString &marked = QString()) {
        QString text = QStringLiteral("T: 主题\n# 章\n## 页一\n");
        for (int i = 1; i <= points; ++i) {
            if (i == 7)
                text += QStringLiteral("## 页二\n");
            const QString point = QStringLiteral("p%1").arg(i);
            text += QStringLiteral("### %1\n").arg(point == marked ? point + QStringLiteral(" [unusable]") : point);
        }
        return text;
    };
    const auto groups = [&](QStringList names) {
        QStringList out;
        for (const QString &name : contentRequests()) {
            QStringList texts;
            for (const QString &value : name.section(": ", 1).split(','))
                if (value.startsWith('p'))
                    texts << value;
            std::sort(texts.begin(), texts.end(),
                      [](const QString &a, const QString &b) { return a.mid(1).toInt() < b.mid(1).toInt(); });
            out << QStringLiteral("%1:%2").arg(name.startsWith("yex_generate_multi") ? "group" : "point", texts.join(' '));
        }
        names.sort();
        out.sort();
        EXPECT_EQ(out.join(" | ").toStdString(), names.join(" | ").toStdString());
    };
    struct Case
    {
        int points;
        QStringList requests;
    };
    QList<Case> cases;
    if (limit == 1)
        cases = {{8, {"point:p1", "point:p2", "point:p3", "point:p4", "point:p5", "point:p6", "point:p7", "point:p8"}}};
    if (limit == 4)
        cases = {{10, {"group:p1 p2 p3 p4", "group:p5 p6 p7 p8", "point:p9", "point:p10"}},
                 {11, {"group:p1 p2 p3 p4", "group:p5 p6 p7 p8", "group:p9 p10 p11"}}};
    if (limit == 12)
        cases = {{11, {"group:p1 p2 p3 p4 p5 p6 p7 p8 p9 p10", "point:p11"}}};
    for (const Case &c : cases) {
        startSilentRun();
        box->generateContentFromOutline(outline(c.points));
        ASSERT_TRUE(waitForContent()) << c.points;
        QStringList expected = c.requests;
        std::sort(expected.begin(), expected.end());
        groups(expected);
        EXPECT_EQ(itemTexts(3).first(), QStringLiteral("p1/p1的细节"));
        // The outline message counts the points of each page.
        EXPECT_EQ(pageMessages.first().value("outline").toArray(),
                  (QJsonArray{QJsonObject{{"level", 1}, {"cplCount", 0}, {"content", "章"}},
                              QJsonObject{{"level", 2}, {"cplCount", 6}, {"content", "页一"}},
                              QJsonObject{{"level", 2}, {"cplCount", c.points - 6}, {"content", "页二"}}}));
        EXPECT_EQ(pageMessages.first().value("topic").toString(), QStringLiteral("主题"));
        EXPECT_EQ(box->run().state().outlineModel->pages.last().pageType, QStringLiteral("endPage"));
    }

    if (limit == 4) {
        // A group whose reply leaves a point unfilled: that point alone is
        // asked for again, up to three times, then closed.
        startSilentRun();
        box->generateContentFromOutline(outline(8, QStringLiteral("p5")));
        ASSERT_TRUE(waitForContent());
        EXPECT_EQ(contentRequests().filter(QStringLiteral("ppt_generate_full_content: ")).size(), 3);
        EXPECT_EQ(box->run().content()->pointRetryCounts(), (std::map<std::pair<int, int>, int>{{{3, 4}, 3}}));
        EXPECT_EQ(itemTexts(3).at(5), QStringLiteral("p6/p6的细节"));
        EXPECT_TRUE(box->run().state().outlineModel->pages.at(3).items.at(4)->children.isEmpty());

        // The special edition's replies are page replies also with the switch on.
        vrx::hostconfig::setValue(QStringLiteral("VOVARIvaredavOdi"), QStringLiteral("version"), QStringLiteral("vu"));
        EXPECT_FALSE(box->isPointMode());
        vrx::hostconfig::setValue(QStringLiteral("VOVARIvaredavOdi"), QStringLiteral("version"), QString());
        EXPECT_TRUE(box->isPointMode());

        // Content pages without points issue nothing: the stage ends.
        startSilentRun();
        box->generateContentFromOutline(QStringLiteral("T: 主题\n# 章\n## 页一\n## 页二\n"));
        EXPECT_TRUE(contentFinished());
        EXPECT_TRUE(box->run().state().stopped);
        EXPECT_TRUE(emu->requests(kCompletion).isEmpty());
    }
}

TEST(ContentStage, PointModeGroupLimits)
{
    for (int limit : {1, 4, 12}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KYEX_GROUP_LIMIT"), QString::number(limit));
        child.setProcessEnvironment(env);
        child.start(kyextest::testBinary(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                             QStringLiteral("--gtest_filter=ContentStageTest.DISABLED_ChildPointMode")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
        EXPECT_EQ(child.exitCode(), 0) << limit << out.constData();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << limit << out.constData();
    }
}

// Without a chat session nothing can be sent: every request is answered at
// once with an error, and each stage still ends, once.
class UnsentRequestsTest : public EmulatedBoxTest
{
};

TEST_F(UnsentRequestsTest, StagesEndOnceWhenNothingCanBeSent)
{
    box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
    QList<QJsonObject> theme, maps;
    QObject::connect(box.get(), &KGeneratePptController::sigRequestOutlineFromThemeFinished,
                     [&](const QString &, const QString &text) { theme << QJsonDocument::fromJson(text.toUtf8()).object(); });
    QObject::connect(box.get(), &KGeneratePptController::sendLLMOutLineMap,
                     [&](const QString &, const QString &text) { maps << QJsonDocument::fromJson(text.toUtf8()).object(); });
    box->openWithParams({});
    box->run().state().stopped = false;
    box->run().state().inputTopic = QStringLiteral("城市");
    box->generateContentFromOutline(chapters(QStringLiteral("城市")));
    const auto count = [](const QList<QJsonObject> &messages, const std::function<bool(const QJsonObject &)> &is) {
        return int(std::count_if(messages.begin(), messages.end(), is));
    };
    EXPECT_EQ(count(theme, [](const QJsonObject &m) { return m.value("code").toInt() == -1; }), 3);
    EXPECT_EQ(count(theme, [](const QJsonObject &m) { return m.value("finish").toBool() && m.contains("pageInfo"); }), 1);
    EXPECT_EQ(box->promptPool()->runningCount(), 0);

    box->run().state().pendingTextItems = {{OutlineSection, "A section title of more than twelve"},
                               {OutlinePage, "A page title of more than twelve"}};
    box->simplifyFourthLevelText();
    EXPECT_EQ(count(maps, [](const QJsonObject &m) { return m.contains("topic"); }), 1) << "the outline goes once";
    EXPECT_EQ(box->run().shortening()->runningShorteningCount(), 0u);
    // The failures reach the page as toasts after their replies.
    ASSERT_TRUE(kyextest::waitFor([&] { return count(maps, [](const QJsonObject &m) { return m.contains("isToast"); }) == 2; }));
}
