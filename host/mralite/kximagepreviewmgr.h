#pragma once
// The host's image preview manager: opens a previewer window over a
// navigator of pictures.
#include <QByteArray>
#include <QObject>
#include <QString>

// What a previewer walks through.
class IKxImageNavigator
{
public:
    virtual ~IKxImageNavigator() = default;
    virtual int count() const = 0;
    virtual int currentIndex() const = 0;
    virtual QByteArray pictureAt(int index) const = 0;
    virtual QString format() const = 0;
};

class KxImagePreviewMgr
{
public:
    static KxImagePreviewMgr *instance();
    // A previewer of the kind ("readonly", …) over the navigator, which it
    // takes over; the previewer object (a widget), parented to nothing.
    QObject *createPreviewer(const QString &kind, IKxImageNavigator *navigator, bool editable);
};
