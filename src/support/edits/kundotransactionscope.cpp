#include "support/edits/kundotransactionscope.h"

#include <exception>

KUndoTransactionScope::KUndoTransactionScope(IKUndoTransaction *undo, const QString &name, int id)
    : m_undo(undo), m_id(id), m_name(name)
{
    if (!m_undo)
        return;
    try {
        if (FAILED(m_undo->begin(KTRUE)))
            m_undo.reset();
    } catch (...) {
        m_undo.reset();
    }
}

KUndoTransactionScope::~KUndoTransactionScope()
{
    if (!m_undo)
        return;
    try {
        if (committed)
            m_undo->commit(m_name, m_id, 0);
        else
            m_undo->cancel();
    } catch (...) {
        // the host's failure to close its transaction is not ours to report
    }
    m_undo.reset();
}
