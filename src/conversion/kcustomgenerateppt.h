#pragma once
// The page filler of the custom-template flow: it prepares a template
// presentation for the page's outline, previews pages in it and inserts them
// into the open deck. This is the part the handle drives so far: the
// template set it works in and the stop of a running insertion.
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <memory>

#include "models/beautify/beautifypagedescription.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include <map>
#include <vector>

class IKDocument;
class KTransactionController;
class KYexNavimoDispatcher;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

class KCustomGeneratePpt : public QObject
{
    Q_OBJECT
public:
    KCustomGeneratePpt(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher, IKDocument *hostDocument,
                       std::shared_ptr<KTransactionController> transaction,
                       std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher, QObject *parent);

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

    bool isStopped() const { return m_stopped; }
    int nextPage() const { return m_nextPage; }
    quint64 preparedTemplate() const { return m_prepared; }

signals:
    void sigExportImgFinish(const QStringList &pictures);
    void sigShowGeneratePptFinishedToast(int pages);
    void sigOccurException(int code);
    void sigSendInfoCollect(AiInfoCollectEvent event, const QVariantMap &fields);
    void sigGenerateProgress(int done, int total, bool finished);

private:
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_dispatcher;
    IKDocument *m_hostDocument = nullptr;
    std::shared_ptr<KTransactionController> m_transaction;
    std::shared_ptr<KYexNavimoDispatcher> m_navimo;
    void regroupContents(quint64 templateHandle);
    int targetSlideOfPage(const BeautifyPageDescription::PageEntry &entry);
    void fillPreviewPage(int page);
    void recolourForUserTemplate(int slideIndex);
    QJsonObject logoParams() const;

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
