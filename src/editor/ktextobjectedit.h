#pragma once
// The instruction editor: a plain-text editor whose document holds inline
// objects (labels, free-text fields, single and multiple choices) between
// ordinary text. Objects are never cut apart, take text only where they are
// editable, undo with the text, and are read and written as a JSON array.
#include "editor/plaintext/qplaintextedit.h"

#include <QJsonArray>
#include <QTextLayout>

#include <functional>

class KTextObject;
class KTextObjectEditPrivate;

class KTextObjectEdit : public ktextobjectedit::QPlainTextEdit
{
    Q_OBJECT
public:
    explicit KTextObjectEdit(QWidget *parent = nullptr);
    ~KTextObjectEdit() override;

    // Appends the text and objects that the array describes.
    void insertJsonObjects(const QJsonArray &array, std::function<QString()> textProvider);
    QJsonArray toJsonArray() const;

    KTextObject *textObjectAt(int index) const;
    int textObjectCount() const;
    // The object whose characters contain the document position (null: none).
    KTextObject *objectAt(int position) const;
    // The live object with the id its icon character carries (null: gone).
    KTextObject *objectById(quint64 id) const;
    void moveCursorToObject(KTextObject *object);
    // Replaces the selection, taking objects whole or passing text into one.
    void insertText(const QString &text);
    void clearExceptFirstObject();
    // Moves the selected text to a document position (an internal drag and
    // drop): the selection goes through insertText, the text is inserted at
    // the position (into an editable object when it lies in one). False when
    // nothing moved (no selection, a position inside the selection or inside
    // an object that takes no text).
    bool moveSelection(int position);
    void setInlinePlaceholder(bool on);
    // Puts an object into the document at position (-1: the end); refused
    // (false) inside an existing object.
    bool insertObject(KTextObject *object, int position = -1);

    QString toPlainText() const override;
    // Plain text of raw document characters standing at start, start + 1, ...
    QString plainTextOf(const QString &raw, int start) const;
    // Cuts selection ranges of a block so that object markers and icons are
    // never highlighted.
    QVector<QTextLayout::FormatRange> splitFormatRanges(const QTextBlock &block,
                                                        const QVector<QTextLayout::FormatRange> &ranges) const;
    // The rectangle (viewport coordinates) of the object's part on the
    // cursor's line.
    QRectF objectRect(const QTextCursor &cursor, KTextObject *object) const;
    bool isObjectFocused(KTextObject *object, const QTextCursor &cursor) const;

signals:
    void objectRequestPopup(KTextObject *object, QPoint globalPos, bool *handled);

public slots:
    void onCursorPositionChanged();
    void onDocumentChange(int position, int removed, int added);
    void onObjectDisplayTextChanged(int from, int removed, int added);
    void onObjectRequestPopup(QPoint point, bool *handled);
    void onSkinChanged();
    void cut() override;
    void copy() override;
    void undo() override;
    void redo() override;
    void clear() override;
    void insertPlainText(const QString &text) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void dropEvent(QDropEvent *event) override;
    void doSetTextCursor(const QTextCursor &cursor) override;

private:
    friend class KTextObjectEditPrivate;
    KTextObjectEditPrivate *d;
};
