#include "panels/widgets/kyextextobjectedit.h"

#include "editor/objects/ktextobject.h"

#include "panels/hostui/kyexnavimoutillite.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "panels/widgets/kxyexsendbutton.h"

#include "mralite/kapplication.h"
#include "mralite/kdrawhelper.h"
#include "mralite/klitescrollbar.h"
#include "mralite/klitestyle.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace {
int scaled(qreal value)
{
    return int(KLiteStyle::dpiScaled(value));
}
} // namespace

KYexTextObjectEdit::KYexTextObjectEdit(QWidget *parent) : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new KText2TextTextEdit(this);
    QFont font = m_edit->font();
    font.setPointSizeF(9.75);
    m_edit->setFont(font);
    m_edit->setPlaceholderText(tr("Enter the question or select a scenario below to ask questions."));
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The editor's own bar stays hidden; the thin lite bar is placed over its
    // right edge by hand and shown only when the text scrolls.
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBar = new KLiteScrollBar(Qt::Vertical);
    m_edit->setVerticalScrollBar(m_scrollBar);
    m_scrollBar->setParent(this);
    m_scrollBar->setAddLineButtonVisible(false);
    m_scrollBar->setSubLineButtonVisible(false);
    m_scrollBar->setThickness(scaled(6));
    m_scrollBar->setSliderContentsMargins(0, 0, 0, 0);
    m_scrollBar->setAutoFillBackground(false);
    m_scrollBar->hide();
    m_edit->document()->setDocumentMargin(0);

    connect(m_edit, &KText2TextTextEdit::textChanged, this, &KYexTextObjectEdit::onTextChanged);
    connect(m_edit, &KText2TextTextEdit::removeScenarios, this, &KYexTextObjectEdit::clearInput);
    connect(m_edit, &KText2TextTextEdit::sigResetParam, this, &KYexTextObjectEdit::onResetParam);
    if (KAppSkin *skin = KApplication::skin())
        connect(skin, &KAppSkin::skinChanged, this, &KYexTextObjectEdit::onSkinChanged);
    layout->addWidget(m_edit, 0, Qt::AlignTop);

    m_toolArea = new QWidget(this);
    m_toolArea->setFixedSize(scaled(54), scaled(24));
    auto makeButton = [this](const QIcon &icon) {
        auto *button = new KxYexSendButton(m_toolArea, 2);
        button->setContentsMargins(0, 0, 0, 0);
        button->setIconSize(QSize(scaled(16), scaled(16)));
        button->setFixedSize(scaled(24), scaled(24));
        button->setIcon(icon);
        button->setThemeClass(QStringLiteral("KYexSendBtn"));
        return button;
    };
    m_sendButton = makeButton(KApplication::loadIcon(QStringLiteral("send")));
    m_sendButton->setObjectName(QStringLiteral("send"));
    m_sendButton->setEnabled(!getPlainText().isEmpty());
    m_clearButton = makeButton(KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("close-circle")));
    m_clearButton->setObjectName(QStringLiteral("clear"));

    connect(m_sendButton, &QPushButton::clicked, this, &KYexTextObjectEdit::clickSendButton);
    connect(m_edit, &KText2TextTextEdit::sigEnterPressed, m_sendButton, &QAbstractButton::click);
    connect(m_clearButton, &QPushButton::clicked, this, &KYexTextObjectEdit::onDeleteButtonClick);
    connect(m_clearButton, &QPushButton::clicked, this, &KYexTextObjectEdit::onResetParam);

    auto *tools = new QHBoxLayout(m_toolArea);
    tools->setContentsMargins(0, 0, scaled(4), 0);
    tools->setSpacing(scaled(6));
    tools->addWidget(m_clearButton, 0, Qt::AlignCenter);
    tools->addWidget(m_sendButton, 0, Qt::AlignCenter);
    tools->addStretch();

    m_clearButton->setVisible(false);
    onSkinChanged();
    placeToolArea();
    adjustEditHeight();
}

QJsonArray KYexTextObjectEdit::getJsonData() const
{
    return m_edit->toJsonArray();
}

QString KYexTextObjectEdit::getPlainText() const
{
    QString text = m_edit->toPlainText();
    if (m_edit->isChipPresent() && !text.isEmpty())
        text.remove(0, 1);
    return text;
}

void KYexTextObjectEdit::clearSelection()
{
    QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection())
        return;
    cursor.clearSelection();
    m_edit->setTextCursor(cursor);
}

