/*
 * Paints a themed rounded box and then the AI gradient frame on top of it. The theme is looked up
 * again at each paint, so a new class name takes effect with a plain repaint.
 */
#include "panels/widgets/kxgradientframetexteditex.h"

#include "panels/widgets/kyexaigcgradient.h"

#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"

#include <QPainter>

KxGradientFrameTextEditEx::KxGradientFrameTextEditEx(QWidget *parent) : QWidget(parent)
{
}

void KxGradientFrameTextEditEx::setThemeClassName(const QString &themeClass)
{
    m_themeClassName = themeClass;
    update();
}

void KxGradientFrameTextEditEx::paintEvent(QPaintEvent *)
{
    const QString themeClass = m_themeClassName.isEmpty() ? QStringLiteral("KxGradientFrameTextEdit") : m_themeClassName;
    const int radius = int(KLiteStyle::dpiScaled(
        KDrawHelper::getHintFromTheme(themeClass, QStringLiteral("borderRadius"), 0).toInt()));
    const QColor border = KDrawHelper::getColorFromTheme(themeClass, QStringLiteral("border"));
    const QColor background = KDrawHelper::getColorFromTheme(themeClass, QStringLiteral("background"));
    QPainter painter(this);
    // When the theme gives no valid background, an empty brush is passed, so no fill colour is
    // invented for the box.
    KDrawHelper::drawBackGroundPlus(&painter, rect(), background.isValid() ? QBrush(background) : QBrush(Qt::NoBrush),
                                    border, radius, KDrawHelper::AllCorners);
    drawAiGradientFrame(&painter, this);
}
