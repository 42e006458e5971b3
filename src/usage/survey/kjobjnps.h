#pragma once
// The survey page's script object "KNps": whether the page may show, which
// sub-window it belongs to, its show state, and listeners for changes of
// that sub-window.
#include "mralite/kjcextendjsobj.h"

class KJObjNps : public KJCExtendJsEventObj<KJObjNps>
{
public:
    HRESULT registerMembers() override;
    void onCreated() override;

    // The host's creator of the object: the one instance of the process,
    // handed to the page with a reference added.
    static HRESULT factory(void *hostArg1, void *hostArg2);
};
