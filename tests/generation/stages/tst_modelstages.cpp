// The model steps of a generation run alone, without a box: each is handed
// its input and the run's services (a request pool whose requests leave by a
// chat session of the emulated session service) and ends once with its
// typed result. The composer chains the outline to the content.
#include "generation/kgenerationcomposer.h"
#include "generation/krequestpromptpool.h"
#include "models/generation/kgenerationslidesinfo.h"

#include "core/records/knavimorequestmsg.h"
#include "core/sdk/yexaigcproxy.h"

#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "knavimosdk/knavimosdkcontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

namespace {
constexpr const char *kCompletion = "/sdk/send_completion_msg";
const QString kOutlineCode = QStringLiteral("yex_ppt_generate_full_second_outline_mid");
const QString kContentCode = QStringLiteral("yex_ppt_generate_full_second_content");

class ModelStageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        emu = std::make_unique<kyextest::ServiceEmulator>();
        ASSERT_TRUE(emu->isListening());
        kyextest::installDefaultScenario(*emu);
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu->baseUrl().toString());
        QString session;
        proxy.reset(yex_aigc::createAigcProxy<IYexAigcBoxController>(
            QJsonObject{{"sess_type", 2}, {"scenes", QJsonArray{}}}, [&](const QString &id) { session = id; }));
        ASSERT_TRUE(kyextest::waitFor([&] { return !session.isEmpty(); }));
        pool = std::make_unique<KRequestPromptPool>();
        // The pool's requests leave as the run's do: one completion message each.
        QObject::connect(
            pool.get(), &KRequestPromptPool::sigExecKppRequest, pool.get(),
            [this](const QString &code, const QVariantMap &parameters, QObject *receiver, const QString &slot,
                   bool stream) { return send(code, parameters, receiver, slot, stream); },
            Qt::DirectConnection);
        services.pool = pool.get();
        services.send = [this](const QString &code, const QVariantMap &parameters, QObject *receiver,
                               const QString &slot, bool stream) { return send(code, parameters, receiver, slot, stream); };
        services.takeTracked = [](const QString &) { return true; };
        services.isTracked = [](const QString &) { return false; };
        services.stopped = [this] { return stopped; };
        emu->clearRequests();
    }
    void TearDown() override
    {
        pool.reset();
        proxy.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString send(const QString &code, const QVariantMap &parameters, QObject *receiver, const QString &slot,
                 bool stream)
    {
        KNavimoRequestMsg request;
        request.setStream(stream);
        request.setFunctionCode(code);
        request.setFunctionParameters(parameters);
        request.setProductName(QStringLiteral("zep-yex-pc"));
        QString taskId;
        proxy->sendCompletionMsg(taskId, request.toJson(), receiver, slot, QJsonObject());
        return taskId;
    }
    // The function codes of the completion requests, in order.
    QStringList sentCodes() const
    {
        QStringList out;
        for (const auto &request : emu->requests(kCompletion))
            out << request.json().value("data").toObject().value("biz_body").toObject().value("function_code").toString();
        return out;
    }
    static KEditionPolicy plainPolicy()
    {
        KEditionPolicy policy;
        policy.contentGroupLimit = 4;
        return policy;
    }

    std::unique_ptr<kyextest::ServiceEmulator> emu;
    std::unique_ptr<yex_aigc::IYexAigcProxy> proxy;
    std::unique_ptr<KRequestPromptPool> pool;
    KStageServices services;
    bool stopped = false;
};

// Chinese chapters: title, section 甲 with page 甲一, section 乙 with pages 乙一 and 乙二.
const QString kChapters = QStringLiteral("标题：题目\n一、甲\n1.1 甲一\n二、乙\n2.1 乙一\n2.2 乙二\n");
} // namespace

