#pragma once
// Control API of the service plug-in library stand-in (tests and the demo
// host): counters, a record of requests, scripted synchronous answers, and
// results fired through the callback the library was given at "Begin", on the
// calling thread or on a thread of the library's own.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

#if defined(_WIN32)
#define KYEXNAVIMOSERVICE_CONTROL_EXPORT __declspec(dllexport)
#else
#define KYEXNAVIMOSERVICE_CONTROL_EXPORT __attribute__((visibility("default")))
#endif

namespace kyexnavimoservice {

KYEXNAVIMOSERVICE_CONTROL_EXPORT void reset();
KYEXNAVIMOSERVICE_CONTROL_EXPORT int beginCount();
KYEXNAVIMOSERVICE_CONTROL_EXPORT int endCount();
KYEXNAVIMOSERVICE_CONTROL_EXPORT void *lastOwner();
// True while a callback record is registered ("Begin" called and not reset).
KYEXNAVIMOSERVICE_CONTROL_EXPORT bool hasCallback();

// Request texts of "Dispatch" (asynchronous) and "DispatchSync", oldest first.
KYEXNAVIMOSERVICE_CONTROL_EXPORT QList<QString> asyncRequests();
KYEXNAVIMOSERVICE_CONTROL_EXPORT QList<QString> syncRequests();

// The answer "DispatchSync" writes for a method (the first method item's
// "method"); other methods get {"result": true}.
KYEXNAVIMOSERVICE_CONTROL_EXPORT void setSyncAnswer(const QString &method, const QString &answer);
// What "GetDispatchBufferSize" answers in place of the answer's length + 1.
KYEXNAVIMOSERVICE_CONTROL_EXPORT void setBufferSizeAnswer(int size);

struct Result
{
    QByteArray text;         // the result text
    bool hasTaskId = false;  // pass a task id pointer
    int32_t taskId = 0;
    bool hasExtra = false;   // pass an extra record
    QByteArray extra;
    bool nullEnvelope = false; // pass a null envelope
};

// How the library builds the default page of "GenerateDefaultPPTFromOutline":
// once set, each such asynchronous request is answered on the calling thread
// with {"dispatchId", "result": {"isFinish": true, "slideIndex", "code",
// "file_url"}}. With code 0 and a location that is a folder, the library
// writes "default_<slideIndex>.pptx" there (one slide holding the first text
// of the page's outline) and answers its path; any other location is
// answered as it stands (a download URL).
KYEXNAVIMOSERVICE_CONTROL_EXPORT void setDefaultPptAnswer(int code, const QString &location);

// The params of every asynchronous request of a method ("GenerateFigmaPPTFromOutline",
// ...), oldest first, read from the request texts; each carries its "dispatchId".
KYEXNAVIMOSERVICE_CONTROL_EXPORT QList<QByteArray> requestParams(const QString &method);
// The dispatch id of the newest request of a method; empty when none came.
KYEXNAVIMOSERVICE_CONTROL_EXPORT QString lastDispatchId(const QString &method);
// The dispatch ids of the "StopDispatchTask" requests, oldest first.
KYEXNAVIMOSERVICE_CONTROL_EXPORT QList<QString> stoppedDispatchIds();
// A flow report of a running job, as the library reports one: the callback
// gets {"dispatchId": id, "result": report} (compact JSON) on the calling thread.
KYEXNAVIMOSERVICE_CONTROL_EXPORT bool pushFlowReport(const QString &dispatchId, const QByteArray &reportJson);

// Calls the registered callback with the result, on the calling thread.
// False when no callback is registered.
KYEXNAVIMOSERVICE_CONTROL_EXPORT bool fireResult(const Result &result);
// The same on a thread of the library's own; returns when the callback returned.
KYEXNAVIMOSERVICE_CONTROL_EXPORT bool fireResultOnThread(const Result &result);

} // namespace kyexnavimoservice
