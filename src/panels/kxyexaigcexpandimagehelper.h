#pragma once
// Starts the host's picture-expansion command on the selected picture.
#include "mra/mratypes.h"

class KxYexAigcExpandImageHelper
{
public:
    // The last host result: E_FAIL when there is no selected shape or one of
    // its interfaces is missing.
    HRESULT startExpandImage();
};
