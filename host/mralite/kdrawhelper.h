#pragma once
// The host's theme look-ups: hints, colours, fonts and palettes by theme class
// and key, read from the theme table of the current skin (an unset key gives
// the caller's default).
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QVariant>

class KDrawHelper
{
public:
    enum ThemeProp { Prop_Text = 0, Prop_Title = 1 };

    static QVariant getHintFromTheme(const QString &themeClass, const QString &key, const QVariant &def = QVariant());
    static QColor getColorFromTheme(const QString &themeClass, const QString &key, const QColor &def = QColor(),
                                    bool withAlpha = true);
    static QFont getFontFromTheme(const QString &themeClass, ThemeProp prop, const QFont &def = QFont());
    static QPalette getPaletteFromTheme(const QString &themeClass);
};