TEST_F(ModelStageTest, TheOutlineStageEndsWithTheOutlineItsRouteChose)
{
    const struct
    {
        const char *name;
        QString topic;
        KOutlineInput::First first;
        bool openEnglish;
        bool yearEndSummary;
        QStringList codes;
        bool english;
        bool summary;
    } cases[] = {
        {"outline", QStringLiteral("主题"), KOutlineInput::First::Outline, false, false, {kOutlineCode}, false, false},
        {"english", QStringLiteral("Plan ahead"), KOutlineInput::First::LanguageType, true, false,
         {QStringLiteral("yex_generate_ppt_language_type"), QStringLiteral("yex_ppt_generate_full_second_english_outline_mid")},
         true, false},
        {"summary", QStringLiteral("年终 回顾"), KOutlineInput::First::TopicType, false, true,
         {QStringLiteral("yex_generate_ppt_type"), QStringLiteral("yex_generate_yex_zongjie")}, false, true},
    };
    for (const auto &c : cases) {
        emu->clearRequests();
        KOutlineStage stage(services);
        QSignalSpy lines(&stage, &KOutlineStage::outlineLines);
        QSignalSpy finished(&stage, &KYexJob::finished);
        KOutlineInput input;
        input.topic = c.topic;
        input.policy = plainPolicy();
        input.policy.openEnglishType = c.openEnglish ? 1 : 0;
        input.policy.yearEndSummary = c.yearEndSummary;
        input.route = KOutlineRoute{false, false, kOutlineCode, kContentCode};
        input.first = c.first;
        stage.start(input);
        ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 1; })) << c.name;
        ASSERT_TRUE(kyextest::waitUntilIdle());
        EXPECT_EQ(finished.count(), 1) << c.name << ": the step ends once";
        EXPECT_TRUE(finished.at(0).at(0).toBool()) << c.name;
        const KOutlineResult result = finished.at(0).at(2).value<KOutlineResult>();
        EXPECT_FALSE(result.text.isEmpty()) << c.name;
        EXPECT_EQ(result.route.english, c.english) << c.name;
        EXPECT_EQ(result.route.summaryTopic, c.summary) << c.name;
        EXPECT_EQ(result.route.outlineCode, c.codes.last()) << c.name;
        EXPECT_EQ(sentCodes(), c.codes) << c.name;
        EXPECT_GT(lines.count(), 0) << c.name << ": the outline's lines went to the page as they came";
    }
}

TEST_F(ModelStageTest, AFailedOutlineEndsWithItsCodeAndRequest)
{
    KOutlineStage stage(services);
    QSignalSpy finished(&stage, &KYexJob::finished);
    KOutlineInput input;
    input.topic = QStringLiteral("主题 [error 50014]");
    input.policy = plainPolicy();
    input.route = KOutlineRoute{false, false, kOutlineCode, kContentCode};
    stage.start(input);
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    const KOutlineResult result = finished.at(0).at(2).value<KOutlineResult>();
    EXPECT_EQ(result.errorCode, 50014);
    EXPECT_FALSE(result.requestId.isEmpty());
}

TEST_F(ModelStageTest, RepliesOfAStoppedRunEndNothing)
{
    KOutlineStage stage(services);
    QSignalSpy finished(&stage, &KYexJob::finished);
    KOutlineInput input;
    input.topic = QStringLiteral("主题");
    input.policy = plainPolicy();
    input.route = KOutlineRoute{false, false, kOutlineCode, kContentCode};
    stage.start(input);
    stopped = true;
    ASSERT_TRUE(kyextest::waitFor([&] { return pool->runningCount() == 0 && !emu->requests(kCompletion).isEmpty(); }));
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(stage.isRunning());
}

TEST_F(ModelStageTest, TheContentStageFillsThePagesOfItsOutline)
{
    KContentStage stage(services);
    QSignalSpy finished(&stage, &KYexJob::finished);
    int models = 0;
    QObject::connect(&stage, &KContentStage::modelMade, [&] { ++models; });
    QStringList messages;
    QObject::connect(&stage, &KContentStage::pageMessage, [&](const QString &m) { messages << m; });
    KContentInput input;
    input.outline = kChapters;
    input.topic = QStringLiteral("题目");
    input.policy = plainPolicy();
    input.textLimits = {12, 24, 6, 3, 6, 4};
    input.contentCode = kContentCode;
    stage.start(input);
    ASSERT_EQ(models, 1);
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 1; }));
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(finished.count(), 1);
    ASSERT_TRUE(finished.at(0).at(0).toBool());
    const KContentResult result = finished.at(0).at(2).value<KContentResult>();
    ASSERT_TRUE(result.model);
    EXPECT_EQ(result.model, stage.model());
    int contentPages = 0;
    for (const SlidePageInfo &page : result.model->pages) {
        if (page.pageType != QLatin1String("text_diagram"))
            continue;
        ++contentPages;
        EXPECT_TRUE(page.contentDone) << page.title.toStdString();
        EXPECT_FALSE(page.items.isEmpty()) << page.title.toStdString();
    }
    EXPECT_EQ(contentPages, 3);
    EXPECT_EQ(sentCodes(), (QStringList{kContentCode, kContentCode, kContentCode}));
    EXPECT_TRUE(result.normalize);
    EXPECT_FALSE(result.endsRun);
    ASSERT_FALSE(result.levelTexts.empty());
    EXPECT_EQ(result.levelTexts.front().level, OutlineSection);
    EXPECT_EQ(result.levelTexts.front().text, QStringLiteral("甲"));
    ASSERT_FALSE(messages.isEmpty());
    const QJsonObject last = QJsonDocument::fromJson(messages.last().toUtf8()).object();
    EXPECT_TRUE(last.value("finish").toBool());
    EXPECT_TRUE(last.contains("pageInfo"));
}

