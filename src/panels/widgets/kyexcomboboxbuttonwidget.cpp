/*
 * Paints and drives a button in one or two parts on behalf of a command. Command changes come in
 * through syncCommand(), and clicks on the main part go out through trigger(). updatePartRects()
 * sets the rectangles that the mouse handlers and paintEvent() share. The handlers record the
 * pressed state, while painting reads the real cursor position and derives from both whether the
 * menu counts as shown. Menu choices leave through onMenuClicked() and do not run the command by
 * themselves.
 */
#include "panels/widgets/kyexcomboboxbuttonwidget.h"

#include "panels/hostui/kyexnavimoutillite.h"

#include "hoxel/kpopupwidget.h"
#include "hoxel/kzepstyle.h"
#include "mralite/kapplication.h"
#include "mralite/kdrawhelper.h"
#include "mralite/klitemenu.h"
#include "mralite/klitestyle.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {
int s(qreal value)
{
    return int(KLiteStyle::dpiScaled(value));
}
} // namespace

KYexComboboxButtonWidget::KYexComboboxButtonWidget(KCommand *command, QWidget *parent)
    : KCommandWidgetBridge<QWidget>(command, parent)
{
    // Registration under this name lets entries travel through queued signal connections.
    qRegisterMetaType<MenuListInfo>("MenuListInfo");
    if (command) {
        // The face mirrors the command's text from the start: callers give
        // the command its text before binding it, when no change notice
        // would bring the text over.
        m_text = command->text();
        if (!command->text().isEmpty())
            setProperty("text", command->text());
        if (!command->icon().isNull())
            setProperty("icon", command->icon());
        command->syncCommandInfo(this);
        connect(command, &KCommand::changed, this, &KYexComboboxButtonWidget::syncCommand);
        connect(this, &KYexComboboxButtonWidget::trigger, command, &KCommand::trigger);
    }
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void KYexComboboxButtonWidget::setMenuList(const std::vector<MenuListInfo> &list)
{
    m_menuList = list;
    updatePartRects();
}

void KYexComboboxButtonWidget::clearMenuList()
{
    m_menuList.clear();
    updatePartRects();
}

void KYexComboboxButtonWidget::syncCommand()
{
    KCommand *cmd = command();
    if (!cmd)
        return;
    setVisible(cmd->isVisible());
    setEnabled(cmd->isEnabled());
    m_text = cmd->text();
    update();
}

QFont KYexComboboxButtonWidget::faceFont() const
{
    const QFont themeFont = KDrawHelper::getFontFromTheme(m_themeClass, QStringLiteral("text"), QFont(), false, false, false);
    QFont font = this->font();
    // Family and size come from the theme, while weight and style stay the widget's own. A theme
    // font without a pixel size reports -1, and then the widget's own size stays as well.
    font.setFamily(themeFont.family());
    if (themeFont.pixelSize() > 0)
        font.setPixelSize(s(themeFont.pixelSize()));
    return font;
}

int KYexComboboxButtonWidget::wholeTextWidth() const
{
    // At scale 1 a text 40 pixels wide needs 40 + 2 * 8 = 56, and with a menu 56 + 17 + 1 = 74.
    const int text = QFontMetrics(faceFont()).horizontalAdvance(m_text) + 2 * s(8);
    return m_menuList.empty() ? text : text + s(17) + s(1);
}

// Kept in step with the face: after resizes and list changes too.
void KYexComboboxButtonWidget::updatePartRects()
{
    const QRect r = rect();
    if (m_menuList.empty()) {
        m_buttonRect = r;
        // An empty rectangle contains no point, so without entries a press can never open a menu.
        m_arrowRect = QRect();
        return;
    }
    // The parts must not overlap, since a press is assigned by position. For a width of 100 at
    // scale 1 the arrow part covers columns 82 to 98 and the main part 0 to 81.
    m_arrowRect = QRect(int(r.right() - KLiteStyle::dpiScaled(17)), r.top(), s(17), r.height());
    m_buttonRect = QRect(r.left(), r.top(), int((r.width() - m_arrowRect.width()) - KLiteStyle::dpiScaled(1)),
                         r.height());
}

void KYexComboboxButtonWidget::showEvent(QShowEvent *event)
{
    updatePartRects();
    QWidget::showEvent(event);
}

void KYexComboboxButtonWidget::resizeEvent(QResizeEvent *event)
{
    updatePartRects();
    QWidget::resizeEvent(event);
}

void KYexComboboxButtonWidget::enterEvent(QEvent *)
{
    if (!isEnabled())
        return;
    m_hovered = true;
    update();
}

void KYexComboboxButtonWidget::leaveEvent(QEvent *)
{
    if (!isEnabled())
        return;
    m_hovered = false;
    update();
}

void KYexComboboxButtonWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    m_buttonHovered = m_buttonRect.contains(event->pos());
    // Moving ends the pressed look. The release decides by position alone, so a click still runs
    // the command after a small movement.
    m_pressed = false;
    QWidget::mouseMoveEvent(event);
    update();
}

