// Template fonts of the presentation-generation box: the template service is
// asked which fonts the chosen template uses, and the list (or a ready one of
// the page) is handed to the host's beautify service once the insertion of
// the generated slides has begun.
#include "generation/kgeneratepptcontroller.h"

#include "generation/ikfigma2ppt.h"

#include "generation/ktemplatefonts.h"
#include "panels/kaitoastmanager.h"
#include "support/kyexpanelhost.h"
#include "support/ktransactioncontroller.h"
#include "support/kyexremoteconfig.h"
#include "support/kyexslidehelpers.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitestyle.h"
#include "mralite/kmxqinfocdetail.h"
#include "yexcore/kyexbeautifyapi.h"
#include "support/kthemedownloadrequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
enum { kEventMonitor = 10 };
}

void KGeneratePptController::requestTemplateFonts(int templateId)
{
    const QJsonObject body = themeDownloadRequestBody(templateId);
    m_fontRequestTime = QTime::currentTime();
    KxYexAigcNetwork::instance()->postServiceJson(KxYexAigcNetwork::ThemeDownloadService, QJsonDocument(body), this,
                                                  QStringLiteral("onRequestFontFinished"), false,
                                                  intranetServiceUrl(4));
}

void KGeneratePptController::reportFontMonitor(const QString &requestType, const QTime &since, bool success,
                                               int failCode, bool withCode)
{
    QVariantMap fields{{QStringLiteral("request_type"), requestType},
                       {QStringLiteral("total_duration"), since.msecsTo(QTime::currentTime())},
                       {QStringLiteral("request_result"), success ? QStringLiteral("success") : QStringLiteral("fail")},
                       {QStringLiteral("content_source"),
                        m_infoCollect->uploadFileSuffix() == QLatin1String("theme") ? QStringLiteral("input_content")
                                                                                     : QStringLiteral("file")},
                       {QStringLiteral("file_num"), 0}};
    if (withCode && !success)
        fields.insert(QStringLiteral("fail_code"), failCode);
    m_infoCollect->reportMap(kEventMonitor, fields);
}

void KGeneratePptController::onRequestFontFinished(const QString &, const QByteArray &body)
{
    m_templateFonts.clear();
    if (isBaseWriteLogOn())
        logInfo(QStringLiteral("KGeneratePptController::onRequestFontFinished"), QString::fromUtf8(body));
    const TemplateFontReply reply = parseTemplateFontReply(body);
    if (reply.hasCode)
        reportFontMonitor(QStringLiteral("template_fontlist"), m_fontRequestTime,
                          reply.code == kTemplateServiceSuccess, reply.code, true);
    m_templateFonts = reply.fonts;
    if (m_downloadInsertStarted)
        downloadTemplateFonts(m_templateFonts);
}

void KGeneratePptController::downloadTemplateFonts(const QVariantList &records)
{
    // The host installs what it is handed: only font files of the program's
    // own service hosts, over https, whoever named them (a page may name any).
    QVariantList fonts;
    for (const QVariant &record : records) {
        if (kxhttphost::isServiceHttpsUrl(QUrl(record.toMap().value(QStringLiteral("file_url")).toString(), QUrl::StrictMode)))
            fonts.append(record);
        else
            logError(QStringLiteral("KGeneratePptController::downloadTemplateFonts"),
                     QStringLiteral("a font is not downloaded: its address is no https address of the services"));
    }
    if (fonts.isEmpty())
        return;
    IKPresentationService *core = activePresentationObject();
    if (!core)
        return;
    if (!m_fontResourceTask) {
        m_fontResourceTask.reset(core->createBeautifyService());
        if (!m_fontResourceTask)
            return;
    }
    m_fontDownloadTime = QTime::currentTime();
    // A running design flow holds its own transaction.
    const bool figmaRunning = m_figmaHandle && m_figmaHandle->isRunning();
    if (!figmaRunning && m_transactionController)
        m_transactionController->begin(m_transactionController->hasSteps() ? 2 : 0);
    const QVariantMap params{{QStringLiteral("lists"), fonts},
                             {QStringLiteral("function_code"), QVariant::fromValue(AiBeatifyIntentionCode(64)) /* font download */}};
    m_fontResourceTask->execAction(this, QStringLiteral("onDownloadFondFinish"), params);
    if (!figmaRunning && m_transactionController)
        m_transactionController->end(true);
}

void KGeneratePptController::onDownloadFondFinish(bool success)
{
    reportFontMonitor(QStringLiteral("template_font"), m_fontDownloadTime, success, 0, false);
    if (success)
        return;
    KxMainWindow *window = kyexpanels::currentMainWindow();
    QWidget *view = window ? window->viewAreaWidget() : nullptr;
    if (view)
        m_toastManager->showToast(
            view, tr("Cloud font download failed, you can manually change the theme or download fonts."), 3, 2,
            int(KLiteStyle::dpiScaled(64)));
}

HRESULT KGeneratePptController::downloadAiTemplateFont(const QVariantMap &args, KJSVariant &)
{
    m_templateFonts.clear();
    logVariantMap(QStringLiteral("KGeneratePptController::downloadAiTemplateFont"), args);
    m_templateFonts = pageFontRecords(args.value(QStringLiteral("fontLists")).toList());
    if (!m_templateFonts.isEmpty())
        downloadTemplateFonts(m_templateFonts);
    return S_OK;
}

void KGeneratePptController::onDownloadAiTemplateFont(const QVariantMap &args)
{
    KJSVariant scratch;
    downloadAiTemplateFont(args, scratch);
}