void KYexTextObjectEdit::insertScenarios(const QString &title, const QJsonArray &objects,
                                         const TextProvider &provider, bool focusFirst)
{
    m_edit->clear();
    m_scenarioText = title;
    m_edit->setHasScenarioText(!title.isEmpty());
    m_edit->setChipPresent(true);
    QTextCursor cursor = m_edit->cursorForPosition(QPoint(0, 0));
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), KText2TextTextEdit::chipFormat(title));
    m_edit->setTextCursor(cursor);
    m_edit->insertJsonObjects(objects, provider);
    if (focusFirst) {
        for (int i = 0; KTextObject *object = m_edit->textObjectAt(i); ++i) {
            if (object->isEditable()) {
                m_edit->moveCursorToObject(object);
                break;
            }
        }
    }
    m_edit->document()->clearUndoRedoStacks();
}

void KYexTextObjectEdit::forgetScenario()
{
    if (m_scenarioText.isEmpty())
        return;
    m_scenarioText.clear();
    m_edit->setHasScenarioText(false);
    if (!m_quietChipRemoval)
        emit deleteScenarios();
}

void KYexTextObjectEdit::clearInput()
{
    forgetScenario();
    m_edit->clear();
    ensureLeadingChip(m_keepEmptyChip);
    m_edit->document()->clearUndoRedoStacks();
}

void KYexTextObjectEdit::onDeleteButtonClick()
{
    clearInput();
}

void KYexTextObjectEdit::onResetParam()
{
    if (m_quietChipRemoval)
        emit deleteScenarios();
}

void KYexTextObjectEdit::resetInput(bool quiet)
{
    m_quietChipRemoval = quiet;
    // Without a kept chip a cleared input holds nothing, not even a chip.
    if (!getPlainText().isEmpty() || !m_keepEmptyChip)
        m_edit->clear();
    m_edit->setHasScenarioText(false);
    ensureLeadingChip(m_keepEmptyChip);
    m_scenarioText.clear();
    m_edit->document()->clearUndoRedoStacks();
}

void KYexTextObjectEdit::ensureLeadingChip(bool present)
{
    m_edit->setChipPresent(present);
    if (!present)
        return;
    QTextCursor cursor(m_edit->document());
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), KText2TextTextEdit::chipFormat(QString()));
    m_edit->setTextCursor(cursor);
    m_edit->clearExceptFirstObject();
    m_edit->setTextCursor(cursor);
}

void KYexTextObjectEdit::setSendEnable(bool enable)
{
    m_sendEnable = enable;
    m_sendButton->setEnabled(enable);
}

void KYexTextObjectEdit::setSendButtonEnabled(bool enabled)
{
    m_sendButton->setEnabled(enabled);
}

void KYexTextObjectEdit::setSendButtonToolTip(const QString &tip)
{
    m_sendButton->setToolTip(tip);
}

void KYexTextObjectEdit::setSendButtonHidden(bool hidden)
{
    m_sendButton->setHidden(hidden);
}

void KYexTextObjectEdit::hideClearButton()
{
    m_clearButton->hide();
}

void KYexTextObjectEdit::setMaxVisibleLines(double lines)
{
    m_maxVisibleLines = lines;
    adjustEditHeight();
}

void KYexTextObjectEdit::setPlaceholderText(const QString &text)
{
    m_edit->setInlinePlaceholder(true);
    m_edit->setPlaceholderText(text);
}

void KYexTextObjectEdit::setToolAreaHeight(int height)
{
    m_toolArea->setFixedHeight(height);
}

void KYexTextObjectEdit::onTextChanged()
{
    const QString plain = getPlainText();
    m_edit->setInlinePlaceholder(!m_edit->isPreediting() && plain.isEmpty() && m_scenarioText.isEmpty()
                                 && !m_edit->placeholderText().isEmpty());
    if (!m_scenarioText.isEmpty() && m_edit->document()->isEmpty()) {
        // Everything went at once (the chip too): back to free input.
        forgetScenario();
        m_edit->clear();
        ensureLeadingChip(m_keepEmptyChip);
        m_edit->document()->clearUndoRedoStacks();
        return;
    }
    if (m_sendEnable)
        m_sendButton->setEnabled(!plain.isEmpty());
    m_clearButton->setVisible(!plain.isEmpty());
    adjustEditHeight();
}

