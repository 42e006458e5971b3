/*
 * Fills the drop-down's gallery from the active presentation and the resource data, draws its
 * pictures later, and reports which layouts came into view. A rebuild discards the old rows, adds
 * new ones with white placeholders and queues one job for each picture that is not cached. The
 * jobs run from the event loop, one per pass, and hold guarded pointers, since a later rebuild can
 * delete their rows first. The layout helper is a counted reference that the model owns:
 * buildItems replaces it and the destructor releases it. Shown-reports share a list of reported
 * names with the manager.
 */
#include "assist/newlayout/knewlayoutthumbnailmodel.h"

#include "assist/newlayout/knewlayoutdatamanager.h"
#include "assist/newlayout/knewlayoutinsertion.h"
#include "assist/newlayout/knewlayoutthumbnailitem.h"
#include "assist/newlayout/kxyexnewlayoutmanager.h"
#include "support/hostui/kyexpanelhost.h"
#include "transport/shared/kyexbaselog.h"

#include "hoxel/kxmainwindow.h"
#include "hoxel/kzepstyle.h"
#include "mralite/kdrawhelpfunc.h"
#include "mralite/klitestyle.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexslidelayouthelp.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>


KGalleryModelLayoutTitleItem::KGalleryModelLayoutTitleItem(const QString &masterName, KGalleryAbstractModel *model)
    : KGalleryModelTextItem(masterName, model)
{
}

QSize KGalleryModelLayoutTitleItem::sizeHint() const
{
    return KZEPStyle::dpiScaledSize(1024, 24);
}

void KGalleryModelLayoutTitleItem::drawItem(QPainter *painter, const QRect &rect)
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(int(KLiteStyle::dpiScaled(12)));
    painter->setFont(font);
    painter->setPen(QColor(13, 13, 13, 255));
    KDrawHelpFunc::drawColorText(painter,
                                 rect.adjusted(int(KZEPStyle::dpiScaled(18)), 0, -int(KZEPStyle::dpiScaled(6)), 0),
                                 Qt::AlignLeft | Qt::AlignTop, text(),
                                 KDrawHelpFunc::getCommonTextColor(kyexpanels::currentMainWindow()));
}

void KNewLayoutThumbnailSplitTitleItem::drawItem(QPainter *painter, const QRect &rect)
{
    const QRect line = rect.adjusted(int(KZEPStyle::dpiScaled(18)), 0, -int(KZEPStyle::dpiScaled(8)), 0);
    // The scaled row height can truncate to 0, so at least one pixel is filled to keep the line
    // visible.
    painter->fillRect(QRect(line.left(), line.top(), line.width(), qMax(1, line.height())), QColor(13, 13, 13, 40));
}

KNewLayoutThumbnailSplitTitleItem::KNewLayoutThumbnailSplitTitleItem(KGalleryAbstractModel *model)
    : KGalleryModelTitleItem(QString(), model)
{
}

QSize KNewLayoutThumbnailSplitTitleItem::sizeHint() const
{
    return KZEPStyle::dpiScaledSize(1, 1);
}

KNewLayoutThumbnailModel::KNewLayoutThumbnailModel(std::shared_ptr<KNewLayoutDataManager> dataManager,
                                                   KxYexNewLayoutManager *manager, QObject *parent)
    : KGalleryAbstractModel(kxApp ? kxApp->coreApplication() : nullptr, parent),
      m_dataManager(std::move(dataManager)), m_manager(manager)
{
}

KNewLayoutThumbnailModel::~KNewLayoutThumbnailModel()
{
    // m_help is a raw pointer holding one reference, so it has to be released by hand here and
    // before each replacement in buildItems.
    if (m_help)
        m_help->Release();
}

void KNewLayoutThumbnailModel::on_galleryView_show()
{
    setDirty(true);
}

void KNewLayoutThumbnailModel::on_galleryView_hide()
{
    hoverIndex(-1);
}

// The gallery is usable only while the host has an active document.
bool KNewLayoutThumbnailModel::isEnable() const
{
    IKApplication *core = kxApp ? kxApp->coreApplication() : nullptr;
    KComPtr<IKDocument> doc;
    return core && SUCCEEDED(core->getActiveDocument(doc.put())) && doc;
}

