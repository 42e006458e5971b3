/*
 * Starts a single-shot timer when the pointer enters and shows the tool tip when it runs out;
 * leaving stops the timer, so a brief pass shows nothing. The popup is created the first time it
 * is needed and then reused.
 */
#include "text2text/widgets/kxyexaigctiplabel.h"

#include "mralite/klitewidgets.h"

#include <QMouseEvent>

KxYexAIGCTipLabel::KxYexAIGCTipLabel(QWidget *parent) : KLiteLabel(parent)
{
    m_delayTimer.setSingleShot(true);
    connect(&m_delayTimer, &QTimer::timeout, this, &KxYexAIGCTipLabel::onDelayShowToolTip);
}

KxYexAIGCTipLabel::~KxYexAIGCTipLabel() = default;

void KxYexAIGCTipLabel::onDelayShowToolTip()
{
    m_delayTimer.stop();
    showToolTip(true);
}

// Hiding before a popup exists creates none. An empty text hides a tip that is still up instead of
// showing a blank one, and the text is handed over at each showing, so a changed one appears the
// next time.
void KxYexAIGCTipLabel::showToolTip(bool show)
{
    if (!m_tipPopup) {
        if (!show)
            return;
        m_tipPopup = new KLiteToolTip(this);
        m_tipPopup->applyThemeClass(QStringLiteral("KxYexAIGCTipsToastWidget"));
        m_tipPopup->setPopupDirection(3, 1, 0, 0);
        m_tipPopup->presetPopupAnchor(this, 1, 0);
    } else if (!show) {
        m_tipPopup->hidePopup();
        return;
    }
    if (m_tipText.isEmpty()) {
        m_tipPopup->hidePopup();
        return;
    }
    m_tipPopup->setDefaultText(m_tipText);
    m_tipPopup->popup(this, 0, 0, 0);
}

void KxYexAIGCTipLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        m_pressed = true;
    KLiteLabel::mousePressEvent(event);
}

// The release of any button ends the drag.
void KxYexAIGCTipLabel::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    KLiteLabel::mouseReleaseEvent(event);
}

void KxYexAIGCTipLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && m_tipPopup && m_tipPopup->isPoppedUp())
        m_tipPopup->hidePopup();
    KLiteLabel::mouseMoveEvent(event);
}

void KxYexAIGCTipLabel::enterEvent(QEvent *event)
{
    m_delayTimer.start(300);
    KLiteLabel::enterEvent(event);
}

void KxYexAIGCTipLabel::leaveEvent(QEvent *event)
{
    if (m_delayTimer.isActive())
        m_delayTimer.stop();
    if (m_tipPopup)
        m_tipPopup->hidePopup();
    KLiteLabel::leaveEvent(event);
}
