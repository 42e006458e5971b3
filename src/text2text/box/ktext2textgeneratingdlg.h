#pragma once
// The result dialog of the text-to-text feature: a frameless, draggable
// panel of fixed width with a drop shadow and two resize grips around the
// result content widget, whose signals it passes on. It asks before the user
// quits and keeps its height within the content's limits.
#include "panels/widgets/kyexfreedragwidget.h"

#include <QHash>
#include <QVariantMap>

class KText2TextContentWidget;
class KxYexText2TextAdjustListCommand;
class QVBoxLayout;

// A grip above or below the dialog's content that moves that edge.
class KText2TextStretchWidget : public QWidget
{
    Q_OBJECT
public:
    KText2TextStretchWidget(QWidget *parent, bool isTopGrip);

signals:
    void sigResizeFinished();
    void sigResizeStart();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool m_isTopGrip;
};

class KText2TextGeneratingDlg : public KxYexFreeDragWidget
{
    Q_OBJECT
public:
    KText2TextGeneratingDlg(QWidget *parent, const QVariantMap &params);
    ~KText2TextGeneratingDlg() override;

    KText2TextContentWidget *contentWidget() const { return m_content; }
    KxYexText2TextAdjustListCommand *adjustListCommand() const;
    void appendText(const QString &text, bool finished);
    void setLoading(bool loading);
    void startGenerating(const QVariantMap &request);
    void prepareAnswer();
    void clearResult();
    void resetAfterError();
    QString resultPlainText() const;
    QString selectedResultText() const;
    bool hasFocusInside() const;
    bool isGenerating() const;
    // Escape: a running generation stops, else the quit question.
    void handleEscape();
    // The content area's highest height (360 scaled at the base).
    int maxContentHeight() const;

signals:
    void sigHistoryBtnClicked();
    void sigCloseBtnClicked();
    void sigCloseGenerate();
    void sigProcessGenerationStart();
    void sigCancelBtnClicked();
    void sigContinueGenerate(const QString &question, bool flag = false);
    void sigContinueWrite();
    void sigRetry(const QString &require);
    void sigMakeDecison(const QString &answerUse, bool report = true);
    void sigStopGenerate();
    void sigExit();
    void sigRegenerate();
    void sigAdjustContent(const QString &text, const QVariantMap &params);
    void sigGenerateTextReport();
    void sigComment(bool liked);
    void sigMainWindowActive();
    void sigSendAiPrivacyPolicyEvent(const QString &action, const QString &type, const QHash<QString, QString> &extra);

public slots:
    void onPositionChanged(const QPoint &pos);
    void onResizeFinished();
    void onResizeStart();

private slots:
    void onCloseBtnClicked();
    void confirmExit();
    void onHeightChanged(int delta);

protected:
    void takeFocus() override;

private:
    void buildContent();

    KText2TextContentWidget *m_content = nullptr;
    KText2TextStretchWidget *m_topGrip = nullptr;
    KText2TextStretchWidget *m_bottomGrip = nullptr;
    QVariantMap m_params;
    QVBoxLayout *m_layout = nullptr;
};
