#pragma once
// The result view of the text-to-text dialog: the streamed answer, the
// answers generated so far, the follow-up question and the generating state.
// This form keeps the text and states the controller drives; the decision
// buttons, menus and privacy strip grow on it.
#include "text2text/ktext2textinserter.h"
#include "text2text/ktext2textreplyrecord.h"

#include "mralite/klitewidgets.h"

#include <QHash>
#include <QPointer>
#include <QVector>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

struct IKShape;
class KText2TextPrivacyWidget;
class KxYexText2TextAdjustListCommand;
class QLineEdit;
class QPlainTextEdit;

// The typing view of the answer: it writes the pending text out and keeps
// the text a continuation is based on.
class KText2TextAnswerView : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void setContinuationSource(const QString &text) { m_continuationSource = text; }
    QString continuationSource() const { return m_continuationSource; }

signals:
    void sigFinished();

private:
    QString m_continuationSource;
};

class KText2TextContentWidget : public QWidget
{
    Q_OBJECT
public:
    KText2TextContentWidget(QWidget *parent, const QVariantMap &params);
    ~KText2TextContentWidget() override;

    KText2TextAnswerView *answerView() const { return m_answerView; }
    // Appends a piece of the answer ("\r\n" and "\n\n" become "\n"); with
    // finished the answer is complete: it joins the versions and is shown.
    void appendText(const QString &text, bool finished);
    void clearResult(bool all);
    void finishTyping();
    QString followUpQuestion() const;
    void setFollowUpQuestion(const QString &text);
    bool isGenerating() const { return m_generating; }
    QString plainText() const;
    QString selectedText() const;
    void prepareAnswer();
    void resetAfterError();
    QStringList resultVersions() const { return m_versions; }
    int versionCount() const { return m_versions.size(); }
    // The 1-based index of the answer shown.
    int currentIndex() const { return m_currentIndex; }
    void showVersion(int index);
    void setLoading(bool loading) { m_loading = loading; }
    bool isLoading() const { return m_loading; }
    void setOperationLabel(const QString &label) { m_operationLabel = label; }
    QString operationLabel() const { return m_operationLabel; }
    void startGenerating(const QVariantMap &request);
    QVariantMap shownRequest() const { return m_request; }
    bool isSignPrivacy() const { return m_signPrivacy; }
    // The privacy strip under the answer, and whether the user confirmed
    // abandoning use there (then nothing may be signed any more).
    KText2TextPrivacyWidget *privacyWidget() const { return m_privacy; }
    bool isAbandoned() const { return m_abandoned; }
    bool isPrivacyShown() const { return m_privacyShown; }
    void refreshPrivacyShown();

    // Comment state of the shown result: 0 none, 1 liked, 2 disliked; kept
    // per result and shown again when the result is.
    int commentState() const { return m_commentState; }
    void setCommentState(int state);
    KLiteToastWidget *copyToast() const { return m_copyToast; }
    // One indentation level (0) per line of the answer.
    QVector<int> paragraphLevels() const;
    // Marks the shape's drawing object as holding generated text.
    static void tagGeneratedShape(IKShape *shape);

public slots:
    // Putting the answer into the presentation: after or in place of the
    // selection, in place of the selected text, or into a new text box
    // (an empty placeholder of the slide first).
    void onMergeContent();
    void onReplaceContent();
    void onNewlyAdd();
    // Puts each line, with a full-width colon, in front of the next
    // non-blank paragraph of the selected text; lines left over replace the
    // selection. Empty lines are skipped.
    void onInsertTitle();
    // Signs the agreement once the strip was seen, unless use was abandoned.
    void signPrivacy();
    void onComment(int score);
    void onLikeClicked();
    void onDislikeClicked();
    // Puts the answer on the clipboard and shows the copy toast unless it is up.
    void onCopyContent();
    void onCopyClicked();
    // Asks to confirm abandoning use; a confirmed revocation closes the box.
    void showAbandonDialog();
    // The entry plug-in's answer to the signing of the agreement.
    void onSignPrivacyAgreement(bool signedNow);
    // The adjust menu's command; its startGenerate starts an adjusted generation.
    KxYexText2TextAdjustListCommand *adjustListCommand() const { return m_adjustListCommand; }

public slots:
    // An adjusted generation starts: the agreement is signed as by a use of
    // the answer (once the strip was seen, unless use was abandoned).
    void signPrivacy(const QVariantMap &params, bool flag);

signals:
    void sigHistoryBtnClicked();
    void sigTextEditorHeightChanged(int height, bool adjust);
    void sigStopGenerate();
    void sigDropOut();
    void sigContinueGenerate(const QString &question, bool flag);
    void sigContinueWrite();
    void sigMakeDecison(const QString &answerUse, bool report);
    void sigRegenerate();
    void sigBackToEditing();
    void sigGenerateTextReport();
    void sigComment(bool liked);
    void sigFuncShow(PageName page);
    void sigCreateAIReplyHistory(bool interrupted);
    void sigClose();
    void sigMainWindowActive();
    void sigSendAiPrivacyPolicyEvent(const QString &action, const QString &type,
                                     const QHash<QString, QString> &extra);
    void sigShowToastTip(const QString &text, int type);

private:
    // The new text box without its own drop-out signal (the callers sent it).
    KText2TextInserter inserter() const;
    void storeCommentState(int state);
    void toggleComment(int state);

    KText2TextAnswerView *m_answerView;
    QPlainTextEdit *m_result;
    QLineEdit *m_followUp;
    QStringList m_versions;
    QVariantMap m_request;
    QString m_operationLabel;
    int m_currentIndex = 1;
    bool m_generating = false;
    bool m_loading = false;
    bool m_finished = false;
    bool m_signPrivacy = true;
    KText2TextPrivacyWidget *m_privacy = nullptr;
    bool m_privacyShown = false;
    bool m_abandoned = false;
    bool m_fromInputBox = false;
    bool m_send = false;
    int m_commentState = 0;
    QVector<int> m_commentStates;
    QPointer<KLiteToastWidget> m_copyToast;
    int m_addTextFramePolicy = 0;
    KxYexText2TextAdjustListCommand *m_adjustListCommand = nullptr;
};
