#pragma once
// The document wing of presentation generation: a word-processor document,
// a PDF, an outline or a mind map chosen in the generation page or handed over
// on the command line becomes the level outline of a generation run. A
// word-processor document has its features read by a child copy of the
// application, the session service gives its catalog and the outlines of its
// chunks; every other document goes to the generation service.
//
// The class wires its parts: the outline of a long document is a job of its
// own (KDocOutlineJob, kdocoutlinejob.cpp: catalog, chunk requests, replies,
// assembly); kmultiformat2pptcontroller.cpp holds intake, features and
// reports, kmultiformat2pptcontrollerresults.cpp the generation-service
// results and error dialogs, kmultiformat2pptcontrollercmd.cpp the command line.
#include "conversion/kdocoutlinejob.h"
#include "generation/ikmultiformat2ppt.h"
#include "generation/kyexaigcgeneratepptclient.h"

#include "knavimosdk/knavimoipc.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTime>
#include <QVariantMap>
#include <QVector>

class DownloadHelper;
class IKGenerationRun;
class KGetDocFeatures;
class KPluginLoader;
class KRequestPromptPool;
class KYexGeneratePptInfoCollect;

// A document-conversion failure: 0 empty document, 1 no contents and too long,
// 2 format, 3 network, 4 parameter, 5 time-out, 6 encoding, 7 above the
// character limit, 8 encrypted, 9 corrupt file, 10 corrupt data, 11 no dialog
// of its own, 12 below the minimum, 13 other.
using KGenerateErrorCode = int;

class KMultiFormat2PptController : public IKMultiFormat2Ppt
{
    Q_OBJECT
public:
    KMultiFormat2PptController(QObject *parent, KYexAigcGeneratepptClient *client);
    ~KMultiFormat2PptController() override;

    void setParams(const QVariantMap &params) override { m_params = params; }
    const QVariantMap &params() const { return m_params; }
    void setIsCmd(bool cmd) override { m_isCmd = cmd; }
    bool isCmd() const { return m_isCmd; }
    void setCmdEnabled(bool enabled) override { m_cmdEnabled = enabled; }
    bool isCmdEnabled() const { return m_cmdEnabled; }
    // False unless started by command; then "autoGenerate" (true when absent).
    bool isAutoGenerate() const override;
    // The start-by-command map (empty without a command start).
    QVariantMap getIsStartByCommand() const override { return m_isCmd ? m_params : QVariantMap(); }
    // 0 unsupported, 1 PDF, 2 word-processor document, 3 outline, 4 mind map.
    void setFileType(int type) override { m_fileType = type; }
    int fileType() const override { return m_fileType; }
    // "unchanged" for exactly "keep_original", else "rewrite".
    void setDocHandlingMode(const QString &choice) override;
    QString docHandlingMode() const { return m_docHandlingMode; }
    bool isUnchangedMode() const override;
    const QString &docText() const override { return m_docText; }
    void setDocText(const QString &text) { m_docText = text; }
    void setFinishReportPending(bool pending) override { m_finishReportPending = pending; }
    bool isFinishReportPending() const { return m_finishReportPending; }
    // Ends the wait for the child copy of a running features task.
    void disconnectDocFeatures() override;
    QPointer<KGetDocFeatures> docFeaturesTask() const { return m_docFeatures; }
    QString intentionCode() const { return m_intentionCode; }
    QString docPath() const { return m_docPath; }

    // Intake.
    void loadDoc2PptPlugin() override;
    void generatePptFromDocument(const QVariantMap &params) override;
    // The "groupId" of a document's parameters as the service takes it (0
    // when none is given); false for a value that is no whole number within
    // the range of an int.
    static bool groupIdOf(const QVariantMap &params, int *groupId);
    void downloadCloudFile(const QString &fileId, const QString &fileName) override;
    void setIntentionCodeByFileType();
    static int docCharacterLimit();
    static int docCharacterMinLimit();
    static int docFullTextLimit() { return KDocOutlineJob::docFullTextLimit(); }
    static QVector<int> promptMinCounts() { return KDocOutlineJob::promptMinCounts(); }
    static QStringList supportStreamSuffixes();

    // Document features: the features text, or null when it is no JSON
    // object with a non-empty "docJson"; count is "docTextCount" (-1 missing).
    static QJsonObject readDocFeatures(const QString &features, int *count);
    static QString cleanParagraph(const QString &text) { return KDocOutlineJob::cleanParagraph(text); }
    static void appendParagraph(QString &text, const QString &paragraph)
    {
        KDocOutlineJob::appendParagraph(text, paragraph);
    }

    // Command line.
    void cmdTransform(const QVariantMap &params) override;
    // The command of the last command-line start.
    QVariantMap cmdTransformParams() const { return m_cmdTransformParams; }
    void startDoc2PptGenerate(const QString &docJson);
    void cmdGenerateFromDocFile(const QString &name);
    void cmdGenerateFromMindMapFile(const QString &name);
    void cmdGenerateFromPdf(const QString &path);
    void cmdGenerateFromOutlineText(const QString &path);
    void cmdGenerateFromThemeText(const QString &path);
    // The folder of transfer files (system temporary folder + "zepaigc/").
    static QString cmdTransferFolder();
    bool readCmdTransferFile(const QString &name, bool decrypt, QString &outline, QJsonObject &extra) const;
    // The content of a transfer file: plain text is the outline; a JSON
    // object with "extra" or "outline" objects gives both; other JSON is
    // refused (false, nothing set).
    static bool readCmdTransferContent(const QByteArray &content, QString &outline, QJsonObject &extra);
    void applyCmdTransferExtra(const QJsonObject &extra);

