/*
 * Builds a visible editor, drives it and reads it back for the tests. shownEditor fills it from a
 * JSON array, setCursor, press and type act on it, and shape turns the document into one string to
 * compare. Events are sent directly, not queued, so they have been delivered when a helper
 * returns.
 */
#pragma once
// Shared helpers of the editor tests: a shown editor with a template, key
// presses, and reading the document's characters.
#include "editor/ktextobjectedit.h"
#include "editor/objects/ktextobject.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace editortest {

inline QJsonArray jsonArray(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).array();
}

inline std::unique_ptr<KTextObjectEdit> shownEditor(const char *json, int width = 400)
{
    auto edit = std::make_unique<KTextObjectEdit>();
    edit->resize(width, 200);
    edit->show();
    if (json)
        edit->insertJsonObjects(jsonArray(json), [] { return QStringLiteral("provided"); });
    return edit;
}

inline void press(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &event);
}

inline void type(QWidget *w, const QString &text)
{
    // The key code is 0, so only the event's text tells the widget what was typed.
    for (QChar c : text)
        press(w, 0, Qt::NoModifier, QString(c));
}

inline void setCursor(KTextObjectEdit *edit, int position, int anchor = -1)
{
    // textCursor returns a copy, so nothing moves until setTextCursor puts it back. A negative
    // anchor means no selection.
    QTextCursor c = edit->textCursor();
    c.setPosition(anchor < 0 ? position : anchor);
    if (anchor >= 0)
        c.setPosition(position, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
}

// The document's characters with object characters shown as [ ] and ^ (icon).
inline QString shape(const KTextObjectEdit *edit)
{
    QString out;
    const QString raw = edit->document()->toRawText();
    for (int i = 0; i < raw.size(); ++i) {
        KTextObject *object = edit->objectAt(i);
        // An object "ab" with an icon at position 5 has its start marker at 5, the icon at 5 + 2 +
        // 1 = 8 and the end marker at 9.
        if (object && i == object->position())
            out += QLatin1Char('[');
        else if (object && raw.at(i) == QChar::ObjectReplacementCharacter)
            out += object->hasIcon() && i == object->position() + object->displayText().size() + 1 ? QLatin1Char('^') : QLatin1Char(']');
        else
            out += raw.at(i) == QChar::ParagraphSeparator ? QLatin1Char('\n') : raw.at(i);
    }
    return out;
}

} // namespace editortest
