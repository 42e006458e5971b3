/*
 * Measures, paints and drives a push button whose sizes and colours come from a theme class.
 * setThemeClass stores the metrics unscaled; sizeHint and paintEvent scale them and use matching
 * layout sums, so a change to one needs the same change in the other. Both take their icon and
 * text from initStyleOption. The tips run beside this: entering the button starts a delay timer,
 * its timeout pops up the toast, and leaving the button or turning the wheel over it cancels the
 * delay and hides the toast.
 */
#include "panels/widgets/kxyexaigcbutton.h"

#include "mralite/kapplication.h"
#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"
#include "mralite/klitewidgets.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace KYexCommonWidget {

namespace {
qreal scaled(qreal v)
{
    return KLiteStyle::dpiScaled(v);
}

void fillRounded(QPainter &p, const QRectF &r, const QColor &c, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius, Qt::AbsoluteSize);
    p.fillPath(path, QBrush(c));
}

// Without a skin object the button counts as light.
bool isDarkSkin()
{
    KAppSkin *skin = KApplication::skin();
    return skin && skin->isDarkSkin();
}
} // namespace

KxYexAIGCButton::KxYexAIGCButton(QWidget *parent, const QString &text, const char *iconName)
    : QPushButton(text, parent)
{
    // With a null or empty name both icon variants stay null, and initStyleOption then keeps
    // whatever icon QPushButton itself holds.
    if (iconName && *iconName)
        setIconName(QString::fromUtf8(iconName));
    // A mouse click does not take the focus, so an editor beside the button keeps its caret; the
    // focus frame in paintEvent appears after Tab or a focus set by code.
    setFocusPolicy(Qt::TabFocus);
    setIconSize(KLiteStyle::dpiScaledSize(QSize(16, 16)));
    setThemeClass(QStringLiteral("KxYexAIGCButton"));
    connect(&m_delayTimer, &QTimer::timeout, this, &KxYexAIGCButton::onDelayShowToolTip);
}

KxYexAIGCButton::KxYexAIGCButton(QWidget *parent, const char *iconName)
    : KxYexAIGCButton(parent, QString(), iconName)
{
    // This connection belongs to the constructor without a text; a button built with one keeps its
    // toast through a click until the mouse leaves or the wheel turns.
    connect(this, &QPushButton::clicked, this, &KxYexAIGCButton::onHideToolTip);
}

void KxYexAIGCButton::setThemeClass(const QString &themeClass)
{
    m_themeClass = themeClass;
    m_iconMargin = KDrawHelper::getHintFromTheme(themeClass, QStringLiteral("iconMargin"), 3).toInt();
    m_textSpacing = KDrawHelper::getHintFromTheme(themeClass, QStringLiteral("textSpacing"), 8).toInt();
    m_innerSpacing = KDrawHelper::getHintFromTheme(themeClass, QStringLiteral("innerSpacing"), 4).toInt();
    m_fontPointSize = KDrawHelper::getFontFromTheme(themeClass, KDrawHelper::Prop_Text, QFont()).pointSizeF();
    m_borderWidth = KDrawHelper::getHintFromTheme(themeClass, QStringLiteral("borderWidth"), 1).toInt();
    m_radius = KDrawHelper::getHintFromTheme(themeClass, QStringLiteral("radius"), 4).toInt();
    QFont f = font();
    // QFont reports a point size of -1 when its size is set in pixels; the widget then keeps its
    // present size. Only the size is taken from the theme font, while the family and weight stay
    // those of the widget.
    if (m_fontPointSize > 0)
        f.setPointSizeF(m_fontPointSize);
    setFont(f);
}

void KxYexAIGCButton::setIconName(const QString &name)
{
    m_icon = KApplication::loadIcon(name);
    m_darkIcon = KApplication::loadIcon(name + QStringLiteral("_dark"));
}

void KxYexAIGCButton::setIconVisible(bool visible)
{
    m_iconVisible = visible;
    update();
    // The size hint depends on this flag. updateGeometry tells a surrounding layout to ask again,
    // and adjustSize resizes the button at once for the case that no layout does.
    updateGeometry();
    adjustSize();
}

void KxYexAIGCButton::setTextVisible(bool visible)
{
    m_textVisible = visible;
    update();
    updateGeometry();
    adjustSize();
}

void KxYexAIGCButton::setIconRight(bool right)
{
    m_iconRight = right;
    update();
    updateGeometry();
    adjustSize();
}

void KxYexAIGCButton::setFlatStyle(bool flat)
{
    m_flatStyle = flat;
}

// Both callers test m_tipsToast first, because a second call would overwrite the pointer to the
// toast already made.
void KxYexAIGCButton::createTipsToast()
{
    m_tipsToast = new KLiteToolTip(this);
    m_tipsToast->applyThemeClass(QStringLiteral("KxYexAIGCTipsToastWidget"));
    m_tipsToast->setPopupDirection(3, 1, 0, 0);
    m_tipsToast->presetPopupAnchor(this, 1, 0);
}

