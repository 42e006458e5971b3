/*
 * Hosts one assistant page in a frameless top-level window with a separate shadow frame, and keeps
 * both in step in position, size and opacity. The constructor builds the frame, works out the page
 * address, starts the browser view and binds its browser id to the document; the destructor
 * unbinds it. Later size requests go through updatePosition or resizePanel, which share m_lastSize
 * to measure growth. Closing deletes the widget, whether the page, the program or the window
 * system asks for it.
 */
#include "panels/web/kyexaiwebwidget.h"

#include "panels/widgets/kyexaigcgradient.h"
#include "panels/web/kyexailiteshadowborder.h"
#include "panels/web/kyexaiwebmanager.h"
#include "panels/web/kyexpagetrust.h"
#include "support/hostui/kyexpanelhost.h"
#include "transport/shared/kxdeployment.h"
#include "transport/shared/kyexidentifiers.h"

#include "hoxel/kxmainwindow.h"
#include "hoxel/kzepstyle.h"
#include "mralite/kdomainmgr.h"
#include "mralite/kdrawhelper.h"
#include "mralite/kdrawhelpfunc.h"
#include "mralite/klitestyle.h"
#include "mralite/klitewidgets.h"
#include "mralite/klocalurlconfigmgr.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"
#include "vrx/khostconfig.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QUrl>

namespace {
// Lite and shell sizes come from two separate style scales, so the two helpers are not
// interchangeable; both drop the fraction.
int lite(qreal v)
{
    return int(KLiteStyle::dpiScaled(v));
}
int shell(qreal v)
{
    return int(KZEPStyle::dpiScaled(v));
}

// The view area widget of the current main window.
QWidget *currentViewArea()
{
    KxMainWindow *window = kyexpanels::currentMainWindow();
    return window ? window->viewAreaWidget() : nullptr;
}

QRect screenGeometryAt(const QPoint &global)
{
    // A point between or beyond the screens belongs to none, and the primary screen then stands
    // in. The rect is empty only when there is no screen at all.
    QScreen *screen = QGuiApplication::screenAt(global);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}
} // namespace

KYexAiWebWidget::KYexAiWebWidget(const QString &pagePath, const QString &documentId, QWidget *parent)
    : IKYexAiWebWidget(pagePath, parent), m_documentId(documentId)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Dialog, true);
    setWindowFlag(Qt::FramelessWindowHint, true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The starting size has to be set before placeInitially at the end, which centres the panel by
    // its width and height.
    QWidget::resize(KZEPStyle::dpiScaledSize(640, 236));

    // The panel is both host and parent of the frame, so the frame is destroyed with it.
    // needResize is false, so the frame's hit test uses the panel's bare geometry without the
    // extra 8.
    m_shadowBorder = new KYexAiLiteShadowBorder(this, this, false, 10, nullptr);
    m_shadowBorder->setFundamentalStyle(3);
    // Offset and shadow colour are each set twice: setShadowOffset and setShadowColor feed the
    // drawing code of KYexAiLiteShadowBorder, the Fundamental setters belong to its base class.
    // Change them in pairs.
    m_shadowBorder->setShadowOffset(0, shell(12));
    m_shadowBorder->setFundamentalShadowOffset(QPoint(0, shell(12)));
    m_shadowBorder->setRadius(shell(12));
    m_shadowBorder->setCornerShrinkedHost(false);
    m_shadowBorder->setHostShrinkMargins(QMargins(1, 1, 1, 1));
    const QColor line = KDrawHelper::getColorFromTheme(QStringLiteral("CommonThemePalette"),
                                                       QStringLiteral("kd-color-line-regular"), QColor(), true);
    m_shadowBorder->setBorderColor(line);
    m_shadowBorder->setActiveBorderColor(line);
    m_shadowBorder->setShadowColor(QColor(13, 13, 13, 255));
    m_shadowBorder->setFundamentalShadowColor(QColor(13, 13, 13, 255));
    m_borderType = 0;

    auto *view = new KCefViewWidget(this);
    m_webView = view;
    connect(view, &KCefViewWidget::sigHide, this, &KYexAiWebWidget::pageAsksToClose);
    view->setGroupName(QStringLiteral("YexAiPage"));
    KWebviewParams params;
    // Must come before the trust check below, because pageAddress may set the mapped page base.
    // The result is either a file path or a web address; a path such as C:\x\a.html has to go
    // through fromLocalFile, since a plain QUrl would read C as the scheme.
    params.url = pageAddress(pagePath);
    params.documentId = documentId;
    params.transparentBackground = true;
    params.disableContextMenu = true;
    params.enableDragAreas = true;
    // Without the local mapping the address names a page of the network: it
    // gets the page objects only when it is a trusted page.
    params.bindJsApi = kyexpagetrust::mayHoldBridge(
        QDir::isAbsolutePath(params.url) ? QUrl::fromLocalFile(params.url) : QUrl(params.url, QUrl::StrictMode));
    params.focusOnLoad = true;
    params.noCache = true;
    view->init(params);
    layout->addWidget(view);
    // The page's calls reach the controller of its document.
    KYexAiWebManager::instance()->bindPage(view->browserId(), documentId);

    placeInitially();
}

