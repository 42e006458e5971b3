// The trusted hash list reader on any bytes: every digest it adds comes from
// one line of the list (no LF inside), reading twice adds nothing new,
// and the same bytes split at any LF give the same digests.
#include "fuzzsupport.h"

#include "safelaunch/trustedhashes.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    std::set<std::string> digests;
    safelaunch::readHashList(text, size, digests);
    for (const std::string &digest : digests) {
        kyexfuzz::check(digest.find('\n') == std::string::npos, "a digest holds no line end");
        kyexfuzz::check(std::string(text, size).find(digest) != std::string::npos, "a digest is a piece of the list");
    }
    std::set<std::string> again = digests;
    safelaunch::readHashList(text, size, again);
    kyexfuzz::check(again == digests, "reading twice adds nothing");
    const std::string bytes(text, size);
    const size_t lf = bytes.find('\n');
    if (lf != std::string::npos) {
        std::set<std::string> split;
        safelaunch::readHashList(bytes.data(), lf + 1, split);
        safelaunch::readHashList(bytes.data() + lf + 1, size - lf - 1, split);
        kyexfuzz::check(split == digests, "lists split at a line end read the same");
    }
    return 0;
}
