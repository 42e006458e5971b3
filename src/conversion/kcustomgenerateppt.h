#pragma once
// The page filler of the custom-template flow: it prepares a template
// presentation for the page's outline, previews pages in it and inserts them
// into the open deck. Text pages for which the template service knows a
// slide are assembled from that slide, a diagram and pictures downloaded for
// them (kcustomgeneratepptdownloads.cpp), with fallbacks that keep every page.
#include <QJsonObject>
#include <QObject>
#include <QTime>
#include <QTimer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>
#include <QPair>

#include <memory>

#include "intentions/pictures/ktextcreateimagedownloader.h"
#include "mra/kcomptr.h"
#include "yexcore/kyexcoreapi.h"
#include "models/beautify/beautifypagedescription.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include <map>
#include <vector>

class IKDocument;
class KGenerateFenroSlide;
class KTransactionController;
class RequestFenroSlideTemplate;
class KYexNavimoDispatcher;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

// One template id of a text page of the id reply.
struct TemplateSlideId
{
    int slide_index = 0;
    int slide_id = 0;
    int diagram_id = 0;
    QStringList pictures;
};

// A text page assembled from template-service downloads: its slide, diagram
// and pictures, each part settled by its result or at once when not needed.
struct TemplateSlideRecord
{
    int pageIndex = 0; // page of the outline as loaded (before the contents regrouping)
    int slideId = 0;
    int diagramId = 0;
    QStringList imgUrls;
    bool slideDone = false;
    bool diagramDone = false;
    bool picturesDone = false;
    bool textPageFallback = false; // waits for a plain text-page template
    QString slideFile;
    QString diagramFile;
    std::map<int, ImageInfo> pictures;

    bool settled() const { return slideDone && diagramDone && picturesDone; }
};

class KCustomGeneratePpt : public QObject
{
    Q_OBJECT
public:
    KCustomGeneratePpt(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher, IKDocument *hostDocument,
                       std::shared_ptr<KTransactionController> transaction,
                       std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher, QObject *parent);

    // Starts a new outline: one record per template id.
    void setTemplateIds(const std::vector<TemplateSlideId> &ids);
    // Binds the template and loads the outline of params against it.
    void prepareTemplate(quint64 templateHandle, const QJsonObject &params, int imageFrom, bool isDefault);
    // The template slide for a page of that type, -1 when the template has none.
    int findTargetSlide(const QString &pageType, const QJsonObject &page);
    // Writes page `page` of the outline into the template slide slideIndex.
    void fillPageAt(int page, int slideIndex);
    void insertLogo(int slideIndex);
    int titleRestrictedHeight(quint64 templateHandle);
    // The page map's size for the template (an empty map is made when it has none).
    int slideCountOf(quint64 templateHandle);

    void applyBackgroundPicture(quint64 templateHandle, const QString &path);
    void applyCoverPicture(quint64 templateHandle, const QString &path);
    void setLogo(const QString &path, int width, int height, int left, int top, int posType);
    void insertLogoOnAllSlides(quint64 templateHandle);
    void applyMasterSchemeColors(quint64 templateHandle, const QJsonObject &colours);
    void applyTitlePageSchemeColors(quint64 templateHandle, const QJsonObject &colours);

    const BeautifyPageDescription &description() const { return m_description; }
    int contentsOffset() const { return m_contentsOffset; }
    // Fills the preview pages into the template and ends in exportPreview.
    void generatePreview(quint64 templateHandle);
    void requestPreviewTextPages(const std::vector<int> &pages);
    // Emits sigExportImgFinish with the pictures of the filled pages.
    void exportPreview(quint64 templateHandle);
    // Copies the outline's pages, written into the template, to the end of the
    // user's presentation one by one in page order.
    void generateIntoTemplate(quint64 templateHandle, const QJsonObject &params, bool isDefault);
    // Copies the next ready page (at most one per call).
    void insertNext();
    // Writes a page that has no template slide yet, then insertNext.
    void fillPage(int page);
    void stopGenerate();
    // Forgets what was prepared for the template (it is about to be closed).
    void removeTemplate(quint64 templateHandle);

