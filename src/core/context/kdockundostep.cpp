#include "core/context/kdockundostep.h"

#include "support/edits/ktransactioncontroller.h"

#include <QCoreApplication>

KDockUndoStep::KDockUndoStep() = default;

KDockUndoStep::~KDockUndoStep() = default;

void KDockUndoStep::begin(IKPresentation *presentation, const QString &text, const QString &identifier)
{
    m_undoStep.reset();
    m_undoStep = std::make_shared<KTransactionController>(presentation);
    m_undoStep->setName(QCoreApplication::translate("kyexnavimo_translate", text.toUtf8().constData(),
                                                    identifier.toUtf8().constData()));
    m_undoStep->begin(0);
}

void KDockUndoStep::end(bool commit)
{
    if (!m_undoStep)
        return;
    m_undoStep->end(commit);
    m_undoStep.reset();
}

void KDockUndoStep::reset()
{
    m_undoStep.reset();
}
