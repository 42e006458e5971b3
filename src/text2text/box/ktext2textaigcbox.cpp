/*
 * Builds a frameless floating box around one text input and reports to its owner through signals.
 * Text from the opening parameters or from a loaded instruction passes through adaptInstruction
 * into the input, and the plain text read back right after is kept as m_initialText, so later
 * edits can be told from inserted text. The function code is stored beside it and goes out with
 * the text when generation starts. The popup is held in a QPointer that turns null when the popup
 * is deleted, so it is tested before use.
 */
#include "text2text/box/ktext2textaigcbox.h"

#include "panels/gallery/kxyexaigcgalleryitem.h"
#include "panels/gallery/kxyexaigcgallerymodel.h"
#include "panels/gallery/kxyexaigcgalleryview.h"
#include "panels/widgets/kxyexaigcgraphicseffect.h"
#include "panels/widgets/kyexaigcgradient.h"
#include "panels/instructions/kyexaigcinstructionmanager.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexjsonutils.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"
#include "text2text/controller/ktext2textselection.h"
#include "text2text/box/ktext2texteditwidget.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitestyle.h"
#include "yexcore/kyexselectionapi.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
int scaled(qreal px)
{
    return int(KLiteStyle::dpiScaled(px));
}
QString emptyText()
{
    return QString();
}
// The shell's floating toolbars by the selection would cover the box.
void hideMiniToolBars()
{
    KxMainWindow *window = kyexpanels::currentMainWindow();
    KCommands *commands = window ? window->commands() : nullptr;
    if (!commands)
        return;
    for (const char *id : {"Shapes Floatbar Dml", "TextEdit Floatbar", "TextEditSel Floatbar"}) {
        if (auto *bar = qobject_cast<KMiniToolBarListCommand *>(commands->command(QLatin1String(id))))
            bar->hide();
    }
}
} // namespace

