#pragma once
// Control API of the presentation-AI service library stand-in (tests and the
// demo host): scripted answers and a record of every call. Not part of the
// library's C interface.
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

#if defined(_WIN32)
#define KAIYEX_CONTROL_EXPORT __declspec(dllexport)
#else
#define KAIYEX_CONTROL_EXPORT __attribute__((visibility("default")))
#endif

namespace kaiyexservice {

struct Call
{
    QString entry;      // "Dispatch", "GetBufferSizeForDispatch", "ReadYexFile", ...
    uint64_t handle = 0;
    QString request;    // request text, or the path for the file functions
    QString second;     // second text, or the target path of a copy
    uint64_t bufferSize = 0;
};

// Back to the start state: no calls, no scripts, counters at zero.
KAIYEX_CONTROL_EXPORT void reset();

KAIYEX_CONTROL_EXPORT int beginCount();        // BeginYexDynamicLib
KAIYEX_CONTROL_EXPORT int beginWithAppCount(); // BeginYexDynamicLibWithApp
KAIYEX_CONTROL_EXPORT void *lastApp();
KAIYEX_CONTROL_EXPORT int endCount();

// The answer of "Dispatch" for a request whose name is `name`: the inner api
// method of a "DispatchService"/"dispatchService" request, else the method of
// the first method item. The answer is written as given (it need not be JSON).
KAIYEX_CONTROL_EXPORT void setDispatchAnswer(const QString &name, const QString &answer);
// While switched on (off after reset), the recognition methods without a
// script answer for the open presentation
// whose object (IKPresentation or IKDocument) has the handle's address, or
// for the slide file the library read or opened in memory under the handle:
// "preprocessDocBeforeRecognize" prepares nothing, "getAiRecRequestParams"
// describes the slides of "slide_indexes" (all without it), and
// "GeneratePreviewImg" / "GenerateBackgroundImage" write a PNG of every
// slide of "slideRange" (all without it) at the asked size, the whole slide
// or its background alone, into the export folder and list their paths.
// An unknown handle gets {"result": false}.
KAIYEX_CONTROL_EXPORT void setRecognitionFromDocuments(bool on);
KAIYEX_CONTROL_EXPORT void setExportFolder(const QString &folder);
KAIYEX_CONTROL_EXPORT QString exportFolder();
// Unscripted, "addTagByAiRecResultV2" writes the tags its recognition
// result lists into the open presentation that the handle stands for (the
// presentation object's address): slide entries {"index" (0-based) or
// "slide_index" (1-based), "type", "units": [{"shape_id", "type"}]}; it
// answers "result" false for a handle of no open presentation.
// A presentation opened from a slide file answers unscripted
// "findTargetSlideBySlideType" from its slides' "page_kind" and "item_count"
// tags, "beautifyTargetSlide" with success, "changeMasterBackground" by giving
// its masters the picture file at "imgPath" as their background, and
// "GeneratePreviewImg" with PNGs of its slides in the export folder.
// The answer for requests without a scripted name. Starts as
// {"result": true, "msg": "", "handle": <handle>, "methodsResult": []}.
KAIYEX_CONTROL_EXPORT void setDefaultDispatchAnswer(const QString &answer);
// Scripts the answers of a recognition run: "getAiRecRequestParams" gives
// params, "GeneratePreviewImg" and "GenerateBackgroundImage" the pictures.
KAIYEX_CONTROL_EXPORT void scriptRecognition(const QStringList &previews, const QStringList &backgrounds,
                                             const QString &paramsJson = QStringLiteral("{}"));
// What "GetBufferSizeForDispatch" answers: by default the answer's length
// plus its ending zero byte; a scripted value replaces it (also 0 or less).
KAIYEX_CONTROL_EXPORT void setBufferSizeAnswer(int size);
KAIYEX_CONTROL_EXPORT void clearBufferSizeAnswer();

// "ReadYexFile" reads a slide file into memory (its handle is the address of
// the document, as for a copy opened in memory); any other file fails.
// "CopyYexFile" opens existing files under new handles; a copy
// copies the file and reports this slide count and code in its "msg". A copy
// without a target path opens the slide file in memory instead: its handle
// is the address of the opened document (IUnknown), which stays alive until
// "CloseYexFile", and "msg" reports its own slide count.
KAIYEX_CONTROL_EXPORT void setCopyResult(int code, int slideCount);
// Handles opened and not closed yet.
KAIYEX_CONTROL_EXPORT QList<uint64_t> openHandles();

KAIYEX_CONTROL_EXPORT QList<Call> calls();
KAIYEX_CONTROL_EXPORT QList<Call> callsOf(const QString &entry);

} // namespace kaiyexservice
