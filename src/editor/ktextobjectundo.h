#pragma once
// The undo items of object insertion and deletion in the instruction
// editor: undo and redo take the objects out of the editor's object list or
// put them back (at the positions they had). Removed objects belong to the
// item until they are put back; an object deleted meanwhile (the editor's
// clear) is not deleted twice.
#include <QPointer>
#include <QTextDocument>

#include <vector>

class KTextObject;
class KTextObjectEditPrivate;

class KTextObjectBaseContainerCommand : public QAbstractUndoItem
{
public:
    KTextObjectBaseContainerCommand(KTextObjectEditPrivate *editor, std::vector<KTextObject *> objects, bool owns);
    ~KTextObjectBaseContainerCommand() override;

protected:
    void removeObjects();
    void restoreObjects();

private:
    QPointer<KTextObjectEditPrivate> m_editor;
    std::vector<QPointer<KTextObject>> m_objects;
    bool m_ownsObjects;
};

class KTextObjectInsertCommand : public KTextObjectBaseContainerCommand
{
public:
    KTextObjectInsertCommand(KTextObjectEditPrivate *editor, std::vector<KTextObject *> objects)
        : KTextObjectBaseContainerCommand(editor, std::move(objects), false)
    {
    }
    void undo() override { removeObjects(); }
    void redo() override { restoreObjects(); }
};

class KTextObjectDeleteCommand : public KTextObjectBaseContainerCommand
{
public:
    KTextObjectDeleteCommand(KTextObjectEditPrivate *editor, std::vector<KTextObject *> objects)
        : KTextObjectBaseContainerCommand(editor, std::move(objects), true)
    {
    }
    void undo() override { restoreObjects(); }
    void redo() override { removeObjects(); }
};
