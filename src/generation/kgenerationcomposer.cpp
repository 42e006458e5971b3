#include "generation/kgenerationcomposer.h"

#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"

#include <QJsonDocument>

#include <initializer_list>

KGenerationComposer::KGenerationComposer(const KStageServices &services, QObject *parent)
    : KYexJob(parent),
      m_outline(new KOutlineStage(services, this)),
      m_content(new KContentStage(services, this)),
      m_shortening(new KTextShorteningStage(services, this)),
      m_slides(new KSlideStreamStage(services, this)),
      m_fonts(new KTemplateFontStage(services, this))
{
    connect(m_outline, &KOutlineStage::outlineLines, this, [this](const QJsonObject &message) {
        emit pageMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    });
    connect(m_content, &KContentStage::pageMessage, this, &KGenerationComposer::pageMessage);
    // What the steps find out is the run's: the outline's route, the content's
    // model, theme and server code (the owner hears the same signals after).
    connect(m_outline, &KOutlineStage::routeChosen, this, &KGenerationComposer::takeRoute);
    connect(m_content, &KContentStage::modelMade, this,
            [this](const std::shared_ptr<KGenerationSlidesInfo> &model) { m_state.outlineModel = model; });
    connect(m_content, &KContentStage::themeFound, this, [this](const QString &theme) { m_state.inputTopic = theme; });
    connect(m_content, &KContentStage::serverCodeChanged, this, [this](int code) { m_state.serverCode = code; });
    connect(m_outline, &KYexJob::finished, this, &KGenerationComposer::onOutlineFinished);
    connect(m_content, &KYexJob::finished, this, &KGenerationComposer::onContentFinished);
}

KGenerationComposer::~KGenerationComposer() = default;

void KGenerationComposer::startTopicRun(const KOutlineInput &outline, const QVector<int> &textLimits)
{
    m_state.textLimits = textLimits;
    takeRoute(outline.route);
    begin();
    m_outline->start(outline);
}

void KGenerationComposer::startContent(const KContentInput &input)
{
    if (!isRunning())
        begin();
    m_content->start(input);
}

void KGenerationComposer::takeRoute(const KOutlineRoute &route)
{
    m_state.outlineEnglish = route.english;
    m_state.summaryTopic = route.summaryTopic;
    m_state.outlineFunctionCode = route.outlineCode;
    m_state.contentFunctionCode = route.contentCode;
}

void KGenerationComposer::resetRun()
{
    reset();
    m_state.resetForNewRun();
    m_shortening->reset();
    // Retry counts are keyed by page and point: a new run starts them afresh.
    m_content->clearRequests();
    m_outline->reset();
}

void KGenerationComposer::appendOutlineText(const QString &text, bool final)
{
    KOutlineInput input = m_outline->input();
    input.topic = m_state.inputTopic;
    input.policy = KEditionPolicy::current();
    input.route = KOutlineRoute{m_state.outlineEnglish, m_state.summaryTopic, m_state.outlineFunctionCode,
                                m_state.contentFunctionCode};
    m_outline->useInput(input);
    m_outline->appendOutlineText(text, final);
}

void KGenerationComposer::cancelRequests()
{
    for (QObject *stage : std::initializer_list<QObject *>{m_outline, m_content, m_shortening, m_slides, m_fonts})
        KxYexAigcNetwork::instance()->cancelAll(stage);
}

void KGenerationComposer::onOutlineFinished(bool success, const QString &error, const QVariant &result)
{
    const KOutlineResult outline = result.value<KOutlineResult>();
    if (success)
        m_state.serverCode = outline.serverCode;
    else
        m_state.stopped = true;
    emit outlineEnded(success, outline);
    if (!success) {
        finishError(error, result);
        return;
    }
    KContentInput content;
    content.outline = outline.text;
    content.topic = m_outline->input().topic;
    content.policy = m_outline->input().policy;
    content.english = outline.route.english;
    content.summaryTopic = outline.route.summaryTopic;
    content.textLimits = m_state.textLimits;
    content.contentCode = outline.route.contentCode;
    content.serverCode = outline.serverCode;
    startContent(content);
}

void KGenerationComposer::onContentFinished(bool success, const QString &error, const QVariant &result)
{
    const KContentResult content = result.value<KContentResult>();
    // The level texts of the filled pages wait for the run's shortening.
    m_state.pendingTextItems.insert(m_state.pendingTextItems.end(), content.levelTexts.begin(),
                                    content.levelTexts.end());
    if (content.normalize) {
        const QTime outlineTime = m_outline->outlineTime();
        logInfo(QStringLiteral("KGeneratePptController::onHandle_Content_ResponseResult"),
                QStringLiteral("GeneratePpt outline is generated, take %1s")
                    .arg(outlineTime.isValid() ? outlineTime.secsTo(QTime::currentTime()) : 0));
    }
    if (success)
        finishSuccess(result);
    else
        finishError(error, result);
}
