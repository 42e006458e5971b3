#include "panels/notes/kyexsliderangecomboboxcommand.h"

#include "panels/hostui/kyexnavimoutillite.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/text/kyextextutils.h"

#include "hoxel/kzepstyle.h"
#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "mralite/klitelabel.h"
#include "mralite/klitelineeditor.h"
#include "yexcore/kyexcoreapi.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {
int scaled(int value)
{
    return int(KZEPStyle::dpiScaled(value));
}
} // namespace

// ---- option button

void KYexSlideRangeSelecteButton::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    update();
}

void KYexSlideRangeSelecteButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int iconSize = scaled(16);
    const QRect iconRect(scaled(8), (height() - iconSize) / 2, iconSize, iconSize);
    if (m_checked)
        icon().paint(&painter, iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect().adjusted(iconRect.right() + scaled(8), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// ---- popup

KxYexSlideRangePopWidget::KxYexSlideRangePopWidget(QWidget *parent, KYexSlideRangeComboboxCommand *command)
    : QWidget(parent), m_command(command)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool KxYexSlideRangePopWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !m_command)
        return QWidget::eventFilter(watched, event);
    KPopupWidgetEx *popup = KPopupWidgetEx::ofWidget(this);
    const QWidget *frame = popup ? static_cast<QWidget *>(popup) : this;
    const QPoint global = static_cast<QMouseEvent *>(event)->globalPos();
    if (QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size()).contains(global))
        return false;
    KLiteLineEditor *input = m_command->customInput();
    KLiteLabel *invalid = m_command->invalidLabel();
    const bool typing = m_command->rangeMode() == KYexSlideRangeComboboxCommand::CustomSlides && input
                        && input->isVisible() && input->innerEdit()->hasFocus();
    if (typing && !(invalid && invalid->isVisible()))
        m_command->onCustomInputFinished();
    else if (popup)
        popup->forceClose();
    return true;
}

// ---- validator

QValidator::State KxYexSlideRangeLineEditValidator::validate(QString &input, int &pos) const
{
    if (input.isEmpty())
        return Acceptable;
    input.replace(QChar(0xFF0C), QLatin1Char(','));
    for (const QChar c : qAsConst(input)) {
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('-')) {
            pos = input.length();
            return Invalid;
        }
    }
    return Acceptable;
}

// ---- command

KYexSlideRangeComboboxCommand::KYexSlideRangeComboboxCommand(QWidget *parent, QWidget *hostWidget, IKDocument *host)
    : KCommand(parent, hostWidget), m_host(host)
{
}

QWidget *KYexSlideRangeComboboxCommand::requestWidget(QWidget *parent, int)
{
    return createPopupWidget(parent);
}

QWidget *KYexSlideRangeComboboxCommand::createPopupWidget(QWidget *parent)
{
    auto *popup = new KxYexSlideRangePopWidget(parent, this);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    const QIcon checkedIcon = KYexnavimoUtilLite::loadSkinIcon(QStringLiteral("combobox_checked"));
    auto option = [&](const QString &text, bool checked, void (KYexSlideRangeComboboxCommand::*slot)()) {
        auto *button = new KYexSlideRangeSelecteButton(popup);
        button->setFixedSize(scaled(144), scaled(24));
        button->setText(text);
        button->setThemeClass(QStringLiteral("KLiteButton_SlideRange_Btn"));
        button->setIcon(checkedIcon);
        button->setIconSize(QSize(scaled(16), scaled(16)));
        button->setChecked(checked);
        connect(button, &QPushButton::clicked, this, slot);
        layout->addWidget(button);
        return button;
    };
    m_currentButton = option(tr("current slide"), m_rangeMode == CurrentSlide,
                             &KYexSlideRangeComboboxCommand::onCurrentSlideBtnClicked);
    m_allButton = option(tr("all slide"), m_rangeMode == AllSlides, &KYexSlideRangeComboboxCommand::onAllSlideBtnClicked);
    m_customButton =
        option(tr("assign slide"), m_rangeMode == CustomSlides, &KYexSlideRangeComboboxCommand::onCustomBtnClicked);

    auto *inputLayout = new QVBoxLayout;
    inputLayout->setContentsMargins(scaled(37), 0, 0, 0);
    m_customInput = new KLiteLineEditor(popup);
    m_customInput->innerEdit()->setValidator(new KxYexSlideRangeLineEditValidator(m_customInput));
    m_customInput->setFixedWidth(scaled(107));
    m_customInput->setPlaceholderText(tr("eg: 1,2,4 or 3-5"));
    m_customInput->setVisible(m_rangeMode == CustomSlides);
    connect(m_customInput.data(), &KLiteLineEditor::returnPressed, this,
            &KYexSlideRangeComboboxCommand::onCustomInputFinished);
    m_invalidLabel = new KLiteLabel(popup);
    m_invalidLabel->setText(tr("invalid range"));
    m_invalidLabel->setThemeClass(QStringLiteral("KLiteLabel_SlideRange_Invalid"));
    m_invalidLabel->hide();
    inputLayout->addWidget(m_customInput);
    inputLayout->addWidget(m_invalidLabel);
    layout->addLayout(inputLayout);

    if (m_rangeMode == CustomSlides) {
        m_customInput->setText(m_customText);
        if (!parseSlideRangeText(m_customText, slideCount(m_host), m_customSlides)) {
            m_invalidLabel->show();
            setWarningStyle(true);
        }
    }
    m_popup = popup;
    return popup;
}

