#include "text2text/widgets/kcontinueasktexteditwidget.h"

#include "panels/widgets/kxyexaigcbutton.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "panels/widgets/kxgradientframetexteditex.h"
#include "panels/widgets/kxyexsendbutton.h"
#include "panels/widgets/kyextextobjectedit.h"

#include "hoxel/kzepstyle.h"
#include "mralite/klitestyle.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
int scaled(int px)
{
    return int(KLiteStyle::dpiScaled(px));
}
} // namespace

KContinueAskTextEditWidget::KContinueAskTextEditWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaled(6), scaled(8), scaled(16), 0);
    layout->setSpacing(scaled(8));

    auto *top = new QHBoxLayout;
    top->setSpacing(scaled(4));
    m_cancelButton = new KYexCommonWidget::KxYexAIGCButton(this, tr("cancel"), nullptr);
    m_cancelButton->setMinimumSize(scaled(28), scaled(28));
    m_cancelButton->setThemeClass(QStringLiteral("KxYexAIGCReturnButton"));
    m_cancelButton->setFlatStyle(true);
    m_cancelButton->setTextVisible(true);
    m_cancelButton->setIconVisible(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &KContinueAskTextEditWidget::sigClose);
    top->addWidget(m_cancelButton);
    top->addStretch();
    layout->addLayout(top);

    auto *frame = new KxGradientFrameTextEditEx(this);
    frame->setFixedWidth(int(KZEPStyle::dpiScaled(554)));
    frame->setMinimumHeight(scaled(38));
    frame->setThemeClassName(QStringLiteral("KxContinueInputAigcBox"));
    auto *frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(scaled(10), scaled(8), scaled(5), scaled(6));
    m_editor = new KYexTextObjectEdit(frame);
    if (m_editor->clearButton())
        m_editor->clearButton()->hide();
    m_editor->setKeepEmptyChip(false);
    m_editor->setMaxVisibleLines(6);
    m_editor->getEdit()->setFixedWidth(scaled(539));
    setFocusProxy(m_editor);
    m_editor->setFocusProxy(m_editor->getEdit());
    connect(m_editor, &KYexTextObjectEdit::clickSendButton, this, &KContinueAskTextEditWidget::onContinueGenerate);
    frameLayout->addWidget(m_editor);
    layout->addWidget(frame);

    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

KContinueAskTextEditWidget::~KContinueAskTextEditWidget() = default;

void KContinueAskTextEditWidget::clearQuietly()
{
    m_editor->getEdit()->clear();
}

void KContinueAskTextEditWidget::onContinueGenerate()
{
    emit sigContinueGenerate(m_editor->getPlainText(), false);
}
