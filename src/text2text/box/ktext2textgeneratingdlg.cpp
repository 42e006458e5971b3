/*
 * Shows the generated text in a frameless window and relays between its owner and the content
 * widget: calls go down to m_content, and its signals come up, many of them unchanged. The height
 * changes in two ways, by a delta the content reports or by dragging a grip. A drag switches the
 * shared layout from its fixed size constraint to a loose one, and the release switches it back.
 * Quitting is only announced through sigCloseBtnClicked; the receiver has to act on it.
 */
#include "text2text/box/ktext2textgeneratingdlg.h"

#include "support/config/kyexconfiggetters.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "text2text/box/ktext2textcontentwidget.h"
#include "text2text/widgets/ktextcontentwidget.h"
#include "transport/http/kxaiserverconfig.h"

#include "mralite/klitestyle.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
int scaled(int px)
{
    return int(KLiteStyle::dpiScaled(px));
}
const int kWidth = 586;
const int kBaseMaxHeight = 360;
const int kResizeOffset = 20;
} // namespace

KText2TextStretchWidget::KText2TextStretchWidget(QWidget *parent, bool isTopGrip)
    : QWidget(parent), m_isTopGrip(isTopGrip)
{
    setCursor(Qt::SizeVerCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void KText2TextStretchWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The grip has to be a direct child of the dialog; under any other parent the cast gives null
    // and dragging does nothing.
    auto *dlg = qobject_cast<KText2TextGeneratingDlg *>(parentWidget());
    if (!(event->buttons() & Qt::LeftButton) || !dlg)
        return;
    // Emitted on each move with the left button down, so its slot must bear repeated calls. It
    // comes before the limits are read and the geometry is set, because under SetFixedSize the
    // layout holds the dialog at its size hint and the drag could not change it.
    emit sigResizeStart();
    QRect g = dlg->geometry();
    const int y = event->globalPos().y();
    const int maxH = qMin(dlg->maxContentHeight(), dlg->maximumHeight());
    const int minH = dlg->minimumHeight();
    // The grip lies inside the margin of 21 that buildContent() sets, so the pointer is some 21 to
    // 25 pixels from the window's edge at scale 1. The offset makes up for most of that: a pointer
    // at y 300 puts the top edge at 280 or the bottom edge at 320. Without it the edge would jump
    // to the pointer.
    const int off = scaled(kResizeOffset);
    if (m_isTopGrip) {
        const int top = y - off;
        // A move beyond the limits is dropped, not clamped, so the edge stays where the last
        // accepted move left it. The bottom edge does not move here; only the top and with it the
        // height change.
        if (top > g.bottom() - minH || top < g.bottom() - maxH)
            return;
        g.setTop(top);
    } else {
        const int bottom = y + off;
        if (bottom > g.top() + 1 + maxH || bottom < g.top() + 1 + minH)
            return;
        g.setBottom(bottom);
    }
    dlg->setGeometry(g);
}

void KText2TextStretchWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Emitted on any release over a pressed grip, also after a click without a move, so
    // onResizeFinished() can run with no onResizeStart() before it.
    emit sigResizeFinished();
    QWidget::mouseReleaseEvent(event);
}

