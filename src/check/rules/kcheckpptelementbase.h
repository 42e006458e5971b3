#pragma once
// The rules of the slide check and the fixes of their findings: a rule
// examines the slides of a range and records its findings, looks again
// whether an open card still applies, and selects a card's finding on its
// slide; an executor changes the document for a card, applied as one undo
// step. The factories give the rule or executor of a check type.
#include "check/rules/kcheckresults.h"
#include "yexcore/kyexcoreapi.h"

#include "mra/kcomptr.h"

#include <QString>

#include <memory>

namespace kyexnavimocheckppt {

class KSlideStructureRecognizer;

class KCheckPptElementBase
{
public:
    KCheckPptElementBase(IKPresentation *presentation, KSlideStructureRecognizer *recognizer);
    virtual ~KCheckPptElementBase();
    KCheckPptElementBase(const KCheckPptElementBase &) = delete;
    KCheckPptElementBase &operator=(const KCheckPptElementBase &) = delete;

    virtual bool checkDocument() = 0;
    // Closes the open card (status 3) when its finding is gone; whether the
    // card's shape could be examined.
    virtual bool revalidateResult(CheckCard &card);
    virtual void highlightResult(const CheckCard &card, IKSlide *slide);

    CheckResultList results;
    int slideFirst = -1;
    int slideLast = -1;

protected:
    KComPtr<IKPresentation> m_presentation;
    KSlideStructureRecognizer *m_recognizer;
};

class KCheckPptExecutorBase
{
public:
    explicit KCheckPptExecutorBase(IKPresentation *presentation) : presentation(presentation) {}
    virtual ~KCheckPptExecutorBase() = default;
    virtual bool execute() = 0;
    virtual int typeCode() const = 0;
    virtual int subTypeCode() const = 0;
    virtual int slideId() const = 0;
    virtual int shapeId() const = 0;

    bool preview = false;
    IKPresentation *presentation;
    int slideFirst = -1;
    int slideLast = -1;
    QString name;
};

// Types 0, 1, 2, 5 and 6 have a rule; the others none.
std::shared_ptr<KCheckPptElementBase> createCheckElement(int type, IKPresentation *presentation,
                                                         KSlideStructureRecognizer *recognizer);
// The executor of the first result's type; none for an empty list and for
// types without a fix.
std::shared_ptr<KCheckPptExecutorBase> createCheckExecutor(IKPresentation *presentation,
                                                           const CheckResultList &results);
// Runs the executor inside one undo transaction: committed under its name
// when it succeeds, rolled back when it fails.
bool executeInTransaction(KCheckPptExecutorBase &executor);

} // namespace kyexnavimocheckppt
