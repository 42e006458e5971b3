/*
 * Moves a group of objects between the editor's list and an undo item, and ownership with them.
 * Insertion and deletion use the same two steps in opposite roles, so m_ownsObjects tells at any
 * time which side must delete the objects.
 */
#include "editor/ktextobjectundo.h"

#include "editor/ktextobjectedit_p.h"

KTextObjectBaseContainerCommand::KTextObjectBaseContainerCommand(KTextObjectEditPrivate *editor,
                                                                 std::vector<KTextObject *> objects, bool owns)
    : m_editor(editor), m_ownsObjects(owns)
{
    for (KTextObject *object : objects)
        m_objects.emplace_back(object);
}

KTextObjectBaseContainerCommand::~KTextObjectBaseContainerCommand()
{
    if (!m_ownsObjects || !m_editor)
        return;
    // An object deleted meanwhile (the editor's clear) is not deleted twice.
    for (const QPointer<KTextObject> &object : m_objects)
        delete object.data();
}

void KTextObjectBaseContainerCommand::removeObjects()
{
    if (m_editor) {
        for (const QPointer<KTextObject> &object : m_objects) {
            if (object)
                m_editor->removeObject(object);
        }
    }
    m_ownsObjects = true;
}

void KTextObjectBaseContainerCommand::restoreObjects()
{
    if (m_editor) {
        for (const QPointer<KTextObject> &object : m_objects) {
            if (!object)
                continue;
            // The stored position already fits the restored text, so the next shiftObjects must
            // not move the object again.
            m_editor->objects.markReinserted(object);
            m_editor->addObject(object);
        }
    }
    // From here the destructor leaves the objects alone, since the editor's list holds them.
    m_ownsObjects = false;
}
