#include "generation/stages/ktemplatefontstage.h"

#include "generation/ktemplatefonts.h"
#include "panels/widgets/kaitoastmanager.h"
#include "support/requests/kthemedownloadrequest.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexremoteconfig.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitestyle.h"
#include "yexcore/kyexbeautifyapi.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
enum { kEventMonitor = 10 };
}

KTemplateFontStage::KTemplateFontStage(const KStageServices &services, QObject *parent)
    : KYexJob(parent), m_services(services)
{
}

KTemplateFontStage::~KTemplateFontStage() = default;

void KTemplateFontStage::start(int templateId)
{
    begin();
    const QJsonObject body = themeDownloadRequestBody(templateId);
    m_fontRequestTime = QTime::currentTime();
    KxYexAigcNetwork::instance()->postServiceJson(KxYexAigcNetwork::ThemeDownloadService, QJsonDocument(body), this,
                                                  QStringLiteral("onRequestFontFinished"), false,
                                                  intranetServiceUrl(4));
}

void KTemplateFontStage::reportFontMonitor(const QString &requestType, const QTime &since, bool success, int failCode,
                                           bool withCode)
{
    KYexGeneratePptInfoCollect *collect = m_services.collect;
    QVariantMap fields{{QStringLiteral("request_type"), requestType},
                       {QStringLiteral("total_duration"), since.msecsTo(QTime::currentTime())},
                       {QStringLiteral("request_result"), success ? QStringLiteral("success") : QStringLiteral("fail")},
                       {QStringLiteral("content_source"),
                        collect->uploadFileSuffix() == QLatin1String("theme") ? QStringLiteral("input_content")
                                                                              : QStringLiteral("file")},
                       {QStringLiteral("file_num"), 0}};
    if (withCode && !success)
        fields.insert(QStringLiteral("fail_code"), failCode);
    collect->reportMap(kEventMonitor, fields);
}

void KTemplateFontStage::onRequestFontFinished(const QString &, const QByteArray &body)
{
    m_templateFonts.clear();
    if (isBaseWriteLogOn())
        logInfo(QStringLiteral("KGeneratePptController::onRequestFontFinished"), QString::fromUtf8(body));
    const TemplateFontReply reply = parseTemplateFontReply(body);
    if (reply.hasCode)
        reportFontMonitor(QStringLiteral("template_fontlist"), m_fontRequestTime, reply.code == kTemplateServiceSuccess,
                          reply.code, true);
    m_templateFonts = reply.fonts;
    if (reply.hasCode && reply.code != kTemplateServiceSuccess)
        finishError(QStringLiteral("the template service answered code %1").arg(reply.code), m_templateFonts);
    else
        finishSuccess(m_templateFonts);
}

void KTemplateFontStage::downloadTemplateFonts(const QVariantList &records, KTransactionController *transaction)
{
    // The host installs what it is handed: only font files of the program's
    // own service hosts, over https, whoever named them (a page may name any).
    QVariantList fonts;
    for (const QVariant &record : records) {
        if (kxhttphost::isServiceHttpsUrl(
                QUrl(record.toMap().value(QStringLiteral("file_url")).toString(), QUrl::StrictMode)))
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
    if (transaction)
        transaction->begin(transaction->hasSteps() ? 2 : 0);
    const QVariantMap params{
        {QStringLiteral("lists"), fonts},
        {QStringLiteral("function_code"), QVariant::fromValue(AiBeatifyIntentionCode(64)) /* font download */}};
    m_fontResourceTask->execAction(this, QStringLiteral("onDownloadFondFinish"), params);
    if (transaction)
        transaction->end(true);
}

void KTemplateFontStage::onDownloadFondFinish(bool success)
{
    reportFontMonitor(QStringLiteral("template_font"), m_fontDownloadTime, success, 0, false);
    if (success)
        return;
    KxMainWindow *window = kyexpanels::currentMainWindow();
    QWidget *view = window ? window->viewAreaWidget() : nullptr;
    if (view && m_services.toasts)
        m_services.toasts->showToast(
            view,
            QCoreApplication::translate(
                "KGeneratePptController",
                "Cloud font download failed, you can manually change the theme or download fonts."),
            3, 2, int(KLiteStyle::dpiScaled(64)));
}