TEST_F(ModelStageTest, AShortOutlineEndsTheContentAtOnce)
{
    KContentStage stage(services);
    QSignalSpy finished(&stage, &KYexJob::finished);
    KContentInput input;
    input.outline = QStringLiteral("标题：只有标题");
    input.topic = QStringLiteral("题目");
    input.policy = plainPolicy();
    input.contentCode = kContentCode;
    stage.start(input);
    ASSERT_EQ(finished.count(), 1);
    const KContentResult result = finished.at(0).at(2).value<KContentResult>();
    EXPECT_TRUE(result.endsRun);
    EXPECT_TRUE(result.levelTexts.empty());
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_TRUE(emu->requests(kCompletion).isEmpty());
}

TEST_F(ModelStageTest, TheShorteningStageHandsBackTheRewrittenTexts)
{
    KTextShorteningStage stage(services);
    QSignalSpy finished(&stage, &KYexJob::finished);
    KShorteningInput input;
    input.topic = QStringLiteral("topic");
    input.items = {{OutlineSection, QStringLiteral("Thirteen char")}, {OutlinePage, QStringLiteral("Twelve chars")}};
    input.limits = {12, 12, 12};
    stage.start(input);
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 1; }));
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(finished.count(), 1);
    const KShorteningResult result = finished.at(0).at(2).value<KShorteningResult>();
    EXPECT_EQ(result.shortened, 1);
    ASSERT_EQ(result.items.size(), 2u);
    EXPECT_EQ(result.items[0].text, QStringLiteral("=Thir"));
    EXPECT_EQ(result.items[1].text, QStringLiteral("Twelve chars"));
    EXPECT_EQ(sentCodes(), (QStringList{QStringLiteral("yex_ppt_generate_abbreviation_text_less_third"),
                                        QStringLiteral("ppt_generate_abbreviation_first_sametext")}));
}

TEST_F(ModelStageTest, NothingOverItsLimitEndsTheShorteningAtOnce)
{
    KTextShorteningStage stage(services);
    QSignalSpy finished(&stage, &KYexJob::finished);
    stage.start(KShorteningInput{QStringLiteral("topic"), {{OutlinePage, QStringLiteral("Short")}}, {12, 12, 12}});
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(2).value<KShorteningResult>().shortened, 0);
    EXPECT_TRUE(emu->requests(kCompletion).isEmpty());
}

TEST_F(ModelStageTest, TheComposerChainsTheOutlineToTheContentAndEndsTheRunOnce)
{
    KGenerationComposer composer(services);
    QSignalSpy ended(&composer, &KYexJob::finished);
    QSignalSpy outlineEnded(&composer, &KGenerationComposer::outlineEnded);
    QStringList messages;
    QObject::connect(&composer, &KGenerationComposer::pageMessage, [&](const QString &m) { messages << m; });
    KOutlineInput input;
    input.topic = QStringLiteral("主题");
    input.policy = plainPolicy();
    input.route = KOutlineRoute{false, false, kOutlineCode, kContentCode};
    composer.startTopicRun(input, {12, 24, 6, 3, 6, 4});
    ASSERT_TRUE(kyextest::waitFor([&] { return ended.count() == 1; }));
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(ended.count(), 1);
    ASSERT_EQ(outlineEnded.count(), 1);
    EXPECT_TRUE(ended.at(0).at(0).toBool());
    const KContentResult result = ended.at(0).at(2).value<KContentResult>();
    ASSERT_TRUE(result.model);
    EXPECT_EQ(result.model->theme, QStringLiteral("主题"));
    const QStringList codes = sentCodes();
    ASSERT_FALSE(codes.isEmpty());
    EXPECT_EQ(codes.first(), kOutlineCode);
    EXPECT_EQ(codes.count(kContentCode), codes.size() - 1) << codes.join(',').toStdString();
    EXPECT_GT(codes.size(), 1);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(QJsonDocument::fromJson(messages.last().toUtf8()).object().value("finish").toBool());
}

