/*
 * Switches the button between two style sheets and keeps the current look in m_enabledLook, which
 * event() consults for mouse input. Qt still regards the widget as enabled in both looks.
 */
#include "usage/survey/disablebutton.h"

#include "mralite/klitestyle.h"

#include <QEvent>

DisableButton::DisableButton(QWidget *parent) : QPushButton(parent) {}

bool DisableButton::event(QEvent *event)
{
    // Returning true marks the event as handled, so QPushButton does not see the press or release
    // and emits no clicked() for it.
    if (!m_enabledLook && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        return true;
    return QPushButton::event(event);
}

void DisableButton::setEnabledLook(bool enabled)
{
    // Sizes are computed anew at each call, so they follow the DPI scale current then.
    const QString fontSize = QString::number(int(KLiteStyle::dpiScaled(14)));
    const QString radius = QString::number(KLiteStyle::dpiScaled(2), 'g');
    if (enabled) {
        setStyleSheet(QStringLiteral("QPushButton{background:#417FF9;font-size:%1px;color:#FFFFFF;border:none;outline:none;"
                                     "border-radius:%2px;}QPushButton:hover{background:#608DFA;}"
                                     "QPushButton:pressed{background: #1F72F1;}")
                          .arg(fontSize, radius));
        setCursor(Qt::PointingHandCursor);
    } else {
        setStyleSheet(QStringLiteral("background:#B3CCFD;font-size:%1px;border-radius:%2px;color:#FFFFFF;border:none;"
                                     "outline:none;")
                          .arg(fontSize, radius));
    }
    m_enabledLook = enabled;
}