bool KNewLayoutThumbnailModel::prepareItems()
{
    // The old items are collected before clear(), after which the model can no longer list them.
    // They are deleted from the event loop rather than at once, as a signal from one of them may
    // still be on the call stack.
    QList<KGalleryModelAbstractItem *> old;
    for (int i = 0; i < count(); ++i)
        old << element(i);
    clear();
    for (KGalleryModelAbstractItem *item : old)
        item->deleteLater();
    // buildItems may give up early, for example without a presentation; the gallery is then empty,
    // yet the rebuild still counts as done.
    buildItems();
    return true;
}

KNewLayoutThumbnailItem *KNewLayoutThumbnailModel::createThumbnailItem(const QPixmap &pixmap, const QString &text,
                                                                       int layoutId, const QString &masterName)
{
    return new KNewLayoutThumbnailItem(this, pixmap, text, layoutId, masterName);
}

KNewLayoutThumbnailItem *KNewLayoutThumbnailModel::createHoverThumbnailItem(const QPixmap &pixmap, const QString &text,
                                                                            int layoutId)
{
    return new KNewLayoutHoverThumbnailItem(this, pixmap, text, layoutId);
}

void KNewLayoutThumbnailModel::buildItems()
{
    if (!m_dataManager)
        return;
    KComPtr<IKYexApplication> app = newLayoutApplication();
    KComPtr<IKPresentation> presentation;
    if (!app || FAILED(app->getActivePresentation(presentation.put())) || !presentation)
        return;
    // The old helper is released before CreateSlideLayoutHelp writes a new pointer over it.
    // Setting it to null also makes waiting master jobs return early if the creation fails.
    if (m_help) {
        m_help->Release();
        m_help = nullptr;
    }
    IKApplication *core = kxApp ? kxApp->coreApplication() : nullptr;
    KComPtr<IKDocument> document;
    KComPtr<IKHostView> view;
    if (FAILED(CreateSlideLayoutHelp(presentation.get(), &m_help)) || !m_help || !core ||
        FAILED(core->getActiveDocument(document.put())) || !document)
        return;
    KComPtr<IKDocumentViews> views = document.query<IKDocumentViews>();
    if (!views || FAILED(views->getActiveView(view.put())) || !view)
        return;
    QList<KSlideLayoutHelpGroup> groups;
    if (FAILED(m_help->bindView(view.get())) || FAILED(m_help->getMasterGroups(&groups)))
        return;

    const QString currentMaster = currentSlideMasterName(app.get());
    // Masters with the selected slide's master name move to the front and the others keep their
    // order: A, B, C with B selected becomes B, A, C. The current index set at the end depends on
    // this.
    if (!groups.isEmpty() && groups.first().name != currentMaster) {
        QList<KSlideLayoutHelpGroup> front, rest;
        for (const KSlideLayoutHelpGroup &g : groups)
            (g.name == currentMaster ? front : rest).append(g);
        groups = front + rest;
    }
    // This size serves the placeholders and also the SVG pictures, whose jobs read it when they
    // run.
    m_help->getThumbnailSize(&m_thumbnailSize);
    QPixmap placeholder(m_thumbnailSize);
    placeholder.fill(Qt::white);

    for (int g = 0; g < groups.size(); ++g) {
        const KSlideLayoutHelpGroup &group = groups[g];
        auto *title = new KGalleryModelLayoutTitleItem(group.name, this);
        title->setProperty(KGalleryComboBox::KGALLERY_COMBOX_COMPLETE, true);
        addElement(title);
        for (const KSlideLayoutHelpLayout &layout : group.layouts) {
            KNewLayoutThumbnailItem *item = createThumbnailItem(placeholder, layout.name, layout.id, group.name);
            // This only queues the drawing, so it may come before addElement; the job cannot run
            // until control is back in the event loop.
            renderLayoutThumbnail(item, group.designIndex, layout.index);
            if (g >= 1)
                item->setProperty("qtspyItemFlag", QStringLiteral("%1,group_%2").arg(item->text()).arg(g));
            addElement(item);
        }
    }
    addSpacing(int(KLiteStyle::dpiScaled(2)));
    addElement(new KNewLayoutThumbnailSplitTitleItem(this));
    addSpacing(4);
    for (const NewLayoutGroup &group : m_dataManager->groups()) {
        const QString file = QStringLiteral("layout%1.svg").arg(group.lytType);
        KNewLayoutThumbnailItem *item = createThumbnailItem(placeholder, group.lytName, group.defLytId, QString());
        // A status change, such as the loss of hover, lets the manager close a preview that no
        // longer belongs to a hovered row. Only suggested rows are connected, because only they
        // open a preview.
        if (m_manager)
            connect(item, &KGalleryModelAbstractItem::itemStatusChanged, m_manager.data(), &KxYexNewLayoutManager::hideWidget);
        item->setLayoutType(group.lytType);
        item->setSlideId(group.defSid);
        // The cache outlives rebuilds, so reopening the gallery draws each SVG picture once and
        // then reuses it.
        if (m_pixmapCache.contains(file))
            item->setPixmap(m_pixmapCache.value(file));
        else
            renderSvgThumbnail(item, file);
        addElement(item);
    }

    int current = -1;
    KComPtr<IKSlide> slide;
    // The host counts layouts from 1 and element 0 is the title of the first master, so a layout's
    // position is also its element index: the third layout of the selected slide's master is
    // element 3. With no slide or several selected the index stays -1 and nothing is marked.
    if (selectedSlideCount(app.get()) == 1 && SUCCEEDED(lastSelectedSlide(app.get(), slide.put()))) {
        KComPtr<IKCustomLayout> layout;
        int position = 0;
        if (SUCCEEDED(slide->getCustomLayout(layout.put())) && layout && FAILED(layout->getIndex(&position)))
            position = 0;
        current = position;
    }
    setCurrentIndex(current);
    addSpacing(14);
}

