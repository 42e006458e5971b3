// The level texts of a run: collected from the outline model and normalized
// here; the shortening step rewrites the long ones, and once it ends the
// outline goes to the page.
#include "generation/kgeneratepptcontroller.h"
#include "generation/kgenerationcomposer.h"

#include <QPointer>

#include "generation/ikmultiformat2ppt.h"
#include "core/records/knavimoreplymsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "generation/krequestpromptpool.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include <QRegularExpression>

#include <algorithm>

void KGeneratePptController::collectLevelTexts()
{
    if (runState().outlineModel)
        KLevelTexts::collect(*runState().outlineModel, runState().pendingTextItems);
}

void KGeneratePptController::normalizeLevelTexts() { KLevelTexts::normalize(runState().pendingTextItems); }

void KGeneratePptController::simplifyFourthLevelText()
{
    KShorteningInput input;
    input.topic = runState().inputTopic;
    input.items = runState().pendingTextItems;
    input.limits = levelMaxCountArray();
    m_composer->shortening()->start(input);
}

void KGeneratePptController::onTextShorteningFinished(bool, const QString &, const QVariant &result)
{
    runState().pendingTextItems = result.value<KShorteningResult>().items;
    normalizeLevelTexts();
    sendOutlineMapToPage();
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