void KYexTextObjectEdit::adjustEditHeight()
{
    QTextDocument *doc = m_edit->document();
    QAbstractTextDocumentLayout *docLayout = doc->documentLayout();
    const int s = int(m_edit->lineSpacing());
    const int wanted = int(std::ceil(m_maxVisibleLines));
    const double fraction = m_maxVisibleLines - std::floor(m_maxVisibleLines);
    const QMargins margins = layout()->contentsMargins();
    int lines = doc->lineCount();
    for (int round = 0; round < 3; ++round) {
        qreal summed = 0;
        int counted = 0;
        for (QTextBlock block = doc->begin(); block.isValid() && counted < wanted; block = block.next()) {
            if (!block.layout() || block.layout()->lineCount() == 0)
                docLayout->blockBoundingRect(block);
            const QTextLayout *textLayout = block.layout();
            for (int i = 0; textLayout && i < textLayout->lineCount() && counted < wanted; ++i) {
                ++counted;
                const qreal height = textLayout->lineAt(i).height();
                summed += counted == wanted && fraction > 0 ? height * fraction : height;
            }
        }
        const QTextBlock first = doc->firstBlock();
        if (lines == 1 && first.layout() && first.layout()->lineCount() > 0) {
            placeToolArea();
            const qreal lineWidth = first.layout()->lineAt(0).naturalTextWidth();
            if (lineWidth + m_edit->x() >= m_toolArea->x() - scaled(22))
                m_toolAreaReserve = m_toolArea->isVisible() ? m_toolArea->height() : 0;
            else
                m_toolAreaReserve = 0;
        } else if (lines != 1 && m_toolAreaReserve == 0) {
            m_toolAreaReserve = m_toolArea->height() + s;
        }
        const int h = int(std::ceil(qMax<qreal>(scaled(24), scaled(4) + (qMin(wanted, lines) - 1) * s + summed
                                                               + 2 * doc->documentMargin())));
        m_edit->setFixedHeight(h);
        m_scrollBar->setFixedHeight(h);
        setFixedHeight(m_toolAreaReserve + margins.top() + margins.bottom() + h);
        m_scrollBar->setVisible(lines > m_maxVisibleLines);
        const int now = doc->lineCount();
        if (now == lines)
            break;
        lines = now;
    }
    m_edit->horizontalScrollBar()->setMaximum(0);
    placeScrollBar();
    placeToolArea();
}

void KYexTextObjectEdit::placeScrollBar()
{
    const QRect edit = m_edit->geometry();
    m_scrollBar->move(edit.right() + 1 - m_scrollBar->thickness(), edit.top());
    m_scrollBar->setFixedWidth(m_scrollBar->thickness());
    m_scrollBar->raise();
}

void KYexTextObjectEdit::placeToolArea()
{
    const bool visible = isVisible();
    m_toolArea->setVisible(visible);
    if (visible) {
        // Its width follows the buttons shown; its height is set apart.
        m_toolArea->setFixedWidth(qMax(m_toolArea->layout()->sizeHint().width(), m_sendButton->width()));
        const QMargins toolMargins = m_toolArea->layout()->contentsMargins();
        m_sendButton->move(m_toolArea->width() - toolMargins.right() - m_sendButton->width(), 0);
    }
    int gap = layout()->contentsMargins().bottom();
    if (m_toolAreaReserve == 0 && m_edit->document()->lineCount() == 1)
        gap = (height() - m_toolArea->height()) / 2;
    const QPoint place(width() - m_toolArea->width(), height() - gap - m_toolArea->height());
    if (m_toolArea->pos() != place)
        m_toolArea->move(place);
}

void KYexTextObjectEdit::onSkinChanged()
{
    m_clearButton->setIcon(KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("close-circle")));
    const QString themeClass = QStringLiteral("KYexTextObjectEdit");
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, QColor(0, 0, 0, 0));
    palette.setColor(QPalette::PlaceholderText,
                     KDrawHelper::getColorFromTheme(themeClass, QStringLiteral("placeholder"), QColor(13, 13, 13, 117)));
    palette.setColor(QPalette::Text, KDrawHelper::getColorFromTheme(themeClass, QStringLiteral("text"), QColor(37, 37, 37)));
    palette.setColor(QPalette::Active, QPalette::Highlight,
                     KDrawHelper::getColorFromTheme(themeClass, QStringLiteral("highlight"), QColor(0x61, 0x8E, 0xFD)));
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     KDrawHelper::getColorFromTheme(themeClass, QStringLiteral("highlight-disable"),
                                                    QColor(0xC8, 0xC8, 0xC8)));
    m_edit->setPalette(palette);
    m_edit->update();
    m_edit->viewport()->update();
}

void KYexTextObjectEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeScrollBar();
    placeToolArea();
}

void KYexTextObjectEdit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the height: the send button keeps what its owner set until the
    // text changes.
    adjustEditHeight();
}
