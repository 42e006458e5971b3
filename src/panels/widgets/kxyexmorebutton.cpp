/*
 * Builds and paints the panels' menu buttons and runs the popup of the "more" button. Commands
 * added through addTriggerCommand go into one list command, and popupChildWidget asks the button's
 * popup command for a widget, shows it above the button and deletes the popup after exec returns.
 */
#include "panels/widgets/kxyexmorebutton.h"

#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"
#include "panels/hostui/kyexnavimoutillite.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace KYexCommonWidget {

QWidget *KYexMoreListCommand::createExtendedWidget(QWidget *parent)
{
    // The base class may return no widget, and that null is passed on to the caller.
    QWidget *w = KListCommand::createExtendedWidget(parent);
    if (w)
        w->setFixedWidth(int(KLiteStyle::dpiScaled(120)));
    return w;
}

KxYexMenuButton::KxYexMenuButton(QWidget *parent) : KMenuButton(parent) {}

void KxYexMenuButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    KStyleOptionToolButton opt;
    initStyleOption(&opt);
    opt.textColor = KDrawHelper::getColorFromTheme(QStringLiteral("CommonThemePalette"), QStringLiteral("text"));
    opt.hostOption = -12;
    opt.hostSpacing = int(KLiteStyle::dpiScaled(2));
    opt.iconSize = KLiteStyle::dpiScaledSize(QSize(16, 16));
    opt.hostFlag = true;
    if (opt.textColor.isValid())
        opt.palette.setColor(QPalette::ButtonText, opt.textColor);
    KLiteStyle::drawComplexControl(KLiteStyle::CC_KMenuButton, &opt, &p, this);
    // Set only after the button itself has been drawn, so the pressed state added here and the
    // wider rectangle below affect just the arrow.
    if (isDown() || isPressed())
        opt.state |= QStyle::State_On;
    opt.rect = rect().adjusted(0, 0, int(KLiteStyle::dpiScaled(2)), 0);
    KComboBoxDrawHelper::drawKComboBoxArrow(QStringLiteral("KLiteComboBox"), &opt, &p);
}

KxYexMoreButton::KxYexMoreButton(QWidget *parent) : KMenuButton(parent)
{
    setButtonStyle(1);
    setFixedSize(KLiteStyle::dpiScaledSize(QSize(24, 24)));
    m_listCommand = new KYexMoreListCommand(this, this);
    m_listCommand->setIcon(KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("more_action")));
    setDefaultCommand(m_listCommand);
}

void KxYexMoreButton::addTriggerCommand(const QString &text, const QIcon &icon, const std::function<void()> &callback)
{
    auto *cmd = new KTriggerCommand(this, this);
    cmd->setText(text);
    cmd->setIcon(icon);
    // An empty callback still adds the entry, but nothing is connected to it. The command is also
    // the context object, so the connection ends with it.
    if (callback)
        connect(cmd, &KCommand::triggered, cmd, callback);
    m_listCommand->addSubCommand(cmd);
}

void KxYexMoreButton::popupChildWidget()
{
    KCommand *cmd = command();
    KCommand *popupCommand = cmd ? cmd->getPopupCommand() : nullptr;
    if (!popupCommand)
        return;
    KPopupWidget *popup = createPopupWidget();
    QWidget *content = popupCommand->requestWidget(popup, 2);
    if (!content) {
        // The popup is neither cached nor shown yet, so it can be deleted directly.
        delete popup;
        return;
    }
    cmd->setProperty("_Caller_", QVariant());
    cachePopupWidget(popup);
    // This runs at each opening; the unique connection keeps repeated openings from stacking up
    // calls of this slot.
    connect(popupCommand, SIGNAL(menuButtonPopUp()), this, SLOT(popupChildWidget()), Qt::UniqueConnection);
    popup->setContentWidget(content);
    setDown(true);
    const QPoint pos = KPopupWidget::getWidgetGlobalPos(this);
    // The button may be destroyed while exec runs, so its members are touched afterwards only if
    // this pointer is still set.
    QPointer<KxYexMoreButton> self(this);
    // Leaves a scaled gap of 4 above the button: with the button at y = 500, a popup 200 high and
    // scale 1, the popup starts at 296 and ends at 496.
    popup->exec(QPoint(pos.x(), int(pos.y() - popup->sizeHint().height() - KLiteStyle::dpiScaled(4))));
    if (!self)
        return;
    setDown(false);
    repaint();
    // Drop the popup from the button's cache before it goes, so that the
    // cache never holds a deleted popup.
    if (cachedPopupWidget() == popup)
        cachePopupWidget(nullptr);
    delete popup;
}

} // namespace KYexCommonWidget
