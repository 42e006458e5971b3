#pragma once
// The follow-up question input under a result: a cancel button above the
// framed question editor; sending emits the question without its chip.
#include <QWidget>

class KYexTextObjectEdit;
class KxGradientFrameTextEditEx;
class QVBoxLayout;

namespace KYexCommonWidget {
class KxYexAIGCButton;
}

class KContinueAskTextEditWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KContinueAskTextEditWidget(QWidget *parent = nullptr);
    ~KContinueAskTextEditWidget() override;

    KYexTextObjectEdit *editor() const { return m_editor; }
    KYexCommonWidget::KxYexAIGCButton *cancelButton() const { return m_cancelButton; }
    // Clears the question without a chip and without announcing it.
    void clearQuietly();

signals:
    void sigContinueGenerate(const QString &text, bool flag = false);
    void sigClose();

public slots:
    void onContinueGenerate();

private:
    KYexCommonWidget::KxYexAIGCButton *m_cancelButton = nullptr;
    KYexTextObjectEdit *m_editor = nullptr;
};
