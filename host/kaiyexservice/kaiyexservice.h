#pragma once
// The host's presentation-AI service library: C entry points, JSON texts in
// UTF-8, answers written into the caller's buffer. The add-on loads it at run
// time from its plug-in folder and never links against it.
#include <cstdint>

#if defined(_WIN32)
#define KAIYEX_EXPORT __declspec(dllexport)
#else
#define KAIYEX_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
KAIYEX_EXPORT void BeginYexDynamicLib();
KAIYEX_EXPORT void BeginYexDynamicLibWithApp(void *app);
KAIYEX_EXPORT void EndYexDynamicLib();
#ifndef KAIYEX_WITHOUT_BUFFER_SIZE
KAIYEX_EXPORT int GetBufferSizeForDispatch(uint64_t handle, const char *request, const char *second);
#endif
KAIYEX_EXPORT void Dispatch(uint64_t handle, const char *request, const char *second, char *buffer,
                            uint64_t size);
KAIYEX_EXPORT void ReadYexFile(const char *path, const char *extra, uint64_t reserved, char *answer);
KAIYEX_EXPORT void CopyYexFile(const char *source, const char *target, const char *extra, char *answer);
KAIYEX_EXPORT void CloseYexFile(uint64_t handle, char *answer);
}
