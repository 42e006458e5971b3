#pragma once
// The slide-range choice of the notes input: a host command (sub-command of
// the range button's list command) whose popup offers the current slide,
// all slides, or a typed page list (such as 1,2,4 or 3-5). It tells the
// input the label of the choice and gives the range mode and the slides.
#include "hoxel/kcommand.h"
#include "hoxel/kmenubutton.h"
#include "mralite/klitebutton.h"
#include "mralite/klitelabel.h"
#include "mralite/klitelineeditor.h"

#include <QPointer>
#include <QValidator>
#include <QWidget>

#include <set>

struct IKDocument;
class KYexSlideRangeComboboxCommand;

// The button over the range chip; pressing it opens the range popup.
class KYexSlideRangeButton : public KMenuButton
{
    Q_OBJECT
public:
    using KMenuButton::KMenuButton;
};

// An option of the range popup; it shows its tick only while chosen.
class KYexSlideRangeSelecteButton : public KLiteButton
{
    Q_OBJECT
public:
    using KLiteButton::KLiteButton;
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_checked = false;
};

// The popup content; a press outside the popup applies or closes it.
class KxYexSlideRangePopWidget : public QWidget
{
    Q_OBJECT
public:
    KxYexSlideRangePopWidget(QWidget *parent, KYexSlideRangeComboboxCommand *command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<KYexSlideRangeComboboxCommand> m_command;
};

// Digits, "," and "-" only; a full-width comma becomes ",".
class KxYexSlideRangeLineEditValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

class KYexSlideRangeComboboxCommand : public KCommand
{
    Q_OBJECT
public:
    enum RangeMode { CurrentSlide = 1, AllSlides = 2, CustomSlides = 4 };

    KYexSlideRangeComboboxCommand(QWidget *parent, QWidget *hostWidget, IKDocument *host);

    QWidget *createPopupWidget(QWidget *parent);
    QWidget *requestWidget(QWidget *parent, int mode) override;
    int rangeMode() const { return m_rangeMode; }
    std::set<int> selectedSlides() const;
    QWidget *popupWidget() const { return m_popup; }
    QString customText() const { return m_customText; }
    KLiteLineEditor *customInput() const { return m_customInput; }
    KLiteLabel *invalidLabel() const { return m_invalidLabel; }
    KYexSlideRangeSelecteButton *currentButton() const { return m_currentButton; }
    KYexSlideRangeSelecteButton *allButton() const { return m_allButton; }
    KYexSlideRangeSelecteButton *customButton() const { return m_customButton; }
    // Whether the input shows its warning style.
    static bool isWarningStyle(const KLiteLineEditor *input);

signals:
    void sigAdjustSlideRangePopWidgetPos();
    void sigSelectedTextChange(QString label);
    void sigResetFocus();

public slots:
    void onCurrentSlideBtnClicked();
    void onAllSlideBtnClicked();
    void onCustomBtnClicked();
    void onResetSelectedSlides(std::set<int> slides);
    void onCustomInputFinished();

private:
    void clearCustomInput();
    void setCheckedOption(KYexSlideRangeSelecteButton *chosen);
    void setWarningStyle(bool on);
    void closeEnclosingPopup(QWidget *inside);

    std::set<int> m_customSlides;
    QString m_customText;
    int m_rangeMode = CurrentSlide;
    QPointer<KxYexSlideRangePopWidget> m_popup;
    QPointer<KYexSlideRangeSelecteButton> m_currentButton;
    QPointer<KYexSlideRangeSelecteButton> m_allButton;
    QPointer<KYexSlideRangeSelecteButton> m_customButton;
    QPointer<KLiteLineEditor> m_customInput;
    QPointer<KLiteLabel> m_invalidLabel;
    IKDocument *m_host = nullptr;
    bool m_applying = false;
};
