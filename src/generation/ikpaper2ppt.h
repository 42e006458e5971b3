#pragma once
// The picture matcher of a paper run, as the run uses it: the paper's
// parameters, its outline, the merge of its slides and the matched pictures.
// The conversion folder provides the class and sets the factory when the
// library loads.
#include <QJsonObject>
#include <QObject>

struct IKPresentation;

class IKPaper2Ppt : public QObject
{
    Q_OBJECT
public:
    using Factory = IKPaper2Ppt *(*)(QObject *parent);
    // A new matcher owned by parent; null while no factory is set.
    static IKPaper2Ppt *create(QObject *parent);
    static void setFactory(Factory factory);

    virtual void setParams(const QJsonObject &paper2ppt, const QJsonObject &extra) = 0;
    virtual void readOutlineTree(const QJsonObject &outline) = 0;
    virtual void rewriteOutlineInfoNodes(QJsonObject &outline) const = 0;
    virtual void startMergeSlides(const QJsonObject &outline) = 0;
    virtual int insertMatchedPictures(IKPresentation *presentation) = 0;
    virtual bool isMatchPicture() const = 0;
    virtual bool isMatchRequested() const = 0;
    virtual bool isMatchFinished() const = 0;
    virtual void setFinishedToastPending(bool pending) = 0;
    virtual bool isFinishedToastPending() const = 0;
    virtual void cancel() = 0;
    virtual void removeTempFiles() = 0;

signals:
    void matchPictureFinished();

protected:
    using QObject::QObject;
};
