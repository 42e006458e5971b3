// kyex-pngcheck on pictures drawn the way the slide renderer draws text and
// declaring it the way the renderer does: what the pixels show is checked,
// not only what the picture says was drawn.
#include "yexcore/kyexsliderenderer.h"
#include "yexcore/kyextextlayout_p.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTextLayout>

#include <functional>

namespace {
const double kScale = 4.0 / 3.0;
const QPointF kOrigin(20, 24);

// A text drawn in drawnFont over what under() paints, then what over()
// paints; declared in declaredFont as the renderer declares it.
QImage picture(const QString &text, const QFont &drawnFont, const QFont &declaredFont, const QColor &ink,
               const QColor &declaredUnder, const std::function<void(QPainter &)> &under = {},
               const std::function<void(QPainter &)> &over = {})
{
    QImage image(qRound(400 * kScale), qRound(90 * kScale), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    const auto laidOut = [&](QTextLayout &layout) {
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(360);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
    };
    QTextLayout drawn(text, drawnFont, yexcore::textlayout::pointsDevice());
    laidOut(drawn);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(kScale, kScale);
    if (under)
        under(painter);
    painter.setPen(ink);
    drawn.draw(&painter, kOrigin);
    if (over)
        over(painter);
    painter.end();
    QTextLayout declared(text, declaredFont, yexcore::textlayout::pointsDevice());
    laidOut(declared);
    const QString boxes = KYexSlideRenderer::drawnTextBoxes(declared, kOrigin, kScale, QRectF(0, 0, 400, 90), image.size());
    image.setText(QStringLiteral("Texts"), QStringList{declaredFont.family(), text, ink.name(), declaredUnder.name(), boxes}
                                               .join(QLatin1Char('\t')));
    return image;
}

QFont rendererFont(double size = 24)
{
    drawing::TextFont f;
    f.family = QStringLiteral("DejaVu Sans");
    f.size = size;
    return yexcore::textlayout::fontOf(f);
}

// kyex-pngcheck's verdict on a folder holding just this picture.
QString check(const QImage &image, int *exitCode)
{
    const QString folder = kyextest::tempFolder() + QStringLiteral("/pictures");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QStringLiteral("/slide.png")));
    return QString::fromUtf8(kyextest::runProgram(QStringLiteral(KYEX_PNGCHECK), {folder, QStringLiteral("1")}, folder,
                                                  QByteArray(), exitCode));
}
} // namespace

TEST(PngCheckPixels, TextDrawnAsDeclaredPasses)
{
    const QFont font = rendererFont();
    for (const QString &text : {QStringLiteral("Owls at night"), QStringLiteral("Owls 目录 谢谢 主题")}) {
        SCOPED_TRACE(text.toStdString());
        // Dark on light, and light on a dark fill.
        int exitCode = -1;
        QString out = check(picture(text, font, font, QColor("#1f1f1f"), Qt::white), &exitCode);
        EXPECT_EQ(exitCode, 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("1 picture(s), 0 fault(s)"))) << out.toStdString();
        out = check(picture(text, font, font, Qt::white, QColor("#1f3a5f"),
                            [](QPainter &p) { p.fillRect(QRectF(0, 0, 400, 90), QColor("#1f3a5f")); }),
                    &exitCode);
        EXPECT_EQ(exitCode, 0) << out.toStdString();
    }
}

TEST(PngCheckPixels, FaultsOnlyThePixelsShow)
{
    const QFont font = rendererFont();
    QFont noFallback = font;
    noFallback.setStyleStrategy(QFont::NoFontMerging);
    const struct
    {
        const char *name;
        QImage image;
        const char *fault;
    } cases[] = {
        // The characters the font lacks drawn without the fallback font:
        // the declared font has them, the pixels show missing-glyph boxes
        // or nothing.
        {"missing glyphs", picture(QStringLiteral("目录 谢谢"), noFallback, font, Qt::black, Qt::white),
         "text not "},
        {"missing glyph in a word", picture(QStringLiteral("Owls 目 at night"), noFallback, font, Qt::black, Qt::white),
         "text not "},
        // Text over a picture that the declared colour under it does not tell.
        {"over a picture", picture(QStringLiteral("Thank you"), font, font, Qt::black, Qt::white,
                                   [](QPainter &p) { p.fillRect(QRectF(10, 10, 380, 60), QColor("#1f3a5f")); }),
         "text that does not stand out from what it is drawn on, as drawn: \"Thank you\" (drawn #"},
        // A picture drawn over the text hides it.
        {"covered", picture(QStringLiteral("Agenda"), font, font, Qt::black, Qt::white, {},
                            [](QPainter &p) { p.fillRect(QRectF(10, 10, 380, 60), QColor("#4a90d9")); }),
         "text not shown as its glyphs (nothing of them drawn, or something drawn over them): \"Agenda\" (6 of 6 glyphs)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int exitCode = -1;
        const QString out = check(c.image, &exitCode);
        EXPECT_EQ(exitCode, 1) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("FAULT slide.png: ") + QString::fromUtf8(c.fault))) << out.toStdString();
        EXPECT_EQ(out.count(QStringLiteral("FAULT")), 1) << out.toStdString();
    }
}
