/*
 * Serves scaling, theme lookups, drawing helpers, icons and skin information from one static
 * StyleState. The functions in kstylecontrol write that state or read back what was recorded, and
 * the style, skin and application classes answer from it. Theme values come from the control's
 * table first and then from registered sub-themes, while fonts come from their own table alone.
 * Skin changes are announced through the single KAppSkin object, after the state has been updated.
 */
#include "mralite/kapplication.h"
#include "mralite/kdrawhelper.h"
#include "mralite/kdrawhelpfunc.h"
#include "mralite/klitestyle.h"
#include "mralite/kstylecontrol.h"
#include "mralite/kthemeloader.h"

#include "vrx/kstandinreset.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMap>
#include <QPainter>
#include <QPair>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QWidget>

namespace {
// The loader is not owned. QPointer turns null when it is destroyed, so lookups can skip the entry
// until addSubTheme drops it.
struct SubTheme
{
    QString baseName;
    QPointer<KThemeLoader> loader;
};

struct StyleState
{
    qreal dpi = 1.0;
    // Theme values and fonts are keyed by the pair (theme class, key), so the same key may have
    // different values in different classes.
    QMap<QPair<QString, QString>, QVariant> theme;
    QMap<QPair<QString, QString>, QFont> fonts;
    QMap<QString, QIcon> icons;
    bool skinPresent = true;
    bool dark = false;
    QString skinName = QStringLiteral("default");
    QMap<QString, QObject *> groups;
    int bindCalls = 0;
    QMap<QString, QString> packages;
    QList<SubTheme> subThemes;
    QStringList themeReads;
    bool opensUrls = false;
    QStringList openedUrls;
};
StyleState &state()
{
    static StyleState s;
    // The static initializer registers the hook once, on the first call to state(). The reset
    // writes the fields directly and so emits no skinChanged.
    static const bool hooked = [] {
        vrx::standin::addResetHook([] {
            StyleState &st = state();
            st.dpi = 1.0;
            st.theme.clear();
            st.fonts.clear();
            st.icons.clear();
            st.skinPresent = true;
            st.dark = false;
            st.skinName = QStringLiteral("default");
            st.packages.clear();
            st.subThemes.clear();
            st.themeReads.clear();
            st.opensUrls = false;
            st.openedUrls.clear();
        });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}

// Any value other than Prop_Title falls back to "text".
QString propName(int prop)
{
    return prop == KDrawHelper::Prop_Title ? QStringLiteral("title") : QStringLiteral("text");
}

// The value of the control's table, else of the latest sub-theme that has it.
QVariant themeValue(const QString &themeClass, const QString &key)
{
    const QVariant v = state().theme.value({themeClass, key});
    if (v.isValid())
        return v;
    const QList<SubTheme> &subs = state().subThemes;
    // New sub-themes are appended, so walking backwards lets the latest one win. Entries whose
    // loader is gone are passed over.
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        if (it->loader && it->loader->contains(themeClass, key))
            return it->loader->value(themeClass, key);
    }
    return QVariant();
}

// One object serves the whole process, so signal connections to it persist while
// setSkinPresent(false) makes KApplication::skin() answer null.
KAppSkin &theSkin()
{
    static KAppSkin skin;
    return skin;
}
} // namespace

qreal KLiteStyle::dpi()
{
    return state().dpi;
}
qreal KLiteStyle::dpiScaled(qreal value)
{
    return value * state().dpi;
}
QSize KLiteStyle::dpiScaledSize(const QSize &size)
{
    // Conversion to int drops the fraction: at a scale of 1.25 a width of 15 becomes 18, not
    // 18.75. The QSizeF overload keeps the fraction.
    return QSize(int(size.width() * state().dpi), int(size.height() * state().dpi));
}
QSizeF KLiteStyle::dpiScaledSize(const QSizeF &size)
{
    return size * state().dpi;
}
QSize KLiteStyle::dpiScaledSize(int width, int height)
{
    return dpiScaledSize(QSize(width, height));
}
QMargins KLiteStyle::dpiScaledMargins(int left, int top, int right, int bottom)
{
    const qreal f = state().dpi;
    // Each side is cut to an integer by itself, so at 1.5 a margin of 5 becomes 7.
    return QMargins(int(left * f), int(top * f), int(right * f), int(bottom * f));
}

