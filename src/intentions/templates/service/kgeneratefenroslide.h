#pragma once
// Finished slides of the template service for the custom-template filler:
// one slide laid out on a chosen template (doRequest), and batches of
// template slides and template diagrams by template id. Every page asked for
// is answered once by a signal of its kind (finished or error).
//
// Each batch kind keeps its own pages and requests, so a template id asked
// for in both kinds gets each kind's own file. A new batch of a kind ends the
// kind's earlier batch: its pages still waiting get the kind's error (500).
// Pages that no download of a reply will answer (their id is not listed, or
// listed without a usable address) get the kind's error (500) too.
#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <memory>

class KxDocDownloadManger;

class KGenerateFenroSlide : public QObject
{
    Q_OBJECT
public:
    explicit KGenerateFenroSlide(QObject *parent = nullptr);
    ~KGenerateFenroSlide() override;

    void doRequest(int templateId, int slideIndex, const QString &component, const QJsonObject &slide);
    // pairs: (template id, page index), in the holder's order.
    void requestMultiSlide(const QVector<QPair<int, int>> &pairs, bool customTemplate);
    void requestMultiDiagram(const QVector<QPair<int, int>> &pairs, bool customTemplate);

    // What a single slide answer says, read without acting on it: the
    // slide file's address, or (no address) the code and message of the
    // page's error.
    struct SlideAnswer
    {
        int code = 0;
        QString message;
        QString fileUrl;
    };
    static SlideAnswer readSingleSlideReply(const QByteArray &reply);
    // What a batch answer says: the downloads it names (template id and
    // address, each id once, in the answer's order), or, when ok is false,
    // the code that every page of the asked template gets.
    struct BatchAnswer
    {
        bool ok = false;
        int code = 0;
        QVector<QPair<int, QString>> downloads;
    };
    static BatchAnswer readBatchReply(const QByteArray &reply);

signals:
    void sigRequestMultiSlideFinished(int pageIndex, const QByteArray &file);
    void sigRequestMultiSlideError(int pageIndex, int code = 0);
    void sigRequestFinished(int slideIndex, const QByteArray &file);
    void sigRequestError(int slideIndex, int code = 0, const QString &message = QString());
    void sigRequestDiagramFinished(int pageIndex, const QByteArray &file);
    void sigRequestDiagramError(int pageIndex, int code = 0);

private slots:
    void onRequestSingleSlideFinish(const QString &requestId, const QByteArray &reply);
    void onRequestMultiSlideFinish(const QString &requestId, const QByteArray &reply);
    void onRequestMultiDiagramFinish(const QString &requestId, const QByteArray &reply);
    void onSlideDownloaded(int slideIndex, const QByteArray &data, int code);
    void onMultiSlideDownloaded(int templateId, const QByteArray &data, int code);
    void onMultiDiagramDownloaded(int templateId, const QByteArray &data, int code);

private:
    enum Kind { Slides = 0, Diagrams = 1 };
    struct Batch
    {
        std::unique_ptr<KxDocDownloadManger> downloader;
        QMultiMap<int, int> pages;        // template id -> page index
        QMap<QString, int> requests;      // request id -> template id
    };

    void requestBatch(Kind kind, const QVector<QPair<int, int>> &pairs, bool customTemplate);
    void handleBatchReply(Kind kind, const QString &requestId, const QByteArray &reply);
    void handleBatchDownload(Kind kind, int templateId, const QByteArray &data, int code);
    // The kind's error for every page waiting under the template id.
    void failTemplate(Kind kind, int templateId, int code);
    void emitBatchError(Kind kind, int pageIndex, int code);

    std::unique_ptr<KxDocDownloadManger> m_slideDownloader;
    QMap<int, QElapsedTimer> m_downloadTimers; // slide index -> its download's timer
    QMap<QString, int> m_singleRequests;       // request id -> slide index
    Batch m_batches[2];
};
