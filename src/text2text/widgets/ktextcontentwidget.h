#pragma once
// The streamed answer of the text-to-text box: chunks wait in a pending
// buffer and are typed one character every 20 ms into a locked editor. Four
// "#" characters in the stream indent the paragraph they stand in by one
// level (the levels go with the text into the slide); fewer are dropped.
// The "#" count and the levels belong to one result: each run starts them
// anew, and a result shown from the history brings its own levels.
#include "text2text/controller/ktext2textreplyrecord.h"

#include <QString>
#include <QVector>
#include <QWidget>

class CustomCursorTextEditor;
class QTimer;
class QVBoxLayout;

class KTextContentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KTextContentWidget(QWidget *parent = nullptr);
    ~KTextContentWidget() override;

    // Queues a chunk ("\n\n", "\r\n" and "\v" in the pending text become
    // "\n"); finished marks the last chunk.
    void appendText(const QString &chunk, bool finished);
    void startStreaming();
    // Ends typing (what is still pending is dropped) and signals sigFinish.
    void finishStreaming();
    // Takes back what the run typed and what is still pending: the editor
    // keeps only the text it held when the run began. A failed answer leaves
    // none of its text behind.
    void discardStreamed();
    // Back to the start of a run: the editor cleared, or kept up to the end
    // of the retained text (a continuation); nothing pending, locked.
    void resetForGeneration(bool clearAll);
    // Shows a whole text at once (a result of the history) with its levels.
    void showText(const QString &text, const QVector<int> &levels);
    void setRetainedText(const QString &text) { m_retainedText = text; }
    QString retainedText() const { return m_retainedText; }
    void setResizable(bool resizable) { m_resizable = resizable; }

    QString toPlainText() const;
    QString selectedText() const;
    QString pendingText() const { return m_pending; }
    bool isStreaming() const;
    QVector<int> paragraphLevels() const { return m_levels; }
    CustomCursorTextEditor *editor() const { return m_editor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void onStopGenerate();

signals:
    void sigFinish(bool stopped);
    void sigStopGenerate();
    // GeneratePageShow when the first character reaches an empty editor.
    void sigFuncShow(PageName page);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void typeNext();

    bool m_finished = false;
    bool m_resizable = false;
    bool m_stoppedByUser = false;
    int m_userHeight = 0;
    int m_hashCount = 0;
    QString m_pending;
    QTimer *m_typingTimer = nullptr;
    QVBoxLayout *m_layout;
    CustomCursorTextEditor *m_editor;
    QVector<int> m_levels{0};
    // The editor's text length and levels when the run began.
    int m_streamStart = 0;
    QVector<int> m_streamStartLevels{0};
    QString m_retainedText;
};
