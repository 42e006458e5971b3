/*
 * Both getters read their number from the presentation's extra JSON on each call and keep no copy;
 * a missing or non-numeric member gives 0, and a null out pointer gives E_POINTER.
 */
#include "yexcore/kyexdocumentstate.h"

#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexmodel_p.h"

namespace yexcore {

HRESULT KYexPresentationObj::getLockState(int *state)
{
    KYEX_ENTER("IKDocumentLockState::getLockState");
    if (!state)
        return E_POINTER;
    *state = extraJson().value(QStringLiteral("lock_state")).toInt(0);
    return S_OK;
}

HRESULT KYexPresentationObj::getProtectionState(int *state)
{
    KYEX_ENTER("IKPresentationProtection::getProtectionState");
    if (!state)
        return E_POINTER;
    *state = extraJson().value(QStringLiteral("protection")).toInt(0);
    return S_OK;
}
} // namespace yexcore
