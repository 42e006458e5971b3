#pragma once
// The suggested layouts of the new-layout gallery: groups (one gallery entry
// each) with their variants, read once from the add-on's "iteminfo.json" and
// "itemlist.json", with built-in lists where a file is missing or empty.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

struct NewLayoutItem
{
    int lytId = 0;
    QString lytName;
    QString sid;
};

struct NewLayoutGroup
{
    int lytType = 0;
    QString lytName;
    int defLytId = 0;
    QString defLytName;
    QString defSid;
    QList<NewLayoutItem> layouts;
};

class KNewLayoutDataManager
{
public:
    KNewLayoutDataManager() = default;

    // Fills the groups from the files of the resource folder; true when the
    // variants it used were not empty.
    bool load();
    // The same from the two files' bytes (an empty or unreadable one takes
    // the built-in list).
    bool loadFrom(const QByteArray &itemInfo, const QByteArray &itemList);

    NewLayoutGroup group(int lytType) const;
    QList<NewLayoutItem> groupLayouts(int lytType) const;
    // All groups by ascending lytType.
    QList<NewLayoutGroup> groups() const;

    // The folder of the two files: the plug-in's local path + "/res/newlayoutres/"
    // (empty without the plug-in).
    static QString resourceFolder();
    // ":/layout/newlayout/layout<type>_<id mod 10>.svg".
    static QString variantPicturePath(int lytType, int lytId);

private:
    QMap<int, NewLayoutGroup> m_groups;
};

// Hands a gallery event to the host's data collection, with the page name
// of the gallery kind ("isNewInsertLayout" or "isNewReplaceLayout").
void reportNewLayoutEvent(const QString &eventName, const QString &galleryKind, QHash<QString, QString> fields);