void KxYexAIGCButton::setTipsToastEnabled(bool enabled, const QString &text, int popupInterval)
{
    m_tipsEnabled = enabled;
    // Turning the tips off only clears the flag that enterEvent checks; an existing toast is kept
    // for later. A repeated call with true also ends here, so the first text stays until
    // setTipsToastText replaces it.
    if (!enabled || m_tipsToast)
        return;
    createTipsToast();
    m_tipsToast->setDefaultText(text);
    if (popupInterval != 0) {
        m_popupTimer.setSingleShot(true);
        m_popupTimer.setInterval(popupInterval);
        connect(&m_popupTimer, &QTimer::timeout, this, [this] {
            if (m_tipsToast)
                m_tipsToast->popup(this, 0, 0, 0);
        });
    }
}

void KxYexAIGCButton::setTipsToastText(const QString &text)
{
    // Giving a text also turns the tips on, so no earlier call of setTipsToastEnabled is needed.
    m_tipsEnabled = true;
    if (!m_tipsToast)
        createTipsToast();
    m_tipsToast->setDefaultText(text);
}

void KxYexAIGCButton::initStyleOption(QStyleOptionButton *option) const
{
    QPushButton::initStyleOption(option);
    // The dark icon when the skin is dark and there is one; otherwise the
    // light icon, so that a missing dark variant does not hide the icon.
    if (isDarkSkin() && !m_darkIcon.isNull())
        option->icon = m_darkIcon;
    else if (!m_icon.isNull())
        option->icon = m_icon;
}

QSize KxYexAIGCButton::sizeHint() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const int bw = m_borderWidth;
    const bool hasIcon = !opt.icon.isNull() && m_iconVisible;
    const bool hasText = !opt.text.isEmpty() && m_textVisible;
    // With the fallback metrics at scale 1, a 16-pixel icon and a 40-pixel text, the width is 2
    // for the borders + 16 + 40 + 16 for the text spacing + 4 between icon and text = 78. An icon
    // alone gives 2 + 16 + 6 = 24.
    qreal width = scaled(2 * bw);
    const qreal height = scaled(2 * (m_iconMargin + bw)) + opt.iconSize.width();
    if (hasIcon) {
        width += opt.iconSize.width();
        if (!hasText)
            width += scaled(2 * m_iconMargin);
    }
    if (hasText) {
        width += opt.fontMetrics.size(Qt::TextSingleLine, opt.text).width() + scaled(2 * m_textSpacing);
        if (hasIcon)
            width += scaled(m_innerSpacing);
    }
    return QSize(int(width), int(height));
}

