#pragma once
// The host's theme look-ups and drawing helpers: hints, colours, fonts and
// palettes by theme class and key, read from the theme of the current skin and
// its sub-themes (an unset key gives the caller's default); rounded shapes,
// themed backgrounds and text.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainterPath>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QVariant>

class KThemeLoader;
class QPainter;

class KDrawHelper
{
public:
    enum ThemeProp { Prop_Text = 0, Prop_Title = 1 };
    // Corner bits of the rounded shapes.
    enum Corner { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8, AllCorners = 15 };

    static QVariant getHintFromTheme(const QString &themeClass, const QString &key, const QVariant &def = QVariant());
    static QColor getColorFromTheme(const QString &themeClass, const QString &key, const QColor &def = QColor(),
                                    bool withAlpha = true);
    static QFont getFontFromTheme(const QString &themeClass, ThemeProp prop, const QFont &def = QFont());
    static QFont getFontFromTheme(const QString &themeClass, const QString &prop, const QFont &def, bool bold,
                                  bool italic, bool underline);
    static QPalette getPaletteFromTheme(const QString &themeClass);

    // The rectangle's path with the corners of the mask rounded by radius.
    static QPainterPath getBoundPath(const QRect &rect, int radius, int corners);
    static QPainterPath getBoundPathF(const QRectF &rect, qreal radius, int corners);
    // Fills the rounded shape with brush and outlines it in border (when valid).
    static void drawBackGroundPlus(QPainter *painter, const QRect &rect, const QBrush &brush, const QColor &border,
                                   int radius, int corners);
    // Draws text elided to rect in the theme's colour of prop for the class,
    // or in color when it is valid (a hover colour, say).
    static void drawText(QPainter *painter, const QRect &rect, const QString &text, int flags, const QFont &font,
                         const QString &themeClass, Qt::TextElideMode elide = Qt::ElideNone,
                         ThemeProp prop = Prop_Text, const QColor &color = QColor());

    static QIcon loadIcon(const QString &name);
    static bool isDarkSkin();

    // Sub-themes: the classes and keys of a loaded theme file become visible
    // to the look-ups above under the base name, until removed. Removing
    // takes away the entry of that base name only when loader added it.
    static void addSubTheme(KThemeLoader *loader, const QString &baseName);
    static void removeSubTheme(KThemeLoader *loader, const QString &baseName);
};
