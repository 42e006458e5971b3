/*
 * Shows a satisfaction survey near the bottom right of its anchor widget and reports what the user
 * does with it. The constructor builds all widgets at once, with the follow-up panel hidden; the
 * first score click reveals that panel and gives the submit button its enabled look. Further score
 * clicks adapt picture, texts and options to the score group. Submitting, closing, or losing the
 * main window posts one closing report and closes the dialog, with m_closing guarding against a
 * second.
 */
#include "usage/survey/knpsdialog.h"

#include "usage/survey/disablebutton.h"
#include "usage/survey/flowlayout.h"

#include "mralite/kcoreapplication.h"
#include "mralite/klitestyle.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kxapplication.h"
#include "hoxel/kxmainwindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
const int kMaxFeedback = 500;
// Compared with the raw event type in eventFilter, where it is treated like Hide and Close of the
// main window.
const int kHostCloseEvent = 32798;

// Truncates to whole pixels, so a scaled 22.5 becomes 22.
int scaled(qreal value)
{
    return int(KLiteStyle::dpiScaled(value));
}

QSize scaledSize(int width, int height)
{
    return QSize(scaled(width), scaled(height));
}

QString tr(const char *text)
{
    return QCoreApplication::translate("KNPSDialog", text);
}

// The position is part of the reported data: entry i labels m_options[i], and post() sends it as
// number i + 1. Reordering the texts would change what the reported numbers mean. The macro only
// marks the texts for translation; the lookup happens when a score is clicked.
const char *const kOptionTexts[8] = {QT_TRANSLATE_NOOP("KNPSDialog", "Missing content"),
                                     QT_TRANSLATE_NOOP("KNPSDialog", "Amount of text"),
                                     QT_TRANSLATE_NOOP("KNPSDialog", "Content quality"),
                                     QT_TRANSLATE_NOOP("KNPSDialog", "Inaccurate"),
                                     QT_TRANSLATE_NOOP("KNPSDialog", "Lack of images"),
                                     QT_TRANSLATE_NOOP("KNPSDialog", "Layouts and templates"),
                                     QT_TRANSLATE_NOOP("KNPSDialog", "Visual style"),
                                     QT_TRANSLATE_NOOP("KNPSDialog", "Other")};

QWidget *currentMainWindow()
{
    KxApplication *app = KxApplication::instance();
    return app ? app->currentMainWindow() : nullptr;
}
} // namespace

KNPSDialog::KNPSDialog(QWidget *parent) : QDialog(parent), m_anchor(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // close() also deletes the dialog, so it must be created with new and callers must not use
    // their pointer after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    m_scoreGroup = new QButtonGroup(this);
    m_scoreGroup->setExclusive(true);
    buildWidgets();
    loadStyleSheet();
    // The popup is reported on construction, not when the dialog is shown, and has no answers yet.
    post(QStringLiteral("feedback_popup"), false);
    connect(this, &KNPSDialog::sizeChange, this, &KNPSDialog::updateNPSViewport);
    m_mainWindow = currentMainWindow();
    // The filter lets eventFilter follow the main window's moves, size changes and closing; the
    // destructor takes it off again.
    if (m_mainWindow)
        m_mainWindow->installEventFilter(this);
}

KNPSDialog::~KNPSDialog()
{
    if (m_mainWindow)
        m_mainWindow->removeEventFilter(this);
}

