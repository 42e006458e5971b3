#pragma once
// The picture matcher of a run that started from a paper outline: it asks the
// matching service which of the paper's pictures fit which generated slide,
// places them on picture slides after the generation, rewrites the author,
// company and subtitle nodes of the outlines the run sends, and removes the
// paper's picture files when the run ends.
#include "generation/ikpaper2ppt.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

struct IKPresentation;
class KYexAiPaper2PptHttpClient;

// One matched picture of the matching reply.
struct MatchedPicture
{
    int index = 0;
    int gcpStart = 0; // orders the pictures, smaller first
    int gcpEnd = 0;
    double height = 0;
    double width = 0;
    QString id;        // first part of the caption
    QString name;      // second part of the caption
    QString tableName; // file name in the paper picture folder
    QString type;      // "shape" columns go after the others
};

// The pictures matched to one generated slide.
struct PaperSlideMatch
{
    QString titleName;
    QList<MatchedPicture> pictures;
};

// The folder the paper's pictures lie in: the temporary folder + "paperppt/".
QString paperTempFolder();

// A name from a file or a reply reduced to a plain file name; empty when it
// is not one (separators, "." or "..").
QString paperPictureName(const QString &name);

class KYexAiPaper2Ppt : public IKPaper2Ppt
{
    Q_OBJECT
public:
    explicit KYexAiPaper2Ppt(QObject *parent = nullptr);
    ~KYexAiPaper2Ppt() override;

    // One slide of an outline as the matcher reads it.
    struct OutlineSlide
    {
        QString text; // the first text of the page node
        QString pageType;
        QString nodeType;
    };

    void setParams(const QJsonObject &paper2ppt, const QJsonObject &extra) override;
    // Reads the slides of an outline document ({"root_node": {"children"}});
    // the latest outline replaces the one read before.
    void readOutlineTree(const QJsonObject &outline) override;
    QList<OutlineSlide> outlineSlides() const { return m_outlineSlides; }
    // Writes the author, company and subtitle nodes of the title, end and
    // section title pages afresh.
    void rewriteOutlineInfoNodes(QJsonObject &outline) const override;
    // The time-out of each matching request (60 s unless set).
    void setRequestTimeout(int ms) { m_requestTimeoutMs = ms; }
    // Sends the matching request for the outline of the whole presentation.
    void startMergeSlides(const QJsonObject &outline) override;
    // The outline of the whole presentation last handed over for matching.
    QJsonObject mergeOutline() const { return m_mergeOutline; }
    // Places the matched pictures on picture slides; removes the paper's
    // pictures afterwards. Gives the number of slides added.
    int insertMatchedPictures(IKPresentation *presentation) override;
    int addedSlideCount() const { return m_addedSlideCount; }

    bool isMatchPicture() const override { return m_matchPicture; }
    bool isMatchRequested() const override { return m_matchRequested; }
    bool isMatchFinished() const override { return m_matchFinished; }
    void setFinishedToastPending(bool pending) override { m_finishedToastPending = pending; }
    bool isFinishedToastPending() const override { return m_finishedToastPending; }
    QString authorName() const { return m_authorName; }
    QJsonObject paper() const { return m_paperParams; }
    QStringList shapeFiles() const { return m_shapeFileNames; }
    QMap<int, PaperSlideMatch> slideMatches() const { return m_slideMatches; }
    QMap<QString, QString> reportFields() const { return m_reportFields; }
    KYexAiPaper2PptHttpClient *httpClient() const { return m_httpClient; }

    // Ends the matching request (a sent one is reported as discontinued).
    void abortMatchRequest();
    // Ends the request and removes the paper's pictures.
    void cancel() override;
    // Removes the paper's pictures from the paper picture folder.
    void removeTempFiles() override;
    // Removes the pictures that a (ciphered) command-line outline file names.
    static void removeTempFilesOfOutlineFile(const QString &outlinePath);

public slots:
    void onMatchPictureFinished(const QJsonObject &data);

private:
    QJsonObject m_paperParams;
    QStringList m_shapeFileNames;
    QString m_authorName;
    bool m_matchPicture = true;
    KYexAiPaper2PptHttpClient *m_httpClient = nullptr;
    QMap<int, PaperSlideMatch> m_slideMatches;
    int m_addedSlideCount = 0;
    QMap<QString, QString> m_reportFields;
    bool m_matchFinished = false;
    bool m_matchRequested = false;
    bool m_finishedToastPending = false;
    QList<OutlineSlide> m_outlineSlides;
    QJsonObject m_mergeOutline;
    int m_requestTimeoutMs = 60000;
};
