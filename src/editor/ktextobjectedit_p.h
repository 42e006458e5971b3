#pragma once
// Private data of the instruction editor: the object list (an object of its
// own) and the edit flags.
#include "editor/ktextobjectlist.h"
#include "editor/objects/ktextobject.h"

#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <vector>

class KTextObjectEdit;
class QKeyEvent;

// Sets a flag for a scope and puts the previous value back.
class KFlagScope
{
public:
    KFlagScope(bool &flag, bool value) : m_flag(flag), m_previous(flag) { m_flag = value; }
    ~KFlagScope() { m_flag = m_previous; }

private:
    bool &m_flag;
    bool m_previous;
};

class KTextObjectEditPrivate : public QObject
{
    Q_OBJECT
public:
    enum Direction { NoDirection, Backward, Forward };
    enum SegmentEdge { StartsBefore = 1, ContinuesAfter = 2 };
    struct ObjectSegment
    {
        KTextObject *object = nullptr;
        QRectF rect;
        int edges = 0;
    };

    explicit KTextObjectEditPrivate(KTextObjectEdit *editor);

    KTextObject *objectAt(int pos) const { return objects.objectAt(pos); }
    static int objectLength(const KTextObject *object) { return KTextObjectList::objectLength(object); }
    static int contentStart(const KTextObject *object) { return KTextObjectList::contentStart(object); }
    static int objectEnd(const KTextObject *object) { return KTextObjectList::objectEnd(object); }
    std::vector<KTextObject *> objectsInRange(int a, int b) const { return objects.objectsInRange(a, b); }
    void addObject(KTextObject *object) { objects.addObject(object); }
    // Also drops the hover of the object.
    void removeObject(KTextObject *object);
    void shiftObjects(int from, int delta) { objects.shiftObjects(from, delta); }
    void clearObjects();
    bool isCursorInContent(const QTextCursor &cursor, const KTextObject *object) const;
    bool insertIntoObject(QTextCursor cursor, const QString &text);
    // The selection grown so that it cuts no object (one that lies within
    // an editable object's content stays).
    QTextCursor widenedToObjects(const QTextCursor &cursor) const;
    QTextCharFormat textFormatOf(const KTextObject *object, const QTextCharFormat &base) const;
    void reloadPlaceholderFormat();

    // Interaction (cursor, selection, keys, mouse).
    int adjustPosition(int pos, Direction direction) const;
    void fixCursor(Direction direction);
    void afterCursorMove(Direction direction, KTextObject *previous);
    void fixSelection(Direction direction);
    bool handleTab(QKeyEvent *event);
    bool deleteAroundObject(QKeyEvent *event);
    bool typeIntoObject(QKeyEvent *event);
    bool selectAllInObject(QTextCursor cursor);
    void selectObjectContent(KTextObject *object);
    // The object under the cursor; none when it stands at an object's
    // position without a selection.
    KTextObject *objectUnderCursor(const QTextCursor &cursor) const;
    void placeCursorAfterChange(QTextCursor &cursor, int position);
    std::vector<ObjectSegment> segmentsOfLine(const QTextBlock &block, const QTextLine &line) const;
    void repaintIfObjects();
    // Makes cursor the editor's cursor. Inside an open edit block only the
    // text control's cursor is replaced: the view must not be asked to show
    // a cursor on lines that are laid out again when the block ends.
    void setEditorCursor(const QTextCursor &cursor);

    KTextObjectEdit *q;
    KTextObjectList objects;
    QTextCharFormat placeholderFormat;
    bool inlinePlaceholder = false;
    bool batchInsert = false;
    bool internalEdit = false;
    QPointer<KTextObject> hoveredObject;
    QPointer<KTextObject> doubleClickedObject;
    int lastAdded = 0;
    int lastRemoved = 0;
};
