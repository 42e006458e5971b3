/*
 * A text field that shows its placeholder while its text is empty. Each edit changes the text atom
 * under a modify guard and then signals the change in terms of shown characters, so a switch to or
 * from the placeholder counts the placeholder's length.
 */
#include "editor/objects/klineeditobject.h"

KLineEditObject::KLineEditObject(const QString &placeholder, QObject *parent)
    : KTextObject(parent), m_placeholder(placeholder), m_text(this)
{
}

void KLineEditObject::setText(const QString &text) { m_text.set(text); }

QString KLineEditObject::displayText() const
{
    return m_text.value().isEmpty() ? m_placeholder : m_text.value();
}

bool KLineEditObject::toJson(QJsonObject &json) const
{
    json.insert(QStringLiteral("type"), QStringLiteral("text"));
    json.insert(QStringLiteral("text"), m_text.value());
    json.insert(QStringLiteral("placeholder"), m_placeholder);
    json.insert(QStringLiteral("extra"), extra());
    return true;
}

bool KLineEditObject::isEditable() const { return true; }
bool KLineEditObject::isEmpty() const { return m_text.value().isEmpty(); }

void KLineEditObject::replaceText(int from, int to, const QString &insert)
{
    KTextObjectModifyGuard guard(this);
    QString text = m_text.value();
    const int start = qMin(text.size(), qMax(0, from));
    const int count = qMax(0, qMin(text.size(), to - start));
    // Must be read before the text changes: typing one character over a placeholder of 4 reports 4
    // removed and 1 added.
    const int shownRemoved = isEmpty() ? m_placeholder.size() : count;
    text.remove(start, count);
    text.insert(start, insert);
    m_text.set(text);
    if (count > 0 || !insert.isEmpty())
        emit displayTextChanged(start, shownRemoved, insert.size());
}

void KLineEditObject::removeText(int from, int to, bool forward)
{
    int start = from;
    // An empty range deletes one character: at 3, backward removes character 2 and forward removes
    // character 3.
    if (from == to && !forward) {
        if (from <= 0)
            return;
        start = from - 1;
    }
    QString text = m_text.value();
    if (start < 0 || start >= text.size())
        return;
    // Opened after the early returns, so a deletion that does nothing records no command.
    KTextObjectModifyGuard guard(this);
    const int count = qMax(to - start, 1);
    text.remove(start, count);
    m_text.set(text);
    // The guard is still alive here, so a slot that calls takeModifyCommand gets the open command.
    emit displayTextChanged(start, count, text.isEmpty() ? m_placeholder.size() : 0);
}