KText2TextAIGCBox::KText2TextAIGCBox(QWidget *parent, const QVariantMap &params, IUnknown *hostWindow)
    : KxYexFreeDragWidget(parent), m_hostWindow(hostWindow)
{
    setObjectName(QStringLiteral("KText2TextAIGCBox"));
    m_layout = new QVBoxLayout(this);
    // Created without a parent; addWidget below hands it to the box, which then owns it.
    m_input = new KText2TextEditWidget;
    connect(m_input, &KText2TextEditWidget::clickSendButton, this, &KText2TextAIGCBox::entryGeneratingState);
    connect(m_input, &KText2TextEditWidget::deleteScenarios, this, &KText2TextAIGCBox::onShowPopup);
    connect(m_input, &KText2TextEditWidget::sigHitScenarios, this, &KText2TextAIGCBox::onHitScenarios);
    connect(m_input, &KText2TextEditWidget::textChanged, this, &KText2TextAIGCBox::onInputTextChanged);
    // paintEvent insets its frame by the same scaled 20, so the two values must change together.
    const int m = scaled(20);
    m_layout->setContentsMargins(m, m, m, m);
    m_layout->addWidget(m_input);
    m_layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    initAnimations();
    setMouseTracking(true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // close() therefore also deletes the box, and the destructor then emits sigExit.
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        parent->setMouseTracking(true);

    // Must be set before insertInstructionText runs below, because adaptInstruction reads it.
    m_contentPresetText = ktext2text::contentPresetText();
    bool emptyInstruction = false;
    if (params.contains(QStringLiteral("TextData"))) {
        const QVariantList data = params.value(QStringLiteral("TextData")).toList();
        const QString title = params.value(QStringLiteral("Title")).toString();
        if (data.isEmpty()) {
            m_input->insertScenarios(QString(), QJsonArray(), emptyText);
            emptyInstruction = true;
        } else {
            insertInstructionText(title, data.first().toMap().value(QStringLiteral("item_content")).toString());
        }
    }
    // Sending is off only when the parameters ask for selection content and the selected text is
    // blank; simplified() makes whitespace alone count as blank. An empty instruction turns off
    // just the button.
    const bool canSend = !params.value(QStringLiteral("ContainSelectionContent")).toBool()
                         || !selectionRangeText().simplified().isEmpty();
    m_input->setSendEnable(canSend);
    m_input->setSendButtonEnabled(canSend && !emptyInstruction);
    if (!canSend)
        m_input->setSendButtonToolTip(tr("This instruction needs to be checked and used."));

    auto *effect = new KxYexAIGCGraphicsEffect(this);
    effect->setBlurRadius(scaled(30));
    effect->setOffset(QPointF(0, scaled(12)));
    setGraphicsEffect(effect);

    m_functionCode = params.value(QStringLiteral("function_code")).toString();
    m_selectContentLogoEntry = params.value(QStringLiteral("selectContentLogoEntry")).toBool();
    hideMiniToolBars();
}

KText2TextAIGCBox::~KText2TextAIGCBox()
{
    // Runs before the base destructor deletes the child widgets, so a directly connected slot can
    // still read the input.
    emit sigExit();
}

QVariantMap KText2TextAIGCBox::contentData() const
{
    return m_input->contentData();
}

bool KText2TextAIGCBox::isModified() const
{
    const QString text = m_input->plainText();
    // An emptied input counts as unmodified, so askQuit closes without a question.
    return !text.isEmpty() && text != m_initialText;
}

bool KText2TextAIGCBox::hasScenario() const
{
    return m_input->hasScenario();
}

bool KText2TextAIGCBox::hasFocusInside() const
{
    const QWidget *focus = QApplication::focusWidget();
    // isAncestorOf looks only within one window, so focus in a child that is a window of its own
    // does not count.
    return focus && (focus == this || isAncestorOf(focus));
}

QJsonArray KText2TextAIGCBox::adaptInstruction(QString text, const QString &name) const
{
    // The text is a by-value copy, so the rewrite stays local. It has to come before
    // instructionToJson, which reads the "[100]" as part of the text it is given.
    if (name == QString::fromUtf8("主题生成")) {
        KComPtr<IKShape> item;
        if (SUCCEEDED(firstSelectedItem(item.put())) && item && ktext2text::isTitleLikePlaceholder(item.get())) {
            text.replace(QStringLiteral("[100]"), QStringLiteral("[10]"));
            text.replace(QString::fromUtf8("内容"), QString::fromUtf8("标题"));
        }
    }
    QJsonArray parts = KYexAigcInstructionManager::instance()->instructionToJson(text);
    if (m_contentPresetText.isEmpty())
        return parts;
    // Only the first dynamic_selection part is extended: text "A" with preset "B" becomes "A#B".
    // at() gives a copy, so the changed part must be put back with replace.
    for (int i = 0; i < parts.size(); ++i) {
        QJsonObject part = parts.at(i).toObject();
        if (part.value(QStringLiteral("type")).toString() != QLatin1String("dynamic_selection"))
            continue;
        part.insert(QStringLiteral("text"),
                    part.value(QStringLiteral("text")).toString() + QLatin1Char('#') + m_contentPresetText);
        parts.replace(i, part);
        break;
    }
    return parts;
}

void KText2TextAIGCBox::insertInstructionText(const QString &title, const QString &text)
{
    m_input->insertScenarios(title, adaptInstruction(text, title), emptyText);
    // Read back from the input rather than taken from text, since the markup has become parts by
    // now and isModified compares with plainText().
    m_initialText = m_input->plainText();
}

void KText2TextAIGCBox::entryGeneratingState()
{
    if (m_popup && m_popup->isVisible())
        showPopup(false);
    emit sigStartGenerate(m_input->plainText(), m_functionCode, false);
}

void KText2TextAIGCBox::loadInstruction(const InstructionData &record)
{
    // Sent even for a record without text; in that case the input and the function code stay as
    // they were.
    emit sigUpdateParams(record);
    if (record.textData.isEmpty())
        return;
    m_input->resetInput(true);
    insertInstructionText(record.name, record.textData.first().toMap().value(QStringLiteral("item_content")).toString());
    m_functionCode = record.functionCode;
}

void KText2TextAIGCBox::askQuit()
{
    if (m_quitAsking)
        return;
    // Events can arrive while the dialog waits for its answer. The flag turns a second call into a
    // no-op, and self shows whether the box was deleted meanwhile; if so, no member may be
    // touched.
    m_quitAsking = true;
    QPointer<KText2TextAIGCBox> self(this);
    bool confirmed = true;
    if (isModified())
        confirmed = KYexnavimoUtilLite::createLiteContentDialog(
                        this, tr("whether to quit?"), tr("The modified content of the input box will not be retained"),
                        tr("confirm"), tr("cancel"), false, 0)
                    == 1;
    if (!self)
        return;
    if (confirmed) {
        if (m_popup)
            m_popup->hide();
        // Set before close() so that code reached through it already sees isClosing() as true.
        // m_quitAsking stays set on this path, which keeps further calls out.
        m_closing = true;
        setFocus();
        close();
        return;
    }
    m_quitAsking = false;
    setFocus();
    m_input->setFocus();
    raise();
}

void KText2TextAIGCBox::resetForReopen(const QVariantMap &params)
{
    // Without "send" the draft survives the reopening. With it, m_initialText is cleared too, so
    // any non-empty text entered next counts as modified.
    if (params.value(QStringLiteral("send")).toBool()) {
        m_input->resetInput(true);
        m_initialText.clear();
    }
    showPopup(false);
}

void KText2TextAIGCBox::loadWriteForMePreset()
{
    const QMap<QString, InstructionData> *table = KYexAigcInstructionManager::instance()->presetInstructions();
    const QString id = presetInstructionId(QStringLiteral("writeforme"));
    if (!table || !table->contains(id) || !m_input || m_selectContentLogoEntry)
        return;
    loadInstruction(table->value(id));
}

void KText2TextAIGCBox::setBoxVisible(bool show)
{
    // The popup's state is recorded only while the box is visible: a second hide would find the
    // popup already hidden and overwrite true with false.
    if (show)
        setWindowFlags(windowFlags() | Qt::Dialog);
    else if (isVisible() && m_popup)
        m_popupWasVisible = m_popup->isVisible();
    setVisible(show);
    if (!m_popup)
        return;
    m_popup->hide();
    if (show && m_popupWasVisible) {
        // The QPointer clears itself on delete, but m_galleryModel is a plain pointer and must be
        // reset by hand before onShowPopup.
        delete m_popup.data();
        m_galleryModel = nullptr;
        onShowPopup();
    }
}

bool KText2TextAIGCBox::event(QEvent *e)
{
    // Checked at every event the box receives: while it is a visible child of the main window,
    // focus resting on the window's focusTarget is pulled to the box.
    KxMainWindow *window = kyexpanels::currentMainWindow();
    if (window && parentWidget() == window && isVisible() && window->focusTarget()
        && QApplication::focusWidget() == window->focusTarget())
        setFocus();
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
        updatePopup();
    return KxYexFreeDragWidget::event(e);
}

void KText2TextAIGCBox::paintEvent(QPaintEvent *e)
{
    KxYexFreeDragWidget::paintEvent(e);
    QPainter painter(this);
    // Same inset as the layout margins, so the frame runs along the edge of the content area.
    const int m = scaled(20);
    drawAiGradientBox(&painter, rect().adjusted(m, m, -m, -m));
}

void KText2TextAIGCBox::takeFocus()
{
    m_input->setFocus();
}
