// The beautify tree family (page documents of the beautify service).
#include "outlinetreefuzz.h"

#include "models/outlinetree/beautifycommondata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::readTree<beautify_common_data::Root, beautify_common_data::TreeNodeBase>(data, size);
    return 0;
}
