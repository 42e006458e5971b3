#include "mralite/kapplication.h"
#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"
#include "mralite/kstylecontrol.h"

#include "vrx/kstandinreset.h"

#include <QApplication>
#include <QMap>
#include <QPair>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace {
struct StyleState
{
    qreal dpi = 1.0;
    QMap<QPair<QString, QString>, QVariant> theme;
    QMap<QPair<QString, int>, QFont> fonts;
    QMap<QString, QIcon> icons;
    bool skinPresent = true;
    bool dark = false;
    QMap<QString, QObject *> groups;
    int bindCalls = 0;
    QMap<QString, int> packages;
    bool opensUrls = false;
    QStringList openedUrls;
};
StyleState &state()
{
    static StyleState s;
    static const bool hooked = [] {
        vrx::standin::addResetHook([] {
            StyleState &st = state();
            st.dpi = 1.0;
            st.theme.clear();
            st.fonts.clear();
            st.icons.clear();
            st.skinPresent = true;
            st.dark = false;
            st.opensUrls = false;
            st.openedUrls.clear();
        });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}
} // namespace

qreal KLiteStyle::dpiScaled(qreal value)
{
    return value * state().dpi;
}
QSize KLiteStyle::dpiScaledSize(const QSize &size)
{
    return QSize(int(size.width() * state().dpi), int(size.height() * state().dpi));
}
QSizeF KLiteStyle::dpiScaledSize(const QSizeF &size)
{
    return size * state().dpi;
}

void KLiteStyle::drawComplexControl(int control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget)
{
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (!style || !option || !painter)
        return;
    if (control == CC_KMenuButton) {
        // A menu button: the tool button without Qt's own menu indicator.
        if (const auto *tb = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            QStyleOptionToolButton copy(*tb);
            copy.features &= ~(QStyleOptionToolButton::Menu | QStyleOptionToolButton::HasMenu);
            style->drawComplexControl(QStyle::CC_ToolButton, &copy, painter, widget);
        }
        return;
    }
    style->drawComplexControl(QStyle::ComplexControl(control), option, painter, widget);
}

QVariant KDrawHelper::getHintFromTheme(const QString &themeClass, const QString &key, const QVariant &def)
{
    return state().theme.value({themeClass, key}, def);
}
QColor KDrawHelper::getColorFromTheme(const QString &themeClass, const QString &key, const QColor &def, bool withAlpha)
{
    const QVariant v = state().theme.value({themeClass, key});
    if (!v.isValid())
        return def;
    QColor c = v.value<QColor>();
    if (!c.isValid())
        c = QColor(v.toString());
    if (!withAlpha)
        c.setAlpha(255);
    return c;
}
QFont KDrawHelper::getFontFromTheme(const QString &themeClass, ThemeProp prop, const QFont &def)
{
    return state().fonts.value({themeClass, int(prop)}, def);
}
QPalette KDrawHelper::getPaletteFromTheme(const QString &themeClass)
{
    QPalette p;
    const QColor window = getColorFromTheme(themeClass, QStringLiteral("background"));
    if (window.isValid())
        p.setColor(QPalette::Window, window);
    const QColor text = getColorFromTheme(themeClass, QStringLiteral("text"));
    if (text.isValid())
        p.setColor(QPalette::WindowText, text);
    return p;
}

void KAppSkin::regIconColorGroupObject(const QString &group, QObject *obj, bool)
{
    state().groups.insert(group, obj);
}
QIcon KAppSkin::bindIconColor(const QIcon &icon, QObject *, bool)
{
    ++state().bindCalls;
    return icon;
}
bool KAppSkin::isDarkSkin() const
{
    return state().dark;
}

void KAppSkin::addSubPackage(const QString &name)
{
    ++state().packages[name];
}
void KAppSkin::releaseSubPackage(const QString &name)
{
    if (state().packages.value(name) > 0)
        --state().packages[name];
}

QIcon KApplication::loadIcon(const QString &name)
{
    return state().icons.value(name);
}
bool KApplication::opensUrlsItself()
{
    return state().opensUrls;
}

void KApplication::openUrl(const QString &url)
{
    state().openedUrls << url;
}

KAppSkin *KApplication::skin()
{
    static KAppSkin skin;
    return state().skinPresent ? &skin : nullptr;
}

namespace kstylecontrol {
void setDpiScale(qreal factor)
{
    state().dpi = factor;
}
void setThemeValue(const QString &themeClass, const QString &key, const QVariant &value)
{
    state().theme.insert({themeClass, key}, value);
}
void setThemeFont(const QString &themeClass, int prop, const QFont &font)
{
    state().fonts.insert({themeClass, prop}, font);
}
void clearTheme()
{
    state().theme.clear();
    state().fonts.clear();
}
void setIcon(const QString &name, const QIcon &icon)
{
    state().icons.insert(name, icon);
}
void clearIcons()
{
    state().icons.clear();
}
void setSkinPresent(bool present)
{
    state().skinPresent = present;
}
void setDarkSkin(bool dark)
{
    state().dark = dark;
}
int iconColorGroupCount()
{
    return state().groups.size();
}
QObject *iconColorGroupObject(const QString &group)
{
    return state().groups.value(group);
}
int bindIconColorCalls()
{
    return state().bindCalls;
}
void setOpensUrlsItself(bool on)
{
    state().opensUrls = on;
}
QStringList hostOpenedUrls()
{
    return state().openedUrls;
}
int subPackageCount(const QString &name)
{
    return state().packages.value(name);
}
} // namespace kstylecontrol