KText2TextGeneratingDlg::KText2TextGeneratingDlg(QWidget *parent, const QVariantMap &params)
    : KxYexFreeDragWidget(parent), m_params(params)
{
    setObjectName(QStringLiteral("KText2TextGeneratingDlg"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // close() deletes the dialog, so it must live on the heap, and pointers to it are invalid
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(scaled(kWidth));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    initAnimations();
    buildContent();
    // Has to follow buildContent(), which creates m_layout. From here on the dialog takes the size
    // hint of its layout until a drag loosens the constraint.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
}

KText2TextGeneratingDlg::~KText2TextGeneratingDlg()
{
    // Receivers run while the members still exist, as this body comes before their destruction.
    // The dialog is already going away, so they must not keep the pointer.
    emit sigExit();
}

void KText2TextGeneratingDlg::buildContent()
{
    QString title = QStringLiteral("ZEP AI");
    // The configured brand name replaces the default title only outside the special edition, and
    // only if it is not empty.
    if (!isSpecialEdition()) {
        const QString brand = aiBrandCfgMap().value(QStringLiteral("name")).toString();
        if (!brand.isEmpty())
            title = brand;
    }
    setWindowTitle(title);
    // Shadow room above and below; the content (576 wide with its left
    // margin of 10) fills the fixed width.
    const int m = scaled(21);
    setContentsMargins(0, m, 0, m);

    m_content = new KText2TextContentWidget(this, m_params);
    connect(m_content, &KText2TextContentWidget::sigContinueGenerate, this, &KText2TextGeneratingDlg::sigContinueGenerate);
    connect(m_content, &KText2TextContentWidget::sigContinueWrite, this, &KText2TextGeneratingDlg::sigContinueWrite);
    connect(m_content, &KText2TextContentWidget::sigStopGenerate, this, &KText2TextGeneratingDlg::sigStopGenerate);
    // This request to leave goes to confirmExit(), which announces the close without the quit
    // question that onCloseBtnClicked() asks.
    connect(m_content, &KText2TextContentWidget::sigDropOut, this, &KText2TextGeneratingDlg::confirmExit);
    connect(m_content, &KText2TextContentWidget::sigMakeDecison, this, &KText2TextGeneratingDlg::sigMakeDecison);
    connect(m_content, &KText2TextContentWidget::sigTextEditorHeightChanged, this,
            [this](int delta, bool) { onHeightChanged(delta); });
    connect(m_content, &KText2TextContentWidget::sigRegenerate, this, &KText2TextGeneratingDlg::sigRegenerate);
    connect(m_content, &KText2TextContentWidget::sigGenerateTextReport, this,
            &KText2TextGeneratingDlg::sigGenerateTextReport);
    connect(m_content, &KText2TextContentWidget::sigComment, this, &KText2TextGeneratingDlg::sigComment);
    connect(m_content, &KText2TextContentWidget::sigHistoryBtnClicked, this,
            &KText2TextGeneratingDlg::sigHistoryBtnClicked);
    // Queued, so the receivers run from the event loop after the content's emitting code has
    // returned, not in the middle of it.
    connect(m_content, &KText2TextContentWidget::sigMainWindowActive, this,
            &KText2TextGeneratingDlg::sigMainWindowActive, Qt::QueuedConnection);

    auto *container = new QWidget(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_topGrip = new KText2TextStretchWidget(this, true);
    m_bottomGrip = new KText2TextStretchWidget(this, false);
    for (KText2TextStretchWidget *grip : {m_topGrip, m_bottomGrip}) {
        grip->setFixedSize(scaled(kWidth), scaled(5));
        connect(grip, &KText2TextStretchWidget::sigResizeFinished, this, &KText2TextGeneratingDlg::onResizeFinished);
        connect(grip, &KText2TextStretchWidget::sigResizeStart, this, &KText2TextGeneratingDlg::onResizeStart);
    }
    m_layout->addWidget(m_topGrip);
    m_layout->addWidget(container);
    m_layout->addWidget(m_bottomGrip);
    auto *inner = new QVBoxLayout(container);
    inner->setContentsMargins(scaled(10), scaled(11), 0, scaled(11));
    inner->setSpacing(0);
    inner->addWidget(m_content);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(scaled(30));
    shadow->setOffset(0, scaled(10));
    shadow->setColor(QColor(13, 13, 13, 20));
    setGraphicsEffect(shadow);
}

KxYexText2TextAdjustListCommand *KText2TextGeneratingDlg::adjustListCommand() const
{
    return m_content ? m_content->adjustListCommand() : nullptr;
}

void KText2TextGeneratingDlg::appendText(const QString &text, bool finished)
{
    if (m_content)
        m_content->textView()->appendText(text, finished);
}

void KText2TextGeneratingDlg::setLoading(bool loading)
{
    if (m_content)
        m_content->setLoadingAnimationRunning(loading);
}

void KText2TextGeneratingDlg::startGenerating(const QVariantMap &request)
{
    if (!m_content)
        return;
    m_content->startGeneration(request);
    setFocus();
}

void KText2TextGeneratingDlg::prepareAnswer()
{
    if (m_content)
        m_content->startReceiving();
}

void KText2TextGeneratingDlg::clearResult()
{
    if (!m_content)
        return;
    m_content->resetForGeneration(true);
    update();
}

void KText2TextGeneratingDlg::resetAfterError()
{
    if (m_content)
        m_content->finishReceiving();
}

QString KText2TextGeneratingDlg::resultPlainText() const
{
    return m_content ? m_content->textView()->toPlainText() : QString();
}

QString KText2TextGeneratingDlg::selectedResultText() const
{
    return m_content ? m_content->textView()->selectedText() : QString();
}

bool KText2TextGeneratingDlg::hasFocusInside() const
{
    const QWidget *focus = QApplication::focusWidget();
    // isAncestorOf() stops at window borders, so focus in a separate window opened from the dialog
    // does not count as inside.
    return focus && (focus == this || isAncestorOf(focus));
}

bool KText2TextGeneratingDlg::isGenerating() const
{
    return m_content && m_content->isGenerating();
}

void KText2TextGeneratingDlg::handleEscape()
{
    // One press does one thing: while text is being generated it ends the text view, announces the
    // stop and returns, so the quit question needs a press when nothing runs. isGenerating() is
    // false without m_content, which makes the unguarded call below valid.
    if (isGenerating()) {
        m_content->finishTextView();
        emit sigStopGenerate();
        return;
    }
    onCloseBtnClicked();
}

int KText2TextGeneratingDlg::maxContentHeight() const
{
    return scaled(kBaseMaxHeight);
}

void KText2TextGeneratingDlg::onPositionChanged(const QPoint &pos)
{
    move(pos);
}

void KText2TextGeneratingDlg::onResizeStart()
{
    // Layout and content change mode together, here and back in onResizeFinished(); changing one
    // alone would leave the other holding the old size rule.
    m_layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    if (m_content)
        m_content->setResizableLayoutMode();
}

void KText2TextGeneratingDlg::onResizeFinished()
{
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    if (m_content)
        m_content->setFixedLayoutMode();
}

void KText2TextGeneratingDlg::onCloseBtnClicked()
{
    // Waits for the answer. Just the value 1 counts as a yes; any other result keeps the dialog
    // and takes the focus back from the question.
    const int answer = KYexnavimoUtilLite::createLiteContentDialog(this, tr("whether to quit?"),
                                               tr("After exiting, the generated content will not be retained"),
                                               tr("confirm"), tr("cancel"), false, 0);
    if (answer == 1)
        emit sigCloseBtnClicked();
    else
        setFocus();
}

void KText2TextGeneratingDlg::confirmExit()
{
    emit sigCloseBtnClicked();
}

void KText2TextGeneratingDlg::onHeightChanged(int delta)
{
    const int maxHeight = maxContentHeight();
    int h = height();
    // Growth stops at the limit. At scale 1, a height of 340 and a delta of 50 give min(390, 360)
    // = 360, while a delta of -50 gives 290. A dialog already taller, say 400, asks for its
    // present height again, whatever the delta.
    if (h <= maxHeight)
        h = qMin(h + delta, maxHeight);
    resize(width(), h);
    update();
}

void KText2TextGeneratingDlg::takeFocus()
{
    setFocus();
}
