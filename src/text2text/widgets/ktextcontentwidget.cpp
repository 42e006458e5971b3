/*
 * Types text into an editor bit by bit and keeps an indent level for each paragraph beside it.
 * appendText only fills m_pending; the timer started by startStreaming drains it through typeNext,
 * which ends the run once the buffer is empty and the last chunk has been announced. m_levels has
 * to match the blocks of the document, so the methods here that add or remove paragraphs adjust
 * both. A run can continue retained text: resetForGeneration cuts the editor back to it, and
 * startStreaming notes where the new text begins so that discardStreamed can take the run back.
 */
#include "text2text/widgets/ktextcontentwidget.h"

#include "text2text/widgets/customcursortexteditor.h"

#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegExp>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Indents the document's last paragraph by level (0 or 1).
void setLastBlockIndent(QTextDocument *doc, int level)
{
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    // Starts from the block's present format so that only the indent changes.
    QTextBlockFormat format = cursor.blockFormat();
    format.setIndent(level);
    cursor.setBlockFormat(format);
}
} // namespace

KTextContentWidget::KTextContentWidget(QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_editor(new CustomCursorTextEditor(this))
{
    m_layout->setContentsMargins(6, 13, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_editor);
    setFocusPolicy(Qt::ClickFocus);
    // The width is fixed to that of sizeHint; only the height may grow.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

KTextContentWidget::~KTextContentWidget() = default;

// The finished mark is stored before the empty check, so an empty last chunk can still end the
// run. The replacements work on the whole buffer and not on the chunk, so a pair split between
// chunks is found: "a\r" followed by "\nb" becomes "a\nb" if the "\r" is still pending.
void KTextContentWidget::appendText(const QString &chunk, bool finished)
{
    m_finished = finished;
    if (chunk.isEmpty())
        return;
    m_pending += chunk;
    m_pending.replace(QRegExp(QStringLiteral("\n\n")), QStringLiteral("\n"));
    m_pending.replace(QRegExp(QStringLiteral("\r\n")), QStringLiteral("\n"));
    m_pending.replace(QChar(0x0B), QLatin1Char('\n'));
}

// Must come before the first appendText of a run, since it drops whatever is pending.
void KTextContentWidget::startStreaming()
{
    m_pending.clear();
    m_finished = false;
    // A new result: "#" left over from the last one is not ours, and the
    // levels are those of the text kept in the editor (a continuation).
    m_hashCount = 0;
    m_levels.resize(qMax(1, m_editor->document()->blockCount()));
    if (m_editor->document()->isEmpty())
        m_levels = QVector<int>{0};
    // characterCount includes the final paragraph separator, so the text length is one less: 3 for
    // "abc", 0 for an empty document.
    m_streamStart = m_editor->document()->characterCount() - 1;
    m_streamStartLevels = m_levels;
    // The timer is made and connected once and then reused; connecting it for each run would type
    // several characters per tick.
    if (!m_typingTimer) {
        m_typingTimer = new QTimer(this);
        connect(m_typingTimer, &QTimer::timeout, this, &KTextContentWidget::typeNext);
    }
    if (!m_typingTimer->isActive())
        m_typingTimer->start(20);
    m_editor->setCursorBlinking(true);
    m_editor->setLocked(true);
}

// Also true while the buffer is empty and more chunks are awaited, because the timer runs until
// finishStreaming.
bool KTextContentWidget::isStreaming() const
{
    return m_typingTimer && m_typingTimer->isActive();
}

// Does one step per tick: a "#" is counted but not inserted, the indent takes a tick of its own,
// and any other character is typed. An empty buffer without the finished mark just waits for the
// next tick.
void KTextContentWidget::typeNext()
{
    if (m_pending.isEmpty()) {
        if (m_finished)
            finishStreaming();
        return;
    }
    QTextDocument *doc = m_editor->document();
    if (m_hashCount == 4) {
        m_hashCount = 0;
        doc->setIndentWidth(KLiteStyle::dpiScaled(20));
        setLastBlockIndent(doc, 1);
        m_editor->moveCursorToEnd();
        // m_levels has at least one entry, which last() requires; the qMax(1, ...) in
        // startStreaming sees to that.
        m_levels.last() = 1;
        return;
    }
    const QChar c = m_pending.at(0);
    m_pending.remove(0, 1);
    if (c == QLatin1Char('#')) {
        ++m_hashCount;
        return;
    }
    // Read before the insertion, after which the document is no longer empty.
    const bool wasEmpty = doc->isEmpty();
    m_editor->insertPlainText(QString(c));
    if (wasEmpty)
        emit sigFuncShow(GeneratePageShow);
    if (c == QLatin1Char('\n')) {
        // A new paragraph inherits the format of the one before it, so the indent has to be set
        // back to 0.
        setLastBlockIndent(doc, 0);
        m_editor->moveCursorToEnd();
        m_levels.append(0);
    }
    m_editor->textEdit()->ensureCursorVisible();
    // Makes the parent layout ask sizeHint again, so the widget grows with the text.
    updateGeometry();
}

// The editor is unlocked and the timer stopped before sigFinish, so directly connected slots find
// isStreaming() false. m_stoppedByUser is reset only after it has gone out with the signal.
void KTextContentWidget::finishStreaming()
{
    m_editor->setLocked(false);
    m_editor->setEnabled(true);
    m_finished = false;
    if (m_typingTimer)
        m_typingTimer->stop();
    m_pending.clear();
    m_editor->clearFocus();
    m_editor->setCursorBlinking(false);
    emit sigFinish(m_stoppedByUser);
    update();
    updateGeometry();
    m_stoppedByUser = false;
    setFocus();
}

// With "abc" kept (m_streamStart 3) and "de" typed, end is 5 and positions 3 to 5 are removed. The
// timer is left alone; ending the run is up to finishStreaming.
void KTextContentWidget::discardStreamed()
{
    m_pending.clear();
    m_hashCount = 0;
    QTextDocument *doc = m_editor->document();
    const int end = doc->characterCount() - 1;
    if (m_streamStart < end) {
        QTextCursor cursor(doc);
        cursor.setPosition(qMax(0, m_streamStart));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    m_levels = doc->isEmpty() ? QVector<int>{0} : m_streamStartLevels;
    m_levels.resize(qMax(1, doc->blockCount()));
    m_editor->moveCursorToEnd();
    updateGeometry();
}

void KTextContentWidget::onStopGenerate()
{
    // Set first because finishStreaming passes it on; sigFinish(true) therefore precedes
    // sigStopGenerate.
    m_stoppedByUser = true;
    finishStreaming();
    emit sigStopGenerate();
}

void KTextContentWidget::resetForGeneration(bool clearAll)
{
    const QString text = m_editor->toPlainText();
    const int at = clearAll ? -1 : text.indexOf(m_retainedText);
    // With "abcdef" in the editor and "abc" retained, the cut starts at 0 + 3 and removes "def".
    // Retained text that is not found leaves the editor's text as it is; an empty one clears it.
    if (clearAll || at < 0 || m_retainedText.isEmpty()) {
        if (clearAll || m_retainedText.isEmpty())
            m_editor->clear();
    } else {
        QTextCursor cursor(m_editor->document());
        cursor.setPosition(at + m_retainedText.size());
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_editor->moveCursorToEnd();
    }
    m_levels.resize(qMax(1, m_editor->document()->blockCount()));
    if (m_editor->document()->isEmpty())
        m_levels = QVector<int>{0};
    m_pending.clear();
    m_editor->setLocked(true);
    m_finished = false;
    m_stoppedByUser = false;
    m_userHeight = 0;
    update();
}

void KTextContentWidget::showText(const QString &text, const QVector<int> &levels)
{
    m_pending.clear();
    m_userHeight = 0;
    m_editor->clear();
    m_editor->insertPlainText(text);
    m_levels = levels.isEmpty() ? QVector<int>{0} : levels;
    QTextDocument *doc = m_editor->document();
    doc->setIndentWidth(KLiteStyle::dpiScaled(20));
    int i = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next(), ++i) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        // value() yields 0 past the end, so levels {0, 1} on three paragraphs give 0, 1, 0.
        format.setIndent(m_levels.value(i));
        cursor.setBlockFormat(format);
    }
    updateGeometry();
}

QString KTextContentWidget::toPlainText() const
{
    return m_editor->toPlainText();
}

QString KTextContentWidget::selectedText() const
{
    return m_editor->textEdit()->textCursor().selectedText();
}

// A height set by resizing wins over the computed one; 0 means there is none.
QSize KTextContentWidget::sizeHint() const
{
    if (m_userHeight != 0)
        return QSize(int(KLiteStyle::dpiScaled(576)), m_userHeight);
    int lines = 0;
    int blocks = 0;
    QTextDocument *doc = m_editor->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        ++blocks;
        lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    // Two paragraphs with three lines in all give 8 + 66 + 16 = 90. A paragraph not laid out yet
    // counts as one line.
    const int height = qMin(int(KLiteStyle::dpiScaled(186)), 8 + 22 * lines + 8 * blocks);
    return QSize(int(KLiteStyle::dpiScaled(576)), height);
}

QSize KTextContentWidget::minimumSizeHint() const
{
    return KLiteStyle::dpiScaledSize(576, 32);
}

void KTextContentWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(KDrawHelper::getColorFromTheme(QStringLiteral("KText2TextContentWidget"), QStringLiteral("line-color"),
                                                  QColor(0xE6E6E6)));
    const QRect r = rect();
    painter.drawLine(r.left() + 6, r.top(), r.right() - 16, r.top());
}

void KTextContentWidget::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // While resizing is enabled, each new height becomes the hint, until resetForGeneration or
    // showText sets it back to 0.
    if (m_resizable)
        m_userHeight = e->size().height();
}