// m_jobPosted keeps a single queued call outstanding however many jobs are added; runNextJob posts
// the next one itself.
void KNewLayoutThumbnailModel::enqueue(std::function<void()> job)
{
    m_jobs.append(std::move(job));
    if (!m_jobPosted) {
        m_jobPosted = true;
        QMetaObject::invokeMethod(this, [this] { runNextJob(); }, Qt::QueuedConnection);
    }
}

void KNewLayoutThumbnailModel::runNextJob()
{
    m_jobPosted = false;
    if (m_jobs.isEmpty())
        return;
    // One job is taken per pass, so input and painting are handled between two pictures. The
    // queued call has the model as its context and is dropped if the model is destroyed.
    std::function<void()> job = m_jobs.takeFirst();
    job();
    if (!m_jobs.isEmpty()) {
        m_jobPosted = true;
        QMetaObject::invokeMethod(this, [this] { runNextJob(); }, Qt::QueuedConnection);
    }
}

// The job keeps indexes instead of host objects and looks the layout up again when it runs. If the
// lookup or the rendering fails, the row keeps its white placeholder.
void KNewLayoutThumbnailModel::renderLayoutThumbnail(KNewLayoutThumbnailItem *item, int designIndex, int layoutIndex)
{
    QPointer<KNewLayoutThumbnailItem> guardItem(item);
    QPointer<KNewLayoutThumbnailModel> guardModel(this);
    enqueue([guardItem, guardModel, designIndex, layoutIndex] {
        if (!guardItem || !guardModel || !guardModel->m_help)
            return;
        KComPtr<IKYexApplication> app = newLayoutApplication();
        KComPtr<IKPresentation> presentation;
        KComPtr<IKDesigns> designs;
        KComPtr<IKDesign> design;
        KComPtr<IKCustomLayouts> layouts;
        KComPtr<IKCustomLayout> layout;
        QImage image;
        if (!app || FAILED(app->getActivePresentation(presentation.put())) || !presentation ||
            FAILED(presentation->getDesigns(designs.put())) || !designs ||
            FAILED(designs->getItem(VARIANT::fromI4(designIndex), design.put())) || !design ||
            FAILED(design->getCustomLayouts(layouts.put())) || !layouts ||
            FAILED(layouts->getItem(VARIANT::fromI4(layoutIndex), layout.put())) || !layout ||
            FAILED(guardModel->m_help->renderLayout(layout.get(), &image)))
            return;
        guardItem->setPixmap(QPixmap::fromImage(image));
        guardModel->update();
    });
}

