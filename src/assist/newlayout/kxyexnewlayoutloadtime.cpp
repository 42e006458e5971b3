// The new-layout manager lives from the library's load to its unload.
#include "assist/newlayout/kxyexnewlayoutmanager.h"

namespace {
struct LoadTimeManager
{
    KxYexNewLayoutManager *manager = new KxYexNewLayoutManager;
    ~LoadTimeManager() { delete manager; }
};
LoadTimeManager g_newLayoutManager;
} // namespace
