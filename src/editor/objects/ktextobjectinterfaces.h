#pragma once
// The document-layout handlers of the objects' special characters: icon
// images (object type 4196) and the start and end markers (4197), which take
// room and draw nothing.
#include <QObject>
#include <QTextObjectInterface>

#include <functional>

class KTextObject;

class KImageObjectInterface : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    enum Property { SizeProperty = 1, NormalImageProperty = 2, PopupImageProperty = 3, OwnerProperty = 4 };
    // ownerOf finds a live object by the id an icon character carries.
    KImageObjectInterface(std::function<KTextObject *(quint64)> ownerOf, QObject *parent);
    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

private:
    std::function<KTextObject *(quint64)> m_ownerOf;
};

class KPlaceholderObjectInterface : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit KPlaceholderObjectInterface(QObject *parent);
    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;
};
