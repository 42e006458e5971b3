/*
 * Keeps the finished answers of the panel as parallel lists of text, paragraph levels, word count
 * template and rating, and lets the user page through them. m_currentIndex counts from 1, while
 * the lists are read at one less. recordResult() adds an entry to all four lists at once and must
 * run before showWordCount(), which reads the entry just made. Paging restores the rating, text
 * and count of the entry it lands on, and a rating is written back to the entry shown. Copying
 * takes the text on display, which may be an older answer.
 */
#include "text2text/box/ktext2textcontentwidget.h"

#include "text2text/widgets/ktextcontentwidget.h"

#include "panels/widgets/kxyexaigcbutton.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitelabel.h"
#include "mralite/kxapplication.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>

// The results of the panel: history and navigation, ratings and copies.

// ---- history

QString KText2TextContentWidget::wordCountTemplate() const
{
    // The override wins over the label; after a follow-up question it matches none of the titles
    // below and gives the "Generated" wording. The titles are compared as fixed Chinese text,
    // whatever the language of the interface.
    const QString title = m_titleOverride.isEmpty() ? m_titleLabel->text() : m_titleOverride;
    if (title == QString::fromUtf8("扩写"))
        return tr("Expanded to %1 words");
    if (title == QString::fromUtf8("缩写"))
        return tr("Abbreviated to %1 words");
    if (title == QString::fromUtf8("续写"))
        return tr("Continued writing for %1 words");
    return tr("Generated %1 words");
}

void KText2TextContentWidget::recordResult()
{
    const QString text = m_textView->toPlainText();
    // With no entry yet, even an empty answer is recorded and becomes entry 1.
    if (text.isEmpty() && m_currentIndex >= 1 && m_resultTexts.size() >= m_currentIndex) {
        // An empty answer adds no entry: the shown one comes back.
        showResult(m_currentIndex);
        return;
    }
    // Stored with the result, as the title may have changed by the time the user pages back.
    m_wordCountTemplates.append(wordCountTemplate());
    m_resultTexts.append(text);
    m_resultLevels.append(m_textView->paragraphLevels());
    m_commentStates.append(ScoreNone);
    setCommentState(ScoreNone);
    m_currentIndex = m_resultTexts.size();
    updateHistoryNavigation(m_currentIndex, m_resultTexts.size());
}

void KText2TextContentWidget::showWordCount()
{
    const int i = m_currentIndex - 1;
    if (i < 0 || i >= m_resultTexts.size())
        return;
    // The number is the length of the string, so blanks and line breaks count as well: "ab c"
    // gives 4.
    m_wordCountLabel->setText(m_wordCountTemplates.at(i).arg(m_resultTexts.at(i).size(), 0, 10, QLatin1Char(' ')));
    placeWordCount();
}

// The count stands before the decision buttons while the row holds its
// whole text; a longer one (as most translations are) gets a line of its
// own above them rather than being cut off.
void KText2TextContentWidget::placeWordCount()
{
    if (!m_resultLayout || !m_decisionRow || !m_decisionInner)
        return;
    KLiteLabel *label = m_wordCountLabel;
    // Without this minimum the layout could squeeze the label and cut its text.
    label->setMinimumWidth(label->sizeHint().width());
    if (m_decisionInner->indexOf(label) >= 0)
        m_decisionInner->removeWidget(label);
    else
        m_resultLayout->removeWidget(label);
    // The label has left both layouts by now, so the row is measured without it and its width is
    // added by hand below.
    m_decisionRow->invalidate();
    const QMargins margins = m_resultLayout->contentsMargins();
    const int room = m_resultPanel->width() - margins.left() - margins.right();
    // With room for 560, a row of 480, spacing 6 and a label of 70 make 556 and fit; a label of 80
    // makes 566 and goes on its own line. That line is inserted before the last item of the panel,
    // the decision row.
    if (m_decisionRow->minimumSize().width() + m_decisionInner->spacing() + label->minimumWidth() <= room)
        m_decisionInner->insertWidget(0, label);
    else
        m_resultLayout->insertWidget(m_resultLayout->count() - 1, label);
    m_resultLayout->activate();
}

