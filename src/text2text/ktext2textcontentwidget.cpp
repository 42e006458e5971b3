/*
 * Keeps the result pane of the text-to-text dialog: an answer field above a one-line follow-up
 * field. Streamed pieces go to the end of the answer until one arrives marked as finished, and
 * then the whole field text is stored as a version that showVersion can bring back. The calls that
 * begin an answer raise the generating flag; a finished piece or finishTyping lowers it. Signals
 * tell the listener which page to show and when a history entry is due.
 */
#include "text2text/ktext2textcontentwidget.h"

#include "text2text/kxyextext2textadjustlistcommand.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

KText2TextContentWidget::KText2TextContentWidget(QWidget *parent, const QVariantMap &params)
    : QWidget(parent)
    , m_answerView(new KText2TextAnswerView(this))
    , m_result(new QPlainTextEdit(this))
    , m_followUp(new QLineEdit(this))
    , m_signPrivacy(params.value(QStringLiteral("isSignPrivacy"), true).toBool())
    , m_fromInputBox(params.value(QStringLiteral("m_bIsFromInputBox")).toBool())
{
    setObjectName(QStringLiteral("KText2TextContentWidget"));
    m_adjustListCommand = new KxYexText2TextAdjustListCommand(this, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_result);
    layout->addWidget(m_followUp);
    // The user cannot edit while text streams in; finishTyping lifts this.
    m_result->setReadOnly(true);
}

void KText2TextContentWidget::appendText(const QString &text, bool finished)
{
    m_finished = finished;
    if (!text.isEmpty()) {
        QString piece = text;
        // The order matters: "\r\n\r\n" first becomes "\n\n" and only then a single "\n".
        piece.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
        // A cursor of its own does the insert, so the place of the user's caret does not decide
        // where the piece lands.
        QTextCursor cursor(m_result->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(piece);
    }
    if (!finished)
        return;
    m_generating = false;
    m_loading = false;
    m_versions.append(m_result->toPlainText());
    // Versions count from 1, so after the third append the index is 3.
    m_currentIndex = m_versions.size();
    emit m_answerView->sigFinished();
    // An empty answer still joins the versions, but the page is not switched for it.
    if (!m_versions.last().isEmpty())
        emit sigFuncShow(UsePage);
    emit sigCreateAIReplyHistory(false);
}

void KText2TextContentWidget::clearResult(bool all)
{
    if (all)
        m_result->clear();
    m_generating = true;
    // After a full clear the field is empty and GeneratePageNone is sent; text that was kept gives
    // GeneratePageShow.
    emit sigFuncShow(m_result->toPlainText().isEmpty() ? GeneratePageNone : GeneratePageShow);
}

void KText2TextContentWidget::finishTyping()
{
    m_generating = false;
    m_result->setReadOnly(false);
    emit m_answerView->sigFinished();
}

QString KText2TextContentWidget::followUpQuestion() const
{
    return m_followUp->text();
}

void KText2TextContentWidget::setFollowUpQuestion(const QString &text)
{
    m_followUp->setText(text);
}

QString KText2TextContentWidget::plainText() const
{
    return m_result->toPlainText();
}

QString KText2TextContentWidget::selectedText() const
{
    return m_result->textCursor().selectedText();
}

void KText2TextContentWidget::prepareAnswer()
{
    m_generating = true;
}

void KText2TextContentWidget::resetAfterError()
{
    m_followUp->hide();
    finishTyping();
}

void KText2TextContentWidget::showVersion(int index)
{
    // An index outside 1 to size changes nothing. With three versions, index 3 reads list element
    // 2.
    if (index < 1 || index > m_versions.size())
        return;
    m_currentIndex = index;
    m_result->setPlainText(m_versions.at(index - 1));
}

void KText2TextContentWidget::startGenerating(const QVariantMap &request)
{
    m_generating = true;
    m_loading = true;
    m_request = request;
    m_followUp->setPlaceholderText(tr("additional requirements"));
}

void KText2TextContentWidget::signPrivacy(const QVariantMap &, bool)
{
    m_signPrivacy = true;
}
