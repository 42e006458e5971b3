/*
 * Sizes and paints an inline object of a text document: the layout reserves the room that
 * intrinsicSize() returns, and drawObject() fills it. Both read the name from the same format
 * property and measure it through textWidth(), so the reserved and the painted width agree. Font,
 * logo and scaled sizes are fixed at construction, while opacity, scale and hover are read from
 * the editor at each paint.
 */
#include "panels/widgets/kxyextextscenarios.h"

#include "support/config/kyexconfiggetters.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "transport/http/kxaiserverconfig.h"

#include "mralite/kapplication.h"
#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
qreal scaled(qreal value)
{
    return KLiteStyle::dpiScaled(value);
}

QIcon iconAt(const QIcon &source, int side)
{
    return QIcon(source.pixmap(QSize(side, side)));
}

QIcon chipLogo()
{
    const int side = int(scaled(16));
    if (isSpecialEdition())
        return iconAt(KApplication::loadIcon(QStringLiteral("zep_ai_logo_vu")), side);
    // A brand logo is used only if its path names an existing file; an empty map or a missing key
    // falls through to the built-in icon.
    const QVariantMap brand = aiBrandCfgMap();
    const QString file = brand.value(QStringLiteral("logo")).toString();
    if (!brand.isEmpty() && !file.isEmpty() && QFileInfo(file).isFile())
        return iconAt(QIcon(file), side);
    return iconAt(QIcon(QStringLiteral(":/icons_svg/20x20/zep_ai_logo.svg")), side);
}
} // namespace

KxYexTextScenarios::KxYexTextScenarios(KText2TextTextEdit *editor, QObject *parent)
    : QObject(parent ? parent : editor),
      m_font(editor ? editor->font() : QFont(QStringLiteral("Microsoft YaHei"), 9)),
      m_editor(editor),
      m_iconSize(scaled(16)),
      m_iconGap(scaled(2)),
      m_margin(scaled(2)),
      m_endSpace(scaled(6)),
      m_chipHeight(scaled(22)),
      m_logo(chipLogo())
{
}

QString KxYexTextScenarios::elidedName(const QString &name) const
{
    const QFontMetricsF metrics(m_font);
    // The limit follows the font: if that character is 12 pixels wide, names are cut at 132
    // pixels.
    return metrics.elidedText(name, Qt::ElideRight, 11 * metrics.horizontalAdvance(QChar(0x4E2D)));
}

qreal KxYexTextScenarios::textWidth(const QString &name) const
{
    if (name.isEmpty())
        return 0;
    return QFontMetricsF(m_font).horizontalAdvance(elidedName(name)) + scaled(6);
}

QSizeF KxYexTextScenarios::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    const qreal w = textWidth(format.property(KText2TextTextEdit::ScenarioTitleProperty).toString());
    // At scale 1 a chip without a name is 2*2 + 16 + 2 + 0 + 6 = 28 wide and 22 high; a name 60
    // pixels wide adds 66, which gives 94.
    return QSizeF(2 * m_margin + m_iconSize + m_iconGap + w + m_endSpace, m_chipHeight);
}

void KxYexTextScenarios::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                    const QTextFormat &format)
{
    const QString name = format.property(KText2TextTextEdit::ScenarioTitleProperty).toString();
    KText2TextTextEdit *edit = m_editor.data();
    // The text after the chip is drawn with the painter as it was.
    painter->save();
    painter->setOpacity(1);
    // Takes the end space off the painted area, so the chip keeps a gap to the text after it. At
    // scale 1 the 28 wide nameless chip becomes a 22 by 22 square.
    QRectF r = rect.adjusted(0, 0, -(name.isEmpty() ? m_endSpace : m_endSpace - m_margin), 0);
    painter->setRenderHint(QPainter::Antialiasing);

    // This inner save confines the animation's opacity to the background; logo and name stay at
    // full strength. Without an editor just the background and the hover effect drop out.
    painter->save();
    if (edit) {
        painter->setOpacity(edit->scenariosOpacity());
        QRectF background(QPointF(), r.size() * edit->scenariosScale());
        background.moveCenter(r.center());
        QPainterPath path;
        const qreal radius = scaled(4);
        path.addRoundedRect(background.adjusted(-1, -1, 1, 1), radius, radius);
        if (edit->isChipAnimating())
            painter->fillPath(path, KDrawHelper::getColorFromTheme(QStringLiteral("KxAIGCScenariosObj"),
                                                                   QStringLiteral("background_pressed"),
                                                                   QColor(0xE5, 0xE3, 0xFA)));
    }
    painter->restore();

    if (edit && edit->underMouse() && edit->isHoverOnChip())
        painter->setOpacity(0.8);
    const int down = int(scaled(1));
    QRectF iconRect(r.left() + m_margin, 0, m_iconSize + m_iconGap, m_iconSize);
    iconRect.moveTop(r.top() + (r.height() - m_iconSize) / 2 + down);
    m_logo.paint(painter, iconRect.toRect(), Qt::AlignCenter);

    if (!name.isEmpty()) {
        r.setLeft(r.left() + m_iconSize + m_margin + m_iconGap);
        const QString shown = elidedName(name);
        painter->setFont(m_font);
        // Measures the centred text first, so that the gradient runs from the first to the last
        // glyph and not across the padding.
        QRectF textRect = painter->boundingRect(QRectF(r.x() + m_margin, r.y(), textWidth(name), r.height()),
                                                Qt::AlignCenter, shown);
        textRect.translate(0, down);
        QLinearGradient gradient(textRect.topLeft(), textRect.topRight());
        gradient.setColorAt(0, QColor(0xE2, 0x66, 0xC5));
        gradient.setColorAt(1, QColor(0x64, 0x6A, 0xF7));
        painter->setPen(QPen(QBrush(gradient), 1));
        painter->drawText(textRect, Qt::AlignCenter, shown);
    }
    painter->restore();
}
