/*
 * Records changes to an object's atoms for undo. beginModify snapshots the registered atoms,
 * endModify files the command, and takeModifyCommand hands it to the caller, after which undo and
 * redo swap snapshot and live values. Until a command is taken, the root owns it.
 */
#include "editor/objects/ktextobjectatom.h"

#include <algorithm>

KTextObjectAtomRoot::KTextObjectAtomRoot(QObject *parent) : QObject(parent) {}

// Atoms that are members of a subclass are already destroyed here, so m_atoms must not be
// followed.
KTextObjectAtomRoot::~KTextObjectAtomRoot()
{
    delete m_currentCommand;
    m_currentCommand = nullptr;
    while (!m_pendingCommands.empty()) {
        KTextObjectModifyCommand *last = m_pendingCommands.back();
        // Taken out first, because the command's destructor edits this vector too.
        m_pendingCommands.pop_back();
        delete last;
    }
}

void KTextObjectAtomRoot::beginModify()
{
    if (!m_currentCommand)
        m_currentCommand = new KTextObjectModifyCommand(this);
}

void KTextObjectAtomRoot::endModify()
{
    // Reached with no open command when an inner guard has filed it or a slot has taken it.
    if (!m_currentCommand)
        return;
    m_pendingCommands.push_back(m_currentCommand);
    m_currentCommand = nullptr;
}

KTextObjectModifyCommand *KTextObjectAtomRoot::takeModifyCommand()
{
    if (KTextObjectModifyCommand *open = m_currentCommand) {
        m_currentCommand = nullptr;
        return open;
    }
    if (m_pendingCommands.empty())
        return nullptr;
    KTextObjectModifyCommand *last = m_pendingCommands.back();
    m_pendingCommands.pop_back();
    return last;
}

KTextObjectAtomDataBase::KTextObjectAtomDataBase(KTextObjectAtomRoot *owner, bool registerWithOwner) : m_owner(owner)
{
    if (registerWithOwner && owner)
        owner->m_atoms.push_back(this);
}

KTextObjectAtomDataBase::~KTextObjectAtomDataBase() = default;

KTextObjectModifyCommand::KTextObjectModifyCommand(KTextObjectAtomRoot *root) : m_root(root)
{
    // Copies follow the registration order, which exchange relies on to pair them with the live
    // atoms.
    for (const KTextObjectAtomDataBase *atom : root->m_atoms)
        m_snapshots.push_back(atom->clone());
}

KTextObjectModifyCommand::~KTextObjectModifyCommand()
{
    if (m_root) {
        auto &pending = m_root->m_pendingCommands;
        pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
        if (m_root->m_currentCommand == this)
            m_root->m_currentCommand = nullptr;
    }
    for (KTextObjectAtomDataBase *snapshot : m_snapshots)
        delete snapshot;
}

void KTextObjectModifyCommand::exchange()
{
    if (!m_root)
        return;
    const auto &atoms = m_root->m_atoms;
    // An atom registered after the snapshot would have no partner, so unequal counts change
    // nothing.
    if (atoms.empty() || atoms.size() != m_snapshots.size())
        return;
    // With live text "ab" and snapshot "a", undo leaves "a" live and keeps "ab" for redo.
    for (size_t i = 0; i < atoms.size(); ++i)
        atoms[i]->swap(*m_snapshots[i]);
}
