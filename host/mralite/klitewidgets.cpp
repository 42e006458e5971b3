/*
 * Implements a tool tip, a toast, a content dialog and a browser view. The first two centre
 * themselves on the top edge of an anchor, the dialog maps its buttons to result codes passed to
 * done(), and the view hands addresses to its backend or, without one, to kjscore. Toasts and
 * dialogs also consult the shared state behind wstate(), which the klitewidgets functions read and
 * change and a reset hook empties.
 */
#include "mralite/klitewidgets.h"

#include "mralite/klitewidgetscontrol.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/kcefviewbackend.h"

#include "vrx/kstandinreset.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
struct WidgetState
{
    // Guarded pointers: a destroyed toast leaves a null entry that still counts until the list is
    // cleared.
    QList<QPointer<KLiteToastWidget>> toasts;
    std::function<void(KLiteContentDlg *)> dialogScript;
    bool toastsStayVisible = false;
};
WidgetState &wstate()
{
    static WidgetState s;
    // Registers the hook once, on first use. The hook calls wstate() itself, so it must not run
    // during this initialisation.
    static const bool hooked = [] {
        vrx::standin::addResetHook([] {
            wstate().toasts.clear();
            wstate().dialogScript = nullptr;
            wstate().toastsStayVisible = false;
        });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}
// Kept outside WidgetState, so a reset does not make ids repeat.
int g_nextBrowserId = 1;
} // namespace

KLiteToolTip::KLiteToolTip(QWidget *parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    m_label = new QLabel(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_label);
}

void KLiteToolTip::applyThemeClass(const QString &themeClass)
{
    m_themeClass = themeClass;
}

void KLiteToolTip::setPopupDirection(int direction, int align, int offsetX, int offsetY)
{
    m_direction = {direction, align, offsetX, offsetY};
}

void KLiteToolTip::presetPopupAnchor(QWidget *anchor, int, int)
{
    m_anchor = anchor;
}

void KLiteToolTip::setDefaultText(const QString &text)
{
    m_text = text;
    m_label->setText(text);
    // popup() centres by width() and height(), so the size has to follow the text first.
    adjustSize();
}

void KLiteToolTip::setCustomAnchorPos(const QPoint &globalPos)
{
    m_customAnchor = globalPos;
    m_hasCustomAnchor = true;
}

void KLiteToolTip::popup(QWidget *anchor, int, int, int)
{
    // A null anchor keeps the one from presetPopupAnchor() or an earlier popup.
    if (anchor)
        m_anchor = anchor;
    ++m_popups;
    m_shown = true;
    if (m_hasCustomAnchor) {
        // A custom point wins over the anchor widget. The tip sits centred 4 pixels above it:
        // point (500, 300) and a 100x20 tip give (450, 276).
        move(m_customAnchor.x() - width() / 2, m_customAnchor.y() - height() - 4);
    } else if (m_anchor) {
        const QPoint top = m_anchor->mapToGlobal(QPoint(m_anchor->width() / 2, 0));
        move(top.x() - width() / 2, top.y() - height() - 4);
    }
    show();
}

void KLiteToolTip::hidePopup()
{
    ++m_hides;
    m_shown = false;
    hide();
}

KLiteToastWidget::KLiteToastWidget(QWidget *parent, Qt::WindowFlags flags)
    : KLiteWidgetContainerWindow(parent, flags)
{
    // The toast's own row (its text and buttons) under the container's
    // default text; the container's close button is not the toast's.
    setCloseButtonVisible(false);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(16, 8, 16, 8);
    m_label = new QLabel(this);
    m_row->addWidget(m_label);
    // The container's layout is a QVBoxLayout, so the cast succeeds and the row lands below the
    // default text.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->addLayout(m_row);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::close);
}

KLiteToastWidget::~KLiteToastWidget() = default;

void KLiteToastWidget::showOnWidget(QWidget *widget, Qt::Alignment alignment)
{
    m_alignment = alignment;
    showAt(widget);
}

