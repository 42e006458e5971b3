#pragma once
// The log export of "mralite.dll": a level ("Info", "Warning", "Error" or
// "Fatal"), a category and a message, written as one line of the lite logger
// (the category is its tag). Callers find it by name at run time.
extern "C" __attribute__((visibility("default"))) int _mra_log_msg(const wchar_t *level, const wchar_t *category,
                                                                   const wchar_t *message);
