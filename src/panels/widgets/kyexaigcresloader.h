#pragma once
// Registers the skin sub-package of the AI boxes and keeps the box theme of
// the current host skin added to the host theme, again after every skin change.
#include <QObject>
#include <QSharedPointer>
#include <QString>

class KThemeLoader;

class KYexAIGCResLoader : public QObject
{
    Q_OBJECT
public:
    KYexAIGCResLoader();
    ~KYexAIGCResLoader() override;

    // The theme file below the add-on's resource folder for a skin.
    static QString themeFileForSkin(const QString &skinName, bool darkSkin);

public slots:
    void resetThemeProperties();

private:
    QSharedPointer<KThemeLoader> m_themeLoader;
    QString m_lastSkinName;
    // The base name under which m_themeLoader was added as sub-theme.
    QString m_subThemeName;
};
