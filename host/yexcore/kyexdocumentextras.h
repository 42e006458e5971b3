#pragma once
// Further host operations of the presentation core that the AI boxes use: the
// document's AI-used mark (set when generated content went into it) and the
// creation of a new, empty presentation.
#include "yexcore/kyexcoreapi.h"

#include "mra/kcomptr.h"
#include "mra/mradocument.h"

#include <QJsonObject>

struct IKAiUsedMark : IUnknown
{
    virtual HRESULT getAiUsed(BOOL *used) = 0;
    virtual HRESULT setAiUsed(BOOL used) = 0;
};
MRA_DECLARE_IID(IKAiUsedMark, "{EADC2B49-3248-460B-896D-25824452C5AD}")

// What the host's content export writes: the slides from beginIndex to
// endIndex (0-based, -1 for the first and the last), their shapes
// (component) and backgrounds, components embedded in their slides, and the
// raw document data beside. The three further switches and the text are
// kept for the host's own callers.
struct ExtractOption
{
    bool enableComponent = true;
    bool enableBackground = false;
    bool embedComponent = false;
    bool exportRawData = false;
    int beginIndex = -1;
    int endIndex = -1;
    bool enableText = true;
    bool enableTable = true;
    bool enableSmartArt = true;
    QString text;
};

// The host's export of a presentation's content as a JSON object (its name,
// slide count and the exported slides with their texts); the presentation is
// given by its internal object ({4BF7194C-...}) or any of its interfaces.
HRESULT ExtractPresContentJson(IUnknown *presentation, QJsonObject *out, const ExtractOption &options);

namespace yexcore {
// The AI-used mark of the document (one per document, false at first); null for null.
KComPtr<IKAiUsedMark> aiUsedMarkOf(IKDocument *doc);
// Creates a new empty presentation in the application and makes it active.
KComPtr<IKDocument> newPresentation(IKApplication *app);
// Starts the host's picture command (picture expansion) on the drawing object.
HRESULT startPictureCommand(IKDrawingShape *drawing);
} // namespace yexcore
