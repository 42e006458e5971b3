/*
 * Builds the input panel: a text field whose text begins with an inline object for the slide
 * range, and a real range button laid over that object from a sibling widget. Signals wired in the
 * constructor keep the range command, the inline object and the button in step. The field starts
 * disabled and the button hidden until applyDefaultInstruction fills and enables them. After that,
 * send passes the text, range mode and chosen slides out in one signal; the panel generates
 * nothing itself.
 */
#include "panels/notes/knoteseditwidget.h"

#include "panels/widgets/kxyexaigcgraphicseffect.h"
#include "panels/notes/kxbackbuttonscenarios.h"
#include "panels/notes/kyexdefaultnoteinstruction.h"
#include "panels/notes/kyexsliderangecomboboxcommand.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "panels/widgets/kxgradientframetexteditex.h"
#include "panels/widgets/kyextextobjectedit.h"

#include "hoxel/kcommand.h"
#include "hoxel/kzepstyle.h"
#include "mralite/kdrawhelper.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {
int scaled(int value)
{
    return int(KZEPStyle::dpiScaled(value));
}
} // namespace

KNotesEditWidget::KNotesEditWidget(QWidget *parent, IKDocument *host) : KYexFreeDragWidget(parent), m_host(host)
{
    // A queued connection copies its arguments by registered type, so the slide set in
    // sigSendBtnClicked must be known to the meta-type system before one can deliver it.
    qRegisterMetaType<std::set<int>>("std::set<int>");
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // close() therefore destroys the panel while hide() keeps it, so a holder needs a guarded
    // pointer such as the controller's QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::ClickFocus);
    initAnimations();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel takes its size from the layout's size hint, so it follows the frame when that
    // changes height.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *effect = new KxYexAIGCGraphicsEffect(this);
    effect->setBlurRadius(32);
    effect->setOffset(QPointF(0, 12));
    effect->initGradientStops();
    setGraphicsEffect(effect);
    setFixedWidth(scaled(640));
    setMinimumHeight(scaled(44));

    m_rangeText = tr("current slide");
    m_frame = new KxGradientFrameTextEditEx(this);
    m_frame->setFixedWidth(scaled(640));
    m_frame->setMinimumHeight(scaled(44));
    auto *frameLayout = new QHBoxLayout(m_frame);
    frameLayout->setContentsMargins(scaled(6), scaled(8), scaled(8), scaled(8));
    m_textEdit = new KYexTextObjectEdit(m_frame);
    m_textEdit->setFixedWidth(scaled(626));
    m_textEdit->getEdit()->setFixedSize(scaled(626), scaled(28));
    m_textEdit->setEnabled(false);
    m_textEdit->setLayoutValue(0);
    m_textEdit->setSendButtonToolTip(tr("send"));
    m_textEdit->getEdit()->setFont(
        KDrawHelper::getFontFromTheme(QStringLiteral("KGenerateNoteContentComboboxBtn"), QStringLiteral("text"),
                                      m_textEdit->getEdit()->font(), false, false, false));
    frameLayout->addWidget(m_textEdit);
    layout->addWidget(m_frame);

    // Not added to the layout, so it stays at the panel's top left corner, above the frame created
    // before it. Its left and top margins (6 and 8) equal those of the frame's layout, which puts
    // the button over the start of the text.
    auto *chipArea = new QWidget(this);
    chipArea->setFixedSize(scaled(100), scaled(44));
    auto *chipLayout = new QVBoxLayout(chipArea);
    chipLayout->setContentsMargins(scaled(6), scaled(8), 0, scaled(10));
    m_rangeButton = new KYexSlideRangeButton(chipArea);
    m_rangeButton->setFixedSize(scaled(99), scaled(29));
    m_rangeButton->hide();
    chipLayout->addWidget(m_rangeButton);

    auto *list = new KListCommand(this, this);
    m_rangeCommand = new KYexSlideRangeComboboxCommand(this, this, m_host);
    list->addSubCommand(m_rangeCommand);
    m_rangeButton->setDefaultCommand(list);

    connect(m_rangeCommand, &KYexSlideRangeComboboxCommand::sigSelectedTextChange, this, [this](const QString &text) {
        if (text == m_rangeText)
            return;
        m_rangeText = text;
        QTextDocument *doc = m_textEdit->getEdit()->document();
        // Marking the blocks dirty forces a new layout, in which the object's handler is asked for
        // its size again. A repaint alone would keep the width of the old label.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            doc->markContentsDirty(block.position(), block.length());
        update();
    });
    connect(m_rangeCommand, &KYexSlideRangeComboboxCommand::sigResetFocus, this, &KNotesEditWidget::onResetEidtFocus);
    connect(m_rangeCommand, &KYexSlideRangeComboboxCommand::sigAdjustSlideRangePopWidgetPos, this,
            &KNotesEditWidget::onAdjustSlideRangePopWidgetPos);
    m_chip = new KxBackButtonScenarios(this);
    connect(m_chip, &KxBackButtonScenarios::sigSizeChange, this, [this](QSizeF size) {
        // A size of 120 by 28 gives a button of 116 by 29. Sizes reported while the button is
        // hidden are dropped.
        if (m_rangeButton->isVisible())
            m_rangeButton->setFixedSize(int(size.width()) - 4, int(size.height()) + 1);
    });
    m_textEdit->getEdit()->document()->documentLayout()->registerHandler(KxBackButtonScenarios::kObjectType, m_chip);
    KText2TextTextEdit *edit = m_textEdit->getEdit();
    connect(edit, &KText2TextTextEdit::sigHitScenarios, this, &KNotesEditWidget::onSlideRangeBtnClicked);
    connect(edit, &KText2TextTextEdit::sigHoverScenarios, this, &KNotesEditWidget::onHoverSlideRangeBtn);
    connect(edit, &KText2TextTextEdit::sigFirstBlockVisible, this, &KNotesEditWidget::onResetSlideRangeBtnState);
    connect(m_textEdit, &KYexTextObjectEdit::clickSendButton, this, &KNotesEditWidget::send);
}

