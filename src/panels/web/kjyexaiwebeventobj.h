#pragma once
// The page extension object "YexAiWeb" of the assistant pages. Its own
// members are served by the page handle (KjYexAiWebHandle); the event members
// come from the host's event-object template.
#include "mralite/kjcextendjsobj.h"
#include "panels/web/kyexpagetrust.h"

class KjYexAiWebEventObj : public KJCExtendJsEventObj<KjYexAiWebEventObj>
{
public:
    HRESULT registerMembers() override;
    void onCreated() override;

    // Registers "YexAiWeb" for the browsers group "YexAiPage" (once per process).
    static bool registerExtension();
    // The host's factory of the object: one instance shared by every page.
    static HRESULT factory(void *hostArg1, void *hostArg2);

private:
    // The event members' view of this object.
    KYexPageBoundary::PageEvents pageEvents();
};
