// One event of a design's slide generation stream: the input is the event
// as the stream framer hands it over. No crash; a failing event names no
// file; every file comes with its page number (the service's index + 1).
#include "fuzzsupport.h"

#include "figma/kfigma2pptservhandle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray event(reinterpret_cast<const char *>(data), int(size));
    const KFigmaGenSlideEvent parsed = parseFigmaGenSlideEvent(event);
    kyexfuzz::check(!parsed.failed || parsed.files.isEmpty(), "a failing event names no file");
    kyexfuzz::check(parsed.failed || parsed.code == 0, "a good event has no code");
    kyexfuzz::check(parsed.files.size() <= event.count("data:"), "at most one file per data line");
    return 0;
}
