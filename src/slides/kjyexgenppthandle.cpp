/*
 * Hands out one heap object that is never deleted, so callers may keep the pointer until the
 * process ends.
 */
#include "slides/kjyexgenppthandle.h"

KjYexGenPptHandle *genPptHandleInstance()
{
    static KjYexGenPptHandle *handle = new KjYexGenPptHandle;
    return handle;
}
