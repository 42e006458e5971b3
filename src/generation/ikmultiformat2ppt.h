#pragma once
// The document conversion of a generation run, as the run uses it: the
// document source of the outline, the command start, the cloud file and the
// finish report. The conversion folder provides the class and sets the
// factory when the library loads. What a conversion decides about the run it
// tells through its signals, which the run's owner connects.
#include "generation/kleveltexts.h"

#include "knavimosdk/knavimoipc.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

class KYexAigcGeneratepptClient;

class IKMultiFormat2Ppt : public QObject
{
    Q_OBJECT
public:
    using Factory = IKMultiFormat2Ppt *(*)(QObject *parent, KYexAigcGeneratepptClient *client);
    // A new conversion owned by parent (the run it serves); null while no factory is set.
    static IKMultiFormat2Ppt *create(QObject *parent, KYexAigcGeneratepptClient *client);
    static void setFactory(Factory factory);
    // Whether a service error text is one of the model's own failures.
    static bool isModelErrorText(const QString &text);

    virtual void setParams(const QVariantMap &params) = 0;
    virtual void setIsCmd(bool cmd) = 0;
    virtual void setCmdEnabled(bool enabled) = 0;
    virtual QVariantMap getIsStartByCommand() const = 0;
    virtual void cmdTransform(const QVariantMap &params) = 0;
    virtual bool isAutoGenerate() const = 0;
    virtual int fileType() const = 0;
    virtual void setFileType(int type) = 0;
    virtual void setDocHandlingMode(const QString &choice) = 0;
    virtual bool isUnchangedMode() const = 0;
    virtual const QString &docText() const = 0;
    virtual void setFinishReportPending(bool pending) = 0;
    virtual void disconnectDocFeatures() = 0;
    virtual void loadDoc2PptPlugin() = 0;
    virtual void generatePptFromDocument(const QVariantMap &params) = 0;
    virtual void downloadCloudFile(const QString &fileId, const QString &fileName) = 0;
    virtual void sendFinishReport(bool onlyIfPending) = 0;
    virtual void generatePptFromPosOutline() = 0;
    virtual void clearGenerateState() = 0;
    virtual bool showGenerateErrorDlg(int code) = 0;

signals:
    // The run's state is cleared for a new request; a request of the run
    // starts (its time is taken).
    void runStateResetNeeded();
    void runRequestStarted();
    // The run ends: stopped by its failure, or done with nothing to generate.
    void runAborted();
    void runFinished();
    // The run is stopped as the stop button does, then fails with code.
    void stopRequested();
    void runFailed(int code);
    // The document's topic: the run's topic, and its style and scene are asked.
    void topicRead(const QString &topic);
    // The document's level outline for the run; condensed: the fourth-level
    // texts are to be simplified afterwards.
    void outlineRead(const std::vector<LevelText> &items, bool condensed);
    // The document features text, for the run's own document request.
    void documentFeaturesRead(const QString &features);
    // A command start: the box is to be shown; a paper outline to generate from.
    void boxNeeded();
    void paperOutlineRead(const QJsonObject &reply, const QVariantMap &params);
    void openParamRead(const QString &key, const QVariant &value);
    // A request of the run's session has ended (its finish is reported).
    void sessionRequestFinished(const QString &functionCode, const knavimo::KNavimoIpcResult &result);
    // The generation service starts generating from the outline: the pages'
    // results of an earlier generation are cleared.
    void serviceGenerationStarting();
    // The generation service's results: the template fonts, the announced
    // page count, a page's slide file, and a slide stream that ended.
    void serviceFontsRead(const QVariantList &fonts);
    void servicePagesAnnounced(int total);
    void servicePageRead(int index, const QString &fileUrl, const QString &pageType);
    void serviceSlideStreamEnded();

protected:
    using QObject::QObject;
};
