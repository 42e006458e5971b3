/*
 * Keeps the inline objects sorted by position and finds those that cover a position or lie inside
 * a range. An object runs from its start marker over its shown text and optional icon to its end
 * marker, and the length is worked out again at each call. Positions live in the objects, so edits
 * must be reported through shiftObjects to keep the lookups right.
 */
#include "editor/ktextobjectlist.h"

#include "editor/objects/ktextobject.h"

#include <algorithm>

// The 2 counts the two markers: a shown text of 5 characters gives 7, or 8 with an icon.
int KTextObjectList::objectLength(const KTextObject *object)
{
    return object->displayText().size() + 2 + (object->hasIcon() ? 1 : 0);
}

int KTextObjectList::contentStart(const KTextObject *object)
{
    return object->position() + 1;
}

int KTextObjectList::objectEnd(const KTextObject *object)
{
    return object->position() + objectLength(object);
}

KTextObject *KTextObjectList::objectAt(int pos) const
{
    for (KTextObject *object : m_objects) {
        if (pos >= object->position() && pos < objectEnd(object))
            return object;
    }
    return nullptr;
}

std::vector<KTextObject *> KTextObjectList::objectsInRange(int a, int b) const
{
    const int lo = qMin(a, b), hi = qMax(a, b);
    std::vector<KTextObject *> found;
    for (KTextObject *object : m_objects) {
        // The upper bound is exclusive: an object on characters 10 to 16 is found for 10 to 17 but
        // not for 10 to 16.
        if (object->position() >= lo && objectEnd(object) - 1 < hi)
            found.push_back(object);
    }
    return found;
}

void KTextObjectList::addObject(KTextObject *object)
{
    if (m_objects.empty() || object->position() > m_objects.back()->position()) {
        m_objects.push_back(object);
        return;
    }
    // Stops at the first larger position, so an object goes in behind those at an equal position.
    auto it = std::find_if(m_objects.begin(), m_objects.end(),
                           [object](const KTextObject *o) { return o->position() > object->position(); });
    m_objects.insert(it, object);
}

void KTextObjectList::removeObject(KTextObject *object)
{
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it != m_objects.end())
        m_objects.erase(it);
}

void KTextObjectList::shiftObjects(int from, int delta)
{
    // The objects that undo or redo put back keep their positions for this
    // one report, also when it moves nothing.
    const bool reinserted = !m_justReinserted.isEmpty();
    if (delta != 0) {
        for (KTextObject *object : m_objects) {
            if (object->position() >= from && !m_justReinserted.contains(object))
                object->setPosition(object->position() + delta);
        }
    }
    // Cleared even when delta is 0, so a mark lasts for one report.
    m_justReinserted.clear();
    // An object put back before the others had moved may stand out of order.
    if (reinserted)
        std::stable_sort(m_objects.begin(), m_objects.end(),
                         [](const KTextObject *a, const KTextObject *b) { return a->position() < b->position(); });
}

void KTextObjectList::clearObjects()
{
    // Emptied before the deletions, so the list holds no dying object while destructors run.
    const std::vector<KTextObject *> all = std::move(m_objects);
    m_objects.clear();
    m_justReinserted.clear();
    for (KTextObject *object : all)
        delete object;
}
