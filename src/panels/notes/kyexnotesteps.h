#pragma once
// The request steps of a speaker note, shared by the notes box's generators
// and the speaker-notes intention's: what each step sends and which note
// request code a page type gets.
#include <QString>
#include <QVariantMap>

namespace kyexnotesteps {

// The "function_parameters" of a step: the requirement step
// ("ppt_note_request") takes the question, the topic and type steps the
// slide's label, a note step its note text with the requirement and the topic.
QVariantMap stepParameters(const QString &code, const QString &question, const QString &label,
                           const QString &noteText, const QString &request, const QString &topic);
// The note request code for a slide kind ("cover" → "ppt_note_startpage" …).
QString noteCodeForSlideKind(const QString &kind);
// The note request code for the page type word of a type reply (the words
// are translated under "KYexNoteGenerator").
QString noteCodeForTypeReply(const QString &content);

} // namespace kyexnotesteps