std::set<int> KYexSlideRangeComboboxCommand::selectedSlides() const
{
    switch (m_rangeMode) {
    case CurrentSlide: {
        const KComPtr<IKPresentation> presentation = KComPtr<IKDocument>(m_host).query<IKPresentation>();
        return {currentSlideIndex(presentation.get())};
    }
    case AllSlides: {
        std::set<int> all;
        for (int i = 1, n = slideCount(m_host); i <= n; ++i)
            all.insert(i);
        return all;
    }
    case CustomSlides:
        return m_customSlides;
    default:
        return {};
    }
}

bool KYexSlideRangeComboboxCommand::isWarningStyle(const KLiteLineEditor *input)
{
    return input && input->property("warning").toBool();
}

void KYexSlideRangeComboboxCommand::setWarningStyle(bool on)
{
    if (!m_customInput)
        return;
    m_customInput->setProperty("warning", on);
    m_customInput->style()->unpolish(m_customInput);
    m_customInput->style()->polish(m_customInput);
}

void KYexSlideRangeComboboxCommand::clearCustomInput()
{
    if (m_customInput) {
        m_customInput->setText(QString());
        m_customInput->hide();
    }
    m_customText.clear();
    if (m_invalidLabel)
        m_invalidLabel->hide();
}

void KYexSlideRangeComboboxCommand::setCheckedOption(KYexSlideRangeSelecteButton *chosen)
{
    for (KYexSlideRangeSelecteButton *button : {m_currentButton.data(), m_allButton.data(), m_customButton.data()}) {
        if (button)
            button->setChecked(button == chosen);
    }
}

void KYexSlideRangeComboboxCommand::closeEnclosingPopup(QWidget *inside)
{
    if (KPopupWidgetEx *popup = KPopupWidgetEx::ofWidget(inside))
        popup->forceClose();
}

void KYexSlideRangeComboboxCommand::onCurrentSlideBtnClicked()
{
    if (m_currentButton && m_currentButton->isChecked())
        return;
    clearCustomInput();
    emit sigSelectedTextChange(m_currentButton ? m_currentButton->text() : tr("current slide"));
    setCheckedOption(m_currentButton);
    m_rangeMode = CurrentSlide;
    closeEnclosingPopup(m_popup);
    emit sigResetFocus();
}

void KYexSlideRangeComboboxCommand::onAllSlideBtnClicked()
{
    if (m_allButton && m_allButton->isChecked())
        return;
    clearCustomInput();
    emit sigSelectedTextChange(m_allButton ? m_allButton->text() : tr("all slide"));
    setCheckedOption(m_allButton);
    m_rangeMode = AllSlides;
    closeEnclosingPopup(m_popup);
    emit sigResetFocus();
}

void KYexSlideRangeComboboxCommand::onCustomBtnClicked()
{
    if (m_customButton && m_customButton->isChecked())
        return;
    m_rangeMode = CustomSlides;
    emit sigSelectedTextChange(tr("assign slide"));
    setCheckedOption(m_customButton);
    if (m_customInput)
        m_customInput->show();
    emit sigAdjustSlideRangePopWidgetPos();
}

void KYexSlideRangeComboboxCommand::onResetSelectedSlides(std::set<int> slides)
{
    m_customSlides = std::move(slides);
}

void KYexSlideRangeComboboxCommand::onCustomInputFinished()
{
    if (m_applying || !m_customInput)
        return;
    m_applying = true;
    const QString text = m_customInput->text();
    const bool ok = !text.isEmpty() && parseSlideRangeText(text, slideCount(m_host), m_customSlides);
    if (ok) {
        m_customText = text;
        emit sigSelectedTextChange(tr("the") + text + tr("page"));
        closeEnclosingPopup(m_customButton);
        setWarningStyle(false);
        emit sigResetFocus();
    } else {
        emit sigSelectedTextChange(tr("assign slide"));
        setWarningStyle(true);
        m_customText.clear();
        emit sigAdjustSlideRangePopWidgetPos();
    }
    if (m_invalidLabel)
        m_invalidLabel->setVisible(!ok);
    m_applying = false;
}
