#pragma once
// The state of a document that decides whether it may be edited: its lock
// (asked of the document) and the presentation's protection service (asked
// of the presentation). Fixture members of the presentation: "lock_state"
// and "protection" (numbers, 0 by default: not locked, not protected).
#include "yexcore/kyexcoreapi.h"

struct IKDocumentLockState : IUnknown
{
    // 0: not locked.
    virtual HRESULT getLockState(int *state) = 0;
};
MRA_DECLARE_IID(IKDocumentLockState, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0301}")

struct IKPresentationProtection : IUnknown
{
    // 0: not protected.
    virtual HRESULT getProtectionState(int *state) = 0;
};
MRA_DECLARE_IID(IKPresentationProtection, "{4E08F133-114D-4DDC-ACB7-0544656F854F}")
