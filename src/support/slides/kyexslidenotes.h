#pragma once
// Writing generated speaker notes into the notes page of a slide: the text
// replaces the notes or is appended as a new paragraph of the first body
// placeholder; on request the new text is highlighted (marked with a colour
// behind it, its own colour kept) and its place reported through the
// caller's option map.
//
// Options (in): "replaceOldText" (bool), "hightLight" (bool), "brightness"
// (the highlight colour, 0xRRGGBB). Out, with "hightLight" only: "begin", "end" (the new text's
// start and the notes' length after the write) and "shapeIndex" (1-based).
#include "yexcore/kyexcoreapi.h"

#include <QString>
#include <QVariantMap>

// Selects slide number index (1-based) and writes its notes. Both answer
// whether a note was written: false for no slide of that number, an empty
// text, or notes without a body placeholder that takes the text.
bool writeSlideNotes(IKPresentation *presentation, const QString &text, int index, QVariantMap &options);
bool writeNotesText(IKPresentation *presentation, IKSlide *slide, const QString &text, QVariantMap &options);

// The host's notification that the notes of the window's slide changed.
constexpr int kNotesChangedNotification = 8276;
// Sends it through the presentation's first window; false without one.
bool sendNotesChangedNotification(IKPresentation *presentation);