void KLiteToastWidget::setText(const QString &text)
{
    m_text = text;
    m_label->setText(text);
}

void KLiteToastWidget::setDefaultCloseButtonVisible(bool visible)
{
    // The button is created on the first request to show it; hiding it before then does nothing.
    if (visible && !m_closeButton) {
        m_closeButton = new QPushButton(QStringLiteral("x"), this);
        m_row->addWidget(m_closeButton);
        connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    }
    if (m_closeButton)
        m_closeButton->setVisible(visible);
}

void KLiteToastWidget::setOperationButton(int type, const QString &text)
{
    m_operationType = type;
    // Later calls only change the type and text. Connecting again would emit
    // operationButtonClicked several times for one click.
    if (!m_operationButton) {
        m_operationButton = new QPushButton(this);
        m_row->addWidget(m_operationButton);
        connect(m_operationButton, &QPushButton::clicked, this, &KLiteToastWidget::operationButtonClicked);
    }
    m_operationButton->setText(text);
}

void KLiteToastWidget::showAt(QWidget *anchor)
{
    // Resized first because the centring below uses width(): an anchor 400 wide at global x 100
    // and a toast 200 wide give x 200.
    adjustSize();
    m_anchor = anchor;
    if (anchor) {
        const QPoint top = anchor->mapToGlobal(QPoint(anchor->width() / 2, 0));
        move(top.x() - width() / 2, top.y());
    }
    // Appended on each showing, so a toast shown twice is listed twice.
    wstate().toasts.append(this);
    show();
    // The timer covers all three durations, so 200, 3000 and 300 close the toast after 3500 ms.
    // Showing it again restarts the count.
    if (m_autoHide && !wstate().toastsStayVisible)
        m_hideTimer.start(m_showUpTime + m_stayTime + m_fadeOutTime);
}

KLiteContentDlg::KLiteContentDlg(QWidget *parent, int iconType)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_iconType(iconType)
{
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    m_title = new QLabel(this);
    m_close = new QPushButton(QStringLiteral("x"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_close);
    layout->addLayout(titleRow);
    m_content = new QLabel(this);
    m_content->setWordWrap(true);
    layout->addWidget(m_content);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // This order is the layout order. m_buttons sorts by key instead, so visibleButtons() lists
    // Confirm first.
    for (int type : {Cancel, Other, Confirm}) {
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("button%1").arg(type));
        m_buttons.insert(type, b);
        buttons->addWidget(b);
        // The result is looked up at click time, so setButtonResult() can be called after
        // construction.
        if (type == Other)
            connect(b, &QPushButton::clicked, this, [this, type] { done(m_results.value(type, 0)); });
    }
    // Confirm and Cancel go through virtual slots, so a subclass's override receives the click.
    connect(m_buttons[Confirm], &QPushButton::clicked, this, &KLiteContentDlg::onLeftButtonClicked);
    connect(m_buttons[Cancel], &QPushButton::clicked, this, &KLiteContentDlg::onRightButtonClicked);
    m_buttons[Other]->setVisible(false);
    layout->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &KLiteContentDlg::onCloseButtonClicked);
}

void KLiteContentDlg::onLeftButtonClicked()
{
    // A button without a set result finishes with 0, the value of QDialog::Rejected.
    done(m_results.value(Confirm, 0));
}

void KLiteContentDlg::onRightButtonClicked()
{
    done(m_results.value(Cancel, 0));
}

void KLiteContentDlg::onCloseButtonClicked()
{
    done(m_closeResult);
}

