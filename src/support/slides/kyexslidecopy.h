#pragma once
// Putting generated slides into the user's presentation: from slide files,
// from slide-file bytes, from another open presentation, and copied from
// slide-file bytes matched to the target's design (its layout by name, or
// its light or dark theme variant). A presentation holding nothing but
// empty placeholder slides can be cleared before the first slide comes in.
//
// Positions are 0-based insertion points: the new slides come after slide
// `position`, so the first new slide is slide position + 1. Failures of the
// memory, the stream and the insertion are reported as failures; the result
// of an insertion is the host's answer to it (refreshing the slide pane is a
// side step that does not change it).
#include "support/slides/kyextaghelpers.h"

#include "mra/kcomptr.h"
#include "yexcore/kyexcoreapi.h"

#include <QByteArray>
#include <QString>

HRESULT insertSlidesFromFile(IKPresentation *presentation, const QString &path, int position, int titleFlag,
                             IKPresentation *target, const QString &aiType,
                             const KTelemetryReporter &report = KTelemetryReporter());
HRESULT insertSlidesFromMemory(IKPresentation *presentation, const QByteArray &bytes, int position, int titleFlag);
HRESULT insertSlidesFromBytes(IKPresentation *presentation, const QByteArray &bytes, int position, int titleFlag,
                              IKPresentation *target, const QString &aiType,
                              const KTelemetryReporter &report = KTelemetryReporter());
HRESULT insertSlidesFromPresentation(IKPresentation *source, int sourceIndex, IKPresentation *target, int position);
HRESULT copySlidesFromPptxData(IUnknown *document, const QByteArray &bytes, int position, IKPresentation *target,
                               int referenceIndex, const QString &layoutName, const QString &aiType,
                               const KTelemetryReporter &report = KTelemetryReporter());
// The view state of the active window, which refreshes the slide pane.
KComPtr<IKViewState> activeWindowSlidePane(IKApplication *coreApplication);
bool isBlankSlide(IKSlide *slide);
bool isPresentationBlank(IKPresentation *presentation);
HRESULT removeBlankSlides(IKPresentation *presentation);
