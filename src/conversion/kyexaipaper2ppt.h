#pragma once
// The picture matcher of a paper run: it keeps the paper reply and the
// run's parameters, and owns the temporary picture files of the paper's
// shapes ("shapeFileNameList"). Sending the match request and placing the
// matched pictures come with the paper route; until then a run asks for no
// match and nothing is placed.
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

struct IKPresentation;

class KYexAiPaper2Ppt : public QObject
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

    void setParams(const QJsonObject &paper, const QVariantMap &params);
    // Reads the slides of an outline document ({"root_node": {"children"}});
    // the latest outline replaces the one read before.
    void readOutlineTree(const QJsonObject &outline);
    QList<OutlineSlide> outlineSlides() const { return m_outlineSlides; }
    void startMergeSlides(const QJsonObject &outline);
    // The outline of the whole presentation handed over for matching.
    QJsonObject mergeOutline() const { return m_mergeOutline; }
    // The number of pictures placed.
    int insertMatchedPictures(IKPresentation *presentation);

    bool isMatchPicture() const { return m_matchPicture; }
    bool isMatchRequested() const { return m_matchRequested; }
    bool isMatchFinished() const { return m_matchFinished; }
    void setFinishedToastPending(bool pending) { m_finishedToastPending = pending; }
    bool isFinishedToastPending() const { return m_finishedToastPending; }
    QString authorName() const { return m_authorName; }
    QJsonObject paper() const { return m_paper; }
    QStringList shapeFiles() const { return m_shapeFiles; }

    // Ends the match request and removes the temporary files.
    void cancel();
    // Removes the shape pictures that lie in the generation's temporary
    // folder; files elsewhere are the user's and stay.
    void removeTempFiles();

signals:
    void matchPictureFinished();

private:
    QJsonObject m_paper;
    QList<OutlineSlide> m_outlineSlides;
    QJsonObject m_mergeOutline;
    QStringList m_shapeFiles;
    QString m_authorName;
    bool m_matchPicture = true;
    bool m_matchRequested = false;
    bool m_matchFinished = false;
    bool m_finishedToastPending = false;
};