void KNPSDialog::buildWidgets()
{
    auto *dialogLayout = new QVBoxLayout(this);
    // These margins leave a transparent band around the background in which its drop shadow is
    // painted. At unscaled sizes the dialog is 500 + 2 * 20 = 540 wide.
    dialogLayout->setContentsMargins(scaled(20), scaled(20), scaled(20), scaled(20));
    dialogLayout->setSpacing(0);
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("widget_bg"));
    m_background->setAttribute(Qt::WA_StyledBackground);
    m_background->setFixedWidth(scaled(500));
    m_background->setMinimumHeight(scaled(348));
    auto *shadow = new QGraphicsDropShadowEffect(m_background);
    shadow->setBlurRadius(26);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 50));
    m_background->setGraphicsEffect(shadow);
    dialogLayout->addWidget(m_background);

    auto *layout = new QVBoxLayout(m_background);
    layout->setSpacing(0);
    layout->setContentsMargins(scaled(20), scaled(14), scaled(20), scaled(24));

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(scaled(4));
    auto *icon = new QLabel(m_background);
    icon->setObjectName(QStringLiteral("icon_lb"));
    icon->setFixedSize(scaledSize(20, 20));
    auto *title = new QLabel(tr("ZEP AI Slides"), m_background);
    title->setObjectName(QStringLiteral("title_lb"));
    title->setFixedHeight(scaled(16));
    auto *close = new QPushButton(m_background);
    close->setObjectName(QStringLiteral("close_btn"));
    close->setFlat(true);
    close->setFixedSize(scaledSize(16, 16));
    close->setIconSize(scaledSize(16, 16));
    close->setStyleSheet(QStringLiteral("border-image:url(:/white/close.svg)"));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &KNPSDialog::onClose);
    titleRow->addWidget(icon, 0, Qt::AlignVCenter);
    titleRow->addWidget(title, 0, Qt::AlignVCenter);
    titleRow->addStretch();
    titleRow->addWidget(close, 0, Qt::AlignVCenter);
    layout->addLayout(titleRow);

    layout->addSpacing(scaled(6));
    m_expressionLabel = new QLabel(m_background);
    m_expressionLabel->setObjectName(QStringLiteral("expression_lb"));
    m_expressionLabel->setFixedSize(scaledSize(120, 120));
    layout->addWidget(m_expressionLabel, 0, Qt::AlignHCenter);

    layout->addSpacing(scaled(16));
    auto *question = new QLabel(tr("How satisfied are you with the output ?"), m_background);
    question->setObjectName(QStringLiteral("content_lb"));
    question->setWordWrap(true);
    layout->addWidget(question);

    layout->addSpacing(scaled(16));
    auto *scoreRow = new QHBoxLayout;
    scoreRow->setContentsMargins(0, 0, 0, 0);
    scoreRow->setSpacing(scaled(11));
    // Eleven buttons, 0 to 10, share the exclusive group, so checking one unchecks the previous
    // one.
    for (int i = 0; i <= 10; ++i) {
        auto *button = new QPushButton(QString::number(i), m_background);
        button->setObjectName(QStringLiteral("score_btn"));
        button->setFixedSize(scaledSize(32, 32));
        button->setCheckable(true);
        button->setChecked(false);
        // onScoreBtnClick reads the score back from this property, so the name must stay the same
        // in both places.
        button->setProperty("id", i);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, &KNPSDialog::onScoreBtnClick);
        m_scoreGroup->addButton(button);
        scoreRow->addWidget(button);
    }
    layout->addLayout(scoreRow);

    layout->addSpacing(scaled(12));
    auto *labelRow = new QHBoxLayout;
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(0);
    m_badLabel = new QLabel(tr("It's bad"), m_background);
    m_badLabel->setObjectName(QStringLiteral("left_right_lb"));
    m_badLabel->setFixedHeight(scaled(16));
    m_greatLabel = new QLabel(tr("It's great"), m_background);
    m_greatLabel->setObjectName(QStringLiteral("left_right_lb"));
    m_greatLabel->setFixedHeight(scaled(16));
    labelRow->addWidget(m_badLabel);
    labelRow->addStretch();
    labelRow->addWidget(m_greatLabel);
    layout->addLayout(labelRow);

    m_optionsPanel = new QWidget(m_background);
    // Stays hidden until the first score click, when the two end labels make way for it.
    m_optionsPanel->hide();
    auto *panelLayout = new QVBoxLayout(m_optionsPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addSpacing(scaled(12));
    m_descLabel = new QLabel(m_optionsPanel);
    m_descLabel->setObjectName(QStringLiteral("desc_lb"));
    m_descLabel->setFixedHeight(scaled(22));
    panelLayout->addWidget(m_descLabel);
    panelLayout->addSpacing(scaled(10));
    m_optionsLayout = new FlowLayout(0, scaled(25), scaled(18));
    // Iterating by reference to the pointer stores each new box in m_options. The boxes have no
    // text yet; onScoreBtnClick sets it before the panel is measured.
    for (QCheckBox *&box : m_options) {
        box = new QCheckBox(m_optionsPanel);
        box->setObjectName(QStringLiteral("checkbox"));
        m_optionsLayout->addWidget(box);
    }
    panelLayout->addLayout(m_optionsLayout);
    panelLayout->addSpacing(scaled(16));
    m_feedbackEdit = new QTextEdit(m_optionsPanel);
    m_feedbackEdit->setObjectName(QStringLiteral("textedit"));
    m_feedbackEdit->setFixedSize(scaledSize(460, 44));
    connect(m_feedbackEdit, &QTextEdit::textChanged, this, &KNPSDialog::onTextEditChanged);
    panelLayout->addWidget(m_feedbackEdit);
    layout->addWidget(m_optionsPanel);

    layout->addSpacing(scaled(16));
    m_submitButton = new DisableButton(m_background);
    m_submitButton->setFixedSize(scaledSize(80, 30));
    m_submitButton->setFlat(true);
    m_submitButton->setText(QCoreApplication::translate("DisableButton", "Submit"));
    // Clicks are refused until a score is chosen, so a submit by mouse has a score to report.
    m_submitButton->setEnabledLook(false);
    connect(m_submitButton, &QPushButton::clicked, this, &KNPSDialog::onSubmitBtnClick);
    layout->addWidget(m_submitButton, 0, Qt::AlignRight);
}

