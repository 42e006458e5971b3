#pragma once
// The one edit transaction of the dock operation in progress: opening a new
// one deletes the one still open, closing commits or cancels it.
#include <QString>

#include <memory>

class KTransactionController;
struct IKPresentation;

class KDockUndoStep
{
public:
    KDockUndoStep();
    ~KDockUndoStep();
    KDockUndoStep(const KDockUndoStep &) = delete;
    KDockUndoStep &operator=(const KDockUndoStep &) = delete;

    // Opens the step on the presentation, named with the translation of text
    // under the identifier.
    void begin(IKPresentation *presentation, const QString &text, const QString &identifier);
    // Ends the open step; nothing without one.
    void end(bool commit);
    // Drops the open step without ending it.
    void reset();

private:
    std::shared_ptr<KTransactionController> m_undoStep;
};
