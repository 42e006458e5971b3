#pragma once
// The body of the text-to-text result dialog: a header with the feature
// title and the instruction, the streamed answer, a loading row with a stop
// button, and once the answer is complete the result panel with the user's
// decisions (continue, adjust, rewrite, abandon, replace or insert), ratings,
// copy, the more menu and the navigation between the results of this panel.
// Below: the follow-up question input and the privacy strip. Every decision
// leaves as a signal; the dialog passes it on to the controller.
#include "text2text/insertion/ktext2textinserter.h"
#include "text2text/controller/ktext2textreplyrecord.h"

#include "mralite/klitewidgets.h"

#include <QHash>
#include <QMovie>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <QWidget>

struct IKShape;
class KContinueAskTextEditWidget;
class KLiteButton;
class KLiteLabel;
class KText2TextPrivacyWidget;
class KTextContentWidget;
class KTriggerCommand;
class KxYexAIGCTipLabel;
class KxYexText2TextAdjustListCommand;
class KYexComboboxButtonWidget;
class QHBoxLayout;
class QVBoxLayout;

namespace KYexCommonWidget {
class KxYexAIGCButton;
class KxYexMenuButton;
class KxYexMoreButton;
} // namespace KYexCommonWidget

class KText2TextContentWidget : public QWidget
{
    Q_OBJECT
public:
    // Ratings of a result.
    enum ScoreType { ScoreNone = 0, ScoreLike = 1, ScoreDislike = 2 };

    KText2TextContentWidget(QWidget *parent, const QVariantMap &params);
    ~KText2TextContentWidget() override;

    // A new request: streaming starts, the title and the instruction show.
    void startGeneration(const QVariantMap &params);
    void startReceiving();
    // Back to generating; without clearAll the view keeps its text up to the
    // end of its retained text (a continuation).
    void resetForGeneration(bool clearAll);
    // After a failed answer: the follow-up panel hides and the view stops
    // typing, without what the answer typed so far.
    void finishReceiving();
    void finishTextView();
    bool isGenerating() const;
    int heightWithFollowUp(int height) const;
    int historyCount() const { return m_resultTexts.size(); }
    // The 1-based index of the result shown (1 before the first result).
    int currentHistoryIndex() const { return m_currentIndex; }
    QStringList historyTexts() const { return m_resultTexts; }
    QString followUpText() const;
    KTextContentWidget *textView() const { return m_textView; }
    bool hasFocusWithin() const;
    void hideCopyToast();
    void refreshPrivacyShown();
    // Chooses the word-count line instead of the title (a follow-up: "继续问").
    void setTitleOverride(const QString &title) { m_titleOverride = title; }
    void setLoadingAnimationRunning(bool running);
    void setFixedLayoutMode();
    void setResizableLayoutMode();

    // The result history.
    void recordResult();
    void updateHistoryNavigation(int index, int count);
    void setCommentState(int state);
    int commentState() const { return m_commentState; }

    bool isSignPrivacy() const { return m_signPrivacy; }
    bool isAbandoned() const { return m_abandoned; }
    bool isPrivacyShown() const { return m_privacyShown; }
    KText2TextPrivacyWidget *privacyWidget() const { return m_privacy; }
    KLiteToastWidget *copyToast() const { return m_copyToast; }
    // The adjust menu's command; its startGenerate starts an adjusted generation.
    KxYexText2TextAdjustListCommand *adjustListCommand() const { return m_adjustCommand; }
    // Marks the shape's drawing object as holding generated text.
    static void tagGeneratedShape(IKShape *shape);

