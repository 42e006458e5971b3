/*
 * Shows command widgets in popup windows, and lets a popup run modally. A click on KMenuButton
 * asks the command's popup command for a widget and shows it in a KPopupWidgetEx below the button
 * without blocking. KPopupWidget::exec instead waits in a local event loop, which hideEvent ends.
 * exec notes its position and count in a process-wide state, which also supplies the script that
 * can act on the popup.
 */
#include "hoxel/kmenubutton.h"

#include "hoxel/kcommand.h"
#include "hoxel/kmenubuttoncontrol.h"

#include "vrx/kstandinreset.h"

#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {
struct MenuState
{
    std::function<void(KPopupWidget *)> script;
    QPoint lastPos;
    int execs = 0;
};
MenuState &mstate()
{
    static MenuState s;
    // Initialised once, so the reset hook is added a single time however often the state is used.
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { mstate() = MenuState(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}
} // namespace

KToolButton::KToolButton(QWidget *parent) : QToolButton(parent) {}

void KToolButton::setDefaultCommand(KCommand *command)
{
    m_command = command;
    // Icon and text are copied at this moment only; a null command leaves the previous ones on the
    // button.
    if (command) {
        setIcon(command->icon());
        setText(command->text());
    }
}

void KToolButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    QToolButton::mousePressEvent(event);
}

void KToolButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before the base class handles the release, because that is where clicked is emitted;
    // its receivers already find the button not pressed.
    m_pressed = false;
    QToolButton::mouseReleaseEvent(event);
}

KPopupWidget::KPopupWidget(QWidget *parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

KPopupWidget::~KPopupWidget()
{
    if (m_loop)
        m_loop->quit();
}

void KPopupWidget::setContentWidget(QWidget *content)
{
    m_content = content;
    if (content) {
        // The popup owns the content from here on and destroys it along with itself.
        content->setParent(this);
        layout()->addWidget(content);
    }
}

QSize KPopupWidget::sizeHint() const
{
    return m_content ? m_content->sizeHint() : QWidget::sizeHint();
}

QPoint KPopupWidget::getWidgetGlobalPos(QWidget *widget)
{
    return widget ? widget->mapToGlobal(QPoint(0, 0)) : QPoint();
}

int KPopupWidget::exec(const QPoint &pos)
{
    // Noted before the popup is shown, so a script already reads the values of this call.
    mstate().lastPos = pos;
    ++mstate().execs;
    resize(sizeHint());
    move(pos);
    show();
    QEventLoop loop;
    m_loop = &loop;
    if (mstate().script) {
        // The timer's lambda holds its own copy, so a script may replace or reset the stored one
        // while it runs. The zero timer delays it until the event loop below is running, where
        // hiding the popup can end the wait.
        auto script = mstate().script;
        QPointer<KPopupWidget> self(this);
        QTimer::singleShot(0, this, [script, self] {
            if (self)
                script(self);
        });
    }
    // A popup hidden during show() had no loop to quit yet; entering the loop now would wait for a
    // hide that has already happened.
    if (isVisible())
        loop.exec();
    m_loop = nullptr;
    return 0;
}

void KPopupWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Null unless exec is waiting, so popups shown without blocking pass through here unaffected.
    if (m_loop)
        m_loop->quit();
}

KMenuButton::KMenuButton(QWidget *parent) : KToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, [this] { popupChildWidget(); });
}

void KMenuButton::initStyleOption(KStyleOptionToolButton *option) const
{
    QToolButton::initStyleOption(option);
}

KPopupWidget *KMenuButton::createPopupWidget()
{
    return new KPopupWidget(this);
}

void KMenuButton::popupChildWidget()
{
    KCommand *popupCommand = command() ? command()->getPopupCommand() : nullptr;
    if (!popupCommand)
        return;
    KCommand *source = popupCommand;
    // A list command supplies the widget of its first sub-command; an empty list opens nothing.
    if (auto *list = qobject_cast<KListCommand *>(popupCommand)) {
        const QList<KCommand *> subs = list->subCommands();
        source = subs.isEmpty() ? nullptr : subs.first();
    }
    if (!source)
        return;
    // Closes the button's earlier popup before another one is built.
    if (m_open)
        m_open->forceClose();
    auto *popup = new KPopupWidgetEx(this);
    // Closing also destroys the popup, so forceClose is enough to get rid of it.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    QWidget *content = source->requestWidget(popup, 0);
    if (!content) {
        // This popup was never shown, so no close will delete it.
        delete popup;
        return;
    }
    popup->setContentWidget(content);
    popup->resize(popup->sizeHint());
    // The point (0, height()) is just below the button's lower left corner.
    popup->move(mapToGlobal(QPoint(0, height())));
    m_open = popup;
    popup->show();
}

KPopupWidgetEx::KPopupWidgetEx(QWidget *parent) : KPopupWidget(parent) {}

void KPopupWidgetEx::forceClose()
{
    close();
}

KPopupWidgetEx *KPopupWidgetEx::ofWidget(QWidget *widget)
{
    // Starts with the widget itself, so a popup passed in is its own answer; null gives null.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *popup = qobject_cast<KPopupWidgetEx *>(w))
            return popup;
    }
    return nullptr;
}

void KComboBoxDrawHelper::drawKComboBoxArrow(const QString &, const QStyleOption *option, QPainter *painter)
{
    if (!option || !painter)
        return;
    const QRect r = option->rect;
    // For a rectangle of 100 × 20 at the origin, cx is 99 - 6 = 93 and cy is 9. The corners (90,
    // 8), (96, 8) and (93, 11) make a small triangle pointing down.
    const int cx = r.right() - 6;
    const int cy = r.center().y();
    QPainterPath path;
    path.moveTo(cx - 3, cy - 1);
    path.lineTo(cx + 3, cy - 1);
    path.lineTo(cx, cy + 2);
    path.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, option->palette.color(QPalette::ButtonText));
    painter->restore();
}

namespace kmenubutton {
void setPopupScript(const std::function<void(KPopupWidget *)> &script)
{
    // An empty function switches scripting off; exec then waits until something else hides the
    // popup.
    mstate().script = script;
}
QPoint lastExecPos()
{
    return mstate().lastPos;
}
int execCount()
{
    return mstate().execs;
}
} // namespace kmenubutton
