#pragma once
// The host's loader of a theme file. A theme file (".kuip") is XML:
//   <kuip>
//     <class name="KxYexLoadingWidget">
//       <property name="background" value="#FFFFFF"/>
//     </class>
//   </kuip>
// Once loaded it is added to the host theme with KDrawHelper::addSubTheme.
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class KThemeLoader : public QObject
{
    Q_OBJECT
public:
    explicit KThemeLoader(QObject *parent = nullptr);
    ~KThemeLoader() override;

    // Reads the theme file; false (and no values) when it cannot be read or
    // is not a theme file. The list and the flags are the host's extras.
    bool setupXml(const QString &path, const QStringList &extraFiles, bool merge, bool watch);

    bool contains(const QString &themeClass, const QString &key) const;
    QString value(const QString &themeClass, const QString &key) const;
    QString path() const { return m_path; }

private:
    QString m_path;
    QMap<QPair<QString, QString>, QString> m_values;
};