void KLiteStyle::drawComplexControl(int control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget)
{
    // The widget's own style takes precedence; the application style serves calls without a
    // widget.
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (!style || !option || !painter)
        return;
    if (control == CC_KMenuButton) {
        // A menu button: the tool button without Qt's own menu indicator.
        if (const auto *tb = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            // The option is const and belongs to the caller, so the menu flags are cleared on a
            // copy. For CC_KMenuButton an option of another type draws nothing.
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
    const QVariant v = themeValue(themeClass, key);
    return v.isValid() ? v : def;
}
QColor KDrawHelper::getColorFromTheme(const QString &themeClass, const QString &key, const QColor &def, bool withAlpha)
{
    const QVariant v = themeValue(themeClass, key);
    if (!v.isValid())
        return def;
    // The value may be stored as a QColor or as text that names one. Text such as "#80FF0000"
    // gives red with alpha 128, which becomes 255 unless withAlpha is set. A value that cannot be
    // read as a colour counts as absent, and def is returned with its alpha unchanged.
    QColor c = v.value<QColor>();
    if (!c.isValid())
        c = QColor(v.toString());
    if (!c.isValid())
        return def;
    if (!withAlpha)
        c.setAlpha(255);
    return c;
}
QFont KDrawHelper::getFontFromTheme(const QString &themeClass, ThemeProp prop, const QFont &def)
{
    // The enum is turned into its key name, so this overload and the string one read the same
    // entries: a font stored under "title" is also found for Prop_Title.
    return state().fonts.value({themeClass, propName(prop)}, def);
}
QFont KDrawHelper::getFontFromTheme(const QString &themeClass, const QString &prop, const QFont &def, bool, bool,
                                    bool)
{
    return state().fonts.value({themeClass, prop}, def);
}
QPalette KDrawHelper::getPaletteFromTheme(const QString &themeClass)
{
    // Starts from the default palette and replaces a role only when the theme yields a valid
    // colour for it.
    QPalette p;
    const QColor window = getColorFromTheme(themeClass, QStringLiteral("background"));
    if (window.isValid())
        p.setColor(QPalette::Window, window);
    const QColor text = getColorFromTheme(themeClass, QStringLiteral("text"));
    if (text.isValid())
        p.setColor(QPalette::WindowText, text);
    return p;
}

// Runs clockwise from the top left corner. Each corner is either an arc, when its bit is set in
// corners and the radius is above zero, or a plain point. A rectangle without area gives an empty
// path.
QPainterPath KDrawHelper::getBoundPathF(const QRectF &rect, qreal radius, int corners)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    // The radius is held between 0 and half the shorter side, so that opposite arcs cannot
    // overlap: a 20 by 10 rectangle with radius 8 is drawn with radius 5.
    const qreal r = qBound<qreal>(0, radius, qMin(rect.width(), rect.height()) / 2);
    const qreal d = 2 * r;
    const auto round = [corners, r](int bit) { return r > 0 && (corners & bit); };
    path.moveTo(rect.left() + (round(TopLeft) ? r : 0), rect.top());
    if (round(TopRight)) {
        path.lineTo(rect.right() - r, rect.top());
        // The arc box is 2r wide and high. Angles count anticlockwise from three o'clock, so a
        // sweep of -90 from 90 turns clockwise from the top edge to the right edge.
        path.arcTo(QRectF(rect.right() - d, rect.top(), d, d), 90, -90);
    } else {
        path.lineTo(rect.topRight());
    }
    if (round(BottomRight)) {
        path.lineTo(rect.right(), rect.bottom() - r);
        path.arcTo(QRectF(rect.right() - d, rect.bottom() - d, d, d), 0, -90);
    } else {
        path.lineTo(rect.bottomRight());
    }
    if (round(BottomLeft)) {
        path.lineTo(rect.left() + r, rect.bottom());
        path.arcTo(QRectF(rect.left(), rect.bottom() - d, d, d), 270, -90);
    } else {
        path.lineTo(rect.bottomLeft());
    }
    if (round(TopLeft)) {
        path.lineTo(rect.left(), rect.top() + r);
        path.arcTo(QRectF(rect.left(), rect.top(), d, d), 180, -90);
    }
    path.closeSubpath();
    return path;
}
QPainterPath KDrawHelper::getBoundPath(const QRect &rect, int radius, int corners)
{
    return getBoundPathF(QRectF(rect), radius, corners);
}

void KDrawHelper::drawBackGroundPlus(QPainter *painter, const QRect &rect, const QBrush &brush, const QColor &border,
                                     int radius, int corners)
{
    if (!painter)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(border.isValid() ? QPen(border) : QPen(Qt::NoPen));
    painter->setBrush(brush);
    // Insetting by half a pixel puts a one-pixel border on pixel centres. A 10 by 10 rectangle at
    // 0 gets a path from 0.5 to 9.5, and its stroke fills 0 to 10 without spilling over.
    painter->drawPath(getBoundPathF(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, corners));
    painter->restore();
}

void KDrawHelper::drawText(QPainter *painter, const QRect &rect, const QString &text, int flags, const QFont &font,
                           const QString &themeClass, Qt::TextElideMode elide, ThemeProp prop, const QColor &color)
{
    if (!painter)
        return;
    painter->save();
    painter->setFont(font);
    // The colour is chosen in order: a valid color argument, the theme's entry for prop, then the
    // pen the painter came with. The pen must therefore be read before setPen replaces it.
    const QColor themed = getColorFromTheme(themeClass, propName(prop), painter->pen().color(), true);
    painter->setPen(color.isValid() ? color : themed);
    // Eliding measures with the same font that is drawn and shortens the text to the width of
    // rect; ElideNone passes it through unchanged.
    const QString shown = elide == Qt::ElideNone ? text : QFontMetrics(font).elidedText(text, elide, rect.width());
    painter->drawText(rect, flags, shown);
    painter->restore();
}

QIcon KDrawHelper::loadIcon(const QString &name)
{
    return KApplication::loadIcon(name);
}
bool KDrawHelper::isDarkSkin()
{
    // With no skin present the answer is false, whatever the dark flag says.
    const KAppSkin *skin = KApplication::skin();
    return skin && skin->isDarkSkin();
}

void KDrawHelper::addSubTheme(KThemeLoader *loader, const QString &baseName)
{
    if (!loader)
        return;
    QList<SubTheme> &subs = state().subThemes;
    // Going backwards keeps the remaining indexes valid after removeAt. An entry of the same name
    // is replaced, and the append below gives the new one the highest priority among sub-themes.
    for (int i = subs.size() - 1; i >= 0; --i) {
        if (subs.at(i).baseName == baseName || !subs.at(i).loader)
            subs.removeAt(i);
    }
    subs.append({baseName, loader});
}
void KDrawHelper::removeSubTheme(KThemeLoader *loader, const QString &baseName)
{
    QList<SubTheme> &subs = state().subThemes;
    for (int i = subs.size() - 1; i >= 0; --i) {
        // Name and loader must both match, so a loader that has already been replaced under its
        // name cannot remove its successor.
        if (subs.at(i).baseName == baseName && subs.at(i).loader == loader)
            subs.removeAt(i);
    }
}

QColor KDrawHelpFunc::getColorFromTheme(const QWidget *, const QString &themeClass, const QString &key,
                                        const QColor &def, bool withAlpha)
{
    return KDrawHelper::getColorFromTheme(themeClass, key, def, withAlpha);
}
QPainterPath KDrawHelpFunc::getBoundPath(const QRect &rect, int radius, int corners)
{
    return KDrawHelper::getBoundPath(rect, radius, corners);
}
namespace {
const char kCommonTextColorProperty[] = "kstandin_commonTextColor";
}
QColor KDrawHelpFunc::getCommonTextColor(const QWidget *mainWindow)
{
    // A colour stored on the window wins over the skin. The fallback reads the dark flag directly,
    // so it works without a present skin: white when dark, near black otherwise.
    const QColor own = mainWindow ? mainWindow->property(kCommonTextColorProperty).value<QColor>() : QColor();
    if (own.isValid())
        return own;
    return state().dark ? QColor(255, 255, 255) : QColor(13, 13, 13);
}
void KDrawHelpFunc::drawColorText(QPainter *painter, const QRect &rect, int flags, const QString &text,
                                  const QColor &color)
{
    if (!painter)
        return;
    // Only the pen is changed, so saving and restoring it is enough to leave the painter as it
    // was.
    const QPen pen = painter->pen();
    painter->setPen(color);
    painter->drawText(rect, flags, text);
    painter->setPen(pen);
}

void KAppSkin::regIconColorGroupObject(const QString &group, QObject *obj, bool)
{
    // Registering a group again replaces its object. The pointer is stored without taking
    // ownership.
    state().groups.insert(group, obj);
}
QIcon KAppSkin::bindIconColor(const QIcon &icon, QObject *, bool)
{
    // The icon comes back unchanged; the call is only counted, for bindIconColorCalls.
    ++state().bindCalls;
    return icon;
}
bool KAppSkin::isDarkSkin() const
{
    return state().dark;
}
QString KAppSkin::getCurSkinName() const
{
    return state().skinName;
}
void KAppSkin::addSubPackage(const QString &name, const QString &folder)
{
    state().packages.insert(name, folder);
}
void KAppSkin::removeSubPackage(const QString &name)
{
    state().packages.remove(name);
}

QIcon KApplication::loadIcon(const QString &name)
{
    // An unknown name gives a null icon.
    return state().icons.value(name);
}
bool KApplication::opensUrlsItself()
{
    return state().opensUrls;
}

void KApplication::openUrl(const QString &url)
{
    // The address is only noted for hostOpenedUrls; nothing is opened here.
    state().openedUrls << url;
}

KAppSkin *KApplication::skin()
{
    return state().skinPresent ? &theSkin() : nullptr;
}

namespace kstylecontrol {
void setCommonTextColor(QWidget *mainWindow, const QColor &color)
{
    if (mainWindow)
        mainWindow->setProperty(kCommonTextColorProperty, color.isValid() ? QVariant(color) : QVariant());
}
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
    state().fonts.insert({themeClass, propName(prop)}, font);
}
void setThemeFont(const QString &themeClass, const QString &prop, const QFont &font)
{
    state().fonts.insert({themeClass, prop}, font);
}
// Sub-themes stay registered, so a key they contain is still answered after this.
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
    // The signal goes out only on a real change, and after the new value is stored, so slots that
    // call isDarkSkin see it.
    if (state().dark == dark)
        return;
    state().dark = dark;
    emit theSkin().skinChanged();
}
void setSkinName(const QString &name)
{
    if (state().skinName == name)
        return;
    state().skinName = name;
    emit theSkin().skinChanged();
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
bool hasSubPackage(const QString &name)
{
    return state().packages.contains(name);
}
QString subPackageFolder(const QString &name)
{
    // An unknown package gives an empty string; hasSubPackage tells that apart from a package
    // stored with an empty folder.
    return state().packages.value(name);
}
QStringList subThemeNames()
{
    QStringList names;
    // Names come oldest first, the reverse of the lookup order, and leave out entries whose loader
    // has been destroyed.
    for (const SubTheme &sub : state().subThemes) {
        if (sub.loader)
            names << sub.baseName;
    }
    return names;
}
QStringList themeFileReads()
{
    return state().themeReads;
}
void noteThemeFileRead(const QString &path)
{
    // Reads are kept in call order with repeats, so a file read twice appears twice.
    state().themeReads << path;
}
} // namespace kstylecontrol
