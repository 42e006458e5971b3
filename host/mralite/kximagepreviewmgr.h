#pragma once
// The host's image preview manager: opens a previewer window over a
// navigator of pictures.
#include "mra/mradocument.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

// What the previewer asks its navigator for: the decoded picture (mode 0) or
// the picture file (mode 1), and whether it can step back or forth.
struct KxImageRequest
{
    QImage image;
    QByteArray data;
    QByteArray format;
    int requestMode = 0;
    bool hasPrevious = false;
    bool hasNext = false;
};

// The previewer's walk through pictures: direction 1 the previous picture,
// 2 the next one, anything else the current one. The base walks nothing.
class KxImageNavigator : public QObject, public IKCoreNotifyFilter
{
    Q_OBJECT
public:
    explicit KxImageNavigator(bool documentPictures, QObject *parent = nullptr);
    ~KxImageNavigator() override;
    virtual bool navigateImage(int direction, KxImageRequest *request);
    int OnFilterNotify(mraNotify *notify) override;

private:
    bool m_documentPictures = false;
};

class KxImagePreviewMgr
{
public:
    static KxImagePreviewMgr *instance();
    // A previewer of the kind ("readonly", …) over the navigator, which it
    // takes over; the previewer object (a widget), parented to nothing.
    QObject *createPreviewer(const QString &kind, KxImageNavigator *navigator, bool editable);
};
