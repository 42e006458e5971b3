#include "assist/newlayout/knewlayoutthumbnailitem.h"

namespace {
QString oneLine(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}
} // namespace

KNewLayoutThumbnailItem::KNewLayoutThumbnailItem(KGalleryAbstractModel *model, const QPixmap &pixmap,
                                                 const QString &text, int layoutId, const QString &masterName)
    : KGalleryModelAbstractItem(QIcon(), oneLine(text), model), m_pixmap(pixmap), m_layoutId(layoutId),
      m_masterName(masterName)
{
}
