/*
 * Draws the cells of a layout gallery: a rounded highlight, a clipped picture with an outline, and
 * an elided caption underneath. The gallery passes a cell its rectangle through prepareDrawItem,
 * which keeps it for later hit tests and shown-reports, and paints the cell through drawItem. The
 * smaller preview cell derives from the gallery cell, replaces its size and painting, and shares
 * its caption code.
 */
#include "assist/newlayout/knewlayoutthumbnailitem.h"

#include "assist/newlayout/knewlayoutthumbnailmodel.h"
#include "assist/newlayout/kxyexnewlayoutmanager.h"
#include "support/hostui/kyexpanelhost.h"

#include "hoxel/kxmainwindow.h"
#include "hoxel/kzepstyle.h"
#include "mralite/kdrawhelper.h"
#include "mralite/kdrawhelpfunc.h"
#include "mralite/klitestyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace {
// A break is removed without a space in its place, so "Two" and "Content" on separate lines become
// "TwoContent".
QString oneLine(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}
} // namespace

KNewLayoutThumbnailItem::KNewLayoutThumbnailItem(KGalleryAbstractModel *model, const QPixmap &pixmap,
                                                 const QString &text, int layoutId, const QString &masterName)
    : KGalleryModelAbstractItem(QIcon(), oneLine(text), model), m_pixmap(pixmap), m_layoutId(layoutId),
      m_masterName(masterName)
{
}

namespace {
qreal S(qreal v)
{
    return KZEPStyle::dpiScaled(v);
}
int L(qreal v)
{
    return int(KLiteStyle::dpiScaled(v));
}
int textWidth(const QString &text)
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(text);
}
} // namespace

QSize KNewLayoutThumbnailItem::sizeHint() const
{
    // At a scale of 1 this is 150 + 12 + 2 = 164 wide and 83 + 12 + 20 + 6 + 2 = 123 high: the
    // picture with a margin of 6 on each side, plus the caption's room below.
    return QSize(int(L(150) + S(6) * 2 + S(2)), int(L(83) + S(6) * 2 + S(20) + S(6) + S(2)));
}

void KNewLayoutThumbnailItem::prepareDrawItem(const QRect &contentRect)
{
    m_itemRect = contentRect;
    // Must be set before the report below, because resShowSendInfo ignores an item that is not
    // laid out.
    m_laidOut = true;
    auto *owner = qobject_cast<KNewLayoutThumbnailModel *>(model());
    if (owner && owner->manager() && !owner->manager()->isNameReported(owner->manager()->lastLayoutName()))
        owner->resShowSendInfo(this, 0);
}

QString KNewLayoutThumbnailItem::elideToWidth(const QString &text, int low, int high, int maxWidth)
{
    // Binary search in which high stays a length that is too wide and low one that fits. With
    // characters 10 wide, 10 of them and maxWidth 45, low and high go from 1 and 10 to 1 and 5, 3
    // and 5, then 4 and 5, which gives 4 characters.
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        if (textWidth(text.left(mid)) >= maxWidth)
            high = mid;
        else
            low = mid;
    }
    // The starting low is not measured in the loop, so it may still be too wide here; one
    // character is dropped, but the result keeps at least one.
    if (textWidth(text.left(low)) > maxWidth)
        return text.left(qMax(low - 1, 1));
    return text.left(low);
}

void KNewLayoutThumbnailItem::drawItem(QPainter *painter, const QRect &rect)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // The highlight marks the hovered cell and the model's current cell; when a cell is both, the
    // hover colour wins.
    if (isHovered() || (model() && model()->indexOf(this) == model()->currentIndex())) {
        const QRect area = rect.adjusted(0, 0, -int(S(1) * 2), -int(S(1) * 2));
        const QColor colour = KDrawHelper::getColorFromTheme(
            QStringLiteral("CommonThemePalette"),
            isHovered() ? QStringLiteral("kd-color-state-hover") : QStringLiteral("kd-color-state-pressed"),
            QColor(13, 13, 13, isHovered() ? 15 : 26));
        painter->fillPath(KDrawHelpFunc::getBoundPath(area, 6, KDrawHelper::AllCorners), colour);
    }
    // The pixmap's size is grown by the margin and target below takes the same truncated margin
    // off again, so the picture is drawn at its own size without scaling.
    const QRect iconRect(rect.topLeft(), m_pixmap.size().grownBy(QMargins(int(S(6)), int(S(6)), int(S(6)), int(S(6)))));
    if (!m_pixmap.isNull()) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect target = iconRect.adjusted(int(S(6)), int(S(6)), -int(S(6)), -int(S(6)));
        const QPainterPath clip = KDrawHelper::getBoundPath(target, int(S(6)), KDrawHelper::AllCorners);
        painter->setClipPath(clip);
        painter->drawPixmap(target, m_pixmap);
        // The outline runs along the clip's edge, so with clipping left on the outer half of its
        // stroke would be cut away.
        painter->setClipping(false);
        painter->setPen(QColor(13, 13, 13, 61));
        painter->drawPath(clip);
        painter->restore();
    }
    const QRect textRect =
        QRect(iconRect.left(), iconRect.bottom(), rect.width(), rect.height() - iconRect.height())
            .adjusted(int(S(6)), int(S(1)), -int(S(6)), int(S(1)));
    drawCaption(painter, textRect, L(12));
}

