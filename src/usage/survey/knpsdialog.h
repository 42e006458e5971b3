#pragma once
// The native satisfaction survey of the AI slide features: a frameless card
// at the bottom right of the main window asking for a score of 0 to 10, then
// for reasons and free text. What the user does is posted as
// "oversea_feature_nps". The dialog deletes itself when closed.
#include <QDialog>
#include <QPointer>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QTextEdit;
class DisableButton;
class FlowLayout;

class KNPSDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KNPSDialog(QWidget *parent);
    ~KNPSDialog() override;

    int score() const { return m_score; }
    QWidget *background() const { return m_background; }
    FlowLayout *optionsLayout() const { return m_optionsLayout; }

signals:
    void sizeChange();

private slots:
    void onSubmitBtnClick();
    void onClose();
    void onScoreBtnClick();
    void onTextEditChanged();

public slots:
    void updateNPSViewport();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void loadStyleSheet();
    void post(const QString &item, bool withAnswers) const;

    int m_score = -1;
    bool m_scored = false;
    QButtonGroup *m_scoreGroup = nullptr;
    QTextEdit *m_feedbackEdit = nullptr;
    QLabel *m_descLabel = nullptr;
    QLabel *m_badLabel = nullptr;
    QLabel *m_greatLabel = nullptr;
    QLabel *m_expressionLabel = nullptr;
    QWidget *m_optionsPanel = nullptr;
    QCheckBox *m_options[8] = {};
    DisableButton *m_submitButton = nullptr;
    QWidget *m_background = nullptr;
    QString m_optionPrefix;
    FlowLayout *m_optionsLayout = nullptr;
    int m_groupMark = 0;
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_mainWindow; // whose events close or move the card
    bool m_closing = false;
};
