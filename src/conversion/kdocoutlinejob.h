#pragma once
// The outline of a long document, as one job: the catalog reply becomes the
// paragraph map, the document is cut into chunks at its headings, each chunk
// is asked for its outline, and the replies are assembled (condensed where a
// main-text reply gave no headings) into the generation's level outline.
// A document too short for chunks is asked for its outline in one request.
// The job ends with success once the outline is assembled (outlineAssembled
// gives it), with the failure code as its error when a dialog ends it; the
// dialogs, the page messages, the document text and what the replies decide
// about the run (its topic, its abort or finish) are its owner's and are
// told through its signals, in the order the replies call for them. Of the
// run it reads only its services, its stop and its request parameters.
#include "support/jobs/kyexjob.h"

#include "generation/kleveltexts.h"

#include "knavimosdk/knavimoipc.h"

#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

class IKGenerationRun;
class KRequestPromptPool;
class KYexGeneratePptInfoCollect;

class KDocOutlineJob : public KYexJob
{
    Q_OBJECT
public:
    KDocOutlineJob(IKGenerationRun *generation, QObject *parent = nullptr);
    ~KDocOutlineJob() override;

    // Limits read from the online configuration.
    static int docFullTextLimit();
    static QVector<int> promptMinCounts();

    // Paragraph text: control characters and characters no reader sees
    // removed, tabs and wide spaces made plain spaces.
    static QString cleanParagraph(const QString &text);
    // Appends a paragraph's text to a text of several paragraphs, a line feed
    // between them, so that cells, list items and headings stay apart.
    static void appendParagraph(QString &text, const QString &paragraph);

    static QVector<QPair<QString, QStringList>> parseCatalogEntries(const QVariantMap &bizBody);
    static int catalogTagKind(const QString &tag);
    static int levelCountOf(const QMap<int, QPair<int, QString>> &paragraphs);
    // The model's lines as entries from a key upward: level by marker (the
    // markers of a reply kind, in order), leading numbering removed.
    static QVector<QPair<int, QString>> markedLines(const QString &content, const QVector<QPair<QString, int>> &markers);
    // The "##" lines of a main-text reply (no entry for an empty one).
    static QStringList subheadingLines(const QString &content);

    // The document's path; its name is the topic of a document without title.
    void setDocPath(const QString &path) { m_docPath = path; }
    // A start by the catalog request sent for the document's features.
    void startCatalog(const QString &requestId, const QJsonObject &docJson);
    // A start by one full-outline request for the whole text.
    void startFullOutline(const QString &text);

    QMap<int, int> splitLevelMap() const;
    void requestOutlinesFromParagraphs(const QMap<int, QPair<int, QString>> &paragraphs);
    bool requestChunkOutline(int chunkKey, int requestType, const QString &heading, const QString &body);
    void tryAssembleOutline();
    void requestContentCondensation();

    int levelCount() const { return m_levelCount; }
    int pendingRequests() const { return m_pendingRequests; }
    const QMap<int, QPair<int, QString>> &outlineEntries() const { return m_outlineEntries; }
    const QMap<int, QPair<int, QString>> &chunkRequests() const { return m_chunkRequests; }
    const QMap<QString, int> &condenseRequests() const { return m_condenseRequests; }
    const QVector<int> &condenseKeys() const { return m_condenseKeys; }
    QString catalogRequestId() const { return m_catalogRequestId; }

signals:
    // The owner shows the failure dialog of code (the same codes as its own).
    void errorDialogRequested(int code);
    // A message for the generation page.
    void pageMessage(const QVariantMap &message);
    // The text of the document's paragraphs, read from the catalog.
    void paragraphTextRead(const QString &text);
    // The document's topic (its title, its file name or the model's topic line).
    void topicRead(const QString &topic);
    // The assembled level outline, just before the job ends with success.
    void outlineAssembled(const std::vector<LevelText> &items);
    // A failed reply ends the run; a full outline without lines finishes it.
    void runAborted();
    void runFinished();
    // The catalog request has ended (its finish is reported).
    void sessionRequestFinished(const QString &functionCode, const knavimo::KNavimoIpcResult &result);
    // The run's request parameter takes this value (the id of a failed request).
    void requestParamChanged(const QString &key, const QVariant &value);

public slots:
    void onHandle_CatalogToPpt_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onHandle_MainTextToPpt_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onHandle_MainTextTwoLevelToPpt_ResponseResult(const QString &requestId,
                                                       const knavimo::KNavimoIpcResult &result);
    void onHandle_MainTextThreeLevelToPpt_ResponseResult(const QString &requestId,
                                                         const knavimo::KNavimoIpcResult &result);
    void onHandle_RegenerationToPpt_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onHandle_Content_ResponseResult_Tervalo(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onHandle_MainTextToPpt_ResponseResult_Minimax(const QString &requestId,
                                                       const knavimo::KNavimoIpcResult &result);

protected:
    void clearState() override;

private:
    // Asks the owner for the dialog of code; the job ends with that failure.
    void endWithDialog(int code);
    // The same for a failed reply: the run's request id is the reply's.
    void endWithServiceError(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    // Common start of a reply slot: false when the reply is to be ignored.
    bool acceptReply(const knavimo::KNavimoIpcResult &result, const QString &functionCode, int *status);
    // The chunk of a reply (key, kind); false when none matches.
    bool chunkOfReply(const QString &requestId, int *key, int *kind) const;
    void chunkFailed(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void chunkDone();
    QString queueRequest(const QString &functionCode, const QVariantMap &params, const char *slot);
    void queueFullOutline(const QString &text);
    void buildParagraphs();
    // The "##" lines of a main-text reply as the chunk's entries.
    void insertSubheadings(int key, int kind, const QString &content);

    IKGenerationRun *m_generation = nullptr;
    // The run's request pool and usage collector, taken when the job is made.
    KRequestPromptPool *m_pool = nullptr;
    KYexGeneratePptInfoCollect *m_infoCollect = nullptr;
    QString m_docPath;
    QString m_catalogRequestId;
    QJsonObject m_docJson;
    QVector<QPair<QString, QStringList>> m_catalogEntries;
    int m_pendingRequests = 0;
    bool m_condensePending = false;
    QVector<int> m_condenseKeys;
    int m_levelCount = 0;
    QMap<int, QPair<int, QString>> m_outlineEntries;
    QMap<int, QPair<int, QString>> m_chunkRequests;
    QMap<int, QPair<QString, QString>> m_chunkInputs;
    QMap<QString, int> m_condenseRequests;
    // Pool id of a condensation batch -> position after its last key.
    QMap<QString, int> m_condenseEnds;
};