TEST_F(ModelStageTest, TheRunStateTakesWhatTheStepsFoundAndANewRunStartsItAfresh)
{
    KGenerationComposer composer(services);
    QSignalSpy ended(&composer, &KYexJob::finished);
    KGenerationRunState &state = composer.state();
    state.inputTopic = QStringLiteral("主题");
    state.styleTag = QStringLiteral("商务");
    state.sceneTags = QStringList{QStringLiteral("教育教学")};
    state.firstBatchPageCount = 3;
    KOutlineInput input;
    input.topic = state.inputTopic;
    input.policy = plainPolicy();
    input.route = KOutlineRoute{false, false, kOutlineCode, kContentCode};
    composer.startTopicRun(input, {12, 24, 6, 3, 6, 4});
    ASSERT_TRUE(kyextest::waitFor([&] { return ended.count() == 1; }));
    ASSERT_TRUE(kyextest::waitUntilIdle());
    const KContentResult result = ended.at(0).at(2).value<KContentResult>();
    ASSERT_TRUE(result.model);
    EXPECT_EQ(state.outlineModel, result.model) << "the content's model is the run's";
    EXPECT_EQ(state.outlineFunctionCode, kOutlineCode);
    EXPECT_EQ(state.contentFunctionCode, kContentCode);
    EXPECT_EQ(state.textLimits, (QVector<int>{12, 24, 6, 3, 6, 4}));
    EXPECT_EQ(state.serverCode, result.serverCode);
    EXPECT_EQ(state.pendingTextItems.size(), result.levelTexts.size());

    state.stopped = true;
    state.outlineEnglish = true;
    composer.resetRun();
    EXPECT_FALSE(state.stopped);
    EXPECT_FALSE(state.outlineEnglish);
    EXPECT_TRUE(state.styleTag.isEmpty());
    EXPECT_TRUE(state.sceneTags.isEmpty());
    EXPECT_TRUE(state.pendingTextItems.empty());
    ASSERT_TRUE(state.outlineModel);
    EXPECT_TRUE(state.outlineModel->pages.isEmpty());
    EXPECT_EQ(state.inputTopic, QStringLiteral("主题")) << "what the page gave stays";
    EXPECT_EQ(state.firstBatchPageCount, 3);
}

TEST_F(ModelStageTest, AFailedOutlineEndsTheRunWithoutContent)
{
    KGenerationComposer composer(services);
    QSignalSpy ended(&composer, &KYexJob::finished);
    KOutlineInput input;
    input.topic = QStringLiteral("主题 [error 40005]");
    input.policy = plainPolicy();
    input.route = KOutlineRoute{false, false, kOutlineCode, kContentCode};
    composer.startTopicRun(input, {});
    ASSERT_TRUE(kyextest::waitFor([&] { return ended.count() == 1; }));
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    EXPECT_EQ(ended.at(0).at(2).value<KOutlineResult>().errorCode, 40005);
    EXPECT_EQ(sentCodes(), QStringList{kOutlineCode});
    EXPECT_FALSE(composer.content()->isRunning());
}

TEST_F(ModelStageTest, AFailedOutlineStopsTheRun)
{
    KGenerationComposer composer(services);
    composer.state().stopped = false;
    QSignalSpy outlineEnded(&composer, &KGenerationComposer::outlineEnded);
    bool stoppedWhenTold = false;
    QObject::connect(&composer, &KGenerationComposer::outlineEnded,
                     [&](bool, const KOutlineResult &) { stoppedWhenTold = composer.state().stopped; });
    KOutlineInput input;
    input.topic = QStringLiteral("主题 [error 40005]");
    input.policy = plainPolicy();
    input.route = KOutlineRoute{false, false, kOutlineCode, kContentCode};
    composer.startTopicRun(input, {});
    ASSERT_TRUE(kyextest::waitFor([&] { return outlineEnded.count() == 1; }));
    EXPECT_TRUE(stoppedWhenTold) << "the owner hears of the failure with the run stopped";
}
