#include "mralite/kthemeloader.h"

#include "mralite/kstylecontrol.h"

#include <QFile>
#include <QXmlStreamReader>

KThemeLoader::KThemeLoader(QObject *parent) : QObject(parent) {}

KThemeLoader::~KThemeLoader() = default;

bool KThemeLoader::setupXml(const QString &path, const QStringList &, bool, bool)
{
    kstylecontrol::noteThemeFileRead(path);
    m_values.clear();
    m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    QMap<QPair<QString, QString>, QString> values;
    QString themeClass;
    bool root = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (!root) {
            if (name != QLatin1String("kuip"))
                return false;
            root = true;
        } else if (name == QLatin1String("class")) {
            themeClass = xml.attributes().value(QLatin1String("name")).toString();
        } else if (name == QLatin1String("property") && !themeClass.isEmpty()) {
            const QXmlStreamAttributes a = xml.attributes();
            values.insert({themeClass, a.value(QLatin1String("name")).toString()},
                          a.value(QLatin1String("value")).toString());
        }
    }
    if (xml.hasError() || !root)
        return false;
    m_values = values;
    return true;
}

bool KThemeLoader::contains(const QString &themeClass, const QString &key) const
{
    return m_values.contains({themeClass, key});
}

QString KThemeLoader::value(const QString &themeClass, const QString &key) const
{
    return m_values.value({themeClass, key});
}