    // The parts of the panel, for the dialog and for observation.
    QWidget *loadingRow() const { return m_loadingRow; }
    QWidget *resultPanel() const { return m_resultPanel; }
    QWidget *historyNavigation() const { return m_historyNavigation; }
    KContinueAskTextEditWidget *followUpInput() const { return m_followUp; }
    KYexComboboxButtonWidget *splitButton() const { return m_splitButton; }
    KLiteLabel *titleLabel() const { return m_titleLabel; }
    KxYexAIGCTipLabel *tipLabel() const { return m_tipLabel; }
    KLiteLabel *historyLabel() const { return m_historyLabel; }
    KLiteLabel *wordCountLabel() const { return m_wordCountLabel; }
    KYexCommonWidget::KxYexAIGCButton *previousButton() const { return m_previousButton; }
    KYexCommonWidget::KxYexAIGCButton *nextButton() const { return m_nextButton; }
    KYexCommonWidget::KxYexAIGCButton *likeButton() const { return m_likeButton; }
    KYexCommonWidget::KxYexAIGCButton *dislikeButton() const { return m_dislikeButton; }
    KYexCommonWidget::KxYexAIGCButton *returnButton() const { return m_returnButton; }
    KYexCommonWidget::KxYexAIGCButton *historyButton() const { return m_historyButton; }
    KYexCommonWidget::KxYexAIGCButton *closeButton() const { return m_closeButton; }
    KYexCommonWidget::KxYexMoreButton *moreButton() const { return m_moreButton; }

public slots:
    void onFinish(bool stopped = false);
    // Putting the answer into the presentation: after or in place of the
    // selection, in place of the selected text, or into a new text box
    // (an empty placeholder of the slide first).
    void onReplaceContent();
    void onNewlyAdd();
    void onMergeContent();
    // Puts each line, with a full-width colon, in front of the next
    // non-blank paragraph of the selected text; lines left over follow it.
    // Empty lines are skipped.
    void onInsertTitle();
    // The follow-up input: closed, opened, sent.
    void onClose();
    void onContinueAsk();
    void onContinueGenerate(const QString &question, bool flag = false);
    void onRetry();
    void onSizeChanged();
    void onComment(int score);
    // Puts the answer on the clipboard and shows the copy toast unless it is up.
    void onCopyContent();
    // The entry plug-in's answer to the signing of the agreement.
    void onSignPrivacyAgreement(bool signedNow);
    void showPreviousResult();
    void showNextResult();
    void onLikeClicked();
    void onDislikeClicked();
    void onCopyClicked();
    // Asks to confirm abandoning use; a confirmed revocation closes the box.
    void showAbandonDialog();
    // Signs the agreement once the strip was seen, unless use was abandoned.
    void signPrivacy();
    // An adjusted generation starts: signed as by any other use of the answer.
    void signPrivacy(const QVariantMap &params, bool flag);

signals:
    void sigHistoryBtnClicked();
    void sigTextEditorHeightChanged(int height, bool adjust);
    void sigStopGenerate();
    void sigDropOut();
    void sigContinueGenerate(const QString &question, bool flag = false);
    void sigContinueWrite();
    void sigMakeDecison(const QString &answerUse, bool report = true);
    void sigRegenerate();
    void sigBackToEditing();
    void sigGenerateTextReport();
    void sigComment(bool liked);
    void sigFuncShow(PageName page);
    void sigCreateAIReplyHistory(bool interrupted = false);
    void sigClose();
    void sigMainWindowActive();
    void sigSendAiPrivacyPolicyEvent(const QString &action, const QString &type,
                                     const QHash<QString, QString> &extra);
    void sigShowToastTip(const QString &text, int type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildLoadingRow();
    QWidget *buildResultPanel();
    QWidget *buildToolRow(QWidget *parent);
    QWidget *buildHistoryNavigation(QWidget *parent);
    QLayout *buildDecisionRow(QWidget *parent);
    void buildSplitButton(QWidget *parent);
    void setTitle(const QString &title, const QString &instruction);
    QString wordCountTemplate() const;
    void showWordCount();
    void placeWordCount();
    void showResult(int index);
    void storeCommentState(int state);
    void toggleComment(int state);
    void postResultUse(const QString &button);
    void onReturnClicked();
    void onCloseClicked();
    void refreshSkin();
    void startLoadingMovie();
    QString resultText() const;
    // Puts texts into the presentation with this panel's policy and levels.
    KText2TextInserter inserter() const;
    QVector<int> paragraphLevels() const;

    QVBoxLayout *m_mainLayout = nullptr;
    KTextContentWidget *m_textView = nullptr;
    KContinueAskTextEditWidget *m_followUp = nullptr;
    QWidget *m_loadingRow = nullptr;
    QWidget *m_headerWidget = nullptr;
    QWidget *m_resultPanel = nullptr;
    KLiteLabel *m_loadingIconLabel = nullptr;
    QMovie m_loadingMovie;
    int m_addTextFramePolicy = 0;
    KxYexText2TextAdjustListCommand *m_adjustCommand = nullptr;
    KYexCommonWidget::KxYexAIGCButton *m_returnButton = nullptr;
    KLiteLabel *m_titleLabel = nullptr;
    KxYexAIGCTipLabel *m_tipLabel = nullptr;
    KLiteLabel *m_historyLabel = nullptr;
    KYexCommonWidget::KxYexAIGCButton *m_previousButton = nullptr;
    KYexCommonWidget::KxYexAIGCButton *m_nextButton = nullptr;
    KYexCommonWidget::KxYexAIGCButton *m_historyButton = nullptr;
    KYexCommonWidget::KxYexAIGCButton *m_closeButton = nullptr;
    KLiteButton *m_continueButton = nullptr;
    KLiteButton *m_rewriteButton = nullptr;
    KYexCommonWidget::KxYexMenuButton *m_adjustButton = nullptr;
    KLiteButton *m_abandonButton = nullptr;
    KTriggerCommand *m_splitCommand = nullptr;
    KYexComboboxButtonWidget *m_splitButton = nullptr;
    // The history: one text, paragraph levels, rating and word-count
    // template per finished result, oldest first.
    QStringList m_resultTexts;
    QVector<QVector<int>> m_resultLevels;
    QVector<int> m_commentStates;
    QStringList m_wordCountTemplates;
    int m_currentIndex = 1;
    bool m_send = false;
    QString m_title;
    KYexCommonWidget::KxYexAIGCButton *m_likeButton = nullptr;
    KYexCommonWidget::KxYexAIGCButton *m_dislikeButton = nullptr;
    KYexCommonWidget::KxYexAIGCButton *m_copyButton = nullptr;
    KLiteButton *m_certificationButton = nullptr;
    KYexCommonWidget::KxYexMoreButton *m_moreButton = nullptr;
    int m_commentState = ScoreNone;
    KLiteLabel *m_wordCountLabel = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QHBoxLayout *m_decisionRow = nullptr;
    QHBoxLayout *m_decisionInner = nullptr;
    QString m_titleOverride;
    QWidget *m_historyNavigation = nullptr;
    QPointer<KLiteToastWidget> m_copyToast;
    bool m_minimizedMark = false;
    bool m_finishedMark = false;
    QPointer<QWidget> m_mainWindow;
    bool m_aiSelectContent = false;
    bool m_fromInputBox = false;
    KText2TextPrivacyWidget *m_privacy = nullptr;
    bool m_signPrivacy = true;
    bool m_privacyShown = false;
    bool m_abandoned = false;
};
