#pragma once
// The page object "ZepAIGC" of the instruction-centre page.
#include "mralite/kjcextendjsobj.h"

class KjYexAIGCEventObj : public KJCExtendJsEventObj<KjYexAIGCEventObj>
{
public:
    HRESULT registerMembers() override;
    void onCreated() override;

    // The host's factory of the object: one instance shared by the pages.
    static HRESULT factory(void *hostArg1, void *hostArg2);
};