void KNotesEditWidget::send()
{
    const QVariantMap params{{QStringLiteral("require"), m_textEdit->getPlainText()},
                             {QStringLiteral("slideRange"), m_rangeCommand->rangeMode()}};
    emit sigSendBtnClicked(params, m_rangeCommand->selectedSlides());
}

void KNotesEditWidget::applyDefaultInstruction()
{
    // Shown before the object is inserted, because the size handler ignores a hidden button.
    m_rangeButton->show();
    m_textEdit->setToolAreaHeight(scaled(30));
    KText2TextTextEdit *edit = m_textEdit->getEdit();
    // Clearing first lets this run again without leaving a second range object in the text.
    edit->clear();
    m_textEdit->setEnabled(true);
    m_textEdit->setSendEnable(false);
    m_textEdit->setSendButtonEnabled(true);
    m_textEdit->insertScenarios(QString(), defaultNoteInstruction(), [] { return QString(); }, false);
    QTextCursor cursor(edit->document());
    // The instruction is already in place, so inserting at the start makes the range object the
    // first character.
    cursor.movePosition(QTextCursor::Start);
    QTextCharFormat chip;
    chip.setObjectType(KxBackButtonScenarios::kObjectType);
    chip.setVerticalAlignment(QTextCharFormat::AlignBottom);
    // Qt's text layout calls the registered handler for this placeholder character when its format
    // carries the object type, so both are needed.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), chip);
    cursor.movePosition(QTextCursor::End);
    edit->setTextCursor(cursor);
    edit->setFocus();
}

QJsonArray KNotesEditWidget::instructionJson() const
{
    return m_textEdit->getJsonData();
}

void KNotesEditWidget::clearInputSelection()
{
    m_textEdit->clearSelection();
}

void KNotesEditWidget::onSlideRangeBtnClicked() {}

void KNotesEditWidget::onHoverSlideRangeBtn(int objectType)
{
    const bool hovered = objectType == KxBackButtonScenarios::kObjectType;
    // Further moves inside or outside the object change nothing, so they cost no repaint.
    if (hovered == m_chipHovered)
        return;
    m_chipHovered = hovered;
    KText2TextTextEdit *edit = m_textEdit->getEdit();
    edit->viewport()->update();
    edit->viewport()->setCursor(hovered ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void KNotesEditWidget::onResetSlideRangeBtnState(bool firstBlockVisible)
{
    // The frame and the button's parent are siblings, so raising one covers the other. Once the
    // first block scrolls out of view, the button must not lie over other lines or take their
    // clicks.
    if (firstBlockVisible) {
        m_rangeButton->show();
        m_rangeButton->parentWidget()->raise();
        m_frame->lower();
    } else {
        m_frame->raise();
        m_rangeButton->hide();
        m_rangeButton->parentWidget()->lower();
    }
}

void KNotesEditWidget::onResetEidtFocus()
{
    m_textEdit->getEdit()->setFocus();
}

void KNotesEditWidget::onAdjustSlideRangePopWidgetPos()
{
    QWidget *popup = m_rangeCommand->popupWidget();
    if (!popup || !popup->isVisible())
        return;
    KPopupWidgetEx *frame = KPopupWidgetEx::ofWidget(popup);
    if (!frame)
        return;
    const int panelBottom = mapToGlobal(QPoint(0, height())).y();
    // With the panel's bottom at 500 and a button 29 high, a popup whose top is at 300 moves up to
    // 271, while one starting at 500 or lower stays. The move is relative, so it doesn't matter
    // that pos() may use other coordinates than the global ones compared here.
    if (frame->mapToGlobal(QPoint(0, 0)).y() < panelBottom)
        frame->move(frame->pos() - QPoint(0, m_rangeButton->height()));
}

void KNotesEditWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Hiding instead of closing keeps the typed text and chosen range, since a close would
        // delete the panel.
        hide();
        return;
    }
    KYexFreeDragWidget::keyPressEvent(event);
}

void KNotesEditWidget::takeFocus()
{
    // Qt remembers a focus request made on a hidden widget and grants it on the next show, so a
    // hidden panel must not ask.
    if (isVisible())
        m_textEdit->getEdit()->setFocus();
}

void KNotesEditWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KDrawHelper::drawBackGroundPlus(
        &painter, rect(), KDrawHelper::getColorFromTheme(QStringLiteral("knoteseditwidget"), QStringLiteral("background"), Qt::white),
        KDrawHelper::getColorFromTheme(QStringLiteral("knoteseditwidget"), QStringLiteral("border"), QColor(0xE0, 0xE0, 0xE0)),
        9, 0xF);
}
