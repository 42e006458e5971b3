#pragma once
// The template fonts of a run: the template service is asked which fonts the
// chosen template uses (the step's result is that list), and a list (the
// service's or one the page hands over) goes to the host's beautify service
// for download. The step starts on the template's id and ends once with the
// template's font records.
#include "support/jobs/kyexjob.h"

#include "generation/stages/kstageservices.h"

#include <QTime>
#include <QVariantList>

#include <memory>

class IKBeautifyService;
class KTransactionController;

class KTemplateFontStage : public KYexJob
{
    Q_OBJECT
public:
    explicit KTemplateFontStage(const KStageServices &services, QObject *parent = nullptr);
    ~KTemplateFontStage() override;

    // Asks the template service for the fonts of a template; the reply
    // replaces the font list and is the step's result.
    void start(int templateId);
    // Hands the https font files of the service hosts to the host; transaction
    // (when set) frames the download as one undo step.
    void downloadTemplateFonts(const QVariantList &records, KTransactionController *transaction);

    QVariantList templateFonts() const { return m_templateFonts; }
    void setTemplateFonts(const QVariantList &fonts) { m_templateFonts = fonts; }

private slots:
    void onRequestFontFinished(const QString &requestId, const QByteArray &body);
    void onDownloadFondFinish(bool success);

private:
    void reportFontMonitor(const QString &requestType, const QTime &since, bool success, int failCode, bool withCode);

    KStageServices m_services;
    QVariantList m_templateFonts;
    std::unique_ptr<IKBeautifyService> m_fontResourceTask;
    QTime m_fontRequestTime;
    QTime m_fontDownloadTime;
};