void KYexComboboxButtonWidget::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // Outside the arrow part a press only changes the look; the command runs on release.
    if (!m_arrowRect.contains(event->pos())) {
        m_buttonHovered = true;
        update();
        return;
    }
    KApplication::setMouseEnterWidget(this);
    if (m_menuShown) {
        // The press closes the open menu.
        m_pressed = false;
        m_buttonHovered = false;
        return;
    }
    openMenu();
}

// Builds a fresh menu for each opening, so it reflects the current list, and blocks until the menu
// closes. exec() runs its own event loop, so paint events still arrive meanwhile and let
// paintEvent() set m_menuShown.
void KYexComboboxButtonWidget::openMenu()
{
    QPointer<KYexComboboxButtonWidget> guard(this);
    auto *menu = new KLiteMenu(this, 2);
    menu->setMinimumWidth(m_menuWidth > 0 ? m_menuWidth : width());
    for (const MenuListInfo &entry : m_menuList) {
        QAction *action = entry.icon.isEmpty()
                              ? menu->addAction(entry.text)
                              : menu->addAction(KYexnavimoUtilLite::loadThemeIcon(entry.icon), entry.text);
        action->setShortcut(QKeySequence());
        // The handler owns its copy, so the choice stays valid even if the list is replaced while
        // the menu is open.
        const MenuListInfo copy = entry;
        connect(action, &QAction::triggered, this, [this, copy] { emit onMenuClicked(copy); }, Qt::DirectConnection);
    }
    QPoint p = KPopupWidget::getWidgetGlobalBottomLeftPos(this);
    p.ry() += int(KZEPStyle::dpiScaled(4));
    // The menu needs its final size now, because its height decides below whether it fits under
    // the button.
    menu->adjustSize();
    QScreen *screen = QGuiApplication::screenAt(p);
    // screenAt() finds nothing for a point outside all screens, for instance just below the bottom
    // edge.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Opens upwards when there is no room below. With p.y() at 1000, a menu 100 high and a screen
    // bottom at 1079, 1100 is too far; for a button at y 960 the menu moves to 960 - 100 - 4 =
    // 856.
    if (screen && p.y() + menu->height() > screen->availableGeometry().bottom())
        p.setY(int(KPopupWidget::getWidgetGlobalPos(this).y() - menu->height() - KZEPStyle::dpiScaled(4)));
    menu->exec(p);
    delete menu;
    if (!guard)
        return;
    m_pressed = false;
    // Painting at once with m_pressed cleared turns m_menuShown off, so the next press on the
    // arrow opens the menu again.
    repaint();
    m_buttonHovered = false;
}

void KYexComboboxButtonWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    m_pressed = false;
    if (event->button() == Qt::LeftButton && m_buttonRect.contains(event->pos()))
        emit trigger();
}

