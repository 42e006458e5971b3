#pragma once
// The host application's skin: icon colours that follow the skin, and whether
// the skin is dark.
#include <QIcon>
#include <QObject>
#include <QString>

class KAppSkin
{
public:
    // Registers obj as the icon-colour object of a group.
    void regIconColorGroupObject(const QString &group, QObject *obj, bool inherit);
    // The icon bound to the icon colour of the group object.
    QIcon bindIconColor(const QIcon &icon, QObject *groupObject, bool inherit);
    bool isDarkSkin() const;
    // Skin sub-packages (theme resources of an add-on), counted per name.
    void addSubPackage(const QString &name);
    void releaseSubPackage(const QString &name);
};
