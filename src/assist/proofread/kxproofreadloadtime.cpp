// The proofreading dispatcher lives from the library's load to its unload.
#include "assist/proofread/kxproofreaddispatcher.h"

namespace {
struct LoadTimeDispatcher
{
    KxProofreadDispatcher dispatcher;
};
LoadTimeDispatcher g_proofreadDispatcher;
} // namespace
