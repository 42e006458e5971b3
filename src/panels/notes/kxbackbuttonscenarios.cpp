/*
 * Measures and paints the range chip as an inline object of the text document. The label is read
 * from the owner on each call and not stored, so intrinsicSize and drawObject work from the same
 * current text. sigSizeChange reports a measured size that differs from the last one. The
 * highlight and the arrow mirror the state of the owner's range button; this class handles no
 * input itself.
 */
#include "panels/notes/kxbackbuttonscenarios.h"

#include "panels/notes/knoteseditwidget.h"
#include "panels/notes/kyexsliderangecomboboxcommand.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "panels/widgets/kyextextobjectedit.h"

#include "mralite/kdrawhelper.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kLeftMargin = 10;
constexpr int kRightMargin = 6;
constexpr int kIconSize = 12;
constexpr int kGap = 4;
constexpr int kMaxTextWidth = 65;
constexpr int kRightPart = 6;
// The parts left of kRightPart for a label at the text limit: 10 + 65 + 4 + 12 + 6 = 97. It must
// change together with those constants.
constexpr int kElidedWidth = 97;
constexpr int kHeight = 28;
} // namespace

// The owner's text edit must exist before the chip is made, since its inner edit and font are read
// here. The font is kept as a copy, which both measuring and drawing use.
KxBackButtonScenarios::KxBackButtonScenarios(KNotesEditWidget *owner)
    : KxYexTextScenarios(owner ? owner->textEdit()->getEdit() : nullptr, owner), m_owner(owner),
      m_font(owner ? owner->textEdit()->getEdit()->font() : QFont()),
      m_arrowUp(KYexnavimoUtilLite::loadSkinIcon(QStringLiteral("arrowup"))),
      m_arrowDown(KYexnavimoUtilLite::loadSkinIcon(QStringLiteral("arrowdown")))
{
}

QSizeF KxBackButtonScenarios::sizeForLabel(const QString &label) const
{
    const qreal w = QFontMetricsF(m_font).horizontalAdvance(label);
    // The two branches meet at the limit: 38 + 65 equals 97 + 6. A label 40 wide gives 78.
    const qreal width = w > kMaxTextWidth ? kElidedWidth + kRightPart
                                          : kLeftMargin + kGap + kIconSize + kRightMargin + kRightPart + w;
    return QSizeF(width, kHeight);
}

QSizeF KxBackButtonScenarios::intrinsicSize(QTextDocument *, int, const QTextFormat &)
{
    const QSizeF size = sizeForLabel(m_owner ? m_owner->rangeText() : QString());
    // m_lastSize starts as -1 by -1, so the first call emits. Later layout passes with an
    // unchanged size stay silent.
    if (!qFuzzyCompare(size.width(), m_lastSize.width()) || !qFuzzyCompare(size.height(), m_lastSize.height())) {
        m_lastSize = size;
        emit sigSizeChange(size);
    }
    return size;
}

void KxBackButtonScenarios::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                       const QTextFormat &)
{
    if (!m_owner)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    KYexSlideRangeButton *button = m_owner->rangeButton();
    // Hovering lights the background but does not turn the arrow, which ignores underMouse below.
    const bool active = button && (button->isChecked() || button->isDown() || button->isPressed() || button->underMouse());
    if (active) {
        QPainterPath path;
        path.addRoundedRect(rect.adjusted(0, 0, -kRightPart, 0), 4, 4);
        painter->fillPath(path, KDrawHelper::getColorFromTheme(QStringLiteral("KxBackButtonScenarios"),
                                                               QStringLiteral("background"), QColor(0xEE, 0xEB, 0xF7)));
    }
    const QFontMetrics metrics(m_font);
    QString label = m_owner->rangeText();
    if (metrics.horizontalAdvance(label) > kMaxTextWidth)
        label = metrics.elidedText(label, Qt::ElideRight, kMaxTextWidth);
    const int labelWidth = metrics.horizontalAdvance(label);
    const QRectF textRect(rect.left() + kLeftMargin, rect.top() + (kHeight - metrics.height()) / 2.0, labelWidth,
                          metrics.height());
    painter->setFont(m_font);
    painter->setPen(KDrawHelper::getColorFromTheme(QStringLiteral("KxBackButtonScenarios"), QStringLiteral("text"),
                                                   QColor(0x6E, 0x5B, 0xFF)));
    painter->drawText(textRect, Qt::AlignCenter, label);
    // The icon follows the drawn text: for a label 40 wide it starts 10 + 40 + 4 = 54 from the
    // left edge.
    const QRectF iconRect(textRect.right() + kGap, rect.top() + (kHeight - kIconSize) / 2.0, kIconSize, kIconSize);
    const bool up = button && (button->isPressed() || button->isChecked() || button->isDown());
    (up ? m_arrowUp : m_arrowDown).paint(painter, iconRect.toRect());
    painter->restore();
}
