#pragma once
// The input panel of the speaker-notes box: the requirement in a
// gradient-framed instruction edit that starts with the slide-range chip,
// the range button over the chip (it opens the range popup) and the send
// button.
#include "panels/widgets/kyexfreedragwidget.h"

#include <QJsonArray>
#include <QMetaType>
#include <QPointer>
#include <QVariantMap>

#include <set>

struct IKDocument;
class KxBackButtonScenarios;
class KxGradientFrameTextEditEx;
class KYexSlideRangeButton;
class KYexSlideRangeComboboxCommand;
class KYexTextObjectEdit;

Q_DECLARE_METATYPE(std::set<int>)

class KNotesEditWidget : public KYexFreeDragWidget
{
    Q_OBJECT
public:
    KNotesEditWidget(QWidget *parent, IKDocument *host);

    void applyDefaultInstruction();
    QJsonArray instructionJson() const;
    void clearInputSelection();
    // Emits sigSendBtnClicked with {"require", "slideRange"} and the chosen slides.
    void send();

    QString rangeText() const { return m_rangeText; }
    bool isChipHovered() const { return m_chipHovered; }
    KYexTextObjectEdit *textEdit() const { return m_textEdit; }
    KYexSlideRangeComboboxCommand *rangeCommand() const { return m_rangeCommand; }
    KYexSlideRangeButton *rangeButton() const { return m_rangeButton; }
    KxGradientFrameTextEditEx *frame() const { return m_frame; }
    KxBackButtonScenarios *chip() const { return m_chip; }

signals:
    void sigSendBtnClicked(QVariantMap params, std::set<int> slides);

public slots:
    void onSlideRangeBtnClicked();
    void onHoverSlideRangeBtn(int objectType);
    void onResetSlideRangeBtnState(bool firstBlockVisible);
    void onResetEidtFocus();
    void onAdjustSlideRangePopWidgetPos();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void takeFocus() override;

private:
    IKDocument *m_host = nullptr;
    KxGradientFrameTextEditEx *m_frame = nullptr;
    KYexTextObjectEdit *m_textEdit = nullptr;
    KYexSlideRangeComboboxCommand *m_rangeCommand = nullptr;
    KYexSlideRangeButton *m_rangeButton = nullptr;
    QString m_rangeText;
    bool m_chipHovered = false;
    KxBackButtonScenarios *m_chip = nullptr;
};