namespace {
// One hook for the whole process; setting another replaces it and null switches it off.
void (*g_panelDestroyedHook)() = nullptr;
} // namespace

void KYexAiWebWidget::setPanelDestroyedHook(void (*hook)())
{
    g_panelDestroyedHook = hook;
}

KYexAiWebWidget::~KYexAiWebWidget()
{
    // Runs first, while the panel's members and its view still exist.
    if (g_panelDestroyedHook)
        g_panelDestroyedHook();
    if (m_webView) {
        // The view is a child and is destroyed after this body, in the base destructor. Without
        // the disconnect, a sigHide sent at that point would call into a panel that is already
        // half gone.
        disconnect(m_webView.data(), &KCefViewWidget::sigHide, this, &KYexAiWebWidget::pageAsksToClose);
        KYexAiWebManager::instance()->unbindPage(m_webView->browserId());
    }
}

QString KYexAiWebWidget::pageAddress(const QString &pagePath)
{
    // In local or intranet mode the page is read straight from the plugin's resource folder, and
    // no folder mapping is registered.
    if (vrx::KHostConfig::value(QStringLiteral("FakeHttp/LocalHost"), false).toBool() || isIntranetDeployment())
        return pluginResourceDir() + pagePath;
    KxApplication *app = KxApplication::instance();
    KPluginManager *plugins = KPluginManager::getInstance();
    KDomainMgr *domains = app ? app->getDomainMgr() : nullptr;
    const QString base = domains ? domains->getDomainUrl(QStringLiteral("personallocal")) : QString();
    // The address returned at the end is the same with or without the mapping; only where its
    // content comes from differs.
    if (KLocalUrlConfigMgr *local = mralite::GetLocalUrlConfigMgr(); local && app && plugins) {
        QString folder = plugins->getPluginResourcePath(QStringLiteral("kyexnavimo"), true) + QLatin1Char('/');
        // Converted after the closing slash is added, so that one changes too: C:/a/b becomes
        // C:\a\b\.
        folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
        local->registerLocalFolder(QStringLiteral("kyexnavimo"), folder);
        // Pages below this address are the add-on's own files from now on.
        kyexpagetrust::setMappedPageBase(base + QStringLiteral("/addons/kyexnavimo/"));
    }
    // pagePath has to start with a slash, because nothing is put between the two parts:
    // /index.html gives /addons/kyexnavimo/index.html.
    return base + QStringLiteral("/addons/kyexnavimo") + pagePath;
}

KCefViewWidget *KYexAiWebWidget::webView() const
{
    return m_webView;
}

