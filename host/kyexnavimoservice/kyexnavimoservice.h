#pragma once
// The host's service plug-in library: C entry points with JSON texts in
// UTF-8. Long jobs run inside the library and report through the callback
// handed over at "Begin". The add-on loads it at run time from its plug-in
// folder and never links against it.
#include <cstdint>

#if defined(_WIN32)
#define KYEXNAVIMOSERVICE_EXPORT __declspec(dllexport)
#else
#define KYEXNAVIMOSERVICE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
struct KNavimoServiceBuffer
{
    const char *text;
    int32_t length;
};

struct KNavimoServiceEnvelope
{
    void *reserved;
    const KNavimoServiceBuffer *buffer;
};

struct KNavimoServiceExtra
{
    const char *text;
    int32_t length;
};

typedef void (*KNavimoServiceResultCallback)(const int32_t *taskId, const KNavimoServiceEnvelope *envelope,
                                             const KNavimoServiceExtra *extra);

struct KNavimoServiceCallbackRecord
{
    void *reserved;
    KNavimoServiceResultCallback callback;
};

KYEXNAVIMOSERVICE_EXPORT void Begin(const KNavimoServiceCallbackRecord *record, void *owner);
KYEXNAVIMOSERVICE_EXPORT void End();
KYEXNAVIMOSERVICE_EXPORT void Dispatch(void *id, const KNavimoServiceBuffer *request, void *reserved);
KYEXNAVIMOSERVICE_EXPORT void DispatchSync(const char *request, char *buffer, int size);
KYEXNAVIMOSERVICE_EXPORT int GetDispatchBufferSize(const char *request);
}
