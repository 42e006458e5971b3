#pragma once
// Saved files, web addresses and prepared shell requests handed to the shell
// only after their checks, with the launch tag set around the call and the
// sandbox scope of kind 2 around the shell.
#include "win32/win32shell.h"

namespace safelaunch {
// Opens the file with the program the shell associates with it ("open").
BOOL safeShellOpenFile(const wchar_t *path);
// Opens an http or https address with the handler of its scheme.
BOOL safeShellOpenUrl(const wchar_t *url);
// Carries out the request after the trust decision; the shell receives the
// checked (prepared) form of its file. Requests with item-ID lists, without
// a verb or file, or of another size are refused.
BOOL safeShellExecute(SHELLEXECUTEINFOW *info);
} // namespace safelaunch
