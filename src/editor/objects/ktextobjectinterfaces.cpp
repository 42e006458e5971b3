/*
 * Gives the size of the objects' special characters and draws their icons. For an icon, the format
 * supplies the size, both images and the owner's id; the live owner only decides which image is
 * shown. Markers take up room, which the line breaking counts, but paint nothing.
 */
#include "editor/objects/ktextobjectinterfaces.h"

#include "editor/keditorscale.h"
#include "editor/objects/ktextobject.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

KImageObjectInterface::KImageObjectInterface(std::function<KTextObject *(quint64)> ownerOf, QObject *parent)
    : QObject(parent), m_ownerOf(std::move(ownerOf))
{
}

QSizeF KImageObjectInterface::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    const QVariant size = format.property(SizeProperty);
    // makeIconFormat stores a QSize; a QSizeF is accepted as well.
    return size.type() == QVariant::Size ? QSizeF(size.toSize()) : size.toSizeF();
}

void KImageObjectInterface::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                                       const QTextFormat &format)
{
    const quint64 id = format.property(OwnerProperty).toULongLong();
    // Without an id, a finder or a live owner, the normal image is drawn.
    KTextObject *owner = (id && m_ownerOf) ? m_ownerOf(id) : nullptr;
    const QVariant value = format.property(owner && owner->isPopupShown() ? PopupImageProperty : NormalImageProperty);
    const QImage image = value.type() == QVariant::Image ? value.value<QImage>() : QImage();

    int y = int(rect.top());
    QTextBlock block;
    if (posInDocument >= doc->characterCount()) {
        // A position behind the document's end comes from a pre-edit text.
        for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
            if (b.layout() && !b.layout()->preeditAreaText().isEmpty()) {
                block = b;
                break;
            }
        }
    } else {
        block = doc->findBlock(posInDocument);
    }
    if (!block.isValid())
        block = doc->firstBlock();
    // Fallback for a position that has no valid line in the block's layout.
    qreal h = painter->fontMetrics().height();
    if (block.layout()) {
        // Line lookup counts from the start of the block, not of the document.
        const QTextLine line = block.layout()->lineForTextPosition(posInDocument - block.position());
        if (line.isValid())
            h = line.height();
    }
    if (std::abs(h) > 1e-12)
        y = int(y + (h - image.height()) / 2);
    painter->drawImage(QPoint(int(rect.left()), y), image);
}

KPlaceholderObjectInterface::KPlaceholderObjectInterface(QObject *parent) : QObject(parent) {}

QSizeF KPlaceholderObjectInterface::intrinsicSize(QTextDocument *, int, const QTextFormat &)
{
    return QSizeF(keditor::dpiScaled(10), keditor::dpiScaled(22));
}

void KPlaceholderObjectInterface::drawObject(QPainter *, const QRectF &, QTextDocument *, int, const QTextFormat &) {}
