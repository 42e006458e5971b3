/*
 * Maps service error codes to translated messages and shows given text in a single toast widget.
 * The two halves do not call each other: the caller passes the text it wants to showToast and
 * records codes through addShownCode itself.
 */
#include "panels/widgets/kaitoastmanager.h"

#include "transport/shared/kserviceerrorcode.h"
#include "hoxel/kzepstyle.h"
#include "mralite/klitewidgets.h"

KAiToastManager::KAiToastManager(QObject *parent) : QObject(parent) {}

QString KAiToastManager::messageForCode(int code)
{
    QString text;
    switch (code) {
    case 402:
        text = tr("Sorry, outline generation failed due to insufficient content you entered, please try to "
                  "regenerate or enter manually");
        break;
    case servicecode::Unparsable:
        text = tr("Sorry, some content could not be displayed due to parsing failure");
        break;
    default: // 401, 500 and every other code
        text = tr("Service is abnormal, please try again later");
        break;
    }
    return text + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')');
}

void KAiToastManager::addShownCode(int code)
{
    // Keeps each code once, in the order of its first appearance.
    if (!m_shownCodes.contains(code))
        m_shownCodes.append(code);
}

KLiteToastWidget *KAiToastManager::toast() const
{
    return m_toast;
}

void KAiToastManager::showToast(QWidget *parent, const QString &text, int messageType, int iconType, int yOffset)
{
    if (!parent)
        return;
    // The QPointer turns null when the toast is deleted, and the next call builds a new one. Type,
    // icon and times are set only here, so a reused toast keeps those of its first call.
    if (!m_toast) {
        auto *toast = new KLiteToastWidget(parent);
        toast->setWindowFlags(Qt::SubWindow);
        toast->setMessageType(messageType);
        toast->setShadowThickness(int(KZEPStyle::dpiScaled(8)));
        toast->setShowUpTime(500);
        toast->setStayTime(2500);
        toast->setIconTextSpacing(0);
        toast->setIconType(iconType);
        toast->setFadeOutTime(500);
        toast->setFlowAnchorWidget(false);
        m_toast = toast;
    }
    m_toast->setText(text);
    if (!m_toast->isVisible()) {
        m_toast->showAt(parent);
        m_toast->move(m_toast->x(), m_toast->y() + yOffset);
    }
}
