#pragma once
// The result panel of the speaker-notes box: a hint that the content is
// AI-generated, a "more" menu (feedback, report), and back, discard and
// complete (with "replace old content" in its drop-down when the chosen
// slides had notes). Back and quitting are asked first.
#include "panels/widgets/kyexfreedragwidget.h"

struct MenuListInfo;
class KLiteButton;
namespace KYexCommonWidget {
class KxYexMoreButton;
}
class KYexComboboxButtonWidget;

class KNotesCompletedWidget : public KYexFreeDragWidget
{
    Q_OBJECT
public:
    explicit KNotesCompletedWidget(QWidget *parent);

    void setReplaceChoice(bool hasOldNotes);
    // Asks whether to quit; confirmed emits sigExitWidget and answers true.
    bool confirmQuit();

    KYexComboboxButtonWidget *completeButton() const { return m_completeButton; }
    KLiteButton *backButton() const { return m_backButton; }
    KLiteButton *discardButton() const { return m_discardButton; }
    KYexCommonWidget::KxYexMoreButton *moreButton() const { return m_moreButton; }

signals:
    void sigBackBtnClicked();
    void sigDrapOutBtnClicked();
    void sigCompletedBtnClicked();
    void sigReplaceOldContentBtnClicked();
    void sigExitWidget();

public slots:
    void onIdentificationCommand(const MenuListInfo &info);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void confirmBack();
    void fitCompleteButton();

    KYexComboboxButtonWidget *m_completeButton = nullptr;
    KLiteButton *m_backButton = nullptr;
    KLiteButton *m_discardButton = nullptr;
    KYexCommonWidget::KxYexMoreButton *m_moreButton = nullptr;
};
