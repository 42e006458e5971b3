/*
 * Runs the new-layout drop-down: it builds the panel around the host's gallery, applies the chosen
 * layout, and opens and closes the preview of a layout's variants. The gallery kind given at
 * creation decides whether a choice inserts a slide or changes the selected ones. A click leads to
 * applyNewLayout or applyMasterLayout by the item's id, and both report the click, the result and
 * the time taken. Hovering starts a timer that shows the preview, while an event filter on the
 * gallery tracks the pointer's way to it and handles touch. The hovered item, the corridor
 * distance and the two timers are shared by these steps.
 */
#include "assist/newlayout/kxyexnewlayoutmanager.h"

#include "assist/newlayout/knewlayouthoverwidget.h"
#include "assist/newlayout/knewlayoutinsertion.h"
#include "assist/newlayout/knewlayoutthumbnailmodel.h"
#include "assist/newlayout/knewlayoutthumbnailitem.h"
#include "support/edits/kundotransactionscope.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/bridges/kyexnavimodispatcher.h"

#include "hoxel/kcommand.h"
#include "hoxel/kmenubutton.h"
#include "hoxel/kzepstyle.h"
#include "mralite/kdrawhelper.h"
#include "mralite/klitelabel.h"
#include "mralite/klitestyle.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexslidelayoutapi.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QScrollBar>
#include <QJsonObject>
#include <QResource>
#include <QVBoxLayout>

namespace {
const char kInstanceName[] = "KxYexNewLayoutManager";
// These two values are compared with the gallery kind: the first inserts a new slide, the second
// changes the layout of the selected slides. Another kind gets no title and applies nothing.
const char kInsert[] = "isNewInsertLayout";
const char kReplace[] = "isNewReplaceLayout";

// The active presentation, its undo interface and the selected slides; the
// number of selected slides (0 when unreadable), -1 without a presentation
// or undo interface.
int editTarget(IKYexApplication *app, KComPtr<IKPresentation> &presentation, KComPtr<IKUndoTransaction> &undo,
               KComPtr<IKSlideRange> &selection)
{
    // A missing target is kept apart from an empty selection because inserting works with no slide
    // selected, while replacing does not.
    if (!app || FAILED(app->getActivePresentation(presentation.put())) || !presentation ||
        FAILED(presentation->getUndoTransaction(0, undo.put())) || !undo)
        return -1;
    selection = selectedSlides(app);
    int count = 0;
    if (!selection || FAILED(selection->getCount(&count)))
        return 0;
    return count;
}

QString durationText(const QElapsedTimer &timer)
{
    // A timer that was not started is invalid and gives "0ms" instead of an undefined time.
    return QString::number(timer.isValid() ? timer.elapsed() : 0) + QStringLiteral("ms");
}
} // namespace

KNewLayoutOutWidget::KNewLayoutOutWidget(QWidget *scrollView, const QString &galleryKind, QWidget *parent)
    : QWidget(parent), m_scrollView(scrollView), m_kind(galleryKind)
{
    setObjectName(QStringLiteral("KNewLayoutOutWidget"));
}

// The focus test avoids setting focus again on a view that already has it.
void KNewLayoutOutWidget::focusScrollView()
{
    if (m_scrollView && !m_scrollView->hasFocus())
        m_scrollView->setFocus();
}

bool KNewLayoutOutWidget::event(QEvent *event)
{
    // Focus that arrives at or leaves the panel itself goes to the scroll view, so the keyboard
    // works on the gallery.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        focusScrollView();
    return QWidget::event(event);
}

void KNewLayoutOutWidget::keyPressEvent(QKeyEvent *event)
{
    if (m_scrollView)
        m_scrollView->setFocus();
    // The current key still takes the default path, which by Qt's rules passes an unused key on to
    // the parent; the focus change above serves the keys that follow.
    QWidget::keyPressEvent(event);
}

void KNewLayoutOutWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restarted at each show, so hideEvent reports the length of this stay alone.
    m_stay.start();
    reportNewLayoutEvent(QStringLiteral("yex_funcshow"), m_kind, {{QStringLiteral("page_type"), QStringLiteral("main_page")}});
}

void KNewLayoutOutWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    reportNewLayoutEvent(QStringLiteral("yex_funcmonitor"), m_kind,
                         {{QStringLiteral("duration_type"), QStringLiteral("page_stay_duration")},
                          {QStringLiteral("page_type"), QStringLiteral("main_page")},
                          {QStringLiteral("total_duration"), durationText(m_stay)}});
}

