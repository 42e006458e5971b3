#pragma once
// The base of the inline objects of the instruction editor: what the editor
// may ask of an object (its shown text, its JSON element, whether the user
// types inside it, its look) and what it tells the object (typing, deletion,
// clicks, keys, cursor entry, hovering).
#include "editor/objects/ktextobjectatom.h"

#include <QJsonObject>
#include <QPoint>
#include <QRectF>
#include <QTextCharFormat>

#include <memory>

class KTextObjectEdit;
class QKeyEvent;
class QMouseEvent;

class KTextObject : public KTextObjectAtomRoot
{
    Q_OBJECT
public:
    explicit KTextObject(QObject *parent = nullptr);
    ~KTextObject() override;

    int position() const;
    void setPosition(int position);
    bool isHovered() const;
    bool isPopupShown() const;
    void setPopupShown(bool shown);
    QJsonObject extra() const;
    void setExtra(const QJsonObject &extra);
    KTextObjectEdit *editor() const;
    void setEditor(KTextObjectEdit *editor);
    // The process-unique id that the object's icon character carries; the
    // editor looks it up among its live objects.
    quint64 objectId() const;

    virtual QString displayText() const = 0;
    virtual bool toJson(QJsonObject &json) const = 0;
    virtual bool isEditable() const;
    virtual bool isEmpty() const;
    virtual QString themeClassName() const;
    virtual bool hasIcon() const;
    virtual QTextCharFormat iconFormat() const;
    virtual void replaceText(int from, int to, const QString &text);
    virtual void removeText(int from, int to, bool forward);
    virtual bool mouseRelease(QMouseEvent *event, const QRectF &segment);
    virtual bool keyPress(QKeyEvent *event);
    virtual bool cursorEntered(const QRectF &segment);
    virtual void hoverEnter();
    virtual void hoverLeave();

signals:
    void displayTextChanged(int from, int removed, int added);
    void requestPopup(QPoint globalPos, bool *handled);

protected:
    // The image-object format of an icon character: both images rendered at
    // size, the size, and the owner's id.
    QTextCharFormat makeIconFormat(const QString &normalIcon, const QString &popupIcon, const QSize &size) const;

private:
    // The editor as the object it is (its own file gives it its type).
    QObject *editorObject() const;
    void setEditorObject(QObject *editor);
    struct Data;
    std::unique_ptr<Data> d;
};