void KYexAiWebWidget::placeInitially()
{
    // Without a main window the panel stays where the window system puts it.
    QWidget *view = currentViewArea();
    if (!view)
        return;
    const QRect g = view->geometry();
    const QPoint p = view->mapToGlobal(QPoint(g.x() + (view->width() - width()) / 2,
                                              g.y() + (view->height() - height()) / 2));
    // Edition Vu centres on both axes. Otherwise only x is centred, for example 180 in for a 640
    // wide panel in a 1000 wide view, and y is a fixed distance below the top of the screen.
    if (kyexpanels::isEditionVu()) {
        move(p);
        return;
    }
    const QRect screen = screenGeometryAt(view->mapToGlobal(g.topLeft()));
    move(p.x(), screen.top() + shell(272));
}

void KYexAiWebWidget::repaintShadow()
{
    // update() only queues a paint, so several calls in one pass through the event loop cost a
    // single repaint.
    if (m_shadowBorder)
        m_shadowBorder->update();
}

void KYexAiWebWidget::showPanel()
{
    // Qt hides a window whose flags really change, so show() has to come after these lines. If the
    // flags are already set, they do nothing.
    setWindowFlag(Qt::Dialog, true);
    setWindowFlag(Qt::FramelessWindowHint, true);
    setAttribute(Qt::WA_DeleteOnClose);
    show();
    raise();
    repaintShadow();
}