KxYexNewLayoutManager::KxYexNewLayoutManager()
{
    setObjectName(QLatin1String(kInstanceName));
    if (KPluginManager *plugins = KPluginManager::getInstance())
        plugins->registerPluginInstanceObject(QLatin1String(kInstanceName), this);
    m_resourcePath = pluginResourceDir() + QStringLiteral("/res/newlayout.data");
    QResource::registerResource(m_resourcePath);
    m_dataManager = std::make_shared<KNewLayoutDataManager>();
    m_dataManager->load();
    // Both timers fire once after 500 ms: one delays the preview, the other gives the pointer time
    // to travel to it.
    for (QTimer *timer : {&m_showHoverTimer, &m_hideHoverTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(500);
    }
    connect(&m_showHoverTimer, &QTimer::timeout, this, &KxYexNewLayoutManager::onShowHoverTimeTriggered);
    connect(&m_hideHoverTimer, &QTimer::timeout, this, &KxYexNewLayoutManager::onHideHoverTimeTriggered);
    // buildItems adds the suggested groups last and in this order, so the last group's name being
    // reported marks the end of the gallery as seen. The shown-reports stop on it.
    const QList<NewLayoutGroup> groups = m_dataManager->groups();
    if (!groups.isEmpty())
        m_lastLayoutName = groups.last().lytName;
}

KxYexNewLayoutManager::~KxYexNewLayoutManager()
{
    // QResource needs the same path for removing as for registering, which is why the path is kept
    // in a member.
    QResource::unregisterResource(m_resourcePath);
    if (KPluginManager *plugins = KPluginManager::getInstance()) {
        // The name is given up only if it still stands for this object, so another instance
        // registered under it stays in place.
        if (plugins->getPluginInstanceObject(QLatin1String(kInstanceName)) == this)
            plugins->unregisterPluginInstanceObject(QLatin1String(kInstanceName));
    }
}

std::shared_ptr<KYexNavimoDispatcher> KxYexNewLayoutManager::navimoDispatcher()
{
    // Created at first use instead of in the constructor, because the manager is itself
    // constructed while the library loads; kxApp is read when a layout is first applied.
    if (!m_dispatcher)
        m_dispatcher = std::make_shared<KYexNavimoDispatcher>(kxApp ? kxApp->coreApplication() : nullptr);
    return m_dispatcher;
}

void KxYexNewLayoutManager::report(const QString &event, const QHash<QString, QString> &fields) const
{
    reportNewLayoutEvent(event, m_galleryKind, fields);
}

QHash<QString, QString> KxYexNewLayoutManager::layoutUsageFields(const NewLayoutGroup &group,
                                                                 const KNewLayoutThumbnailItem *item) const
{
    QHash<QString, QString> fields;
    // Without an item the report describes the group as a whole, and the master and number fields
    // are present but empty.
    if (!item) {
        fields.insert(QStringLiteral("page_type"), QStringLiteral("main_page"));
        fields.insert(QStringLiteral("layout_name"), group.lytName);
        fields.insert(QStringLiteral("layout_type"), QStringLiteral("preset_selected_layout"));
        fields.insert(QStringLiteral("master_name"), QString());
        fields.insert(QStringLiteral("master_order"), QString());
        fields.insert(QStringLiteral("layout_item_number"), QString());
        return fields;
    }
    const QString master = item->masterName();
    // An item whose text differs from its group's name is one of the variants from the preview and
    // not the group's default row.
    const bool variant = !group.lytName.isEmpty() && group.lytName != item->text();
    fields.insert(QStringLiteral("page_type"), variant ? QStringLiteral("more_item_number") : QStringLiteral("main_page"));
    fields.insert(QStringLiteral("layout_name"), group.lytName.isEmpty() ? item->text() : group.lytName);
    fields.insert(QStringLiteral("master_name"), master);
    fields.insert(QStringLiteral("master_order"), QString::number(designIndexByName(master)));
    // A sole layout, or one of the "ZEP" master, has the number 0. Otherwise the number is the
    // id's last decimal digit plus one: id 23 gives 3 + 1 = 4.
    const bool single = master == QLatin1String("ZEP") || group.layouts.size() == 1;
    fields.insert(QStringLiteral("layout_item_number"),
                  single ? QStringLiteral("0") : QString::number(uint(item->layoutId()) % 10 + 1));
    // The layout type follows from the master name alone: no name means a suggested layout, "ZEP"
    // the classic one, and anything else falls under the other layouts.
    fields.insert(QStringLiteral("layout_type"), master.isEmpty()                ? QStringLiteral("preset_selected_layout")
                                                 : master == QLatin1String("ZEP") ? QStringLiteral("classic_blank_layout")
                                                                                  : QStringLiteral("other_layouts"));
    return fields;
}

KNewLayoutThumbnailModel *KxYexNewLayoutManager::model() const
{
    return m_model;
}

KNewLayoutHoverWidget *KxYexNewLayoutManager::hoverWidget() const
{
    return m_hoverWidget;
}

KNewLayoutThumbnailItem *KxYexNewLayoutManager::hoveredItem() const
{
    return m_hoveredItem;
}

QString KxYexNewLayoutManager::openTimeText() const
{
    return durationText(m_openTimer);
}

QObject *KxYexNewLayoutManager::requestSourceGalleryModel(QObject *parent)
{
    // There is one model for all requests while it exists; a later caller's parent is ignored.
    if (m_model)
        return m_model;
    m_model = new KNewLayoutThumbnailModel(m_dataManager, this, parent);
    m_model->setColumnCount(4);
    // These connections go by name and are resolved at run time, so renaming a slot or changing
    // its parameters still compiles but breaks the click or the hover.
    connect(m_model.data(), SIGNAL(indexClicked(int)), this, SLOT(on_indexClicked(int)));
    connect(m_model.data(), SIGNAL(indexHovered(int)), this, SLOT(on_indexHovered(int)));
    return m_model;
}

void KxYexNewLayoutManager::on_indexClicked(int index)
{
    // Title rows and the separator are not thumbnail items; the cast gives null for them and the
    // click is ignored.
    auto *item = m_model ? qobject_cast<KNewLayoutThumbnailItem *>(m_model->element(index)) : nullptr;
    if (!item)
        return;
    if (item->isSuggestedLayout())
        applyNewLayout(index, item);
    else
        applyMasterLayout(index, item);
}

QWidget *KxYexNewLayoutManager::createNewLayoutExtendedWidget(QWidget *gallery, const QString &kind)
{
    // The kind is stored first because the panel and the later reports take it from this member.
    m_galleryKind = kind;
    m_gallery = gallery;
    // Each opening starts its reports afresh: the reported names, the first-show flag and, at the
    // end of this method, the open timer.
    m_reportedNames.clear();
    if (m_model)
        m_model->setFirstShowReported(false);
    QWidget *parent = gallery ? gallery->parentWidget() : nullptr;
    auto *kgallery = qobject_cast<KGallery *>(gallery);
    KScrollGalleryView *scrollView = kgallery ? kgallery->getView() : nullptr;
    auto *popup = qobject_cast<KPopupWidget *>(parent);
    if (popup)
        popup->setContentsMargins(KZEPStyle::dpiScaledMargins(1, 5, 2, 4));
    if (scrollView) {
        QScrollBar *bar = scrollView->scrollBar();
        const int barWidth = bar && bar->isVisible() ? bar->sizeHint().width() : 0;
        scrollView->setMinimumWidth(int(KZEPStyle::dpiScaled(13)) + scrollView->sizeHint().width() + barWidth);
        // resShowSendInfo uses the same 692 to decide whether a row is in view, so the two must
        // change together.
        scrollView->setFixedHeight(int(KZEPStyle::dpiScaled(692)));
        if (KGalleryView *inner = scrollView->galleryView()) {
            inner->setUnExtendItemMargins(KZEPStyle::dpiScaledMargins(12, 1, 0, 0));
            // Mouse, wheel and tooltip events of the inner view pass through eventFilter below
            // before the view sees them.
            inner->installEventFilter(this);
        }
    }
    auto *panel = new KNewLayoutOutWidget(scrollView, m_galleryKind, parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(int(KZEPStyle::dpiScaled(1)), 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new KLiteLabel(panel);
    m_title = title;
    title->setObjectName(QStringLiteral("newLayoutTitle"));
    title->setFixedHeight(int(KZEPStyle::dpiScaled(49)));
    title->setContentsMargins(KZEPStyle::dpiScaledMargins(18, 11, 16, 6));
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(int(KLiteStyle::dpiScaled(14)));
    font.setBold(true);
    title->setFont(font);
    if (kind == QLatin1String(kInsert))
        title->setText(QCoreApplication::translate("KxYexNewLayoutManager", "New Slide From Layout"));
    else if (kind == QLatin1String(kReplace))
        title->setText(QCoreApplication::translate("KxYexNewLayoutManager", "Layout"));
    // The line under the title is a child of the popup and not part of the layout. It starts
    // hidden, and onGalleryScrolled places it, because the title's final position is not known
    // yet.
    if (scrollView && popup) {
        auto *separator = new QFrame(popup);
        separator->hide();
        const QColor c = KDrawHelper::getColorFromTheme(QStringLiteral("CommonThemePalette"),
                                                        QStringLiteral("kd-color-line-regular"), QColor(), true);
        // The alpha of 0 to 255 is written as a fraction: 51 becomes 0.2.
        separator->setStyleSheet(QStringLiteral("border: 1px solid ") +
                                 QStringLiteral("rgba(%1, %2, %3, %4)")
                                     .arg(c.red())
                                     .arg(c.green())
                                     .arg(c.blue())
                                     .arg(QString::number(c.alpha() / 255.0, 'g', QLocale::FloatingPointShortest)) +
                                 QStringLiteral(";"));
        m_separator = separator;
        if (scrollView->scrollBar())
            connect(scrollView->scrollBar(), &QScrollBar::valueChanged, this, &KxYexNewLayoutManager::onGalleryScrolled);
    }
    layout->addWidget(title);
    if (gallery)
        layout->addWidget(gallery);
    if (scrollView)
        scrollView->setFocus();
    auto *hover = new KNewLayoutHoverWidget(m_dataManager, scrollView ? scrollView->galleryView() : nullptr, gallery);
    m_hoverWidget = hover;
    // A variant clicked in the preview takes the same path as a suggested row clicked in the
    // gallery.
    connect(hover, &KNewLayoutHoverWidget::sigNewLayoutClicked, this, &KxYexNewLayoutManager::applyNewLayout);
    hover->hide();
    m_openTimer.start();
    return panel;
}

void KxYexNewLayoutManager::reportResult(const NewLayoutGroup &group, const KNewLayoutThumbnailItem *item,
                                         const QHash<QString, QString> &clickFields)
{
    // The result repeats the fields of the click, gathered before the layout was applied; the
    // duration report gathers them again afterwards.
    report(QStringLiteral("yex_funcresult"), clickFields);
    QHash<QString, QString> fields = layoutUsageFields(group, item);
    fields.insert(QStringLiteral("duration_type"), QStringLiteral("resource_apply_duration"));
    fields.insert(QStringLiteral("total_duration"), durationText(m_applyTimer));
    report(QStringLiteral("yex_funcmonitor"), fields);
}

void KxYexNewLayoutManager::applyNewLayout(int index, KNewLayoutThumbnailItem *item)
{
    Q_UNUSED(index);
    if (!item)
        return;
    KComPtr<IKYexApplication> app = newLayoutApplication();
    KComPtr<IKPresentation> presentation;
    KComPtr<IKUndoTransaction> undo;
    KComPtr<IKSlideRange> selection;
    const int count = editTarget(app.get(), presentation, undo, selection);
    if (count < 0)
        return;

    const NewLayoutGroup group = m_dataManager->group(item->layoutType());
    const QHash<QString, QString> fields = layoutUsageFields(group, item);
    // The click is reported before the steps that can fail. An early return further down therefore
    // leaves a click without a result.
    report(QStringLiteral("yex_funcclick"), fields);
    m_applyTimer.start();

    QJsonObject options{{QStringLiteral("isNewLayoutCreate"), true}};
    KComPtr<IKDocument> document;
    IKApplication *core = kxApp ? kxApp->coreApplication() : nullptr;
    if (!core || FAILED(core->getActiveDocument(document.put())) || !document)
        return;
    // The document's address travels as a plain number, which holds no reference; the local
    // document pointer keeps the object alive during the calls below.
    const quint64 handle = quint64(reinterpret_cast<quintptr>(document.get()));
    // Both kinds need the same options; the captured item supplies the layout id.
    auto addLayoutOptions = [&] {
        options.insert(QStringLiteral("MRA_WM_NEWLAYOUT_ID"), QString::number(uint(item->layoutId())));
        options.insert(QStringLiteral("coreReplace"), true);
        options.insert(QStringLiteral("needSetLayThmMod"), false);
    };

    if (m_galleryKind == QLatin1String(kReplace)) {
        addLayoutOptions();
        if (count < 1)
            return;
        // One scope spans all selected slides, so the replacement is a single undo transaction. It
        // is marked committed after the loop has gone through every slide.
        KUndoTransactionScope scope(undo.get(), slideLayoutUndoName(), 0);
        for (int i = 1; i <= count; ++i) {
            KComPtr<IKSlide> slide;
            int slideIndex = 0;
            // Host collections count from 1. A slide that cannot be read is skipped and the rest
            // are still changed.
            if (FAILED(selection->getItem(VARIANT::fromI4(i), slide.put())) || !slide)
                continue;
            slide->getSlideIndex(&slideIndex);
            const QString master = slideMasterName(slide.get());
            if (!master.isNull())
                options.insert(QStringLiteral("masterName"), master);
            // The slide index counts from 1 while the dispatcher gets it less one: slide 3 is
            // passed as 2.
            navimoDispatcher()->replaceLayoutAndSlide(item->slideId(), slideIndex - 1, options, QString(), handle,
                                                      false, QString(), false, false);
        }
        scope.committed = true;
    } else if (m_galleryKind == QLatin1String(kInsert)) {
        addLayoutOptions();
        const int at = insertionIndex();
        QString master;
        // The new slide takes its master from the first selected slide. With none selected it
        // comes from the slide at the insertion index, and at index 0, where there is no such
        // slide, from the presentation's first design.
        if (count > 0) {
            KComPtr<IKSlide> first;
            if (FAILED(selection->getItem(VARIANT::fromI4(1), first.put())) || !first)
                return;
            master = slideMasterName(first.get());
        } else {
            KComPtr<IKSlides> slides;
            KComPtr<IKDesigns> designs;
            if (at != 0) {
                KComPtr<IKSlide> slide;
                if (FAILED(presentation->getSlides(slides.put())) || !slides ||
                    FAILED(slides->getItem(VARIANT::fromI4(at), slide.put())) || !slide)
                    return;
                master = slideMasterName(slide.get());
            } else {
                KComPtr<IKDesign> design;
                BSTR name;
                if (FAILED(presentation->getDesigns(designs.put())) || !designs ||
                    FAILED(designs->getItem(VARIANT::fromI4(1), design.put())) || !design)
                    return;
                if (SUCCEEDED(design->getName(&name)))
                    master = name;
            }
        }
        if (!master.isNull())
            options.insert(QStringLiteral("masterName"), master);
        KUndoTransactionScope scope(undo.get(), newSlideUndoName(), 0);
        navimoDispatcher()->convertLayoutAndSlide(item->slideId(), at, options, QString(), handle, false, QString(),
                                                  false, false);
        scope.committed = true;
    }
    reportResult(group, item, fields);
}

void KxYexNewLayoutManager::applyMasterLayout(int index, KNewLayoutThumbnailItem *item)
{
    Q_UNUSED(index);
    if (!item)
        return;
    m_applyTimer.start();
    // Read before the layout is applied, so the click report describes the state the user clicked
    // in.
    const NewLayoutGroup group = m_dataManager->group(item->layoutType());
    const QHash<QString, QString> fields = layoutUsageFields(group, item);
    report(QStringLiteral("yex_funcclick"), fields);
    if (m_galleryKind == QLatin1String(kInsert)) {
        KComPtr<IKSlide> slide;
        // An apply that failed was rolled back: it reports no result.
        if (FAILED(insertSlideWithLayout(insertionIndex(), item->layoutId(), slide.put())))
            return;
    } else if (m_galleryKind == QLatin1String(kReplace)) {
        KComPtr<IKPresentation> presentation;
        KComPtr<IKUndoTransaction> undo;
        KComPtr<IKSlideRange> selection;
        // The temporary application reference lives until the end of this statement, long enough
        // for editTarget, which keeps its own pointers to the rest.
        const int count = editTarget(newLayoutApplication().get(), presentation, undo, selection);
        // No presentation and no selected slide end the same way here, since there is nothing to
        // change.
        if (count < 1)
            return;
        KUndoTransactionScope scope(undo.get(), slideLayoutUndoName(), 0);
        // As with suggested layouts, all slides share one undo scope, and one that cannot be read
        // or lacks the interface is passed over.
        for (int i = 1; i <= count; ++i) {
            KComPtr<IKSlide> slide;
            if (FAILED(selection->getItem(VARIANT::fromI4(i), slide.put())) || !slide)
                continue;
            if (KComPtr<IKSlideInterface> apply = slide.query<IKSlideInterface>())
                apply->applyLayout(item->layoutId());
        }
        scope.committed = true;
    }
    reportResult(group, item, fields);
}

int KxYexNewLayoutManager::scrollValue() const
{
    auto *kgallery = qobject_cast<KGallery *>(m_gallery.data());
    KScrollGalleryView *view = kgallery ? kgallery->getView() : nullptr;
    // Without a gallery or a scroll bar the content counts as not scrolled.
    return view && view->scrollBar() ? view->scrollBar()->value() : 0;
}

void KxYexNewLayoutManager::onGalleryScrolled(int value)
{
    auto *kgallery = qobject_cast<KGallery *>(m_gallery.data());
    QWidget *popup = m_separator ? m_separator->parentWidget() : nullptr;
    if (m_separator && m_title && popup) {
        // Worked out again at every scroll, since the title and the popup may have moved or
        // changed size. The line keeps a pixel free at each side of the popup.
        const QPoint at = m_title->mapTo(popup, m_title->rect().bottomLeft());
        m_separator->setGeometry(at.x() - 1, at.y(), popup->width() - 2, 1);
    }
    // Every row is offered to the report, which does its own visibility test. The loop is skipped
    // for good in this opening once the last suggested name is reported.
    if (m_model && !isNameReported(m_lastLayoutName)) {
        for (int i = 0; i < m_model->count(); ++i) {
            if (auto *item = qobject_cast<KNewLayoutThumbnailItem *>(m_model->element(i)))
                m_model->resShowSendInfo(item, value);
        }
    }
    // The line shows only while rows are scrolled under the title: at the bar's minimum it is
    // hidden, one step further it appears.
    if (m_separator && kgallery && kgallery->getView() && kgallery->getView()->scrollBar())
        m_separator->setVisible(value != kgallery->getView()->scrollBar()->minimum());
}

void KxYexNewLayoutManager::on_indexHovered(int index)
{
    if (index < 0 || !m_model) {
        // Leaving the rows cancels a preview that is still waiting but does not close an open one;
        // corridorCheck and the hide timer decide that.
        m_showHoverTimer.stop();
        return;
    }
    auto *item = qobject_cast<KNewLayoutThumbnailItem *>(m_model->element(index));
    if (!item)
        return;
    // start() restarts a running timer, so the pointer has to rest for the full 500 ms after its
    // last change of row.
    m_showHoverTimer.start();
    m_hoveredItem = item;
    m_corridor = 4;
    m_hideHoverTimer.stop();
}

void KxYexNewLayoutManager::onShowHoverTimeTriggered()
{
    // Layouts of a master have no variants, and a group with a single layout has nothing more to
    // show.
    if (!m_hoveredItem || !m_hoveredItem->isSuggestedLayout() ||
        m_dataManager->groupLayouts(m_hoveredItem->layoutType()).size() == 1)
        return;
    auto *kgallery = qobject_cast<KGallery *>(m_gallery.data());
    KScrollGalleryView *scrollView = kgallery ? kgallery->getView() : nullptr;
    if (!scrollView || !m_hoverWidget)
        return;
    QPoint c = scrollView->mapTo(kgallery, m_hoveredItem->itemRect().center());
    // The item's rectangle is in content coordinates, so the scroll value is taken off to get the
    // visible position.
    c.ry() -= scrollValue();
    const QRect preview = m_hoverWidget->prepareForItem(m_hoveredItem, this);
    const int w = preview.width();
    const int ph = preview.height();
    const int ih = m_hoveredItem->itemRect().height();
    int x = c.x() - w / 2;
    // The height needed above the item's centre: a gap of 4, the preview and half the item. With a
    // preview of 90 and an item of 120 that is 154. A centre at 300 puts the preview at 146,
    // ending 4 above the item's top at 240; a centre at 100 has too little room, so it goes below,
    // at 4 + 100 + 60 = 164.
    const int need = int(KLiteStyle::dpiScaled(4)) + (ph + ih / 2);
    int y = 0;
    bool above = true;
    if (c.y() < need) {
        y = int(KLiteStyle::dpiScaled(4)) + (c.y() + ih / 2);
        above = false;
    } else {
        y = c.y() - need;
    }
    // The right edge is corrected first and the left one last, so a preview wider than the gallery
    // keeps its left side in view. With a gallery of 700, a preview of 300 and a centre at 620, x
    // goes from 470 to 398.
    if (x + w > kgallery->width())
        x = kgallery->width() - w - int(KLiteStyle::dpiScaled(2));
    if (x < 0)
        x = int(KLiteStyle::dpiScaled(3));
    // corridorCheck reads this to know on which side of the preview the item lies.
    m_hoverWidget->setPlacedAbove(above);
    m_hoverWidget->move(x, y);
    m_hoverWidget->show();
    if (m_hoverWidget->currentView())
        m_hoverWidget->currentView()->setFocus();
    report(QStringLiteral("yex_funcshow"), {{QStringLiteral("page_type"), QStringLiteral("more_item_number")}});
    m_hoverWidget->hoverDefaultItem();
    QHash<QString, QString> fields = layoutUsageFields(m_dataManager->group(m_hoveredItem->layoutType()), m_hoveredItem);
    // The hovered row is its group's default, for which layoutUsageFields can give the main page;
    // the value is overwritten because this report is about the preview.
    fields.insert(QStringLiteral("page_type"), QStringLiteral("more_item_number"));
    report(QStringLiteral("yex_resourceshow"), fields);
}

KNewLayoutThumbnailItem *KxYexNewLayoutManager::hitTest(const QPoint &globalPos, int *index) const
{
    if (!m_model || !m_gallery)
        return nullptr;
    const QPoint p = m_gallery->mapFromGlobal(globalPos);
    const int scroll = scrollValue();
    for (int i = 0; i < m_model->count(); ++i) {
        auto *item = qobject_cast<KNewLayoutThumbnailItem *>(m_model->element(i));
        // Rows are compared in gallery coordinates after the scroll shift, and rows that cannot be
        // triggered, such as titles, do not count as hits.
        if (item && item->isTriggerable() && item->itemRect().translated(0, -scroll).contains(p)) {
            if (index)
                *index = i;
            return item;
        }
    }
    return nullptr;
}

void KxYexNewLayoutManager::onHideHoverTimeTriggered()
{
    if (!m_hoverWidget || !m_hoverWidget->isVisible())
        return;
    m_corridor = 4;
    int index = -1;
    KNewLayoutThumbnailItem *item = hitTest(QCursor::pos(), &index);
    // Off all rows, or still on the previewed one, the preview stays open. It closes only when the
    // pointer rests on another row.
    if (!item || item == m_hoveredItem)
        return;
    m_hoverWidget->hide();
    // The preview covered the gallery: its model learns where the pointer is.
    m_model->setModelMousePoint(QCursor::pos());
    auto *kgallery = qobject_cast<KGallery *>(m_gallery.data());
    if (kgallery && kgallery->getView() && kgallery->getView()->galleryView()) {
        // The new row is hovered by hand, as the view has not handled the pointer moves that led
        // there while the preview was open.
        kgallery->getView()->galleryView()->hoverItem(index);
        kgallery->getView()->galleryView()->update();
    }
}

void KxYexNewLayoutManager::hideWidget()
{
    // Runs on each status change of a suggested row and acts when the previewed row has lost its
    // hover. After touch input it does nothing, because a tap leaves no resting pointer;
    // eventFilter handles taps instead.
    if (!m_touchInput && m_hoveredItem && m_hoverWidget && !m_hoveredItem->isHovered() && m_hoverWidget->isVisible()) {
        m_hoverWidget->hide();
        m_hoveredItem = nullptr;
    }
}

// Tells whether the pointer is on its way from the row to the preview. A true result makes
// eventFilter swallow the event, so the gallery does not move its hover to the rows crossed in
// between. The preview must exist, as it is used without a test; eventFilter checks that first.
bool KxYexNewLayoutManager::corridorCheck(QEvent *event)
{
    Q_UNUSED(event);
    auto *kgallery = qobject_cast<KGallery *>(m_gallery.data());
    if (!kgallery || !kgallery->getView() || !m_hoveredItem || !m_hoveredItem->isHovered())
        return false;
    const QPoint cursor = QCursor::pos();
    if (m_hoveredItem->itemRect().translated(0, -scrollValue()).contains(m_gallery->mapFromGlobal(cursor))) {
        m_hideHoverTimer.stop();
    } else {
        if (!m_hideHoverTimer.isActive())
            m_hideHoverTimer.start();
        const int py = m_hoverWidget->mapFromGlobal(cursor).y();
        // The distance to the nearer of the preview's top and bottom edges: with a height of 90
        // and the pointer at 110 it is the smaller of 110 and 20, so 20.
        const int d = qMin(qAbs(py), qAbs(py - m_hoverWidget->height()));
        // 4 stands for a fresh start and accepts any distance. After that the distance may only
        // shrink or stay equal: 20, then 12 is an approach, but 15 after 12 means the pointer
        // turned away, and the closing test runs at once without waiting for the timer.
        if (m_corridor == 4 || m_corridor >= d) {
            m_corridor = d;
        } else {
            m_hideHoverTimer.stop();
            onHideHoverTimeTriggered();
        }
    }
    m_corridor = qMax(m_corridor, 4);
    const int extra = int(KLiteStyle::dpiScaled(m_corridor));
    // The preview's area is stretched towards the row by the tracked distance, downwards when it
    // sits above the row and upwards when it sits below, which covers the gap between them.
    const QRect own = m_hoverWidget->geometry().adjusted(0, m_hoverWidget->isPlacedAbove() ? 0 : -extra, 0,
                                                         m_hoverWidget->isPlacedAbove() ? extra : 0);
    if (own.contains(m_hoverWidget->parentWidget() ? m_hoverWidget->parentWidget()->mapFromGlobal(cursor) : cursor))
        return true;
    m_hideHoverTimer.stop();
    // Outside the corridor the tracking starts anew, so the next approach may begin at any
    // distance.
    m_corridor = 4;
    return false;
}

bool KxYexNewLayoutManager::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool button = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                        type == QEvent::MouseButtonDblClick;
    // Qt marks mouse events that were made from touch as synthesized; they take their own branch
    // because touch has no hover to open the preview.
    if (button && static_cast<QMouseEvent *>(event)->source() != Qt::MouseEventNotSynthesized) {
        m_touchInput = true;
        auto *kgallery = qobject_cast<KGallery *>(m_gallery.data());
        KScrollGalleryView *scrollView = kgallery ? kgallery->getView() : nullptr;
        KGalleryView *inner = scrollView ? scrollView->galleryView() : nullptr;
        if (!inner)
            return true;
        int index = -1;
        KNewLayoutThumbnailItem *hit = hitTest(static_cast<QMouseEvent *>(event)->globalPos(), &index);
        if (!hit) {
            // A tap beside the rows closes an open preview and is swallowed.
            if (m_hoverWidget && m_hoverWidget->isVisible())
                m_hoverWidget->hide();
            return true;
        }
        if (hit == m_hoveredItem && m_hoverWidget && m_hoverWidget->isVisible()) {
            m_hoverWidget->hide(); // a second tap closes the preview
            return true;
        }
        inner->hoverItem(index);
        inner->update();
        m_hoveredItem = hit;
        // A row with variants opens its preview at once, without the hover delay. The event is
        // swallowed so that the tap does not also apply the default layout.
        if (hit->isSuggestedLayout() && m_dataManager->groupLayouts(hit->layoutType()).size() != 1) {
            onShowHoverTimeTriggered();
            return true;
        }
        return QObject::eventFilter(watched, event); // the tap acts as a click
    }
    // A button event from a real mouse ends touch mode, which lets hideWidget close previews
    // again.
    if (button)
        m_touchInput = false;
    if (type == QEvent::ToolTip)
        return true;
    // This test has to stay ahead of corridorCheck, which uses the preview without checking it.
    if (!m_hoverWidget || !m_hoverWidget->isVisible()) {
        m_corridor = 4;
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::Wheel) {
        // The preview was placed for the old scroll position, so it is closed before the view
        // scrolls; clearing the model's hover drops the row that is about to move away.
        m_hoverWidget->hide();
        if (m_model)
            m_model->hoverIndex(-1);
        return QObject::eventFilter(watched, event);
    }
    // Leave and Hide are checked like moves, since the pointer entering the preview also leaves
    // the gallery; inside the corridor the view does not learn of it and the row keeps its hover.
    if (type == QEvent::MouseMove || type == QEvent::Leave || type == QEvent::Hide) {
        if (corridorCheck(event))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