void KxYexAIGCButton::paintEvent(QPaintEvent *)
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int bw = m_borderWidth;
    const bool enabled = opt.state & QStyle::State_Enabled;
    // The opacity stays set for the whole paint, so it dims the frame, text and icon alike.
    if (!enabled)
        p.setOpacity(0.4);
    const int r = int(scaled(m_radius));
    const bool isDef = isDefault();
    auto themeColor = [this](const char *key, const QColor &def) {
        return KDrawHelper::getColorFromTheme(m_themeClass, QString::fromLatin1(key), def, true);
    };

    QColor bg;
    // The disabled state is tested first so that a mouse over a disabled button brings no hover
    // colour. It shares the pressed colours, except that a flat disabled button gets no fill.
    if (!enabled || (opt.state & QStyle::State_Sunken)) {
        if (m_flatStyle)
            bg = enabled ? themeColor("backgroundPressed", QColor(13, 13, 13, 25)) : QColor(Qt::transparent);
        else if (isDef)
            bg = themeColor("isDefaultBackgroundPressed", QColor(0x7F, 0x45, 0xF6));
        else
            bg = themeColor("notDefaultBackgroundPressed", QColor(0xEE, 0xEE, 0xEE));
    } else if (opt.state & QStyle::State_MouseOver) {
        if (m_flatStyle)
            bg = themeColor("backgroundHover", QColor(13, 13, 13, 15));
        else if (isDef)
            bg = themeColor("isDefaultBackgroundHover", QColor(0x9E, 0x74, 0xF0));
        else
            bg = themeColor("notDefaultBackgroundHover", QColor(0xF5, 0xF5, 0xF5));
    } else {
        if (m_flatStyle)
            bg = Qt::transparent;
        else if (isDef)
            bg = themeColor("isDefaultBackgroundNormal", QColor(0x88, 0x54, 0xF4));
        else
            bg = themeColor("notDefaultBackgroundNormal", QColor(0xFF, 0xFF, 0xFF));
    }

    const QRectF rect(this->rect());
    int inset = 0;
    // The frame is made of filled rounded rectangles laid over each other from the outside in,
    // each leaving a rim of the one before. The radius shrinks with the inset to keep the corners
    // parallel. For a focused default button with border 1 and radius 4 at scale 1, the focus
    // colour fills the whole area, the text colour starts at inset 2 with radius 2, and the
    // background at inset 3 with radius 1.
    if (!m_flatStyle) {
        if (opt.state & QStyle::State_HasFocus) {
            inset = int(scaled(2 * bw));
            fillRounded(p, rect, themeColor("border-focus", QColor()), r);
            if (isDef) {
                fillRounded(p, rect.adjusted(inset, inset, -inset, -inset), themeColor("isDefaultText", QColor()),
                            r - inset);
                inset = int(scaled(3 * bw));
            }
        } else {
            inset = int(scaled(bw));
            // A default button uses its background colour for border and shadow too, so its rim
            // follows the hover and pressed states.
            const QColor border = isDef ? bg : themeColor("notDefaultBorder", QColor(13, 13, 13, 25));
            const QColor shadow = isDef ? bg : themeColor("notDefaultShadow", QColor(13, 13, 13, 36));
            fillRounded(p, rect, border, r);
            // The bottom edge is not inset here, but it is for the background drawn next, so the
            // shadow colour remains visible as a strip one border width high along the bottom.
            fillRounded(p, rect.adjusted(inset, inset, -inset, 0), shadow, r - inset);
        }
    }
    fillRounded(p, rect.adjusted(inset, inset, -inset, -inset), bg, r - inset);

    const bool hasIcon = !opt.icon.isNull() && m_iconVisible;
    bool textDrawn = false;
    if (!opt.text.isEmpty() && m_textVisible) {
        // Follows the sums of sizeHint: in its 78-pixel example the icon starts at 1 + 8 = 9 and
        // the text at 9 + 16 + 4 = 29. The text ends at 69, which leaves 9 for the right spacing
        // and border.
        qreal x = scaled(m_textSpacing + bw);
        if (hasIcon && !m_iconRight)
            x += opt.iconSize.width() + scaled(m_innerSpacing);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter;
        QRect textRect = p.boundingRect(this->rect(), flags, opt.text);
        // With the icon switched off the text is centred over the full width. A button that merely
        // has no icon keeps its text at the left spacing.
        if (!m_iconVisible)
            x = (width() - textRect.width()) * 0.5;
        p.setPen(isDef ? themeColor("isDefaultText", QColor(0xFF, 0xFF, 0xFF))
                       : themeColor("notDefaultText", QColor(0x7F, 0x45, 0xF6)));
        textRect.moveLeft(int(x));
        p.drawText(textRect, flags, opt.text);
        textDrawn = true;
    }
    if (hasIcon) {
        qreal x = scaled(bw);
        // An icon on the right keeps the icon margin from the border even beside a text, whereas
        // one on the left uses the text spacing when a text was drawn.
        if (m_iconRight)
            x = width() - opt.iconSize.width() - scaled(bw) - scaled(m_iconMargin);
        else
            x += textDrawn ? scaled(m_textSpacing) : scaled(m_iconMargin);
        const qreal y = (height() - opt.iconSize.height()) * 0.5;
        opt.icon.paint(&p, QRect(int(x), int(y), opt.iconSize.width(), opt.iconSize.height()), Qt::AlignCenter,
                       QIcon::Normal, (opt.state & QStyle::State_On) ? QIcon::On : QIcon::Off);
    }
}

void KxYexAIGCButton::enterEvent(QEvent *event)
{
    // Entering again restarts the delay. A mouse that crosses the button in less than 300
    // milliseconds shows no toast, because leaveEvent stops the timer first.
    if (m_tipsEnabled && m_tipsToast)
        m_delayTimer.start(300);
    QPushButton::enterEvent(event);
}

void KxYexAIGCButton::onDelayShowToolTip()
{
    // The timer is not single-shot, so without this stop it would pop up the toast again every 300
    // milliseconds.
    m_delayTimer.stop();
    if (m_tipsToast)
        m_tipsToast->popup(this, 0, 0, 0);
}

void KxYexAIGCButton::stopTips()
{
    if (m_delayTimer.isActive())
        m_delayTimer.stop();
    // QStyleOption takes State_MouseOver from this attribute. Clearing it makes the next paint use
    // the normal colours even if the pointer is still inside, as after a turn of the wheel.
    setAttribute(Qt::WA_UnderMouse, false);
    if (m_tipsToast)
        m_tipsToast->hidePopup();
}

void KxYexAIGCButton::onHideToolTip()
{
    stopTips();
}

void KxYexAIGCButton::leaveEvent(QEvent *event)
{
    stopTips();
    QPushButton::leaveEvent(event);
}

void KxYexAIGCButton::wheelEvent(QWheelEvent *event)
{
    stopTips();
    QPushButton::wheelEvent(event);
}

void KxYexAIGCButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // QPushButton answers these keys only as a default or auto-default button; here they click
    // regardless of that.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // QAbstractButton would use these arrows to move the focus to a neighbouring button.
        // Ignoring the event lets the parent widget handle it instead.
        event->ignore();
        break;
    default:
        QPushButton::keyPressEvent(event);
    }
}

} // namespace KYexCommonWidget
