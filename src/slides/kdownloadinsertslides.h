#pragma once
// The page-by-page insertion of generated slides: the page hands over one
// page at a time (slide index from 1 and the http(s) address of its slide
// file); up to eight download at once, and a 500 ms timer inserts ready pages
// strictly in slide-index order, each revealed shape by shape. A page
// announced with "generating_pic" is later replaced by its version with
// generated pictures. Progress and failures reach the page as callback
// records under the owner's callback name; download results are "ai_monitor"
// usage events.
//
// An insertion that fails is rolled back and tried again on the next two
// ticks, then fails the run (500). A run finishes only once the page has told
// the number of pages ("slideCount") and all of them are in. Answers of a
// stopped run's downloads are ignored.
#include "yexcore/kyexcoreapi.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTime>
#include <QVariantMap>

#include <functional>
#include <memory>

class DownloadScheduler;
class KFigmaSlideCopyHelper;
class KJSVariant;
class KTransactionController;
class KxDocDownloadManger;
class QTimer;

struct SlideDownloadTask
{
    QString url;
    bool downloaded = false;
    bool inserted = false;
    QByteArray data;
    QTime requestTime = QTime::currentTime();
    int retriesLeft = 10;
    bool generatingPic = false;
    int slidePosition = -1;
    int insertFailures = 0; // failed insertions of this page
};

class KDownloadInsertSlides : public QObject
{
    Q_OBJECT
public:
    // markGenerated runs before the first page goes into the presentation
    // (the owner's mark that the presentation holds generated pages).
    KDownloadInsertSlides(std::function<void()> markGenerated, std::shared_ptr<KTransactionController> transaction,
                          IKPresentation *presentation, QObject *parent);
    ~KDownloadInsertSlides() override;

    void setCallbackName(const QString &name) { m_callbackName = name; }
    void setInfoCollectParams(const QVariantMap &params) { m_infoParams = params; }
    HRESULT downloadInsertSlides(const QVariantMap &params, KJSVariant &result);
    void stopDownloadInsert();

    // State, for owners and tests.
    bool isFinished() const { return m_finished; }
    int insertMode() const { return m_insertMode; }
    int firstSlideNumber() const { return m_firstSlideNumber; }
    const QMap<int, SlideDownloadTask> &pages() const { return m_pages; }
    const QMap<int, SlideDownloadTask> &pictures() const { return m_pictures; }

    // Picture versions and pages are tried at most this many times at ticks
    // of this length (retries after failed downloads wait one tick too).
    static constexpr int kTickMs = 500;
    static constexpr int kInsertAttempts = 3;

signals:
    void sigJsApiEvent(const QString &callbackName, const QVariantMap &params);

public slots:
    void onInsertShowFinished();
    void onDownloadRequest(int index);

private:
    void preInsertSlide(const QVariantMap &params);
    void onDownloadSlide(int index, const QByteArray &bytes, int code);
    void retryLater(int index);
    void updateSlide();
    void updateGeneratePic();
    bool handleDownloadFailure(int slideIndex, int code);
    void failRun(int slideIndex, int code);
    HRESULT insertPageData(const SlideDownloadTask &task, int position, int referenceNumber,
                           const QString &layoutName);
    int designReferenceNumber(int slideIndex) const;
    void emitRecord(int slideIndex, int code, bool log, const QString &caption);
    static HRESULT removePlaceholderShapes(IKPresentation *presentation);
    void beginTransaction();

    std::function<void()> m_markGenerated;
    IKPresentation *m_presentation = nullptr;
    std::shared_ptr<KTransactionController> m_transaction;
    KxDocDownloadManger *m_downloader = nullptr;
    KFigmaSlideCopyHelper *m_copyHelper = nullptr;
    QTimer *m_insertTimer = nullptr;
    QMap<int, SlideDownloadTask> m_pages;
    QMap<int, SlideDownloadTask> m_pictures;
    int m_slideCount = 0;
    int m_needPicCount = 0;
    int m_insertPosition = 0;
    int m_firstSlideNumber = 0;
    int m_currentIndex = 0;
    int m_completedPicCount = 0;
    QVariantMap m_infoParams;
    QString m_callbackName;
    bool m_finished = false;
    int m_insertMode = 1;
    DownloadScheduler *m_scheduler = nullptr;
    // Counts runs, so that retries scheduled by a stopped run do nothing.
    int m_run = 0;
};
