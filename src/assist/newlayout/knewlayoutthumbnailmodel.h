#pragma once
// The gallery model of the new-layout drop-down: every master of the open
// presentation under a title row (the selected slide's master first), a
// separator, then the suggested layouts of the resource data. Thumbnails
// start as white placeholders and are drawn by jobs that run one after
// another on the GUI thread once the rows are built.
#include "hoxel/kgalleryview.h"

#include <QMap>
#include <QPixmap>
#include <QPointer>

#include <memory>

class KNewLayoutDataManager;
class KNewLayoutThumbnailItem;
class KxYexNewLayoutManager;
struct IKSlideLayoutHelp;

// The title row of one master.
class KGalleryModelLayoutTitleItem : public KGalleryModelTextItem
{
    Q_OBJECT
public:
    KGalleryModelLayoutTitleItem(const QString &masterName, KGalleryAbstractModel *model);
    bool isExpanding() const override { return true; }
    QSize sizeHint() const override;
    bool isCheckeable() const override { return false; }
    bool isTriggerable() const override { return false; }
    void drawItem(QPainter *painter, const QRect &rect) override;
};

// The separator between the presentation's layouts and the suggested ones.
class KNewLayoutThumbnailSplitTitleItem : public KGalleryModelTitleItem
{
    Q_OBJECT
public:
    explicit KNewLayoutThumbnailSplitTitleItem(KGalleryAbstractModel *model);
    // A row of its own across the gallery.
    bool isExpanding() const override { return true; }
    QSize sizeHint() const override;
    void drawItem(QPainter *painter, const QRect &rect) override;
};

class KNewLayoutThumbnailModel : public KGalleryAbstractModel
{
    Q_OBJECT
public:
    KNewLayoutThumbnailModel(std::shared_ptr<KNewLayoutDataManager> dataManager, KxYexNewLayoutManager *manager,
                             QObject *parent);
    ~KNewLayoutThumbnailModel() override;

    KxYexNewLayoutManager *manager() const { return m_manager; }
    std::shared_ptr<KNewLayoutDataManager> dataManager() const { return m_dataManager; }
    bool firstShowReported() const { return m_firstShowReported; }
    void setFirstShowReported(bool reported) { m_firstShowReported = reported; }
    bool isCachedPicture(const QString &file) const { return m_pixmapCache.contains(file); }
    // Render jobs waiting to run.
    int pendingJobs() const { return m_jobs.size(); }

    void on_galleryView_show();
    void on_galleryView_hide();
    bool needThemeSurface() const { return true; }
    bool isEnable() const;
    bool prepareItems() override;
    virtual KNewLayoutThumbnailItem *createThumbnailItem(const QPixmap &pixmap, const QString &text, int layoutId,
                                                         const QString &masterName);
    virtual KNewLayoutThumbnailItem *createHoverThumbnailItem(const QPixmap &pixmap, const QString &text,
                                                              int layoutId);
    // The shown-report of one thumbnail at the scroll value.
    void resShowSendInfo(KNewLayoutThumbnailItem *item, int scrollValue);

private:
    void buildItems();
    void renderLayoutThumbnail(KNewLayoutThumbnailItem *item, int designIndex, int layoutIndex);
    void renderSvgThumbnail(KNewLayoutThumbnailItem *item, const QString &file);
    void enqueue(std::function<void()> job);
    void runNextJob();

    std::shared_ptr<KNewLayoutDataManager> m_dataManager;
    QPointer<KxYexNewLayoutManager> m_manager;
    QMap<QString, QPixmap> m_pixmapCache;
    bool m_firstShowReported = false;
    QSize m_thumbnailSize;
    IKSlideLayoutHelp *m_help = nullptr;
    QList<std::function<void()>> m_jobs;
    bool m_jobPosted = false;
};
