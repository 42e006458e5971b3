#pragma once
// The one-click presentation of the assistant panel
// ("ppt_generate_ppt_1_click"). From the user's topic it asks for a page
// count and an outline, offers the complete deck or the layouts only, then
// asks for a style, looks up a style template, requests every page's slide,
// lets the download-insert manager put the slides in in page order while
// the panel shows the progress, and at the last page hands the deck to the
// beautify service, whose proposal the user applies or discards.
#include "intentions/templates/design/kfenrointention.h"
#include "slides/kdownloadinsertmanger.h"

#include <QPointer>
#include <QString>

#include <functional>

#include <memory>

class KGenerationSlidesInfo;
class QNetworkReply;

class KGeneratePPTIntention : public KFenroIntention
{
    Q_OBJECT
public:
    KGeneratePPTIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);
    ~KGeneratePPTIntention() override;

    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    void requestDestroy(const QVariantMap &stopEvent) override;
    void onDecisionEvent(const QVariantMap &event) override;
    void onActionEvent(const QVariantMap &event) override;
    void onProcessDecisionEvent(const QVariantMap &event) override;
    void setFailRetry(const QVariantMap &event) override;
    QString completionText() override;
    AiBeatifyIntentionCode beautifyIntentionCode() const override;

    // The template id, index and category that the style template service
    // gives for the style text go into the outline model; a failure of any
    // kind leaves the model as it was. Returns at once; then runs when the
    // answer has been read or the lookup has failed or timed out (at once
    // when nothing can be sent). A new lookup drops the one under way, whose
    // then never runs.
    void requestStyleTemplate(const QString &style, std::function<void()> then = {});
    // Takes the first template of the style template service's reply into the
    // model; false, and the model as it was, when there is no readable one.
    static bool readStyleTemplateReply(const QByteArray &body, KGenerationSlidesInfo &info);

    // State, for tests.
    bool isStopped() const { return m_stopped; }
    int pageCount() const { return m_pageCount; }
    bool fullContent() const { return m_fullContent; }
    QString stepFunctionCode() const { return m_functionCode; }
    std::shared_ptr<KGenerationSlidesInfo> slidesInfo() const { return m_slidesInfo; }
    KDownloadInsertManger *downloadManager() const { return m_downloadManager; }

Q_SIGNALS:
    void getUrlCanDownload(int index);

public Q_SLOTS:
    void onHandle_Number_ResponseResult(QString taskId, knavimo::KNavimoIpcResult result);
    void onHandle_Outline_ResponseResult(QString taskId, knavimo::KNavimoIpcResult result);
    void onHandle_Style_ResponseResult(QString taskId, knavimo::KNavimoIpcResult result);
    void onHandle_TemplateID_ResponseResult(QString taskId, knavimo::KNavimoIpcResult result);
    void onHandle_Content_ResponseResult(QString taskId, knavimo::KNavimoIpcResult result);
    void onHandle_WebHook_ResponseResult(QString taskId, knavimo::KNavimoIpcResult result);
    void onBeautifyCallback(const QVariantMap &params) override;
    void handleException(int index, KDownloadInsertManger::ErrorCode code = KDownloadInsertManger::ServerError);
    void updateProgressMsg(int current, int total);

protected:
    KFenroProposal readProposal(const QVariantMap &params) override;
    void fillCustomButtons(KDecisionPanel &panel, const QVariantMap &params) override;

private:
    // The frame of the outline-phase and style replies: dropped once
    // stopped, reported, then the finished answer (failures are answered by
    // the base).
    bool stepAnswer(const char *slot, const QString &taskId, const knavimo::KNavimoIpcResult &result,
                    QString &answer);
    // Sends a step's request built from its parameters alone; the task id.
    QString sendStep(const QString &functionCode, const QVariantMap &parameters, const char *slot);
    QString sendSlideRequest(int pageIndex);
    void sendStyleRequest(const QVariantMap &event);
    void requestPages();
    void startBeautify();
    // The page of a reply's task id; -1 (the reply is dropped) for none.
    int pageOfReply(const QString &taskId) const;
    // A page passed over: no address, ready, and the manager is told.
    void passOverPage(int index);
    // Ends the style template lookup under way, if any, unheard.
    void dropStyleLookup();

    bool m_stopped = false;
    int m_pageCount = 0;
    bool m_pageCountGiven = false;
    bool m_fullContent = false;
    QString m_functionCode;
    std::shared_ptr<KGenerationSlidesInfo> m_slidesInfo;
    KDownloadInsertManger *m_downloadManager = nullptr;
    // The decision over the slides of a stopped run is offered once.
    bool m_stopDecisionOffered = false;
    // The reply of the style template lookup under way.
    QPointer<QNetworkReply> m_styleLookup;
};