    // Requests and reports.
    void sendBizRequest(QString &requestId, const QString &functionCode, const QJsonObject &params, QObject *receiver,
                        const char *slot, bool stream);
    void sendFinishReport(bool onlyIfPending) override;
    void sendResultReport(bool success, int failReason);

    // Outline pipeline: the outline job's.
    KDocOutlineJob *outlineJob() const { return m_outline; }
    static QVector<QPair<QString, QStringList>> parseCatalogEntries(const QVariantMap &bizBody)
    {
        return KDocOutlineJob::parseCatalogEntries(bizBody);
    }
    static int catalogTagKind(const QString &tag) { return KDocOutlineJob::catalogTagKind(tag); }
    static int levelCountOf(const QMap<int, QPair<int, QString>> &paragraphs)
    {
        return KDocOutlineJob::levelCountOf(paragraphs);
    }
    QMap<int, int> splitLevelMap() const { return m_outline->splitLevelMap(); }
    void requestOutlinesFromParagraphs(const QMap<int, QPair<int, QString>> &paragraphs)
    {
        m_outline->requestOutlinesFromParagraphs(paragraphs);
    }
    bool requestChunkOutline(int chunkKey, int requestType, const QString &heading, const QString &body)
    {
        return m_outline->requestChunkOutline(chunkKey, requestType, heading, body);
    }
    void tryAssembleOutline() { m_outline->tryAssembleOutline(); }
    void requestContentCondensation() { m_outline->requestContentCondensation(); }
    int levelCount() const { return m_outline->levelCount(); }
    int pendingRequests() const { return m_outline->pendingRequests(); }
    const QMap<int, QPair<int, QString>> &outlineEntries() const { return m_outline->outlineEntries(); }
    const QMap<int, QPair<int, QString>> &chunkRequests() const { return m_outline->chunkRequests(); }
    const QMap<QString, int> &condenseRequests() const { return m_outline->condenseRequests(); }
    const QVector<int> &condenseKeys() const { return m_outline->condenseKeys(); }
    QString catalogRequestId() const { return m_outline->catalogRequestId(); }
    static QVector<QPair<int, QString>> markedLines(const QString &content, const QVector<QPair<QString, int>> &markers)
    {
        return KDocOutlineJob::markedLines(content, markers);
    }
    static QStringList subheadingLines(const QString &content) { return KDocOutlineJob::subheadingLines(content); }

    // Generation-service results.
    void generatePptFromPosOutline() override;
    void clearGenerateState() override;
    static bool readTextFile(const QString &path, QString &text);
    bool showClientErrorDialog(int code);

public slots:
    bool showGenerateErrorDlg(KGenerateErrorCode code) override;

private slots:
    void onPluginLoadSuccessed();
    void handleDocFeatures(const QString &features);
    void onGeneratePptTheme(const GeneratePptxThemeResponse &fonts);
    void onGeneratePptStart(const GeneratePptxStartResponse &info);
    void onGeneratePptResult(const GeneratePptxResultResponse &result);
    void onRequestFinish(KYexAigcGeneratepptClient::DoRequestType type, int code);
    // A slide stream that ended cleanly while pages are still missing failed:
    // the run ends with its failure instead of waiting for pages that never come.
    void onStreamEnded(KYexAigcGeneratepptClient::DoRequestType type);
    void onCloudFileDownloadFinished(bool ok, const QString &path);

private:
    void setDocPath(const QString &path);
    // A private copy of the document at path, taken from one open of it, for
    // the reader child; false when it cannot be opened as a regular file or
    // copied.
    bool takeReadCopy(const QString &path);
    void dropReadCopy();
    void setRequestParam(const QString &key, const QVariant &value);
    void sendPageMessage(const QVariantMap &message);
    // Shows the box, then (when command starts are on) puts the file's text under key.
    void cmdGenerateFromTextFile(const QString &path, const QString &key, const QString &intention);

    QPointer<KGetDocFeatures> m_docFeatures;
    // Counts document intakes and stops: the plug-in load and the features
    // read of one intake report nothing once a later intake or a stop came
    // (a stale failure would show its dialog in the run after it).
    int m_intake = 0;
    int m_loadIntake = -1;
    QVariantMap m_params;
    QVariantMap m_cmdTransformParams;
    int m_fileType = 0;
    bool m_isCmd = false;
    bool m_cmdEnabled = true;
    IKGenerationRun *m_generatePptController = nullptr;
    // The run's usage collector and request pool, taken when this is made.
    KYexGeneratePptInfoCollect *m_infoCollect = nullptr;
    KRequestPromptPool *m_promptPool = nullptr;
    KDocOutlineJob *m_outline = nullptr;
    KYexAigcGeneratepptClient *m_client = nullptr;
    KPluginLoader *m_pluginLoader = nullptr;
    QString m_docPath;
    QString m_readCopy; // the copy the reader child reads (empty: none)
    DownloadHelper *m_cloudDownloader = nullptr;
    QString m_docText;
    QTime m_requestStartTime;
    bool m_finishReportPending = false;
    QString m_intentionCode;
    QString m_docHandlingMode;
    // The outline request of a document the box uploads itself (one named
    // as a format the box reads that holds another), sent once its upload
    // has ended; empty when none waits.
    QVariantMap m_outlineAfterUpload;
    bool m_outlineAfterUploadStreams = false;
};
