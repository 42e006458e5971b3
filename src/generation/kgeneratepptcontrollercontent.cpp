// The content of a run: the entry point of the content step, its result and
// the outline model the page's outline tree becomes.
#include "generation/kgeneratepptcontroller.h"
#include "generation/kgenerationcomposer.h"

#include "generation/ikmultiformat2ppt.h"
#include "core/records/knavimoreplymsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "generation/koutlinepagecutter.h"
#include "panels/widgets/kaitoastmanager.h"
#include "generation/krequestpromptpool.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexconfiggetters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

bool KGeneratePptController::isPointMode() const
{
    return KEditionPolicy::current().pointMode(runState().summaryTopic);
}

void KGeneratePptController::buildOutlineTreeJson(const QJsonObject &outline)
{
    auto model
        = std::make_shared<KGenerationSlidesInfo>(QString(), runState().documentSource, runState().outlineEnglish);
    KOutlinePageCutter(*model, m_multiFormat && m_multiFormat->isUnchangedMode(), KOutlinePageCutter::configuredLimits())
        .buildOutlineTreeJson(outline);
    runState().outlineModel = model;
}

void KGeneratePptController::generateContentFromOutline(const QString &outline)
{
    // The content of an outline made here or handed over (a document, pasted
    // text, the special edition's document route): the run's state now.
    KContentInput input;
    input.outline = outline;
    input.topic = runState().inputTopic;
    input.policy = KEditionPolicy::current();
    input.documentSource = runState().documentSource;
    input.english = runState().outlineEnglish;
    input.summaryTopic = runState().summaryTopic;
    input.textLimits = runState().textLimits;
    input.contentCode = runState().contentFunctionCode;
    input.serverCode = runState().serverCode;
    m_composer->startContent(input);
}

void KGeneratePptController::onContentFinished(bool, const QString &, const QVariant &result)
{
    // The filled pages' level texts are in the run's state already.
    const KContentResult content = result.value<KContentResult>();
    if (content.nothingIssued)
        m_toastManager->addShownCode(402);
    if (content.normalize)
        normalizeLevelTexts();
    if (content.endsRun)
        processGenerationFinish();
}
