#pragma once
// The library's own answers to the slide-recognition methods
// ("preprocessDocBeforeRecognize", "getAiRecRequestParams",
// "GeneratePreviewImg", "GenerateBackgroundImage") for a presentation of the
// open application named by its object's address.
#include "mra/kcomptr.h"
#include "yexcore/kyexcoreapi.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kaiyexservice {
// The method a request names (the inner api method of a "DispatchService"
// request, else the method of its first item).
QString requestName(const QString &request);
// The open presentation whose object (IKPresentation or IKDocument) has the
// handle's address; null for any other handle.
KComPtr<IKPresentation> presentationAt(uint64_t handle);
// True with the answer when the request is one of the recognition methods.
// The presentation is the one open in the application at the handle, else
// the slide file the library opened itself under it (`opened`).
bool recognitionAnswer(uint64_t handle, const QString &request, const QString &exportFolder, QByteArray *answer,
                       IKPresentation *opened = nullptr);
// True with the answer when the request is a template method that the library
// serves on a presentation it opened from a slide file itself:
// "getMasterSchemeColors" gives the theme colours of the file by colour name
// and background type 1; "findTargetSlideBySlideType" the first slide tagged
// "page_kind" with the type (and its "item_count" tag); "beautifyTargetSlide"
// succeeds; "hasPicPlaceHolderInTargetSlide" lists the sizes of the picture
// placeholders of the slide; "GeneratePreviewImg" writes PNGs of the slides.
bool freePresentationAnswer(uint64_t handle, IKPresentation *presentation, const QString &request,
                            const QString &exportFolder, QByteArray *answer);
} // namespace kaiyexservice
