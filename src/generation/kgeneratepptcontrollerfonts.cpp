// Template fonts of the presentation-generation box: the entry points of the
// page and the run, served by the template-font step.
#include "generation/kgeneratepptcontroller.h"
#include "generation/kgenerationcomposer.h"

#include "generation/ikfigma2ppt.h"

#include "generation/ktemplatefonts.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kyexbaselog.h"

void KGeneratePptController::requestTemplateFonts(int templateId)
{
    m_composer->fonts()->start(templateId);
}

void KGeneratePptController::onTemplateFontsFinished(bool, const QString &, const QVariant &fonts)
{
    // The template's fonts go to the host once the insertion has begun.
    if (runState().downloadInsertStarted)
        downloadTemplateFonts(fonts.toList());
}

void KGeneratePptController::downloadTemplateFonts(const QVariantList &records)
{
    // A running design flow holds its own transaction.
    const bool figmaRunning = m_figmaHandle && m_figmaHandle->isRunning();
    m_composer->fonts()->downloadTemplateFonts(records, figmaRunning ? nullptr : m_transactionController.get());
}

HRESULT KGeneratePptController::downloadAiTemplateFont(const QVariantMap &args, KJSVariant &)
{
    KTemplateFontStage *fonts = m_composer->fonts();
    fonts->setTemplateFonts({});
    logVariantMap(QStringLiteral("KGeneratePptController::downloadAiTemplateFont"), args);
    fonts->setTemplateFonts(pageFontRecords(args.value(QStringLiteral("fontLists")).toList()));
    if (!fonts->templateFonts().isEmpty())
        downloadTemplateFonts(fonts->templateFonts());
    return S_OK;
}

void KGeneratePptController::onDownloadAiTemplateFont(const QVariantMap &args)
{
    KJSVariant scratch;
    downloadAiTemplateFont(args, scratch);
}
