// The outline data tree family (documents of the generated outline).
#include "outlinetreefuzz.h"

#include "models/outlinetree/kaiyexoutlinedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::readTree<kaiyex_outline_data::Document, kaiyex_outline_data::TreeNodeBase>(data, size);
    return 0;
}
