#pragma once
// Downloads the generated pages of a presentation one after another and
// inserts them into the open presentation strictly in page order, reporting
// progress, download timings and failures by signal. In copy-helper mode each
// inserted slide is revealed shape by shape before the next page goes in.
// Pages that the presentation-AI service library must build from the outline
// (the default route) are asked of it and continue with the file it returns.
//
// A page's location is an http(s) address (scheme in any case) that is
// downloaded, a slide file inside the generation folder (inserted, then
// deleted), or empty (a title-and-body slide is made from the outline). Any
// other location fails the page with 500. A new run drops the answers that
// reach the manager from an earlier one.
#include "yexcore/kyexcoreapi.h"
#include "transport/shared/kyexpageboundary.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QElapsedTimer>

#include <memory>

class KFigmaSlideCopyHelper;
class KGenerationSlidesInfo;
class KTransactionController;
class KxDocDownloadManger;
class KYexNavimoDispatcher;
struct SlidePageInfo;

class KDownloadInsertManger : public QObject
{
    Q_OBJECT
public:
    // Any service code travels in it (a fixed underlying type holds them all).
    enum ErrorCode : int { Unauthorized = 401, ServerError = 500 };
    Q_ENUM(ErrorCode)

    KDownloadInsertManger(QObject *parent, std::shared_ptr<KTransactionController> transaction,
                          IKPresentation *presentation);
    ~KDownloadInsertManger() override;

    void setGenerationSlidesInfo(std::shared_ptr<KGenerationSlidesInfo> info);
    void setUseCopyHelper(bool use) { m_useCopyHelper = use; }
    void startInsert();
    HRESULT insertDefaultPptPages(int index);
    void setStop(bool stop);
    void stopInsert();

    // State, for owners and tests.
    int currentPageIndex() const { return m_currentPageIndex; }
    int insertPosition() const { return m_insertPosition; }
    int downloadIndex() const { return m_downloadIndex; }
    // Pages of this run whose insertion failed (they count as done but are not in).
    int failedInsertions() const { return m_failedInsertions; }
    bool isStopped() const { return m_stop; }
    KFigmaSlideCopyHelper *copyHelper() const { return m_copyHelper; }

signals:
    void updateProgress(int done, int total);
    void occurException(int index, KDownloadInsertManger::ErrorCode code);
    void downloadUrlInfo(int elapsedMs, int code);

public slots:
    void onGetUrlCanDownload(int index);
    void onGenerateDefaultPPTFinished(int) {}

protected slots:
    void onDownloadSlideFininshed(int index);
    // The copy helper has shown the last inserted slide: that page counts as inserted.
    void onSlideShown();
    Q_INVOKABLE void onGenerateDefaultPPTFinish(const QString &dispatchId, const QJsonObject &result);

protected:
    virtual HRESULT insertSlideData(IKPresentation *presentation, const SlidePageInfo &page);
    virtual bool retryDownload(int index, const QString &url);
    virtual void resetRetries() {}

    void onSlideDownloaded(int index, const QByteArray &bytes, int code);
    void downloadPage(int index, const QString &url);
    int pageCount() const;

    QElapsedTimer m_downloadTimer; // since the running download started

private:
    void switchViewToNormal();
    void completePage(HRESULT result);
    // A local location the manager may insert and delete: a file inside the
    // generation folder that this run wrote (a default page it asked for).
    static bool isGenerationFile(const QString &path);
    // Records path as written by this run when the host's library wrote it
    // there for the request whose folder state before it is before.
    static void notePageBuiltFile(const QString &path, const KYexPageBoundary::FolderSnapshot &before);
    void emitException(int index, int code);

    std::shared_ptr<KYexNavimoDispatcher> m_dispatcher;
    KxDocDownloadManger *m_downloader = nullptr;
    std::shared_ptr<KGenerationSlidesInfo> m_slidesInfo;
    std::shared_ptr<KTransactionController> m_transaction;
    IKPresentation *m_presentation = nullptr;
    int m_currentPageIndex = 0;
    int m_insertPosition = 0;
    int m_downloadIndex = 0;
    bool m_stop = false;
    bool m_useCopyHelper = false;
    KFigmaSlideCopyHelper *m_copyHelper = nullptr;
    // The default-route jobs of the current run, each with what the
    // generation folder held before it was asked; answers of others are
    // dropped.
    QHash<QString, KYexPageBoundary::FolderSnapshot> m_defaultRouteJobs;
    // The page whose download is under way in this run (-1: none).
    int m_downloadingIndex = -1;
    int m_failedInsertions = 0;
    // Whether the pages' addresses go into the log: the log switch as it
    // stands when the run starts (read once a run, not for every page).
    bool m_logAddresses = false;
};

// The design-import variant: up to three retries of a failed download per
// page, and downloaded bytes inserted without the title-page flag.
class KFigmaDownloadInsertManger : public KDownloadInsertManger
{
    Q_OBJECT
public:
    using KDownloadInsertManger::KDownloadInsertManger;

protected:
    HRESULT insertSlideData(IKPresentation *presentation, const SlidePageInfo &page) override;
    bool retryDownload(int index, const QString &url) override;
    void resetRetries() override { m_retryCounts.clear(); }

private:
    QMap<int, int> m_retryCounts;
};
