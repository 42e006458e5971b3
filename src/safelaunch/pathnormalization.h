#pragma once
// Paths brought into one comparable form, and the small file checks on them.
#include <string>

namespace safelaunch {
// Environment variables (%NAME%) expanded; empty on failure.
std::wstring expandEnvironment(const std::wstring &path);
// "." and ".." resolved, every double quote deleted, "/" turned into "\";
// empty when the result would not fit 260 characters.
std::wstring canonicalizePath(const std::wstring &path);
std::wstring toBackslashes(const std::wstring &text);
// The long form of an existing path (8.3 names expanded); empty when it does
// not exist or would not fit 511 characters.
std::wstring longPathName(const std::wstring &path);
// The form every trust check works on: longPathName(canonicalizePath(expandEnvironment(path))).
std::wstring preparedPath(const wchar_t *path);
// The extension of path without enclosing quotes, compared without regard to case.
bool hasExtension(const std::wstring &path, const wchar_t *extension);
bool isReadableFile(const std::wstring &path);
bool isAbsolutePath(const std::wstring &path);
// The part after the last "\" or "/"; the whole text when it has neither.
std::wstring fileNamePart(const std::wstring &path);
bool equalsIgnoringCase(const std::wstring &a, const std::wstring &b);
} // namespace safelaunch
