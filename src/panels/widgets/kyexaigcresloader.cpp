/*
 * Exchanges the theme file of the AI boxes whenever the host skin changes. The constructor
 * registers the package, loads a first theme and then connects resetThemeProperties() to the
 * skin's change signal. Loader, skin name and sub-theme name are replaced together there, and the
 * destructor removes what was added.
 */
#include "panels/widgets/kyexaigcresloader.h"

#include "transport/shared/kyexidentifiers.h"

#include "mralite/kapplication.h"
#include "mralite/kdrawhelper.h"
#include "mralite/kthemeloader.h"

#include <QDir>
#include <QFileInfo>

static const char kBoxSkinPackage[] = "kyexaigcbox";

KYexAIGCResLoader::KYexAIGCResLoader() : QObject(nullptr)
{
    const QString themeDir = QDir(pluginResourceDir()).absoluteFilePath(QStringLiteral("theme"));
    KAppSkin *skin = KApplication::skin();
    if (skin)
        skin->addSubPackage(QString::fromLatin1(kBoxSkinPackage), themeDir);
    resetThemeProperties();
    if (skin)
        connect(skin, &KAppSkin::skinChanged, this, &KYexAIGCResLoader::resetThemeProperties);
}

KYexAIGCResLoader::~KYexAIGCResLoader()
{
    if (KAppSkin *skin = KApplication::skin())
        skin->removeSubPackage(QString::fromLatin1(kBoxSkinPackage));
    // The host theme must not keep a sub-theme whose loader goes now.
    if (m_themeLoader && !m_subThemeName.isEmpty())
        KDrawHelper::removeSubTheme(m_themeLoader.data(), m_subThemeName);
    m_themeLoader.reset();
}

QString KYexAIGCResLoader::themeFileForSkin(const QString &skinName, bool darkSkin)
{
    // The dark flag outranks the name: a skin whose name contains "2019dark" gets the grey file
    // only when it is not reported as dark.
    if (darkSkin)
        return QStringLiteral("/theme/kyexaigcbox_dark.kuip");
    if (skinName.contains(QLatin1String("2019greeny"), Qt::CaseInsensitive))
        return QStringLiteral("/theme/kyexaigcbox_greeny.kuip");
    if (skinName.contains(QLatin1String("2019dark"), Qt::CaseInsensitive))
        return QStringLiteral("/theme/kyexaigcbox_grey.kuip");
    return QStringLiteral("/theme/kyexaigcbox.kuip");
}

void KYexAIGCResLoader::resetThemeProperties()
{
    KAppSkin *skin = KApplication::skin();
    if (!skin)
        return;
    const QString name = skin->getCurSkinName();
    // A repeated notice for the same skin does nothing. The loader is tested too, so the first
    // call loads even if the skin name is empty.
    if (m_themeLoader && name == m_lastSkinName)
        return;
    const QString path = pluginResourceDir() + themeFileForSkin(name, skin->isDarkSkin());
    // The old sub-theme goes under the name it was added with.
    if (m_themeLoader && !m_subThemeName.isEmpty())
        KDrawHelper::removeSubTheme(m_themeLoader.data(), m_subThemeName);
    // The name stays empty unless the new file loads, which tells later removals that this loader
    // was never added.
    m_subThemeName.clear();
    // Assigning the new loader releases the old one, so the removal above has to come first, while
    // the old pointer is still valid.
    m_themeLoader = QSharedPointer<KThemeLoader>::create();
    if (m_themeLoader->setupXml(path, QStringList(), false, false)) {
        m_subThemeName = QFileInfo(path).baseName();
        KDrawHelper::addSubTheme(m_themeLoader.data(), m_subThemeName);
    }
    m_lastSkinName = name;
}
