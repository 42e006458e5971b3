#pragma once
// Tags the program reads and writes on presentations, slides and shapes:
// the mark of generated presentations, the slide kind, and the source tags of
// generated pictures, which are rewritten after generated slides came in.
#include "yexcore/kyexcoreapi.h"

#include <QString>
#include <QVariantMap>

#include <functional>

// Reads the object's tag list without creating it; the value of the named
// tag, "" when the object, its list or the tag is missing. Takes over the
// caller's reference to the object and releases it.
QString readTagValue(IUnknown *object, const QString &name);

void setPresentationTag(IKPresentation *presentation, const QString &name, const QString &value);
void removePresentationTag(IKPresentation *presentation, const QString &name, const QString &value);
// Removes the tag only while it holds exactly this value.
void removeTagIfEquals(IUnknown *internalObject, const QString &name, const QString &value);
QString readPresentationTag(IKPresentation *presentation, const QString &name);
QString shapeTagText(IUnknown *object, const QString &name);
QString pictureSourceTag(IKShape *shape);

// How a usage event is handed on (normally KYexnavimoUtilLite::reportTelemetryEvent).
using KTelemetryReporter = std::function<void(const QString &eventName, const QVariantMap &fields)>;

// Rewrites the "GL_PIC_SOURCE_TYPE" tags that the slide generator put on the
// pictures of the slide at slideIndex, from the last shape to the first, and
// reports each as an "ai_illustration" event.
void tagGeneratedPictures(IKPresentation *presentation, int slideIndex, const QString &aiType,
                          const KTelemetryReporter &report);

// The tag names and values the program uses.
namespace kyextags {
inline QString presentationSource() { return QStringLiteral("MRA_WM_PRESENTATION_SOURCE"); }
inline QString presentationSourceValue() { return QStringLiteral("VOVARIvaredavODI"); }
inline QString slideType() { return QStringLiteral("MRA_WM_SLIDE_TYPE"); }
inline QString unitType() { return QStringLiteral("MRA_WM_UNIT_TYPE"); }
inline QString unitIndex() { return QStringLiteral("MRA_WM_UNIT_INDEX"); }
inline QString pictureSource() { return QStringLiteral("GL_PIC_SOURCE_TYPE"); }
} // namespace kyextags
