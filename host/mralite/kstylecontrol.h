#pragma once
// Control API of the stand-in theme, style and skin (tests and the demo host
// only): the DPI factor, the theme table, the icons the loader knows, the
// skin's name and dark switch, its sub-packages and the host theme's
// sub-themes.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QStringList>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;

namespace kstylecontrol {
void setDpiScale(qreal factor); // 1.0 by default
// Theme table: (theme class, key) → value. Colours as QColor, hints as any
// value. These values win over those of sub-themes.
void setThemeValue(const QString &themeClass, const QString &key, const QVariant &value);
void setThemeFont(const QString &themeClass, int prop, const QFont &font);
void setThemeFont(const QString &themeClass, const QString &prop, const QFont &font);
void clearTheme();
// Icons known to KApplication::loadIcon (names not set give a null icon).
void setIcon(const QString &name, const QIcon &icon);
void clearIcons();
// Whether the application has a skin, whether it is dark and its name
// ("default" at first). Changing the dark switch or the name emits the skin's
// skinChanged.
void setSkinPresent(bool present);
void setDarkSkin(bool dark);
void setSkinName(const QString &name);
// Objects registered with the skin as icon-colour group objects.
int iconColorGroupCount();
QObject *iconColorGroupObject(const QString &group);
int bindIconColorCalls();
// Whether the application opens web addresses itself (false by default), and
// the addresses it opened.
void setOpensUrlsItself(bool on);
QStringList hostOpenedUrls();
// Skin sub-packages registered now (name → folder; empty when none).
bool hasSubPackage(const QString &name);
QString subPackageFolder(const QString &name);
// The common text colour of a main window (KDrawHelpFunc::getCommonTextColor);
// an invalid colour goes back to the skin's: rgb(13, 13, 13), white when dark.
void setCommonTextColor(QWidget *mainWindow, const QColor &color);
// Base names of the host theme's sub-themes, in the order they were added.
QStringList subThemeNames();
// Every theme file a KThemeLoader was asked to read, oldest first.
QStringList themeFileReads();
void noteThemeFileRead(const QString &path);
} // namespace kstylecontrol
