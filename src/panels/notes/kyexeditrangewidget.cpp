/*
 * Takes a typed page list, checks it against the document's slide count and sends the result out
 * as signals. Rejected text leaves the panel open for another try, while accepted text ends in
 * close(), which also deletes the panel.
 */
#include "panels/notes/kyexeditrangewidget.h"

#include "panels/notes/knoteseditwidget.h"
#include "panels/notes/kyexsliderangecomboboxcommand.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/text/kyextextutils.h"

#include "mralite/klitelabel.h"
#include "mralite/klitelineeditor.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QStyle>

KYexEditRangeWidget::KYexEditRangeWidget(QWidget *parent, IKDocument *host) : KYexFreeDragWidget(parent), m_host(host)
{
    // Queued connections can carry the set only if its type is registered.
    qRegisterMetaType<std::set<int>>("std::set<int>");
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    m_input = new KLiteLineEditor(this);
    m_input->innerEdit()->setValidator(new KxYexSlideRangeLineEditValidator(m_input));
    m_input->setPlaceholderText(tr("eg: 1,2,4 or 3-5"));
    m_invalidLabel = new KLiteLabel(this);
    m_invalidLabel->setText(tr("invalid range"));
    m_invalidLabel->setThemeClass(QStringLiteral("KLiteLabel_SlideRange_Invalid"));
    m_invalidLabel->hide();
    layout->addWidget(m_input);
    layout->addWidget(m_invalidLabel);
    connect(m_input, &KLiteLineEditor::returnPressed, this, &KYexEditRangeWidget::onCustomInputFinished);
}

void KYexEditRangeWidget::onCustomInputFinished()
{
    const QString text = m_input->text();
    std::set<int> pages;
    const bool ok = !text.isEmpty() && parseSlideRangeText(text, slideCount(m_host), pages);
    m_input->setProperty("warning", !ok);
    // A changed property does not restyle a widget by itself; unpolish and polish make the style
    // read "warning" again, both when it is set and when it is cleared.
    m_input->style()->unpolish(m_input);
    m_input->style()->polish(m_input);
    m_invalidLabel->setVisible(!ok);
    if (!ok)
        return;
    // Listeners get the text first, then the parsed pages, then the confirmation, and last the
    // closed signal from closeEvent.
    emit sigCustomSlideRangeApply(text);
    emit sigSelectedChanged(pages);
    emit sigSureBtnclicked();
    close();
}

// Also runs when the panel is closed without applying, so this signal does not mean that a range
// was chosen.
void KYexEditRangeWidget::closeEvent(QCloseEvent *event)
{
    emit sigEditRangeWidgetClosed();
    KYexFreeDragWidget::closeEvent(event);
}
