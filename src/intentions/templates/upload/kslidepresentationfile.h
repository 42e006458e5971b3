#pragma once
// The presentation file of one slide: the slide is copied into a new scratch
// presentation of the source's page size (which keeps the design the copy
// brought in), and the scratch presentation is saved into memory. GUI thread only;
// every host call's result is tested, failures answer false (or the HRESULT).
#include "mra/mratypes.h"

#include <QByteArray>
#include <QString>

struct IKPresentation;
struct IKSlide;
struct IKFastStream;

namespace aislidebeautify {
// |a - b| x 100000 <= min(|a|, |b|); two zeros are equal.
bool nearlyEqual(float a, float b);

// Makes the page sizes equal: toSecond non-zero gives the second the first's
// size, 0 gives the first the second's; mode goes to the page setup's size
// interface first. S_OK without a change when the sizes are nearly equal;
// E_FAIL for a null presentation or a page setup without size interface;
// a failing read is returned as it came.
HRESULT copyPageSize(IKPresentation *first, IKPresentation *second, int toSecond, int mode);

// A new presentation in no window, with at most one slide.
bool createScratchPresentation(IKPresentation **out);
// Copies slide slideIndex (1-based) of source behind the target's slides with
// its design, then deletes the target's first slide when it has more than one.
// A source without slides copies nothing and leaves the target with none.
bool insertSlideCopy(IKPresentation *source, int slideIndex, IKPresentation *target, IKSlide **copied);
// The whole copy: on true both outputs carry a reference for the caller.
bool copySlideToNewPresentation(IKPresentation *source, int slideIndex, IKPresentation **scratch,
                                IKSlide **copied);

// Saves the presentation as presentation file into a fast memory stream and
// reads it back into bytes; then marks the presentation saved (-1).
bool savePresentationToMemory(IKPresentation *presentation, QByteArray &bytes);
// The whole stream from its start; bytes unchanged on any failure.
bool readWholeStream(IKFastStream *stream, QByteArray &bytes);

} // namespace aislidebeautify
