// The level texts of a run: collected from the outline model and normalized
// here; the shortening step rewrites the long ones, and once it ends the
// outline goes to the page.
#include "generation/kgeneratepptcontroller.h"
#include "generation/stages/ktextshorteningstage.h"

#include <QPointer>

#include "generation/ikmultiformat2ppt.h"
#include "core/records/knavimoreplymsg.h"
#include "core/records/kserviceerrorcode.h"
#include "generation/krequestpromptpool.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include <QRegularExpression>

#include <algorithm>

void KGeneratePptController::collectLevelTexts()
{
    if (m_outlineModel)
        KLevelTexts::collect(*m_outlineModel, m_pendingTextItems);
}

void KGeneratePptController::normalizeLevelTexts()
{
    KLevelTexts::normalize(m_pendingTextItems);
}

void KGeneratePptController::mergeFourthLevelTexts()
{
    m_shorteningStage->mergeFourthLevelTexts();
}

void KGeneratePptController::simplifyFourthLevelText()
{
    m_shorteningStage->simplifyFourthLevelText();
}

void KGeneratePptController::requestSameTextAbbreviation()
{
    m_shorteningStage->requestSameTextAbbreviation();
}

void KGeneratePptController::onTextShorteningFinished()
{
    normalizeLevelTexts();
    sendOutlineMapToPage();
}

const std::map<int, QString> &KGeneratePptController::shortenedTexts() const
{
    return m_shorteningStage->shortenedTexts();
}

const std::vector<int> &KGeneratePptController::sameTextOrder() const
{
    return m_shorteningStage->sameTextOrder();
}

const std::vector<int> &KGeneratePptController::mergedFourthLevelIndexes() const
{
    return m_shorteningStage->mergedFourthLevelIndexes();
}

size_t KGeneratePptController::runningShorteningCount() const
{
    return m_shorteningStage->runningShorteningCount();
}

bool KGeneratePptController::isModelErrorReply(const knavimo::KNavimoIpcResult &result) const
{
    return IKMultiFormat2Ppt::isModelErrorText(result.resultMap.value(QStringLiteral("error_message")).toString());
}

void KGeneratePptController::reportShorteningFailure(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    m_requestParams.insert(QStringLiteral("request_id"), requestId);
    // The dialog is modal: it opens after this reply is handled, not inside it.
    if (m_multiFormat) {
        QPointer<IKMultiFormat2Ppt> multiFormat = m_multiFormat;
        const int code = KServiceErrorCode::number(result.resultMap);
        QMetaObject::invokeMethod(
            m_multiFormat,
            [multiFormat, code] {
                if (multiFormat)
                    multiFormat->showGenerateErrorDlg(code);
            },
            Qt::QueuedConnection);
    }
}

void KGeneratePptController::onHandle_LimitLevelTextCount_ResponseResult(const QString &requestId,
                                                                         const knavimo::KNavimoIpcResult &result)
{
    m_shorteningStage->onHandle_LimitLevelTextCount_ResponseResult(requestId, result);
}

void KGeneratePptController::onHandle_LimitLevelTextCount_ResponseResult_Minimax(
    const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    m_shorteningStage->onHandle_LimitLevelTextCount_ResponseResult_Minimax(requestId, result);
}

void KGeneratePptController::onHandle_LimitLevelTextCount_ResponseResult_Tervalo(
    const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    m_shorteningStage->onHandle_LimitLevelTextCount_ResponseResult_Tervalo(requestId, result);
}
