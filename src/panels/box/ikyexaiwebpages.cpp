/*
 * Keeps the process-wide pages pointer without owning it; the last one set counts.
 */
#include "panels/box/ikyexaiwebpages.h"

namespace {
IKYexAiWebPages *g_webPages = nullptr;
} // namespace

IKYexAiWebPages *IKYexAiWebPages::instance()
{
    return g_webPages;
}

void IKYexAiWebPages::setInstance(IKYexAiWebPages *pages)
{
    g_webPages = pages;
}
