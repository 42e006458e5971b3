#pragma once
// The picture matcher of a paper run: it keeps the paper reply and the
// run's parameters, and owns the temporary picture files of the paper's
// shapes ("shapeFileNameList"). Sending the match request and placing the
// matched pictures come with the paper route; until then a run asks for no
// match and nothing is placed.
#include <QJsonObject>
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

    void setParams(const QJsonObject &paper, const QVariantMap &params);
    void startMergeSlides(const QJsonObject &outline);
    // Takes the slide items of the paper from an outline's "root_node"/"children".
    void readOutlineTree(const QJsonObject &outline) { m_outlineTree = outline; }
    QJsonObject outlineTree() const { return m_outlineTree; }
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
    QJsonObject m_outlineTree;
    QStringList m_shapeFiles;
    QString m_authorName;
    bool m_matchPicture = true;
    bool m_matchRequested = false;
    bool m_matchFinished = false;
    bool m_finishedToastPending = false;
};
