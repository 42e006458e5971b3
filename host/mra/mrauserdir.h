#pragma once
// The host's user-folder query. Kind 1 is the user's own folder of the suite.
// The folder is written with its terminating zero into buffer (bufferSize
// characters); E_INVALIDARG for another kind or a null buffer, E_FAIL when the
// buffer is too small.
#include "mra/mratypes.h"

extern "C" HRESULT _mra_GetUserDirInfo(int kind, int flags, char16_t *buffer, int bufferSize);
