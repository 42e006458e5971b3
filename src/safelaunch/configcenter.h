#pragma once
// The host's configuration centre library, loaded once per process from the
// machine's program folder only; its "support" export answers feature questions.
namespace safelaunch {
// The export of that name; null when the library or the export is missing.
void *configCenterFunction(const char *name);
// The answer of "support" for the feature; true for every feature when the
// library or the export is missing.
bool configCenterSupports(const char *feature);
} // namespace safelaunch