    // Copies the pages' picture addresses into the records (both in page order).
    void collectImgUrls();
    // Assembles record k once its three parts are settled, then settles its page.
    void tryFill(int k);
    void fillFromDownloadedSlide(int k);
    void buildPictureTextSlide(int k);
    // The first slide tagged as a text slide, null when none.
    static KComPtr<IKSlide> findTextLayoutSlide(IKPresentation *presentation);

    const std::vector<TemplateSlideRecord> &records() const { return m_records; }
    QString slideTag() const { return m_slideTag; }
    // The template slide of each page of the template (-1 not filled, -2 given up).
    std::vector<int> pageSlides(quint64 templateHandle) const;

    bool isStopped() const { return m_stopped; }
    int nextPage() const { return m_nextPage; }
    quint64 preparedTemplate() const { return m_prepared; }

signals:
    void sigExportImgFinish(const QStringList &pictures);
    void sigShowGeneratePptFinishedToast(int pages);
    void sigOccurException(int code);
    void sigSendInfoCollect(AiInfoCollectEvent event, const QVariantMap &fields);
    void sigGenerateProgress(int done, int total, bool finished);

public slots:
    void onTextPageDownloadFinish(int k, const QByteArray &data);
    void onTextPageDownloadError(int k, int code, const QString &message);
    void onMultiSlideDownloadFinish(int k, const QByteArray &data);
    void onMultiSlideDownloadError(int k, int code);
    void onDiagramDownloadFinish(int k, const QByteArray &data);
    void onDiagramDownloadError(int k, int code);
    void onTextMatchImgFinished(int k, const std::map<int, ImageInfo> &pictures);
    void onTextMatchImgError(int k);
    void onRequestTemplateIdFinish(int k, const QVariantList &ids);
    void onRequestTemplateIdError(int k, const QString &message, int code = 0);

private:
    using DownloadPairs = QVector<QPair<int, int>>;
    struct PlannedDownloads
    {
        DownloadPairs slides;   // (slide id, record)
        DownloadPairs diagrams; // (diagram id, record)
        QVector<QPair<int, QStringList>> pictures; // (record, addresses)
    };
    // Clears the record's parts and plans the downloads it needs.
    void planDownloads(int k, PlannedDownloads &planned);
    void startDownloads(const PlannedDownloads &planned);
    // After a page was written: the next copy, or the preview's count down.
    void settlePage();
    // The template presentation while it is open, null otherwise.
    KComPtr<IKPresentation> targetPresentation() const;
    // The outline document of the record's page, empty when out of range.
    QJsonObject recordDocument(const TemplateSlideRecord &record) const;
    // A text page made of the program's own title-and-body or a downloaded
    // text-page slide: all parts settled, its page written.
    void finishFallbackPage(int k, int slideIndex);
    void reportDownloadFailure(const QString &requestType, int code);
    bool validRecord(int k) const { return k >= 0 && k < int(m_records.size()); }

    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_dispatcher;
    IKDocument *m_hostDocument = nullptr;
    std::shared_ptr<KTransactionController> m_transaction;
    std::shared_ptr<KYexNavimoDispatcher> m_navimo;
    void regroupContents(quint64 templateHandle);
    int targetSlideOfPage(const BeautifyPageDescription::PageEntry &entry);
    void fillPreviewPage(int page);
    void recolourForUserTemplate(int slideIndex);
    QJsonObject logoParams() const;

    RequestFenroSlideTemplate *m_templateRequest = nullptr;
    KGenerateFenroSlide *m_slideDownloader = nullptr;
    KTextCreateImageDownloader *m_imageDownloader = nullptr;
    std::vector<TemplateSlideRecord> m_records;
    QTime m_downloadStart;
    QString m_slideTag;
    QString m_imgStrategy;
    quint64 m_prepared = 0;
    bool m_stopped = false;
    bool m_isDefaultTemplate = false;
    int m_imageFrom = 0;
    int m_contentsOffset = 0;
    int m_pendingTextPages = 0;
    int m_nextPage = 0;
    QTimer *m_insertTimer = nullptr;
    int m_titleRestrictedHeight = 0;
    BeautifyPageDescription m_description;
    // For each template, the template slide of each page: -1 not filled yet, -2 given up.
    std::map<quint64, std::vector<int>> m_pageSlides;
    QString m_logoPath;
    int m_logoWidth = 0;
    int m_logoHeight = 0;
    int m_logoLeft = 0;
    int m_logoTop = 0;
    int m_logoPosType = 0;
};
