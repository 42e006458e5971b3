#pragma once
// The document side of a presentation-generation run, as far as the
// generation box drives it so far: command starts (their parameters and
// flags), the start-by-command map for the page, and the run's state. The
// turning of documents, outlines and cloud files into outlines is not built
// yet; those calls are kept (for the page's retries) and change nothing.
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class KYexAigcGeneratepptClient;

class KMultiFormat2PptController : public QObject
{
    Q_OBJECT
public:
    // Whether a model answer is one of the session service's fixed model
    // error messages or codes in place of content.
    static bool isModelErrorText(const QString &text);
    KMultiFormat2PptController(QObject *owner, KYexAigcGeneratepptClient *client);

    void loadDoc2PptPlugin();
    bool isDoc2PptPluginLoaded() const { return m_pluginLoaded; }
    // False unless started by command; then "autoGenerate" (true when absent).
    bool isAutoGenerate() const;
    void cmdTransform(const QVariantMap &params);
    QVariantMap cmdTransformParams() const { return m_cmdTransformParams; }
    void setIsCmd(bool cmd) { m_isCmd = cmd; }
    bool isCmd() const { return m_isCmd; }
    void setCmdEnabled(bool enabled) { m_cmdEnabled = enabled; }
    bool isCmdEnabled() const { return m_cmdEnabled; }
    void setParams(const QVariantMap &params) { m_params = params; }
    // The start-by-command map (empty without a command start).
    QVariantMap getIsStartByCommand() const { return m_isCmd ? m_params : QVariantMap(); }

    void generatePptFromDocument(const QVariantMap &args) { m_lastDocumentArgs = args; }
    QVariantMap lastDocumentArgs() const { return m_lastDocumentArgs; }
    void generatePptFromPosOutline() {}
    void downloadCloudFile(const QString &fileId, const QString &fileName);
    QString docText() const { return m_docText; }
    void setDocText(const QString &text) { m_docText = text; }
    void setFinishReportPending(bool pending) { m_finishReportPending = pending; }
    bool isFinishReportPending() const { return m_finishReportPending; }
    // Sends the finish report (only when one is pending, if asked so).
    void sendFinishReport(bool onlyIfPending);
    int finishReportsSent() const { return m_finishReportsSent; }
    void clearGenerateState();
    void disconnectDocFeatures() {}
    // The document kind (fileTypeOfSuffix) and the user's choice for its text
    // ("keep_original", "rewrite" or "unchanged").
    void setFileType(int type) { m_fileType = type; }
    int fileType() const { return m_fileType; }
    void setDocHandlingMode(const QString &mode) { m_docHandlingMode = mode; }
    QString docHandlingMode() const { return m_docHandlingMode; }

private:
    bool m_pluginLoaded = false;
    bool m_isCmd = false;
    bool m_cmdEnabled = false;
    bool m_finishReportPending = false;
    int m_finishReportsSent = 0;
    QVariantMap m_params;
    QVariantMap m_cmdTransformParams;
    QVariantMap m_lastDocumentArgs;
    QString m_docText;
    int m_fileType = 0;
    QString m_docHandlingMode;
};