void KYexAiWebWidget::fadeIn()
{
    // The group has no parent; DeleteWhenStopped frees it together with both animations. The frame
    // is animated on its own because a window does not inherit the opacity of another window.
    auto *group = new QParallelAnimationGroup;
    auto *panel = new QPropertyAnimation(this, "windowOpacity", group);
    panel->setDuration(400);
    panel->setStartValue(0.0);
    panel->setEndValue(1.0);
    if (m_shadowBorder) {
        auto *frame = new QPropertyAnimation(m_shadowBorder, "windowOpacity", group);
        frame->setDuration(400);
        frame->setStartValue(0.0);
        frame->setEndValue(1.0);
    }
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void KYexAiWebWidget::makeTransparent()
{
    // The panel stays visible in Qt's sense at opacity 0, so closePanel still works on it, and
    // fadeIn brings it back.
    if (!isVisible())
        return;
    repaintShadow();
    if (m_shadowBorder)
        m_shadowBorder->setWindowOpacity(0);
    setWindowOpacity(0);
}

void KYexAiWebWidget::updatePosition(const QSize &size, bool recentre)
{
    // Taken before the resize, as the first recentring needs the size the panel had until now.
    const QRect old = rect();
    if (m_webView)
        m_webView->resize(size);
    QWidget::resize(size);
    // Only a recentring call records the size, so after calls without it the next one counts
    // growth from the last recorded size.
    if (recentre) {
        if (m_lastSize.isNull() || !m_lastSize.isValid())
            m_lastSize = old.size();
        QPoint pos = mapToGlobal(old.topLeft());
        // Half the growth moves the panel back so that its centre stays put: from 640 by 236 to
        // 800 by 336, dx is 80 and dy is 50.
        const int dx = (size.width() - m_lastSize.width()) / 2;
        const int dy = (size.height() - m_lastSize.height()) / 2;
        pos.rx() -= dx;
        // Outside edition Vu, types 0, 1 and 5 skip this step and grow downwards from a fixed top
        // edge.
        if (kyexpanels::isEditionVu() || (m_borderType != 0 && m_borderType != 1 && m_borderType != 5))
            pos.ry() -= dy;
        // The screen's origin counts: the panel stays on the screen it is on.
        const QRect s = screenGeometryAt(mapToGlobal(QPoint(0, 0)));
        if (pos.y() < s.top())
            pos.ry() += dy;
        else if (pos.y() + size.height() > s.top() + s.height())
            pos.ry() -= dy;
        // Near a border the old edge is held instead of the centre. On a 1920 wide screen a 640
        // wide panel at x = 1240 that grows to 800 goes to 1160, would end at 1960, and so moves
        // to 1080, where its right edge is again at 1880. On the left, adding dx restores the old
        // x.
        if (pos.x() < s.left())
            pos.rx() += dx;
        else if (pos.x() + size.width() > s.left() + s.width())
            pos.rx() -= dx;
        move(pos);
        m_lastSize = size;
    }
    // Type 3 overrides the position found above, with or without recentring: centred in the view
    // area, just below its top, with its own corner radius.
    if (m_borderType == 3) {
        if (QWidget *view = currentViewArea()) {
            const QRect g = view->geometry();
            move(view->mapToGlobal(QPoint(g.x() + (view->width() - width()) / 2, g.y() + lite(12))));
        }
        if (m_shadowBorder)
            m_shadowBorder->setRadius(lite(8));
    }
    repaintShadow();
}

void KYexAiWebWidget::resizePanel(const QSize &size, int alignType, int exceedAlignType)
{
    const QRect old = rect();
    if (m_webView)
        m_webView->resize(size);
    QWidget::resize(size);
    if (m_lastSize.isNull() || !m_lastSize.isValid())
        m_lastSize = old.size();
    QPoint pos = mapToGlobal(old.topLeft());

    auto *mainWindow = qobject_cast<KxMainWindow *>(parentWidget());
    QWidget *view = mainWindow ? mainWindow->viewAreaWidget() : nullptr;
    // The new size is already applied here; without a main window as parent the panel just keeps
    // its top left corner.
    if (!view)
        return;
    const QRect g = view->geometry();
    // Picks the screen whose limits apply: the target position for types 0 to 3, the current top
    // left corner for the others.
    QPoint probe = mapToGlobal(QPoint(0, 0));
    const int w = size.width(), h = size.height();
    QPoint d(0, 0);
    // Types 0 to 3 name a target, and d is the way from it to pos, so subtracting d lands exactly
    // there: pos (300, 200) and target (400, 112) give d (-100, 88). Types 4 and 5 shift by half
    // the growth instead, and type 5 only sideways. Any other type leaves the corner in place.
    switch (alignType) {
    case 0: {
        const QPoint t = view->mapToGlobal(QPoint((g.width() - w) / 2, lite(12)));
        d = pos - t;
        probe = t;
        break;
    }
    case 1: {
        const QPoint t = view->mapToGlobal(QPoint((g.width() - w) / 2, (g.height() - h) / 2));
        d = pos - t;
        probe = t;
        break;
    }
    case 2: {
        const QPoint t =
            view->mapToGlobal(QPoint((g.width() - w) / 2, int(g.bottom() - KLiteStyle::dpiScaled(150) - h)));
        d = pos - t;
        probe = t;
        break;
    }
    case 3: {
        const QPoint t1 = view->mapToGlobal(QPoint((g.width() - w) / 2, 0));
        QWidget *parent = parentWidget();
        const QPoint t2 = parent->mapToGlobal(QPoint(0, parent->geometry().bottom() - h));
        d = QPoint(pos.x() - t1.x(), pos.y() - t2.y());
        probe = QPoint(t1.x(), t2.y());
        break;
    }
    case 4:
        d = QPoint((size.width() - m_lastSize.width()) / 2, (size.height() - m_lastSize.height()) / 2);
        break;
    case 5:
        d = QPoint((size.width() - m_lastSize.width()) / 2, 0);
        break;
    default:
        break;
    }
    pos -= d;

    // There is no fallback to the primary screen here: a target on no screen leaves the panel
    // unmoved and m_lastSize without the new size.
    QScreen *screen = QGuiApplication::screenAt(probe);
    if (!screen)
        return;
    const QRect a = screen->availableGeometry();
    // The available area leaves out the taskbar. With an area from 0 to 1039 and a panel 400 high
    // at y = 700, exceedAlignType 0 pulls it up to 639. Type 1 acts only when the panel passes the
    // bottom of the view area, and then centres it on the screen at 319. Other values let it hang
    // over the bottom.
    if (pos.y() < a.y())
        pos.setY(a.y());
    else if (pos.y() + size.height() > a.bottom() && exceedAlignType == 0)
        pos.setY(a.bottom() - size.height());
    else if (exceedAlignType == 1 && pos.y() + size.height() > view->mapToGlobal(g.bottomLeft()).y())
        pos.setY(a.top() + ((a.bottom() - a.top()) / 2 - size.height() / 2));
    if (pos.x() < a.x())
        pos.setX(a.x());
    else if (pos.x() + size.width() > a.right())
        pos.setX(a.right() - size.width());
    move(pos);
    m_lastSize = size;
    repaintShadow();
}

void KYexAiWebWidget::setDragAreas(const QList<QRect> &areas)
{
    if (!m_webView)
        return;
    // The list replaces the previous areas, so an empty list leaves the page without any.
    m_webView->clearDragArea();
    for (const QRect &area : areas)
        m_webView->addDragArea(area);
}

void KYexAiWebWidget::setGradientBorder(bool on)
{
    if (!m_shadowBorder)
        return;
    // Changes the frame alone; paintEvent goes by m_borderType. A later setBorderType sets this
    // flag anew.
    m_shadowBorder->setGradientBorder(on);
    repaintShadow();
}

void KYexAiWebWidget::setBorderRadius(int radius)
{
    if (!m_shadowBorder)
        return;
    // Takes an unscaled radius. For border type 3 the next updatePosition puts its own radius
    // back.
    m_shadowBorder->setRadius(lite(radius));
    repaintShadow();
}

void KYexAiWebWidget::setBorderType(int type)
{
    m_borderType = type;
    if (m_shadowBorder)
        m_shadowBorder->setGradientBorder(type == 3);
}

void KYexAiWebWidget::takeFocus()
{
    if (m_webView)
        m_webView->takeFocus();
}

void KYexAiWebWidget::moveBy(const QPoint &offset)
{
    // The offset is subtracted after scaling, so positive values move the panel left and up: at
    // scale 1, (500, 300) with offset (20, -10) becomes (480, 310).
    const QPoint global = mapToGlobal(QPoint(0, 0));
    move(int(global.x() - KLiteStyle::dpiScaled(offset.x())), int(global.y() - KLiteStyle::dpiScaled(offset.y())));
}

void KYexAiWebWidget::pageAsksToClose()
{
    // The page the engine shows now, whatever the view was asked to load.
    if (m_webView && kyexpagetrust::admitBridgeCall(JSContextEnv{m_webView->browserId(), 0}, QStringLiteral("window.close")))
        closePanel();
}

void KYexAiWebWidget::closePanel()
{
    // close() also deletes the panel, because of WA_DeleteOnClose, so callers must not keep using
    // it afterwards. A hidden panel is neither closed nor deleted here.
    if (isVisible())
        close();
}

void KYexAiWebWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Every type but 3 gets a plain bordered rectangle. Type 3 draws the gradient border with the
    // radius that updatePosition gives the frame, so the two outlines match.
    if (m_borderType != 3) {
        painter.setPen(KDrawHelpFunc::getColorFromTheme(this, QStringLiteral("KPopupWidgetEx"), QStringLiteral("border"),
                                                        QColor(), true));
        painter.setBrush(KDrawHelper::getColorFromTheme(QStringLiteral("CommonThemePalette"),
                                                        QStringLiteral("kd-color-background-middle"), QColor(), true));
        painter.drawRect(rect());
        return;
    }
    const QColor c = KDrawHelper::getColorFromTheme(QStringLiteral("KxYexLoadingWidget"), QStringLiteral("background"),
                                                    QColor(), true);
    drawAiGradientBorder(&painter, this, c, c, lite(8));
}

void KYexAiWebWidget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    repaintShadow();
}

void KYexAiWebWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    repaintShadow();
}

void KYexAiWebWidget::closeEvent(QCloseEvent *event)
{
    // Sent before the base class handles the event, so listeners still find a complete panel. The
    // flag is true when the window system asked for the close and false when it came from close().
    emit sigWebWidgetClose(event->spontaneous());
    QWidget::closeEvent(event);
}
