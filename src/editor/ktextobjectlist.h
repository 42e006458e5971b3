#pragma once
// The inline objects of a text-object editor in document order, kept in
// step with the document: an object's characters are its marker, its text,
// its end marker and, when it has one, its icon. Edits before an object move
// it; objects that undo or redo put back keep their positions for the one
// edit report that restores them. The list reads like a vector.
#include <QSet>

#include <vector>

class KTextObject;

class KTextObjectList
{
public:
    using const_iterator = std::vector<KTextObject *>::const_iterator;

    static int objectLength(const KTextObject *object);
    static int contentStart(const KTextObject *object);
    static int objectEnd(const KTextObject *object);

    bool empty() const { return m_objects.empty(); }
    size_t size() const { return m_objects.size(); }
    KTextObject *operator[](size_t i) const { return m_objects[i]; }
    KTextObject *front() const { return m_objects.front(); }
    KTextObject *back() const { return m_objects.back(); }
    const_iterator begin() const { return m_objects.begin(); }
    const_iterator end() const { return m_objects.end(); }

    // The object whose characters contain the position (null: none).
    KTextObject *objectAt(int pos) const;
    // The objects lying wholly between the two positions.
    std::vector<KTextObject *> objectsInRange(int a, int b) const;
    void addObject(KTextObject *object);
    void removeObject(KTextObject *object);
    // The object is being put back: the next shift leaves it where it is.
    void markReinserted(KTextObject *object) { m_justReinserted.insert(object); }
    // Moves the objects at from or after it by delta characters.
    void shiftObjects(int from, int delta);
    // Deletes every object.
    void clearObjects();

private:
    std::vector<KTextObject *> m_objects;
    QSet<KTextObject *> m_justReinserted;
};
