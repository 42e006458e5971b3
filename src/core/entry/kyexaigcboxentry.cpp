/*
 * Keeps the manager behind a function pointer, so instance() asks the getter anew on each call.
 */
#include "core/entry/kyexaigcboxentry.h"

namespace {
KYexAigcBoxEntry::InstanceGetter instanceGetter = nullptr;
} // namespace

KYexAigcBoxEntry *KYexAigcBoxEntry::instance()
{
    return instanceGetter ? instanceGetter() : nullptr;
}

void KYexAigcBoxEntry::setInstanceGetter(InstanceGetter getter)
{
    instanceGetter = getter;
}
