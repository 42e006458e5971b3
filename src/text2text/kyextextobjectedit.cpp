/*
 * Keeps the instruction as text behind one leading chip character. insertScenarios and resetInput
 * rebuild the whole document with the chip at position 0, and getPlainText and getJsonData leave
 * it out again. The send button and Enter both end in clickSendButton, with the event filter on
 * the inner edit catching the key.
 */
#include "text2text/kyextextobjectedit.h"

#include "text2text/ktext2texttextedit.h"

#include <QBoxLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

KYexTextObjectEdit::KYexTextObjectEdit(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new KText2TextTextEdit(this);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit);
    m_toolArea = new QWidget(this);
    auto *tools = new QHBoxLayout(m_toolArea);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addStretch();
    m_clear = new QPushButton(m_toolArea);
    m_clear->setObjectName(QStringLiteral("clear"));
    m_send = new QPushButton(m_toolArea);
    m_send->setObjectName(QStringLiteral("send"));
    tools->addWidget(m_clear);
    tools->addWidget(m_send);
    // The tool area takes no room, so its buttons stay out of sight until setToolAreaHeight gives
    // it a height.
    m_toolArea->setFixedHeight(0);
    layout->addWidget(m_toolArea);
    connect(m_clear, &QPushButton::clicked, this, &KYexTextObjectEdit::clearInput);
    connect(m_edit, &QTextEdit::textChanged, this, &KYexTextObjectEdit::textChanged);
    connect(m_send, &QPushButton::clicked, this, &KYexTextObjectEdit::clickSendButton);
}

QString KYexTextObjectEdit::getPlainText() const
{
    QString text = m_edit->toPlainText();
    // Only an object character at the very start is dropped, so an edit that has no chip yet reads
    // correctly as well.
    if (text.startsWith(QChar::ObjectReplacementCharacter))
        text.remove(0, 1);
    return text;
}

// An empty input gives an empty array, not a part with empty text.
QJsonArray KYexTextObjectEdit::getJsonData() const
{
    QJsonArray parts;
    const QString text = getPlainText();
    if (!text.isEmpty())
        parts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}});
    return parts;
}

void KYexTextObjectEdit::clearSelection()
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.clearSelection();
    // textCursor returns a copy, so the change takes effect only once it is set back.
    m_edit->setTextCursor(cursor);
}

namespace {
// The scenario chip: one object character at the start of the input that
// carries the scenario's title.
const int kScenarioObjectType = 4106;
const int kScenarioTitleProperty = 4108;

void insertChip(QTextCursor &cursor, const QString &title)
{
    QTextCharFormat chip;
    chip.setObjectType(kScenarioObjectType);
    chip.setVerticalAlignment(QTextCharFormat::AlignBottom);
    chip.setProperty(kScenarioTitleProperty, title);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), chip);
    // Text inserted next would otherwise inherit the chip's title property and alignment.
    cursor.setCharFormat(QTextCharFormat());
}
} // namespace

void KYexTextObjectEdit::insertScenarios(const QString &scenarioText, const QJsonArray &objects,
                                         const DataProvider &provider, bool focusFirst)
{
    m_edit->clear();
    m_scenarioText = scenarioText;
    QTextCursor cursor(m_edit->document());
    insertChip(cursor, scenarioText);
    for (const QJsonValue &value : objects) {
        const QJsonObject part = value.toObject();
        // A part of another type is skipped when no provider is given.
        if (part.value(QStringLiteral("type")).toString() == QLatin1String("text"))
            cursor.insertText(part.value(QStringLiteral("text")).toString());
        else if (provider)
            cursor.insertText(provider(part));
    }
    // Position 1 is just behind the chip; without focusFirst the cursor stays after the last
    // inserted part.
    if (focusFirst)
        cursor.setPosition(1);
    m_edit->setTextCursor(cursor);
    // Undo must not take the chip out or bring back the previous instruction.
    m_edit->document()->clearUndoRedoStacks();
}

void KYexTextObjectEdit::resetInput(bool quiet)
{
    m_quietChipRemoval = quiet;
    // The title goes before the edit is cleared, so a listener of the resulting textChanged
    // already finds no scenario.
    m_scenarioText.clear();
    m_edit->clear();
    QTextCursor cursor(m_edit->document());
    insertChip(cursor, QString());
    m_edit->setTextCursor(cursor);
    m_edit->document()->clearUndoRedoStacks();
}

void KYexTextObjectEdit::clearInput()
{
    // Read before the reset, which empties the title; the signal follows it, so listeners find the
    // input already emptied.
    const bool hadScenario = hasScenario();
    const bool quiet = m_quietChipRemoval;
    resetInput(quiet);
    if (hadScenario)
        emit deleteScenarios();
}

void KYexTextObjectEdit::setSendButtonEnabled(bool enabled)
{
    m_send->setEnabled(enabled);
}

void KYexTextObjectEdit::setSendButtonToolTip(const QString &tip)
{
    m_send->setToolTip(tip);
}

void KYexTextObjectEdit::setToolAreaHeight(int height)
{
    m_toolArea->setFixedHeight(height);
}

bool KYexTextObjectEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift with Enter falls through and breaks the line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            // Enter obeys the button's state, and the key is swallowed even when nothing is sent,
            // so it adds no line break.
            if (m_sendByEnter && m_send->isEnabled())
                emit clickSendButton();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
