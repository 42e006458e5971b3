/*
 * Puts one KYexTextObjectEdit into a row layout and stands in for it towards the box. Calls go
 * straight down to the edit, and four of its signals come back up as signals of this widget, two
 * from the object edit and two from the text edit inside it. No text is kept here, so
 * contentData() and plainText() read the edit's state at the moment of the call.
 */
#include "text2text/box/ktext2texteditwidget.h"

#include "panels/widgets/ktext2texttextedit.h"

#include "mralite/klitestyle.h"

#include <QBoxLayout>

namespace {
int scaled(qreal value)
{
    return int(KLiteStyle::dpiScaled(value));
}
} // namespace

KText2TextEditWidget::KText2TextEditWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(scaled(10), scaled(8), scaled(5), scaled(8));
    m_edit = new KYexTextObjectEdit(this);
    layout->addWidget(m_edit, 0, Qt::AlignTop);
    m_edit->getEdit()->setFixedWidth(scaled(571));
    // Focus given to this widget lands in the text edit, so callers can call setFocus() on the
    // wrapper.
    setFocusProxy(m_edit->getEdit());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_edit, &KYexTextObjectEdit::clickSendButton, this, &KText2TextEditWidget::clickSendButton);
    connect(m_edit->getEdit(), &KText2TextTextEdit::textChanged, this, &KText2TextEditWidget::textChanged);
    connect(m_edit, &KYexTextObjectEdit::deleteScenarios, this, &KText2TextEditWidget::deleteScenarios);
    connect(m_edit->getEdit(), &KText2TextTextEdit::sigHitScenarios, this, &KText2TextEditWidget::sigHitScenarios);
}

QVariantMap KText2TextEditWidget::contentData() const
{
    return {{QStringLiteral("textData"), m_edit->getJsonData()},
            {QStringLiteral("scenariosText"), m_edit->scenarioText()},
            {QStringLiteral("plainText"), m_edit->getPlainText()}};
}

QString KText2TextEditWidget::plainText() const
{
    return m_edit->getPlainText();
}

bool KText2TextEditWidget::hasScenario() const
{
    return m_edit->hasScenario();
}

bool KText2TextEditWidget::isEmpty() const
{
    // Judges by the plain text alone; whether a scenario is set has to be asked through
    // hasScenario().
    return plainText().isEmpty();
}

void KText2TextEditWidget::insertScenarios(const QString &title, const QJsonArray &objects,
                                           const KYexTextObjectEdit::TextProvider &provider)
{
    m_edit->insertScenarios(title, objects, provider, true);
}

void KText2TextEditWidget::resetInput(bool quiet)
{
    // Without plain text the edit's reset is not called, whatever quiet says.
    if (!isEmpty())
        m_edit->resetInput(quiet);
}

void KText2TextEditWidget::setSendEnable(bool enable)
{
    m_edit->setSendEnable(enable);
}

void KText2TextEditWidget::setSendButtonEnabled(bool enabled)
{
    m_edit->setSendButtonEnabled(enabled);
}

void KText2TextEditWidget::setSendButtonToolTip(const QString &tip)
{
    m_edit->setSendButtonToolTip(tip);
}