void KNewLayoutThumbnailModel::renderSvgThumbnail(KNewLayoutThumbnailItem *item, const QString &file)
{
    QPointer<KNewLayoutThumbnailItem> guardItem(item);
    QPointer<KNewLayoutThumbnailModel> guardModel(this);
    enqueue([guardItem, guardModel, file] {
        if (!guardItem || !guardModel)
            return;
        QSvgRenderer renderer(QStringLiteral(":/layout/newlayout/") + file);
        QPixmap pixmap(guardModel->m_thumbnailSize);
        // A new QPixmap has undefined content, so it is cleared before the SVG is drawn over it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
        // Painting must end before the pixmap is shared with the item and the cache.
        painter.end();
        guardItem->setPixmap(pixmap);
        guardModel->m_pixmapCache.insert(file, pixmap);
        guardModel->update();
    });
}

void KNewLayoutThumbnailModel::resShowSendInfo(KNewLayoutThumbnailItem *item, int scrollValue)
{
    if (!m_dataManager || !m_manager) {
        logInfo(QStringLiteral("KNewLayoutThumbnailModel::resShowSendInfo"), QStringLiteral("false"));
        return;
    }
    // An item the gallery never laid out has no place yet.
    if (!item || !item->isLaidOut())
        return;
    // Item rectangles are in content coordinates; subtracting the scroll value gives the position
    // in the view.
    const int y = item->itemRect().top() - scrollValue;
    // 692 is the view height set in createNewLayoutExtendedWidget, and half of 122 is 61, so a row
    // counts once its top is less than 631 below the view's top at a scale of 1. A row at 900 with
    // scroll 200 gives 700 and is skipped; scroll 300 gives 600 and it counts. Rows scrolled off
    // the top count too.
    if (!(KZEPStyle::dpiScaled(692) > KZEPStyle::dpiScaled(122) * 0.5 + y))
        return;
    const NewLayoutGroup group = m_dataManager->group(item->layoutType());
    QHash<QString, QString> fields = m_manager->layoutUsageFields(group, item);
    const QString name = fields.value(QStringLiteral("layout_name"));
    // Names are reported once per opening, as the manager clears the list when it builds the
    // drop-down. Equal names under two masters therefore share one report.
    if (!m_manager->isNameReported(name)) {
        reportNewLayoutEvent(QStringLiteral("yex_resourceshow"), m_manager->galleryKind(), fields);
        m_manager->addReportedName(name);
    }
    fields = {{QStringLiteral("duration_type"), QStringLiteral("resource_show_duration")},
              {QStringLiteral("page_type"), QStringLiteral("main_page")}};
    // Sent when the top of a suggested row reaches or passes the top of the view, once until the
    // flag is reset at the next opening.
    if (!m_firstShowReported && item->masterName().isEmpty() && y <= 0) {
        m_firstShowReported = true;
        QHash<QString, QString> first = fields;
        first.insert(QStringLiteral("total_duration"), m_manager->openTimeText());
        first.insert(QStringLiteral("master_name"), QStringLiteral("ZEP"));
        reportNewLayoutEvent(QStringLiteral("yex_funcmonitor"), m_manager->galleryKind(), first);
    }
    // The last suggested layout has been shown, so the time since opening is reported.
    // prepareDrawItem and onGalleryScrolled test the same name before they call, which ends the
    // reports for this opening.
    if (m_manager->isNameReported(m_manager->lastLayoutName())) {
        fields.insert(QStringLiteral("total_duration"), m_manager->openTimeText());
        fields.insert(QStringLiteral("master_name"), QString());
        reportNewLayoutEvent(QStringLiteral("yex_funcmonitor"), m_manager->galleryKind(), fields);
    }
}
