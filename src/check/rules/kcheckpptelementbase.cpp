/*
 * Maps check types to rules and to fixes, and runs a fix as one undo step. A caller creates a rule
 * with createCheckElement, sets its slide range and reads its results after checkDocument; those
 * results go to createCheckExecutor, and the executor goes to executeInTransaction.
 */
#include "check/rules/kcheckpptelementbase.h"

#include "check/rules/kcheckfonttitlesize.h"
#include "check/rules/kchecklinespacing.h"
#include "check/rules/kcheckpptexecutors.h"
#include "check/rules/kchecktextcontent.h"
#include "check/rules/kchecktextoverlapping.h"
#include "check/rules/kchecktitle.h"
#include "vrx/kclientinfo.h"

namespace kyexnavimocheckppt {

// The recognizer is kept as a plain pointer, so it must outlive the rule.
KCheckPptElementBase::KCheckPptElementBase(IKPresentation *presentation, KSlideStructureRecognizer *recognizer)
    : m_presentation(presentation), m_recognizer(recognizer)
{
}

KCheckPptElementBase::~KCheckPptElementBase() = default;

// Default for rules that cannot look again: the card is left as it is and reported as not
// examined.
bool KCheckPptElementBase::revalidateResult(CheckCard &)
{
    return false;
}

void KCheckPptElementBase::highlightResult(const CheckCard &, IKSlide *)
{
}

std::shared_ptr<KCheckPptElementBase> createCheckElement(int type, IKPresentation *presentation,
                                                         KSlideStructureRecognizer *recognizer)
{
    switch (type) {
    case CheckTitlePosition:
        return std::make_shared<KCheckTitle>(presentation, recognizer);
    case CheckTitleFontSize:
        return std::make_shared<KCheckFontTitleSize>(presentation, recognizer);
    case CheckLineSpacing:
        return std::make_shared<KCheckLineSpacing>(presentation, recognizer);
    case CheckTextContent:
        return std::make_shared<KCheckTextContent>(presentation, recognizer);
    case CheckTextOverlap:
        return std::make_shared<KCheckTextOverlapping>(presentation, recognizer);
    default:
        return nullptr;
    }
}

// The type of the first result decides for the whole list, and only the title position fix uses
// the results after it. The casts guard against a record whose class does not match its checkType;
// such a record gives no executor.
std::shared_ptr<KCheckPptExecutorBase> createCheckExecutor(IKPresentation *presentation, const CheckResultList &results)
{
    if (results.isEmpty() || !results.first())
        return nullptr;
    const CheckResultPtr &first = results.first();
    switch (first->checkType) {
    case CheckTitlePosition:
        return std::make_shared<KCheckTitlePosExecutor>(presentation, results);
    case CheckTitleFontSize:
        if (auto r = std::dynamic_pointer_cast<CheckTitleFontSizeResult>(first))
            return std::make_shared<KCheckFontSizeExecutor>(presentation, r);
        break;
    case CheckLineSpacing:
        if (auto r = std::dynamic_pointer_cast<CheckLineSpacingResult>(first))
            return std::make_shared<KCheckLineSpacingExecutor>(presentation, *r);
        break;
    case CheckFont:
        if (auto r = std::dynamic_pointer_cast<CheckFontCountResult>(first))
            return std::make_shared<KCheckFontExecutor>(presentation, r->name);
        break;
    case CheckTextContent:
        if (auto r = std::dynamic_pointer_cast<CheckPptTextContentResult>(first))
            return std::make_shared<KCheckContentExecutor>(presentation, r);
        break;
    default:
        break;
    }
    return nullptr;
}

// The transaction and the slides must both be available before anything is changed. If begin
// throws, the executor is not run.
bool executeInTransaction(KCheckPptExecutorBase &executor)
{
    KComPtr<IKUndoTransaction> undo;
    KComPtr<IKSlides> slides;
    if (!executor.presentation || FAILED(executor.presentation->getUndoTransaction(0, undo.put())) || !undo
        || FAILED(executor.presentation->getSlides(slides.put())) || !slides)
        return false;
    try {
        undo->begin(KFALSE);
    } catch (...) {
        return false;
    }
    const bool ok = executor.execute();
    try {
        // The executor's name, such as "titlePosExec", is the translation key of the undo entry,
        // so each executor has to set it.
        if (ok)
            undo->commit(vrx::kCachedTr("kyexnavimo_translate", executor.name.toUtf8().constData(), nullptr, -1), 0, 0);
        else
            undo->cancel();
    } catch (...) {
        // An exception while closing the transaction is reported as failure, even when execute
        // succeeded.
        return false;
    }
    return ok;
}

} // namespace kyexnavimocheckppt
