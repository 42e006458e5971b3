#pragma once
// A guard over one host undo transaction: creating it opens the transaction,
// destroying it commits it under its name (when marked committed) or cancels
// it, so that the host rolls back what was done inside.
#include "yexcore/kyexcoreapi.h"

#include "mra/kcomptr.h"

#include <QString>

class KUndoTransactionScope
{
public:
    // Keeps a reference to the interface and begins a transaction with the
    // flag true. When the host refuses (throws or fails), the interface is
    // dropped and the scope stays empty: it then commits and cancels nothing.
    KUndoTransactionScope(IKUndoTransaction *undo, const QString &name, int id);
    ~KUndoTransactionScope();
    KUndoTransactionScope(const KUndoTransactionScope &) = delete;
    KUndoTransactionScope &operator=(const KUndoTransactionScope &) = delete;

    // True while the scope holds an open host transaction.
    bool isOpen() const { return bool(m_undo); }
    int id() const { return m_id; }
    QString name() const { return m_name; }

    // Set by the owner when the work succeeded, before the scope ends.
    bool committed = false;

private:
    KComPtr<IKUndoTransaction> m_undo;
    int m_id = 0;
    // The caption is copied: a borrowed text could be gone by the time the
    // scope ends.
    QString m_name;
};