void KLiteContentDlg::applyThemeClass(const QString &themeClass)
{
    m_themeClass = themeClass;
}
void KLiteContentDlg::setButtonResult(int buttonType, int result)
{
    m_results.insert(buttonType, result);
}
void KLiteContentDlg::setCloseButtonResult(int result)
{
    m_closeResult = result;
}
void KLiteContentDlg::setButtonText(int buttonType, const QString &text)
{
    // An unknown type yields a null pointer and is ignored.
    if (QPushButton *b = m_buttons.value(buttonType))
        b->setText(text);
}
void KLiteContentDlg::setButtonVisible(int buttonType, bool visible)
{
    if (QPushButton *b = m_buttons.value(buttonType))
        b->setVisible(visible);
}
void KLiteContentDlg::setTitleDragArea(bool on)
{
    m_drag = on;
}
void KLiteContentDlg::setTitle(const QString &title)
{
    m_title->setText(title);
}
void KLiteContentDlg::setContent(const QString &content)
{
    m_content->setText(content);
}
QString KLiteContentDlg::title() const
{
    return m_title->text();
}
QString KLiteContentDlg::content() const
{
    return m_content->text();
}
QList<QPushButton *> KLiteContentDlg::visibleButtons() const
{
    QList<QPushButton *> list;
    for (QPushButton *b : m_buttons) {
        // isHidden() asks about the button itself, whereas isVisible() is also false whenever the
        // dialog is off screen.
        if (!b->isHidden())
            list << b;
    }
    return list;
}

void KLiteContentDlg::closeEvent(QCloseEvent *event)
{
    // For a visible dialog the base handler calls reject(), which sets this same result; setting
    // it here covers a dialog that is not visible.
    setResult(m_closeResult);
    QDialog::closeEvent(event);
}

void kyexRunContentDialogScript(KLiteContentDlg *dlg);

void KLiteContentDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    kyexRunContentDialogScript(this);
}

void KLiteContentDlg::reject()
{
    // Escape arrives here too, so it counts as the close button rather than as plain Rejected.
    done(m_closeResult);
}

// m_backend is declared last in the class, so the other members, the id among them, are ready when
// makeBackend() receives this view.
KCefViewWidget::KCefViewWidget(QWidget *parent, const QString &browsersGroup)
    : QWidget(parent), m_group(browsersGroup), m_browserId(g_nextBrowserId++),
      m_backend(kcefview::makeBackend(this))
{
}

KCefViewWidget::~KCefViewWidget()
{
    // Destroys the backend while the view it was given is still a complete KCefViewWidget.
    m_backend.reset();
}

void KCefViewWidget::loadUrl(const QString &url)
{
    m_url = url;
    if (m_backend)
        m_backend->load(url); // the engine reports the address it shows
    else
        kjscore::setFrameUrl(JSContextEnv{m_browserId, 0}, url);
}

void KCefViewWidget::init(const KWebviewParams &params)
{
    // Stored before loading, so params() already returns the new record while the page loads.
    m_params = params;
    loadUrl(params.url);
}

void KCefViewWidget::takeFocus()
{
    ++m_focusCount;
    setFocus(Qt::OtherFocusReason);
}

namespace klitewidgets {
QList<QPointer<KLiteToastWidget>> shownToasts()
{
    return wstate().toasts;
}
int shownToastCount()
{
    return wstate().toasts.size();
}
void clearToasts()
{
    // Only forgets the toasts; those on screen stay open.
    wstate().toasts.clear();
}
void setToastsStayVisible(bool stay)
{
    // Read when a toast is shown, so hide timers already running are not stopped.
    wstate().toastsStayVisible = stay;
}
void setContentDialogScript(const std::function<void(KLiteContentDlg *)> &script)
{
    wstate().dialogScript = script;
}
} // namespace klitewidgets

// Runs the dialog script once the dialog is shown (used by KLiteContentDlg's showEvent).
void kyexRunContentDialogScript(KLiteContentDlg *dlg)
{
    // The zero timer runs the script from the event loop, after the show event, so it can finish a
    // dialog that is inside exec(). With dlg as context, the call is dropped if the dialog is
    // destroyed first.
    if (wstate().dialogScript)
        QTimer::singleShot(0, dlg, [dlg] { wstate().dialogScript(dlg); });
}
