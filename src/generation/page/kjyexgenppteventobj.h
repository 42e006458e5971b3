#pragma once
// The page object "YexGenPpt" of the generation page. Its members, in the
// order of the handle's method table, all land on the process-wide handle
// (KjYexGenPptHandle); the event members come from the host's template.
#include "mralite/kjcextendjsobj.h"

class KjYexGenPptEventObj : public KJCExtendJsEventObj<KjYexGenPptEventObj>
{
public:
    HRESULT registerMembers() override;
    // The first call of the process hands the object's event hub to the handle.
    void onCreated() override;
};

// The host's factory of the object: one process-wide instance for every page.
// E_FAIL without a JS core.
HRESULT createGenPptEventObj(void *hostArg1, void *hostArg2);