QColor KYexComboboxButtonWidget::themeColor(const char *property, const QColor &def) const
{
    return KDrawHelper::getColorFromTheme(m_themeClass, QLatin1String(property), def, true);
}

void KYexComboboxButtonWidget::paintEvent(QPaintEvent *)
{
    // Hover is taken afresh from the cursor at each paint and overrides what the mouse handlers
    // stored, so a missed enter or leave event cannot leave a stale highlight.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    m_hovered = rect().contains(cursor);
    m_buttonHovered = m_buttonRect.contains(cursor);
    m_arrowHovered = m_arrowRect.contains(cursor);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    painter.setPen(Qt::NoPen);
    const int radius = s(5);
    QColor base = isEnabled() ? themeColor("background", QColor("#0A6CFF"))
                              : themeColor("background-disable", QColor(0x0A, 0x6C, 0xFF, 0x4C));
    QColor state;
    if (m_hovered)
        state = themeColor("background-hover", QColor("#3B89FF"));
    // Tested after hover so that the pressed colour wins when both apply.
    if (m_pressed)
        state = themeColor("background-down", QColor("#0063F4"));
    // Without a menu the whole face changes colour; with one the base stays and only the part
    // under the cursor is painted over.
    if (m_menuList.empty() && m_hovered)
        base = state;
    painter.setBrush(base);
    painter.drawRoundedRect(rect(), radius, radius, Qt::AbsoluteSize);
    painter.restore();

    if (!m_menuList.empty() && (m_hovered || m_pressed)) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(state);
        if (m_buttonHovered) {
            painter.drawRoundedRect(m_buttonRect, radius, radius, Qt::AbsoluteSize);
            // Squares off the rounded corners on the side that meets the arrow part; the other
            // branch does the same for the arrow part's left side.
            painter.drawRect(QRect(m_buttonRect.right() - radius, m_buttonRect.top(),
                                   int(KLiteStyle::dpiScaled(1) + radius), m_buttonRect.height()));
        } else {
            painter.drawRoundedRect(m_arrowRect, radius, radius, Qt::AbsoluteSize);
            painter.drawRect(QRect(m_arrowRect.left(), m_buttonRect.top(), radius, m_arrowRect.height()));
        }
        painter.restore();
    }

    painter.setFont(faceFont());
    painter.setPen(themeColor("text", QColor("#FFFFFF")));
    painter.drawText(m_buttonRect, Qt::AlignCenter, m_text);

    if (m_menuList.empty())
        return;
    // A press that is not over the main part counts as an open menu. mousePressEvent() relies on
    // this value to tell a closing press from an opening one.
    m_menuShown = m_pressed && !m_buttonHovered;
    const QIcon arrow = KDrawHelper::loadIcon(m_menuShown && m_arrowHovered ? QStringLiteral("arrow_up_white")
                                                                             : QStringLiteral("arrow_down_white"));
    const QSize size = KLiteStyle::dpiScaledSize(QSize(16, 16));
    const QRect iconRect(m_arrowRect.left() + (m_arrowRect.width() - size.width()) / 2,
                         m_arrowRect.top() + (m_arrowRect.height() - size.height()) / 2, size.width(), size.height());
    arrow.paint(&painter, iconRect, Qt::AlignLeft | Qt::AlignTop, QIcon::Normal, QIcon::Off);
    // The splitter shows only at rest, since the highlight already separates the parts. At height
    // 32 and scale 1 it runs from y 8 to 24.
    if (!m_hovered && !m_pressed) {
        const int penWidth = s(1);
        painter.setPen(QPen(isEnabled() ? themeColor("splitter", QColor("#3B89FF"))
                                        : themeColor("splitter-disable", QColor(0xFF, 0xFF, 0xFF, 0x4C)),
                            penWidth));
        const int x = m_buttonRect.right() + penWidth / 2;
        const int o = (m_buttonRect.height() - s(16)) / 2;
        painter.drawLine(x, o, x, m_buttonRect.height() - o);
    }
}