// Takes an index from 1. The arrows appear with the second result and are not hidden again here.
// At 1 of 3 only the next button is enabled.
void KText2TextContentWidget::updateHistoryNavigation(int index, int count)
{
    if (count > 1)
        m_historyNavigation->show();
    m_historyLabel->setText(tr("%1/%2").arg(index).arg(count));
    m_previousButton->setEnabled(index > 1);
    m_nextButton->setEnabled(index < count);
    m_previousButton->setToolTip(index > 1 ? tr("last result") : tr("no more"));
    m_nextButton->setToolTip(index < count ? tr("next result") : tr("no more"));
}

// The index must lie between 1 and the number of results, because at() does no fallback.
void KText2TextContentWidget::showResult(int index)
{
    m_textView->showText(m_resultTexts.at(index - 1), m_resultLevels.value(index - 1));
    m_textView->update();
}

void KText2TextContentWidget::showPreviousResult()
{
    if (m_currentIndex < 2)
        return;
    --m_currentIndex;
    updateHistoryNavigation(m_currentIndex, m_resultTexts.size());
    setCommentState(m_commentStates.value(m_currentIndex - 1));
    showResult(m_currentIndex);
    showWordCount();
}

void KText2TextContentWidget::showNextResult()
{
    if (m_currentIndex >= m_resultTexts.size())
        return;
    ++m_currentIndex;
    updateHistoryNavigation(m_currentIndex, m_resultTexts.size());
    setCommentState(m_commentStates.value(m_currentIndex - 1));
    showResult(m_currentIndex);
    showWordCount();
}

// Changes the buttons and the current state only, which is what paging needs; storeCommentState()
// also writes the list.
void KText2TextContentWidget::setCommentState(int state)
{
    m_likeButton->setIconName(state == ScoreLike ? QStringLiteral("liked") : QStringLiteral("like"));
    m_likeButton->setToolTip(state == ScoreLike ? tr("liked") : tr("like"));
    m_dislikeButton->setIconName(state == ScoreDislike ? QStringLiteral("disliked") : QStringLiteral("dislike"));
    m_dislikeButton->setToolTip(state == ScoreDislike ? tr("disliked") : tr("dislike"));
    m_commentState = state;
    update();
}

void KText2TextContentWidget::storeCommentState(int state)
{
    setCommentState(state);
    if (m_currentIndex >= 1 && m_currentIndex <= m_commentStates.size())
        m_commentStates[m_currentIndex - 1] = state;
}

// A score of 0 clears the rating without reporting anything.
void KText2TextContentWidget::onComment(int score)
{
    storeCommentState(score);
    if (score == 1)
        emit sigComment(true);
    else if (score == 2)
        emit sigComment(false);
}

void KText2TextContentWidget::toggleComment(int state)
{
    refreshPrivacyShown();
    // A second click on the same button takes the comment back, unreported.
    if (m_commentState == state) {
        storeCommentState(0);
        return;
    }
    // Clicking like on a disliked answer switches it in one step and reports true.
    storeCommentState(state);
    emit sigComment(state == 1);
}

void KText2TextContentWidget::onLikeClicked()
{
    toggleComment(1);
}

void KText2TextContentWidget::onDislikeClicked()
{
    toggleComment(2);
}

void KText2TextContentWidget::onCopyClicked()
{
    refreshPrivacyShown();
    onCopyContent();
    emit sigMakeDecison(QStringLiteral("copy"), true);
}

void KText2TextContentWidget::onCopyContent()
{
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setText(resultText());
    // One toast is created on first use and reused.
    if (!m_copyToast)
        m_copyToast = new KLiteToastWidget(this, Qt::WindowFlags(11));
    // A second copy while the toast shows has already reached the clipboard; the toast just runs
    // out its time.
    if (m_copyToast->isVisible())
        return;
    m_copyToast->setMessageType(4);
    m_copyToast->setAutoHide(true);
    m_copyToast->setShowUpDuration(500);
    m_copyToast->setShowStayDuration(2500);
    m_copyToast->setText(tr("copy success"));
    KxApplication *app = KxApplication::instance();
    QWidget *anchor = app && app->currentMainWindow() ? static_cast<QWidget *>(app->currentMainWindow()) : window();
    m_copyToast->showOnWidget(anchor, Qt::Alignment(32));
}

