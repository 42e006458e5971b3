#include "mralite/klitebutton.h"

#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

KLiteButton::KLiteButton(QWidget *parent, int sizeType) : QPushButton(parent), m_sizeType(sizeType)
{
    setFlat(true);
}

void KLiteButton::setThemeClass(const QString &themeClass)
{
    m_themeClass = themeClass;
    update();
}

QSize KLiteButton::sizeHint() const
{
    static const int heights[] = {20, 24, 32};
    QSize hint = QPushButton::sizeHint();
    if (m_sizeType >= 0 && m_sizeType <= 2)
        hint.setHeight(qMax(hint.height(), int(KLiteStyle::dpiScaled(heights[m_sizeType]))));
    return hint;
}

void KLiteButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const bool enabled = option.state & QStyle::State_Enabled;
    QColor background;
    if (!m_themeClass.isEmpty()) {
        const char *key = !enabled                                            ? "background-disabled"
                          : (option.state & QStyle::State_Sunken)             ? "background-pressed"
                          : (option.state & QStyle::State_MouseOver)          ? "background-hover"
                                                                              : "background";
        background = KDrawHelper::getColorFromTheme(m_themeClass, QLatin1String(key));
        const QColor text = KDrawHelper::getColorFromTheme(
            m_themeClass, enabled ? QStringLiteral("text") : QStringLiteral("text-disabled"));
        if (text.isValid())
            option.palette.setColor(QPalette::ButtonText, text);
    }
    if (background.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        const qreal radius = KLiteStyle::dpiScaled(4);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    } else if (m_themeClass.isEmpty()) {
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
    }
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    QRect iconRect = contents;
    if (!option.icon.isNull() && !option.text.isEmpty()) {
        iconRect.setWidth(option.iconSize.width());
        iconRect.moveLeft(contents.left());
    }
    if (!option.icon.isNull())
        drawIcon(&painter, option, iconRect);
    if (!option.text.isEmpty()) {
        QStyleOptionButton label = option;
        label.icon = QIcon();
        if (!option.icon.isNull())
            label.rect.setLeft(iconRect.right() + 1);
        painter.drawControl(QStyle::CE_PushButtonLabel, label);
    }
}

void KLiteButton::drawIcon(QPainter *painter, const QStyleOptionButton &option, const QRect &rect)
{
    const bool enabled = option.state & QStyle::State_Enabled;
    const QIcon::Mode mode = !enabled ? QIcon::Disabled
                             : (option.state & QStyle::State_MouseOver) ? QIcon::Active
                                                                         : QIcon::Normal;
    const QIcon::State state = (option.state & QStyle::State_On) ? QIcon::On : QIcon::Off;
    option.icon.paint(painter, rect, Qt::AlignCenter, mode, state);
}

KLiteCloseButton::KLiteCloseButton(bool flat, QWidget *parent) : QPushButton(QStringLiteral("×"), parent)
{
    setFlat(flat);
}
