#pragma once
// The edit transaction scope of a feature: groups the feature's changes to
// the open presentation into host undo transactions, counts the undo steps
// the document reports while it works, and takes them back (or forward).
// Owners hold it by std::shared_ptr and forward the document's transaction
// notifications to onStepAdded / onStepRemoved / onStepsRemoved.
#include "yexcore/kyexcoreapi.h"

#include <QString>

#include <memory>

class KUndoTransactionScope;

class KTransactionController
{
public:
    // The host presentation (not reference counted: it outlives the scope).
    explicit KTransactionController(IKPresentation *host);
    // The presentation behind a host document.
    explicit KTransactionController(IKDocument *document);
    // Cancels a transaction that is still open.
    ~KTransactionController();
    KTransactionController(const KTransactionController &) = delete;
    KTransactionController &operator=(const KTransactionController &) = delete;

    void setName(const QString &name);
    // Opens a host undo transaction of this kind (0, or 2 for a later batch
    // of the same feature) when none is open.
    void begin(int kind);
    // Closes the open transaction, committing or cancelling it.
    void end(bool commit);
    bool hasSteps() const;

    void onStepAdded();
    void onStepRemoved(int kind);
    void onStepsRemoved(int count);

    // n > 0: n undo commands; n < 0: -n redo commands; nothing counted meanwhile.
    void undoSteps(int n);
    void undoAll();
    void undoAllIfEnded();
    void undoSecondarySteps();
    void setSecondary(bool on);
    void setCounting(bool on);

    // State, for owners and tests.
    bool isEnded() const { return m_ended; }
    bool hasTransaction() const { return bool(m_transaction); }
    bool isCounting() const { return m_counting; }
    bool isSecondary() const { return m_secondary; }
    int steps() const { return m_steps; }
    int secondarySteps() const { return m_secondarySteps; }
    QString name() const { return m_name; }
    IKPresentation *host() const { return m_host; }

private:
    bool m_ended = false;
    std::unique_ptr<KUndoTransactionScope> m_transaction;
    QString m_name;
    IKPresentation *m_host = nullptr;
    bool m_counting = false;
    bool m_secondary = false;
    int m_steps = 0;
    int m_secondarySteps = 0;
};
