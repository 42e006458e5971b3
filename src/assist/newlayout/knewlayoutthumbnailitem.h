#pragma once
// A thumbnail of the new-layout gallery: a layout of one of the
// presentation's masters (host layout id above 1024) or a suggested layout
// of the resource data (its id, group type and slide id).
#include "hoxel/kgalleryview.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>

class KNewLayoutThumbnailItem : public KGalleryModelAbstractItem
{
    Q_OBJECT
public:
    // Line breaks of the text are dropped.
    KNewLayoutThumbnailItem(KGalleryAbstractModel *model, const QPixmap &pixmap, const QString &text, int layoutId,
                            const QString &masterName);

    QPixmap pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap &pixmap) { m_pixmap = pixmap; }
    int layoutId() const { return m_layoutId; }
    int layoutType() const { return m_layoutType; }
    void setLayoutType(int type) { m_layoutType = type; }
    QString slideId() const { return m_slideId; }
    void setSlideId(const QString &id) { m_slideId = id; }
    QString masterName() const { return m_masterName; }
    QRect itemRect() const { return m_itemRect; }
    void setItemRect(const QRect &rect) { m_itemRect = rect; }
    // Suggested layouts of the resource data have ids up to 1024.
    bool isSuggestedLayout() const { return m_layoutId <= 1024; }
    // Whether the gallery has laid the item out (its rectangle is known).
    bool isLaidOut() const { return m_laidOut; }

    QSize sizeHint() const override;
    void prepareDrawItem(const QRect &contentRect) override;
    void drawItem(QPainter *painter, const QRect &rect) override;

    // The longest prefix of text (between low and high characters) that is
    // narrower than maxWidth in the application's font; at least one character.
    static QString elideToWidth(const QString &text, int low, int high, int maxWidth);

protected:
    // The caption in the text rectangle at the pixel size, elided to its width.
    void drawCaption(QPainter *painter, const QRect &textRect, int pixelSize) const;

private:
    QPixmap m_pixmap;
    int m_layoutId = 0;
    int m_layoutType = 0;
    QString m_slideId;
    QString m_masterName;
    QRect m_itemRect;
    bool m_laidOut = false;
};

// A variant in the hover preview: smaller, without a master name.
class KNewLayoutHoverThumbnailItem : public KNewLayoutThumbnailItem
{
    Q_OBJECT
public:
    KNewLayoutHoverThumbnailItem(KGalleryAbstractModel *model, const QPixmap &pixmap, const QString &text,
                                 int layoutId);
    QSize sizeHint() const override;
    void drawItem(QPainter *painter, const QRect &rect) override;
};
