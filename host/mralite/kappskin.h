#pragma once
// The host application's skin: its name, whether it is dark, icon colours that
// follow the skin, the skin sub-packages of add-ons, and the signal after every
// change of skin.
#include <QIcon>
#include <QObject>
#include <QString>

class KAppSkin : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers obj as the icon-colour object of a group.
    void regIconColorGroupObject(const QString &group, QObject *obj, bool inherit);
    // The icon bound to the icon colour of the group object.
    QIcon bindIconColor(const QIcon &icon, QObject *groupObject, bool inherit);
    bool isDarkSkin() const;
    QString getCurSkinName() const;
    // Skin sub-packages: the resource folder of an add-on's skin, by name.
    void addSubPackage(const QString &name, const QString &folder);
    void removeSubPackage(const QString &name);

signals:
    void skinChanged();
};
