#include "assist/newlayout/kxyexnewlayoutmanager.h"

#include "assist/newlayout/knewlayoutinsertion.h"
#include "assist/newlayout/knewlayoutthumbnailmodel.h"
#include "assist/newlayout/knewlayoutthumbnailitem.h"
#include "support/kundotransactionscope.h"
#include "support/kyexidentifiers.h"
#include "transport/bridges/kyexnavimodispatcher.h"

#include "hoxel/kzepstyle.h"
#include "mralite/klitelabel.h"
#include "mralite/klitestyle.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexslidelayoutapi.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <QResource>
#include <QVBoxLayout>

namespace {
const char kInstanceName[] = "KxYexNewLayoutManager";
const char kInsert[] = "isNewInsertLayout";
const char kReplace[] = "isNewReplaceLayout";

// The active presentation, its undo interface and the selected slides; the
// number of selected slides (0 when unreadable), -1 without a presentation
// or undo interface.
int editTarget(IKYexApplication *app, KComPtr<IKPresentation> &presentation, KComPtr<IKUndoTransaction> &undo,
               KComPtr<IKSlideRange> &selection)
{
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
    return QString::number(timer.isValid() ? timer.elapsed() : 0) + QStringLiteral("ms");
}
} // namespace

KNewLayoutOutWidget::KNewLayoutOutWidget(QWidget *scrollView, const QString &galleryKind, QWidget *parent)
    : QWidget(parent), m_scrollView(scrollView), m_kind(galleryKind)
{
    setObjectName(QStringLiteral("KNewLayoutOutWidget"));
}

void KNewLayoutOutWidget::focusScrollView()
{
    if (m_scrollView && !m_scrollView->hasFocus())
        m_scrollView->setFocus();
}

bool KNewLayoutOutWidget::event(QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        focusScrollView();
    return QWidget::event(event);
}

void KNewLayoutOutWidget::keyPressEvent(QKeyEvent *event)
{
    if (m_scrollView)
        m_scrollView->setFocus();
    QWidget::keyPressEvent(event);
}

void KNewLayoutOutWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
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
    const QList<NewLayoutGroup> groups = m_dataManager->groups();
    if (!groups.isEmpty())
        m_lastLayoutName = groups.last().lytName;
}

KxYexNewLayoutManager::~KxYexNewLayoutManager()
{
    QResource::unregisterResource(m_resourcePath);
    if (KPluginManager *plugins = KPluginManager::getInstance()) {
        if (plugins->getPluginInstanceObject(QLatin1String(kInstanceName)) == this)
            plugins->unregisterPluginInstanceObject(QLatin1String(kInstanceName));
    }
}

std::shared_ptr<KYexNavimoDispatcher> KxYexNewLayoutManager::navimoDispatcher()
{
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
    const bool variant = !group.lytName.isEmpty() && group.lytName != item->text();
    fields.insert(QStringLiteral("page_type"), variant ? QStringLiteral("more_item_number") : QStringLiteral("main_page"));
    fields.insert(QStringLiteral("layout_name"), group.lytName.isEmpty() ? item->text() : group.lytName);
    fields.insert(QStringLiteral("master_name"), master);
    fields.insert(QStringLiteral("master_order"), QString::number(designIndexByName(master)));
    const bool single = master == QLatin1String("ZEP") || group.layouts.size() == 1;
    fields.insert(QStringLiteral("layout_item_number"),
                  single ? QStringLiteral("0") : QString::number(uint(item->layoutId()) % 10 + 1));
    fields.insert(QStringLiteral("layout_type"), master.isEmpty()                ? QStringLiteral("preset_selected_layout")
                                                 : master == QLatin1String("ZEP") ? QStringLiteral("classic_blank_layout")
                                                                                  : QStringLiteral("other_layouts"));
    return fields;
}

KNewLayoutThumbnailModel *KxYexNewLayoutManager::model() const
{
    return m_model;
}

QString KxYexNewLayoutManager::openTimeText() const
{
    return durationText(m_openTimer);
}

QObject *KxYexNewLayoutManager::requestSourceGalleryModel(QObject *parent)
{
    if (m_model)
        return m_model;
    m_model = new KNewLayoutThumbnailModel(m_dataManager, this, parent);
    m_model->setColumnCount(4);
    connect(m_model.data(), SIGNAL(indexClicked(int)), this, SLOT(on_indexClicked(int)));
    return m_model;
}

void KxYexNewLayoutManager::on_indexClicked(int index)
{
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
    m_galleryKind = kind;
    m_gallery = gallery;
    m_reportedNames.clear();
    if (m_model)
        m_model->setFirstShowReported(false);
    QWidget *parent = gallery ? gallery->parentWidget() : nullptr;
    auto *panel = new KNewLayoutOutWidget(nullptr, m_galleryKind, parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(int(KZEPStyle::dpiScaled(1)), 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new KLiteLabel(panel);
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
    layout->addWidget(title);
    if (gallery)
        layout->addWidget(gallery);
    m_openTimer.start();
    return panel;
}

void KxYexNewLayoutManager::reportResult(const NewLayoutGroup &group, const KNewLayoutThumbnailItem *item,
                                         const QHash<QString, QString> &clickFields)
{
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
    report(QStringLiteral("yex_funcclick"), fields);
    m_applyTimer.start();

    QJsonObject options{{QStringLiteral("isNewLayoutCreate"), true}};
    KComPtr<IKDocument> document;
    IKApplication *core = kxApp ? kxApp->coreApplication() : nullptr;
    if (!core || FAILED(core->getActiveDocument(document.put())) || !document)
        return;
    const quint64 handle = quint64(reinterpret_cast<quintptr>(document.get()));
    auto addLayoutOptions = [&] {
        options.insert(QStringLiteral("MRA_WM_NEWLAYOUT_ID"), QString::number(uint(item->layoutId())));
        options.insert(QStringLiteral("coreReplace"), true);
        options.insert(QStringLiteral("needSetLayThmMod"), false);
    };

    if (m_galleryKind == QLatin1String(kReplace)) {
        addLayoutOptions();
        if (count < 1)
            return;
        KUndoTransactionScope scope(undo.get(), slideLayoutUndoName(), 0);
        for (int i = 1; i <= count; ++i) {
            KComPtr<IKSlide> slide;
            int slideIndex = 0;
            if (FAILED(selection->getItem(VARIANT::fromI4(i), slide.put())) || !slide)
                continue;
            slide->getSlideIndex(&slideIndex);
            const QString master = slideMasterName(slide.get());
            if (!master.isNull())
                options.insert(QStringLiteral("masterName"), master);
            navimoDispatcher()->replaceLayoutAndSlide(item->slideId(), slideIndex - 1, options, QString(), handle,
                                                      false, QString(), false, false);
        }
        scope.committed = true;
    } else if (m_galleryKind == QLatin1String(kInsert)) {
        addLayoutOptions();
        const int at = insertionIndex();
        QString master;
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
        const int count = editTarget(newLayoutApplication().get(), presentation, undo, selection);
        if (count < 1)
            return;
        KUndoTransactionScope scope(undo.get(), slideLayoutUndoName(), 0);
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
