#include "check/rules/kcheckpptelementbase.h"

#include "check/rules/kcheckfonttitlesize.h"
#include "check/rules/kchecklinespacing.h"
#include "check/rules/kchecktextcontent.h"
#include "check/rules/kchecktextoverlapping.h"
#include "check/rules/kchecktitle.h"
#include "vrx/kclientinfo.h"

namespace kyexnavimocheckppt {

KCheckPptElementBase::KCheckPptElementBase(IKPresentation *presentation, KCheckPptLauncher *launcher)
    : m_presentation(presentation), m_launcher(launcher)
{
}

KCheckPptElementBase::~KCheckPptElementBase() = default;

bool KCheckPptElementBase::revalidateResult(CheckCard &)
{
    return false;
}

void KCheckPptElementBase::highlightResult(const CheckCard &, IKSlide *)
{
}

std::shared_ptr<KCheckPptElementBase> createCheckElement(int type, IKPresentation *presentation,
                                                         KCheckPptLauncher *launcher)
{
    switch (type) {
    case CheckTitlePosition:
        return std::make_shared<KCheckTitle>(presentation, launcher);
    case CheckTitleFontSize:
        return std::make_shared<KCheckFontTitleSize>(presentation, launcher);
    case CheckLineSpacing:
        return std::make_shared<KCheckLineSpacing>(presentation, launcher);
    case CheckTextContent:
        return std::make_shared<KCheckTextContent>(presentation, launcher);
    case CheckTextOverlap:
        return std::make_shared<KCheckTextOverlapping>(presentation, launcher);
    default:
        return nullptr;
    }
}

std::shared_ptr<KCheckPptExecutorBase> createCheckExecutor(IKPresentation *, const CheckResultList &results)
{
    if (results.isEmpty() || !results.first())
        return nullptr;
    // The fixes of types 0, 1, 2, 3 and 5 are executors of their own; until
    // one is registered for a type, its cards offer no fix.
    return nullptr;
}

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
        if (ok)
            undo->commit(vrx::kCachedTr("kyexnavimo_translate", executor.name.toUtf8().constData()), 0, 0);
        else
            undo->cancel();
    } catch (...) {
        return false;
    }
    return ok;
}

} // namespace kyexnavimocheckppt