void KNewLayoutThumbnailItem::drawCaption(QPainter *painter, const QRect &textRect, int pixelSize) const
{
    QString caption = text();
    const int ellipsis = textWidth(QStringLiteral("..."));
    // The width of the dots is taken off before the search: in a rectangle 100 wide with dots 9
    // wide, the prefix gets 91.
    if (textWidth(caption) > textRect.width())
        caption = elideToWidth(caption, 1, caption.size(), textRect.width() - ellipsis) + QStringLiteral("...");
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(pixelSize);
    painter->setFont(font);
    KDrawHelpFunc::drawColorText(painter, textRect, Qt::AlignHCenter | Qt::AlignTop, caption,
                                 KDrawHelpFunc::getCommonTextColor(kyexpanels::currentMainWindow()));
}

KNewLayoutHoverThumbnailItem::KNewLayoutHoverThumbnailItem(KGalleryAbstractModel *model, const QPixmap &pixmap,
                                                           const QString &text, int layoutId)
    : KNewLayoutThumbnailItem(model, pixmap, text, layoutId, QString())
{
}

QSize KNewLayoutHoverThumbnailItem::sizeHint() const
{
    // At a scale of 1 this is 110 by 78.
    return QSize(int(L(100) + S(10)), int(L(56) + S(22)));
}

// Smaller than a thumbnail: the picture at its own size, a finer outline and
// a smaller caption just below it, all inside the preview's row.
void KNewLayoutHoverThumbnailItem::drawItem(QPainter *painter, const QRect &rect)
{
    painter->setRenderHint(QPainter::Antialiasing);
    if (isHovered() || (model() && model()->indexOf(this) == model()->currentIndex())) {
        const QRect area = rect.adjusted(int(S(1)), 0, -int(S(1)), 0);
        const QColor colour = KDrawHelper::getColorFromTheme(
            QStringLiteral("CommonThemePalette"),
            isHovered() ? QStringLiteral("kd-color-state-hover") : QStringLiteral("kd-color-state-pressed"),
            QColor(13, 13, 13, isHovered() ? 15 : 26));
        painter->fillPath(KDrawHelpFunc::getBoundPath(area, 6, KDrawHelper::AllCorners), colour);
    }
    // Unlike in the gallery cell, this rectangle has no margin; the picture is shifted inside the
    // cell instead.
    const QRect iconRect(rect.topLeft(), pixmap().size());
    if (!pixmap().isNull()) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect target = iconRect.translated(int(S(5)), int(S(4)));
        const QPainterPath clip = KDrawHelper::getBoundPath(target, int(S(4)), KDrawHelper::AllCorners);
        painter->setClipPath(clip);
        painter->drawPixmap(target, pixmap());
        painter->setClipping(false);
        // With a scale of 1 the width truncates to 0, which Qt draws as a one-pixel line, so the
        // outline does not vanish.
        painter->setPen(QPen(QColor(13, 13, 13, 30), int(S(0.5))));
        painter->drawPath(clip);
        painter->restore();
    }
    // The two offsets of 4 add up: one makes up for the picture's own downward shift, the other is
    // the gap to the caption.
    const QRect textRect = QRect(iconRect.left(), iconRect.bottom() + int(S(4)), rect.width(), rect.height() - iconRect.height())
                               .translated(0, int(S(4)));
    drawCaption(painter, textRect, L(10));
}
