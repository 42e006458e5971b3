#include "support/edits/ktransactioncontroller.h"

#include "support/edits/kundotransactionscope.h"

#include "mra/kcomptr.h"

KTransactionController::KTransactionController(IKPresentation *host) : m_host(host) {}

KTransactionController::KTransactionController(IKDocument *document)
{
    // The document and its presentation are one host object; no reference is kept.
    if (document)
        m_host = KComPtr<IKDocument>(document).query<IKPresentation>().get();
}

KTransactionController::~KTransactionController()
{
    // An owner that lets the scope go with a transaction open gets it rolled back.
    if (m_transaction)
        end(false);
}

void KTransactionController::setName(const QString &name)
{
    m_name = name;
}

void KTransactionController::begin(int kind)
{
    if (m_transaction || !m_host)
        return;
    KComPtr<IKUndoTransaction> undo;
    if (FAILED(m_host->getUndoTransaction(kind, undo.put())) || !undo)
        return;
    auto scope = std::make_unique<KUndoTransactionScope>(undo.get(), m_name, kind);
    // When the host refuses to open the transaction nothing is kept and
    // nothing is counted: a later end() is then a no-op.
    if (!scope->isOpen())
        return;
    m_counting = true;
    m_transaction = std::move(scope);
}

void KTransactionController::end(bool commit)
{
    if (!m_transaction)
        return;
    std::unique_ptr<KUndoTransactionScope> transaction = std::move(m_transaction);
    if (commit) {
        // Set before the host commits, so that the steps it reports while
        // committing count in both counts.
        transaction->committed = true;
        m_secondary = true;
    }
    transaction.reset();
    m_ended = true;
}

bool KTransactionController::hasSteps() const
{
    return m_steps - m_secondarySteps > 0;
}

void KTransactionController::onStepAdded()
{
    if (!m_counting)
        return;
    ++m_steps;
    if (m_secondary)
        ++m_secondarySteps;
}

void KTransactionController::onStepRemoved(int kind)
{
    if (!m_counting || kind != kRemoveUndone)
        return;
    --m_steps;
    if (m_secondary)
        --m_secondarySteps;
}

void KTransactionController::onStepsRemoved(int count)
{
    if (!m_counting)
        return;
    m_steps -= count;
    if (m_secondary)
        m_secondarySteps -= count;
}

void KTransactionController::undoSteps(int n)
{
    if (!m_host)
        return;
    const bool counting = m_counting;
    m_counting = false;
    for (int i = 0; i < n; ++i)
        m_host->undo(1);
    for (int i = 0; i < -n; ++i)
        m_host->redo(1);
    m_counting = counting;
}

void KTransactionController::undoAll()
{
    undoSteps(m_steps);
    m_steps = 0;
    m_secondarySteps = 0;
    m_counting = false;
    m_secondary = false;
}

void KTransactionController::undoAllIfEnded()
{
    if (!m_ended)
        return;
    undoSteps(m_steps);
    m_steps = 0;
    m_secondarySteps = 0;
    m_counting = false;
    m_secondary = false;
    m_ended = false;
}

void KTransactionController::undoSecondarySteps()
{
    undoSteps(m_secondarySteps);
    m_steps -= m_secondarySteps;
    m_secondarySteps = 0;
}

void KTransactionController::setSecondary(bool on)
{
    m_secondary = on;
    if (!on)
        m_secondarySteps = 0;
}

void KTransactionController::setCounting(bool on)
{
    m_counting = on;
    if (!on)
        m_steps = 0;
}
