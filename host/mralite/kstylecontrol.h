#pragma once
// Control API of the stand-in theme, style and skin (tests and the demo host
// only): the DPI factor, the theme table, the icons the loader knows and the
// dark-skin switch.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QStringList>
#include <QString>
#include <QVariant>

class QObject;

namespace kstylecontrol {
void setDpiScale(qreal factor); // 1.0 by default
// Theme table: (theme class, key) → value. Colours as QColor, hints as any value.
void setThemeValue(const QString &themeClass, const QString &key, const QVariant &value);
void setThemeFont(const QString &themeClass, int prop, const QFont &font);
void clearTheme();
// Icons known to KApplication::loadIcon (names not set give a null icon).
void setIcon(const QString &name, const QIcon &icon);
void clearIcons();
// Whether the application has a skin, and whether it is dark.
void setSkinPresent(bool present);
void setDarkSkin(bool dark);
// Objects registered with the skin as icon-colour group objects.
int iconColorGroupCount();
QObject *iconColorGroupObject(const QString &group);
int bindIconColorCalls();
// Whether the application opens web addresses itself (false by default), and
// the addresses it opened.
void setOpensUrlsItself(bool on);
QStringList hostOpenedUrls();
// How many times a skin sub-package is held now.
int subPackageCount(const QString &name);
} // namespace kstylecontrol
