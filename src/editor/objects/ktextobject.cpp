/*
 * Holds the state shared by the inline objects and the default answers a subclass overrides. It
 * also builds the format of an icon character, which carries the object's id so that the drawing
 * code can find the object again and choose between its two images.
 */
#include "editor/objects/ktextobject.h"

#include "editor/objects/ktextobjectinterfaces.h"
#include "editor/plaintext/qplaintextdocumentlayout.h"

#include <QAtomicInteger>
#include <QIcon>
#include <QPointer>

namespace {
// Counts from 1, which leaves 0 free: KImageObjectInterface::drawObject takes an id of 0 as no
// owner.
quint64 nextObjectId()
{
    static QAtomicInteger<quint64> counter(0);
    return ++counter;
}
} // namespace

struct KTextObject::Data
{
    int position = 0;
    bool hovered = false;
    bool popupShown = false;
    QJsonObject extra;
    // Becomes null by itself when the editor is destroyed, so editorObject then returns null.
    QPointer<QObject> editor;
    quint64 id = nextObjectId();
};

KTextObject::KTextObject(QObject *parent) : KTextObjectAtomRoot(parent), d(new Data) {}
KTextObject::~KTextObject() = default;

int KTextObject::position() const { return d->position; }
void KTextObject::setPosition(int position) { d->position = position; }
bool KTextObject::isHovered() const { return d->hovered; }
bool KTextObject::isPopupShown() const { return d->popupShown; }
void KTextObject::setPopupShown(bool shown) { d->popupShown = shown; }
QJsonObject KTextObject::extra() const { return d->extra; }
void KTextObject::setExtra(const QJsonObject &extra) { d->extra = extra; }
QObject *KTextObject::editorObject() const { return d->editor; }
void KTextObject::setEditorObject(QObject *editor) { d->editor = editor; }
quint64 KTextObject::objectId() const { return d->id; }

// A subclass that returns true here must also override replaceText and removeText, whose defaults
// ignore the edit.
bool KTextObject::isEditable() const { return false; }
bool KTextObject::isEmpty() const { return true; }
QString KTextObject::themeClassName() const { return QStringLiteral("KTextObject"); }
bool KTextObject::hasIcon() const { return false; }
QTextCharFormat KTextObject::iconFormat() const { return QTextCharFormat(); }
void KTextObject::replaceText(int, int, const QString &) {}
void KTextObject::removeText(int, int, bool) {}
bool KTextObject::mouseRelease(QMouseEvent *, const QRectF &) { return false; }
bool KTextObject::keyPress(QKeyEvent *) { return false; }
bool KTextObject::cursorEntered(const QRectF &) { return false; }
// An override that does not call the base version leaves isHovered unchanged.
void KTextObject::hoverEnter() { d->hovered = true; }
void KTextObject::hoverLeave() { d->hovered = false; }

// Both images are rendered now and stored in the format, so showing the popup needs a repaint but
// no change to the document.
QTextCharFormat KTextObject::makeIconFormat(const QString &normalIcon, const QString &popupIcon, const QSize &size) const
{
    QTextCharFormat format;
    format.setObjectType(ktextobjectedit::QPlainTextDocumentLayout::IconObjectType);
    // Places the character's rectangle at the top of the line, the point from which drawObject
    // centres the image.
    format.setVerticalAlignment(QTextCharFormat::AlignTop);
    format.setProperty(KImageObjectInterface::NormalImageProperty,
                       QIcon(normalIcon).pixmap(size, QIcon::Normal, QIcon::Off).toImage());
    format.setProperty(KImageObjectInterface::PopupImageProperty,
                       QIcon(popupIcon).pixmap(size, QIcon::Normal, QIcon::Off).toImage());
    format.setProperty(KImageObjectInterface::SizeProperty, size);
    // An id rather than a pointer, because a format held by the document can outlive the object.
    format.setProperty(KImageObjectInterface::OwnerProperty, QVariant::fromValue<quint64>(d->id));
    return format;
}
