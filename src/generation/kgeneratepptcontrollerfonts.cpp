// Template fonts of the presentation-generation box: the entry points of the
// page and the run, served by the template-font step.
#include "generation/kgeneratepptcontroller.h"
#include "generation/stages/ktemplatefontstage.h"

#include "generation/ikfigma2ppt.h"

#include "generation/ktemplatefonts.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kyexbaselog.h"

void KGeneratePptController::requestTemplateFonts(int templateId)
{
    m_fontStage->requestTemplateFonts(templateId);
}

QVariantList KGeneratePptController::templateFonts() const
{
    return m_fontStage->templateFonts();
}

void KGeneratePptController::setTemplateFonts(const QVariantList &fonts)
{
    m_fontStage->setTemplateFonts(fonts);
}

void KGeneratePptController::downloadTemplateFonts(const QVariantList &records)
{
    // A running design flow holds its own transaction.
    const bool figmaRunning = m_figmaHandle && m_figmaHandle->isRunning();
    m_fontStage->downloadTemplateFonts(records, figmaRunning ? nullptr : m_transactionController.get());
}

HRESULT KGeneratePptController::downloadAiTemplateFont(const QVariantMap &args, KJSVariant &)
{
    setTemplateFonts({});
    logVariantMap(QStringLiteral("KGeneratePptController::downloadAiTemplateFont"), args);
    setTemplateFonts(pageFontRecords(args.value(QStringLiteral("fontLists")).toList()));
    if (!templateFonts().isEmpty())
        downloadTemplateFonts(templateFonts());
    return S_OK;
}

void KGeneratePptController::onDownloadAiTemplateFont(const QVariantMap &args)
{
    KJSVariant scratch;
    downloadAiTemplateFont(args, scratch);
}