// Rewrites pixel sizes in the style sheet for the current DPI, since Qt does not scale them by
// KLiteStyle. If the resource cannot be opened, the dialog goes on without this sheet.
void KNPSDialog::loadStyleSheet()
{
    QFile file(QStringLiteral(":/style/css/kyexnavimo_nps_style.css"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString source = QString::fromUtf8(file.readAll());
    static const QRegularExpression pixels(QStringLiteral("(\\d+)(px)"));
    QString out;
    int from = 0;
    auto it = pixels.globalMatch(source);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous match and this one unchanged, then writes the
        // scaled number. If 14 scales to 21, "font-size:14px;" becomes "font-size:21px;".
        out += source.mid(from, m.capturedStart() - from);
        out += QString::number(scaled(m.captured(1).toInt())) + QStringLiteral("px");
        from = m.capturedEnd();
    }
    // Adds the rest after the last match, which is the whole sheet when nothing matched.
    out += source.mid(from);
    setStyleSheet(out);
}

// Sends the same set of keys for every item, with the text "null" standing in for answers that do
// not apply. Without an information collector the report is dropped.
void KNPSDialog::post(const QString &item, bool withAnswers) const
{
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    KMXqInfoC *dc = app ? app->getDcInfo() : nullptr;
    if (!dc)
        return;
    QHash<QString, QString> fields{{QStringLiteral("feature"), QStringLiteral("ai_slides_2")},
                                   {QStringLiteral("item"), item},
                                   {QStringLiteral("action"), item == QLatin1String("feedback_popup")
                                                                  ? QStringLiteral("show")
                                                                  : QStringLiteral("click")},
                                   {QStringLiteral("point"), QStringLiteral("null")},
                                   {QStringLiteral("options"), QStringLiteral("null")},
                                   {QStringLiteral("options_contents"), QStringLiteral("null")},
                                   {QStringLiteral("feedback_contents"), QStringLiteral("null")}};
    if (withAnswers) {
        QStringList chosen;
        for (int i = 0; i < 8; ++i) {
            // With the neutral group and the first and fourth boxes ticked, options becomes "2"
            // and options_contents "neutral_1,neutral_4".
            if (m_options[i]->isChecked())
                chosen << m_optionPrefix + QString::number(i + 1);
        }
        fields.insert(QStringLiteral("point"), QString::number(m_score));
        fields.insert(QStringLiteral("options"), QString::number(chosen.size()));
        fields.insert(QStringLiteral("options_contents"), chosen.join(QLatin1Char(',')));
        fields.insert(QStringLiteral("feedback_contents"), m_feedbackEdit->toPlainText());
    }
    dc->postGeneralEvent(QStringLiteral("oversea_feature_nps"), fields, 0, 0, 1, true);
}

void KNPSDialog::onScoreBtnClick()
{
    // Done once: later clicks find the panel already shown and just update it. m_scored also
    // decides which closing report onClose sends.
    if (!m_scored) {
        m_badLabel->hide();
        m_greatLabel->hide();
        m_optionsPanel->show();
        m_scored = true;
    }
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    m_score = button->property("id").toInt();
    for (int i = 0; i < 8; ++i)
        m_options[i]->setText(tr(kOptionTexts[i]));
    QString picture;
    QString description = tr("What could be improved?");
    QString placeholder = tr("Is there anything else we should know?");
    // The mark identifies the score group: 7 for scores 0 to 6, 9 for 7 and 8, 11 for 9 and 10. It
    // is just compared with the previous one.
    int mark = 0;
    bool showOptions = true;
    if (m_score <= 6) {
        m_optionPrefix = QStringLiteral("negative_");
        mark = 7;
        picture = QStringLiteral("cry");
    } else if (m_score <= 8) {
        m_optionPrefix = QStringLiteral("neutral_");
        mark = 9;
        picture = QStringLiteral("laugh");
    } else {
        m_optionPrefix = QStringLiteral("positive_");
        mark = 11;
        picture = QStringLiteral("love");
        description = tr("How could we make it even better?");
        placeholder = tr("How could we make it even better?");
        // The top group asks one open question, so the checkboxes and their caption are hidden and
        // the question moves to the placeholder.
        showOptions = false;
    }
    for (QCheckBox *box : m_options)
        box->setVisible(showOptions);
    m_descLabel->setVisible(showOptions);
    // Going from 3 to 5 stays in one group and keeps the ticks; going from 6 to 7 clears them,
    // since they would otherwise be reported under the new group's prefix.
    if (m_groupMark != mark) {
        for (QCheckBox *box : m_options)
            box->setChecked(false);
        m_groupMark = mark;
    }
    // Texts and visibility have to be set before this measurement, because both affect the size
    // hint.
    m_optionsPanel->setFixedHeight(m_optionsPanel->sizeHint().height());
    // 460 is the inner width of the background, 500 less two margins of 20; the rows wrap at that
    // width.
    const int optionsHeight = m_optionsLayout->heightForWidth(scaled(460));
    m_expressionLabel->setStyleSheet(QStringLiteral("border-image:url(:/white/%1.svg)").arg(picture));
    m_feedbackEdit->setPlaceholderText(placeholder);
    m_descLabel->setText(description);
    m_submitButton->setEnabledLook(true);
    // Scores 9 and 10 show no options, so the base height is enough; lower scores add the height
    // of the wrapped option rows.
    setFixedHeight(m_score > 8 ? scaled(490) : scaled(490) + optionsHeight);
    updateNPSViewport();
    adjustSize();
}

// Keeps the feedback within 500 UTF-16 units by cutting the surplus just before the cursor, where
// typed or pasted text ends, so the older text survives.
void KNPSDialog::onTextEditChanged()
{
    const QString text = m_feedbackEdit->toPlainText();
    if (text.size() <= kMaxFeedback)
        return;
    QTextCursor cursor = m_feedbackEdit->textCursor();
    const int surplus = text.size() - kMaxFeedback;
    // Pasting 10 characters at position 100 of a full text gives size 510, cursor 110 and surplus
    // 10, so characters 100 to 109 go. The lower bound keeps end - surplus from going negative
    // when the cursor stands near the start.
    const int end = qBound(surplus, cursor.position(), text.size());
    const QString kept = text.left(end - surplus) + text.mid(end);
    // This emits textChanged again; the nested call sees at most 500 characters and returns at
    // once, so the recursion ends there.
    m_feedbackEdit->setPlainText(kept);
    // setPlainText puts the cursor back at the start, so it is moved to the end for further
    // typing.
    cursor = m_feedbackEdit->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_feedbackEdit->setTextCursor(cursor);
}

void KNPSDialog::onSubmitBtnClick()
{
    if (m_closing)
        return;
    // Set before posting and closing: deletion after close() is deferred, so main window events
    // can still reach onClose, and the flag keeps them from posting a second report.
    m_closing = true;
    post(QStringLiteral("feedback_submit"), true);
    close();
}

void KNPSDialog::onClose()
{
    if (m_closing)
        return;
    m_closing = true;
    // "p1" is a dismissal before any score and carries no answers; "p2" comes after a score and
    // includes the answers given so far.
    post(m_scored ? QStringLiteral("feedback_close_p2") : QStringLiteral("feedback_close_p1"), m_scored);
    close();
}

void KNPSDialog::updateNPSViewport()
{
    // Without an anchor the dialog stays where it is.
    if (!m_anchor)
        return;
    const QRect frame = m_anchor->frameGeometry();
    const QPoint p = m_anchor->mapToGlobal(frame.topLeft());
    // The offset uses the background's size, not the dialog's. At unscaled sizes the 20 margin
    // shifts the background right, so 30 here leaves 10 between it and the computed right edge.
    move(p.x() + frame.width() - m_background->width() - scaled(30),
         p.y() + frame.height() - m_background->height() - scaled(30));
}

bool KNPSDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mainWindow && m_mainWindow) {
        // Converted to int so that kHostCloseEvent, which is not a named QEvent type, can be a
        // case label.
        switch (int(event->type())) {
        case QEvent::Move:
        case QEvent::Show:
            updateNPSViewport();
            break;
        case QEvent::Resize:
            // Both limits must hold: a main window of 1000 by 500 at unscaled sizes is too low, so
            // the survey closes and is reported as dismissed.
            if (m_mainWindow->height() >= scaled(560) && m_mainWindow->width() >= scaled(700))
                updateNPSViewport();
            else
                onClose();
            break;
        case QEvent::Hide:
        case QEvent::Close:
        case kHostCloseEvent:
            onClose();
            break;
        default:
            break;
        }
    }
    // The main window's events are observed and passed on to the base filter, not consumed here.
    return QDialog::eventFilter(watched, event);
}
