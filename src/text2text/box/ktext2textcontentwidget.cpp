/*
 * Builds the result panel of a text generation and moves it through its states: loading, result,
 * follow-up question and closing. startGeneration() or startReceiving() sets the text view
 * streaming, its sigFinish leads to onFinish(), which records the answer and swaps the loading row
 * for the result panel, and resetForGeneration() returns to loading. The buttons mostly emit
 * signals for the owner to act on. Those that use the answer first call signPrivacy(), which takes
 * effect only once the privacy strip has been seen and while the terms are neither signed nor
 * given up.
 */
#include "text2text/box/ktext2textcontentwidget.h"

#include "text2text/box/kxyextext2textadjustlistcommand.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "panels/widgets/kxyexsendbutton.h"
#include "panels/widgets/kyextextobjectedit.h"
#include "text2text/widgets/customcursortexteditor.h"
#include "text2text/widgets/kcontinueasktexteditwidget.h"
#include "text2text/widgets/kfocuschangepolicy.h"
#include "text2text/widgets/ktext2textprivacywidget.h"
#include "text2text/widgets/ktextcontentwidget.h"
#include "text2text/widgets/kxtext2textabandonusedialog.h"
#include "text2text/widgets/kxyexaigctiplabel.h"

#include "panels/widgets/kxyexaigcbutton.h"
#include "panels/widgets/kxyexmorebutton.h"
#include "panels/widgets/kyexcomboboxbuttonwidget.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexhostqueries.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"
#include "support/selection/kyexselectionwrite.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexfeedback.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "hoxel/kzepstyle.h"
#include "mralite/kapplication.h"
#include "mralite/kdrawhelper.h"
#include "mralite/klitebutton.h"
#include "mralite/klitelabel.h"
#include "mralite/klitestyle.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kseparatorwidget.h"
#include "mralite/kxapplication.h"
#include "vrx/kclientinfo.h"
#include "vrx/khostconfig.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kformattransguard.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using KYexCommonWidget::KxYexAIGCButton;
using KYexCommonWidget::KxYexMenuButton;
using KYexCommonWidget::KxYexMoreButton;

namespace {
int scaled(int px)
{
    return int(KLiteStyle::dpiScaled(px));
}
// Same as scaled() but with the factor of KZEPStyle; the two sources are used side by side, so a
// size must keep the one it was laid out with.
int zscaled(int px)
{
    return int(KZEPStyle::dpiScaled(px));
}
// Compared with the "Title" parameter when the split button picks its default action.
const QString kContinueTitle = QString::fromUtf8("续写");
// Replaces the title for counting purposes once a follow-up question has been sent.
const QString kFollowUpTitle = QString::fromUtf8("继续问");

// The theme gives the font and this sets its size; pixelSize is a design size and is scaled here,
// so callers must not scale it first.
QFont themeFont(const char *themeClass, int pixelSize)
{
    QFont font = KDrawHelper::getFontFromTheme(QLatin1String(themeClass), QStringLiteral("text"), QFont(), false, false, false);
    font.setPixelSize(scaled(pixelSize));
    return font;
}

// Decides on both the disclaimer in the tool row and the report entry of the more button.
bool aiCertified()
{
    return vrx::KHostConfig::value(QStringLiteral("AIProductCertify"), QStringLiteral("value"))
           == QLatin1String("aiCertify");
}

// The host's own switch: it keeps the reply history itself.
bool hostKeepsHistory()
{
    // Any other value, a missing one included, means no, and the panel then asks for a history
    // entry itself in onFinish().
    const QString value = vrx::KHostConfig::value(QStringLiteral("ArticleWebCloudSummaryVu"), QStringLiteral("supportHistory"));
    return value == QLatin1String("true") || value == QLatin1String("1");
}

KxYexAIGCButton *plainButton(QWidget *parent, const QString &text, const char *iconName, const QString &themeClass)
{
    auto *button = new KxYexAIGCButton(parent, text, iconName);
    button->setThemeClass(themeClass);
    button->setFlatStyle(true);
    return button;
}

// A text button of the decision row.
KLiteButton *statusButton(QWidget *parent, const QString &text, const QIcon &icon, const QFont &font)
{
    auto *button = new KLiteButton(parent, 2);
    button->applyThemeClass(QStringLiteral("KGenerateDialog_StatusBtn"));
    button->setText(text);
    button->setIcon(icon);
    button->setFont(font);
    return button;
}

// The width a text button of the decision row needs to show its whole text
// and icon, at least the design's width: a translation longer than the two
// characters the row is laid out for widens the button rather than losing
// its end.
int wholeTextWidth(const KLiteButton *button, int designWidth)
{
    // At scale 1, a text 60 wide with an icon of 16 needs 60 + 8 + 16 + 4 = 88, which wins over a
    // design width of 68.
    int needed = button->fontMetrics().horizontalAdvance(button->text()) + scaled(8);
    if (!button->icon().isNull())
        needed += button->iconSize().width() + scaled(4);
    return qMax(designWidth, needed);
}

// The host's tips toast of an icon-only header button.
void iconOnly(KxYexAIGCButton *button, const QIcon &icon, const QString &tips)
{
    button->setIcon(icon);
    button->setTextVisible(false);
    button->setIconVisible(true);
    button->setTipsToastEnabled(true, tips, 800);
}

// The split button of the decision row (the host's focus handling of
// floating widgets kept in step).
using KSplitButton = KFocusChangePolicy<KYexComboboxButtonWidget>;
} // namespace

// Missing parameters read as 0, false or empty, except "isSignPrivacy": without it the terms count
// as signed and the privacy strip stays away. These members are set before the body runs because
// the build methods below already read them.
KText2TextContentWidget::KText2TextContentWidget(QWidget *parent, const QVariantMap &params)
    : QWidget(parent)
    , m_addTextFramePolicy(params.value(QStringLiteral("addTextFramePolicy")).toInt())
    , m_send(params.value(QStringLiteral("send")).toBool())
    , m_title(params.value(QStringLiteral("Title")).toString())
    , m_aiSelectContent(params.value(QStringLiteral("isAISelectContent")).toBool())
    , m_fromInputBox(params.value(QStringLiteral("m_bIsFromInputBox")).toBool())
    , m_signPrivacy(params.value(QStringLiteral("isSignPrivacy"), true).toBool())
{
    setObjectName(QStringLiteral("KText2TextContentWidget"));
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    // The text view must exist before the loading row, whose stop button is connected to it.
    m_headerWidget = buildHeader();
    m_textView = new KTextContentWidget(this);
    m_loadingRow = buildLoadingRow();
    m_resultPanel = buildResultPanel();
    m_followUp = new KContinueAskTextEditWidget(this);
    m_followUp->setFixedSize(scaled(608), scaled(82));
    m_privacy = new KText2TextPrivacyWidget(this);
    // The strip stays within the width of the answer.
    m_privacy->setMaximumWidth(zscaled(576));
    m_mainLayout->addWidget(m_headerWidget);
    m_mainLayout->addWidget(m_textView, 1);
    m_mainLayout->addWidget(m_loadingRow);
    m_mainLayout->addWidget(m_resultPanel);
    m_mainLayout->addWidget(m_followUp, 0);
    m_mainLayout->addWidget(m_privacy);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The panel follows the size hint of its content and cannot be resized by hand until
    // setResizableLayoutMode() lifts this.
    m_mainLayout->setSizeConstraint(QLayout::SetFixedSize);

    m_textView->setFocusProxy(this);
    connect(m_textView, &KTextContentWidget::sigFinish, this, &KText2TextContentWidget::onFinish);
    connect(m_textView, &KTextContentWidget::sigStopGenerate, this, &KText2TextContentWidget::sigStopGenerate);
    connect(m_textView, &KTextContentWidget::sigFuncShow, this, &KText2TextContentWidget::sigFuncShow);
    connect(m_followUp, &KContinueAskTextEditWidget::sigClose, this, &KText2TextContentWidget::onClose);
    connect(m_followUp, &KContinueAskTextEditWidget::sigContinueGenerate, this,
            &KText2TextContentWidget::onContinueGenerate);
    connect(m_privacy, &KText2TextPrivacyWidget::sigSendAiPrivacyPolicyEvent, this,
            &KText2TextContentWidget::sigSendAiPrivacyPolicyEvent);
    connect(m_privacy, &KText2TextPrivacyWidget::abandonUseClicked, this, &KText2TextContentWidget::showAbandonDialog);
    // The loading row is left alone, so the panel starts out in its loading state.
    m_resultPanel->hide();
    m_followUp->hide();
    m_privacy->hide();

    if (KAppSkin *skin = KApplication::skin())
        connect(skin, &KAppSkin::skinChanged, this, &KText2TextContentWidget::refreshSkin);
    if (KxApplication *app = KxApplication::instance())
        m_mainWindow = app->findRelativeMainWindowX(parent);
    // Watched for eventFilter(), which tells the owner when the user comes back to a minimized
    // window with a finished answer.
    if (m_mainWindow)
        m_mainWindow->installEventFilter(this);
}

// Closing the panel is no consent: the destructor signs nothing.
KText2TextContentWidget::~KText2TextContentWidget()
{
    if (m_mainWindow)
        m_mainWindow->removeEventFilter(this);
}

QWidget *KText2TextContentWidget::buildHeader()
{
    auto *header = new QWidget(this);
    header->setFixedWidth(zscaled(576));
    auto *row = new QHBoxLayout(header);
    row->setSpacing(scaled(4));
    row->setContentsMargins(m_fromInputBox ? 0 : scaled(6), 0, scaled(16), scaled(12));
    const QFont font = themeFont("KGenerateDialog", 13);
    // Only a run from the input box has something to return to. Otherwise m_returnButton stays
    // null, which is why its other users check it.
    if (m_fromInputBox) {
        m_returnButton = plainButton(header, QString(), "", QStringLiteral("KxYexAIGCReturnButton"));
        m_returnButton->setMinimumSize(scaled(28), scaled(28));
        iconOnly(m_returnButton, KYexnavimoUtilLite::loadSkinIcon(QStringLiteral("back_left")),
                 tr("Adjust initial instruction"));
        connect(m_returnButton, &QPushButton::clicked, this, &KText2TextContentWidget::onReturnClicked);
        row->addWidget(m_returnButton);
    }
    m_titleLabel = new KLiteLabel(header);
    m_titleLabel->setFixedHeight(scaled(28));
    m_titleLabel->setThemeClass(QStringLiteral("KText2TextContentWidgetButton"));
    m_titleLabel->setFont(font);
    // Shown by setTitle() once there is a title.
    m_titleLabel->hide();
    row->addWidget(m_titleLabel);
    m_tipLabel = new KxYexAIGCTipLabel(header);
    m_tipLabel->setFixedHeight(scaled(28));
    m_tipLabel->setMaximumWidth(scaled(221));
    m_tipLabel->setThemeClass(QStringLiteral("KText2TextContentWidgetButton"));
    m_tipLabel->setElideMode(Qt::ElideRight);
    m_tipLabel->setFont(font);
    row->addWidget(m_tipLabel);
    row->addStretch();
    // Without the history feature m_historyButton stays null, so its users check it as well.
    if (isTextGenerateHistoryVisible()) {
        m_historyButton = plainButton(header, QString(), "", QStringLiteral("KxYexAIGCLargeButton"));
        m_historyButton->setFixedSize(scaled(28), scaled(28));
        m_historyButton->setIcon(KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("generatetext_history")));
        m_historyButton->setIconRight(true);
        m_historyButton->setToolTip(tr("historical sessions"));
        m_historyButton->hide();
        connect(m_historyButton, &QPushButton::clicked, this, &KText2TextContentWidget::sigHistoryBtnClicked);
        row->addWidget(m_historyButton);
    }
    m_closeButton = plainButton(header, QString(), "", QStringLiteral("KxYexAIGCLargeButton"));
    m_closeButton->setMinimumSize(scaled(28), scaled(28));
    iconOnly(m_closeButton, KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("yex_selectContent_close")), tr("close"));
    // Shown by onFinish() and hidden again by resetForGeneration(), so it is not offered while an
    // answer runs; the loading row has the stop button for that.
    m_closeButton->hide();
    connect(m_closeButton, &QPushButton::clicked, this, &KText2TextContentWidget::onCloseClicked);
    row->addWidget(m_closeButton);
    return header;
}

QWidget *KText2TextContentWidget::buildLoadingRow()
{
    auto *rowWidget = new QWidget(this);
    rowWidget->setFixedHeight(scaled(36));
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(scaled(6), scaled(12), scaled(16), 0);
    row->setSpacing(scaled(6));
    m_loadingIconLabel = new KLiteLabel(rowWidget);
    m_loadingIconLabel->setFixedSize(scaled(20), scaled(20));
    m_loadingIconLabel->setMovie(&m_loadingMovie);
    row->addWidget(m_loadingIconLabel);
    row->addWidget(new KLiteLabel(tr("generating..."), rowWidget));
    row->addStretch();
    auto *stop = new KLiteButton(rowWidget, 2);
    stop->setContentsMargins(0, 0, 0, 0);
    stop->applyThemeClass(QStringLiteral("KxYexLoadingWidgetStopButton"));
    stop->setText(tr("stop(Esc)"));
    stop->setFont(QFont(QStringLiteral("Microsoft YaHei"), 9));
    stop->setIcon(KApplication::loadIcon(QStringLiteral("yex_ai_stop_button")));
    stop->setFixedSize(scaled(85), scaled(24));
    connect(stop, &QPushButton::clicked, m_textView, &KTextContentWidget::onStopGenerate);
    row->addWidget(stop);
    // Only loads the animation. It runs once setLoadingAnimationRunning() starts it.
    startLoadingMovie();
    return rowWidget;
}

void KText2TextContentWidget::startLoadingMovie()
{
    // A loaded movie is kept, so a change of skin has to clear the file name first, as
    // refreshSkin() does.
    if (m_loadingMovie.isValid())
        return;
    KAppSkin *skin = KApplication::skin();
    m_loadingMovie.setFileName(skin && skin->isDarkSkin() ? QStringLiteral(":/icons_svg/20x20/zep_ai_logo_black.gif")
                                                          : QStringLiteral(":/icons_svg/20x20/zep_ai_loading.gif"));
    m_loadingMovie.setScaledSize(KZEPStyle::dpiScaledSize(20, 20));
}

QWidget *KText2TextContentWidget::buildResultPanel()
{
    auto *panel = new QWidget(this);
    panel->setFixedWidth(zscaled(566));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(scaled(6), scaled(10), 0, 0);
    layout->setSpacing(scaled(12));
    layout->addWidget(buildToolRow(panel));
    // The decision row must stay the last item: placeWordCount() inserts the count one place
    // before the end to get it above this row.
    layout->addLayout(buildDecisionRow(panel));
    m_resultLayout = layout;
    return panel;
}

QWidget *KText2TextContentWidget::buildToolRow(QWidget *parent)
{
    auto *tools = new QWidget(parent);
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The disclaimer takes the place of the leading stretch.
    if (aiCertified()) {
        auto *disclaimer = new KLiteLabel(
            tr("The content generated by AI is for reference only. Please be aware of the accuracy of the information."),
            tools);
        disclaimer->setThemeClass(QStringLiteral("KTextNumLabel"));
        disclaimer->setFixedHeight(scaled(20));
        row->addWidget(disclaimer);
    } else {
        row->addStretch();
    }
    row->addSpacing(scaled(8));
    m_certificationButton = new KLiteButton(tools, 2);
    m_certificationButton->setIcon(KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("safe")));
    m_certificationButton->setIconSize(KLiteStyle::dpiScaledSize(16, 16));
    m_certificationButton->setFixedSize(scaled(24), scaled(24));
    m_certificationButton->applyThemeClass(QStringLiteral("KYexPrivacySafeBtn"));
    // Needs both the switch and an address to open; one alone keeps the button hidden.
    m_certificationButton->setVisible(isShowAIPrivacySecurity() && !aiPrivacySecurityWebSite().isEmpty());
    connect(m_certificationButton, &QPushButton::clicked, this, [] { KYexnavimoUtilLite::openPrivacyPolicyPage(); });
    row->addWidget(m_certificationButton);
    row->addStretch();
    // Each row holds the address of the member that receives the new button, so the loop both
    // creates the buttons and fills m_likeButton, m_dislikeButton and m_copyButton. The order of
    // the rows is the order on screen.
    const struct
    {
        KxYexAIGCButton **button;
        const char *icon;
        QString tips;
        void (KText2TextContentWidget::*slot)();
    } buttons[] = {{&m_likeButton, "like", tr("like"), &KText2TextContentWidget::onLikeClicked},
                   {&m_dislikeButton, "dislike", tr("dislike"), &KText2TextContentWidget::onDislikeClicked},
                   {&m_copyButton, "copy", tr("copy"), &KText2TextContentWidget::onCopyClicked}};
    for (const auto &b : buttons) {
        *b.button = plainButton(tools, QString(), b.icon, QStringLiteral("KxYexAIGCButton"));
        (*b.button)->setFixedSize(scaled(24), scaled(24));
        (*b.button)->setIconRight(true);
        (*b.button)->setToolTip(b.tips);
        connect(*b.button, &QPushButton::clicked, this, b.slot);
        row->addWidget(*b.button);
        row->addSpacing(scaled(4));
    }
    m_moreButton = new KxYexMoreButton(tools);
    // The id is captured by value, so the feedback command does not touch the panel when it runs.
    const int feedbackId = m_aiSelectContent ? 1000245 : 1000239;
    m_moreButton->addTriggerCommand(tr("feedback"), KYexnavimoUtilLite::loadSkinIcon(QStringLiteral("feedback")),
                                    [feedbackId] { openFeedback(feedbackId, QVariantMap()); });
    if (aiCertified()) {
        // This command does use the panel, so it holds a guarded pointer and does nothing once the
        // panel is gone.
        QPointer<KText2TextContentWidget> self(this);
        m_moreButton->addTriggerCommand(tr("report"), KYexnavimoUtilLite::loadSkinIcon(QStringLiteral("report")), [self] {
            if (self)
                emit self->sigGenerateTextReport();
        });
    }
    row->addWidget(m_moreButton);
    row->addSpacing(scaled(6));
    m_historyNavigation = buildHistoryNavigation(tools);
    row->addWidget(m_historyNavigation);
    return tools;
}

QWidget *KText2TextContentWidget::buildHistoryNavigation(QWidget *parent)
{
    auto *navigation = new QWidget(parent);
    auto *row = new QHBoxLayout(navigation);
    row->setContentsMargins(scaled(6), 0, 0, 0);
    row->setSpacing(scaled(4));
    m_previousButton = plainButton(navigation, QString(), "", QStringLiteral("KxYexAIGCButton"));
    m_historyLabel = new KLiteLabel(navigation);
    m_historyLabel->setFixedHeight(scaled(20));
    m_nextButton = plainButton(navigation, QString(), "", QStringLiteral("KxYexAIGCButton"));
    for (KxYexAIGCButton *arrow : {m_previousButton, m_nextButton}) {
        arrow->setFixedSize(scaled(24), scaled(24));
        arrow->setIconRight(true);
    }
    m_previousButton->setIcon(KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("left")));
    m_nextButton->setIcon(KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("right")));
    connect(m_previousButton, &QPushButton::clicked, this, &KText2TextContentWidget::showPreviousResult);
    connect(m_nextButton, &QPushButton::clicked, this, &KText2TextContentWidget::showNextResult);
    row->addWidget(m_previousButton);
    row->addWidget(m_historyLabel);
    row->addWidget(m_nextButton);
    // A single result needs no paging; updateHistoryNavigation() shows this from the second one
    // on.
    navigation->hide();
    return navigation;
}

// The row is nested: the inner layout holds the word count and the writing buttons, the middle one
// adds the separator, abandon and split buttons, and the outer one gives the right margin.
// placeWordCount() measures the outer layout and moves the label in and out of the inner one, so
// both are kept as members.
QLayout *KText2TextContentWidget::buildDecisionRow(QWidget *parent)
{
    auto *outer = new QHBoxLayout;
    outer->setContentsMargins(0, 0, scaled(6), 0);
    outer->setSpacing(scaled(8));
    auto *decisions = new QHBoxLayout;
    decisions->setSpacing(scaled(8));
    auto *inner = new QHBoxLayout;
    inner->setSpacing(scaled(6));
    m_decisionRow = outer;
    m_decisionInner = inner;
    const QFont font = themeFont("KGenerateDialog", 12);

    m_wordCountLabel = new KLiteLabel(parent);
    m_wordCountLabel->setThemeClass(QStringLiteral("KYexWordCountLable"));
    inner->addWidget(m_wordCountLabel);
    // Pushes the buttons to the right. The label always returns at index 0, before this stretch,
    // so the buttons hold their place with or without it.
    inner->addStretch();

    m_continueButton = statusButton(parent, tr("continue write"),
                                    KYexnavimoUtilLite::loadSkinIcon(QStringLiteral("yex_generateContinue")), font);
    m_continueButton->setContentsMargins(scaled(6), 0, scaled(6), 0);
    m_continueButton->setMinimumWidth(wholeTextWidth(m_continueButton, scaled(68)));
    m_continueButton->setFixedHeight(scaled(28));
    // Using the answer counts as consent, so the terms are signed before the owner hears of the
    // click. The rewrite button keeps the same order.
    connect(m_continueButton, &QPushButton::clicked, this, [this] {
        signPrivacy();
        emit sigContinueWrite();
        emit sigMakeDecison(QStringLiteral("continue write"), true);
    });
    inner->addWidget(m_continueButton);

    m_adjustCommand = new KxYexText2TextAdjustListCommand(this, this);
    // Entries new to the selection entry show only for a run started from it.
    m_adjustCommand->setShowNewlyAdded(m_aiSelectContent);
    connect(m_adjustCommand, &KxYexText2TextAdjustListCommand::sigContinueAsk, this,
            &KText2TextContentWidget::onContinueAsk);
    m_adjustButton = new KxYexMenuButton(parent);
    m_adjustButton->setButtonStyle(3);
    m_adjustButton->setFixedSize(scaled(80), scaled(28));
    m_adjustButton->setDefaultCommand(m_adjustCommand);
    m_adjustButton->setText(tr("adjust"));
    m_adjustButton->setIcon(KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("adjust")));
    m_adjustButton->setFont(font);
    inner->addWidget(m_adjustButton);

    m_rewriteButton = statusButton(parent, tr("rewrite"), KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("change_it")), font);
    m_rewriteButton->setContentsMargins(scaled(6), 0, scaled(6), 0);
    // The size is fixed, so the wider of the design and the text's own hint is taken now.
    m_rewriteButton->setFixedSize(qMax(scaled(68), m_rewriteButton->sizeHint().width()), scaled(28));
    connect(m_rewriteButton, &QPushButton::clicked, this, [this] {
        signPrivacy();
        emit sigRegenerate();
        emit sigMakeDecison(QStringLiteral("rewrite"), true);
    });
    inner->addWidget(m_rewriteButton);
    decisions->addLayout(inner);

    auto *separator = new KSeparatorWidget(parent);
    separator->setFixedSize(scaled(1), scaled(16));
    decisions->addWidget(separator);

    m_abandonButton = statusButton(parent, tr("deprecated"), KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("garbage")),
                                   themeFont("KText2TextContentComboboxButton", 12));
    // At least its own text's width: a longer translation is not cut off.
    const QSize abandon = KZEPStyle::dpiScaledSize(64, 28);
    m_abandonButton->setFixedSize(qMax(abandon.width(), m_abandonButton->sizeHint().width()), abandon.height());
    // Abandoning is not a use of the answer, so nothing is signed here.
    connect(m_abandonButton, &QPushButton::clicked, this, [this] {
        emit sigDropOut();
        emit sigMakeDecison(QStringLiteral("abandon"), true);
    });
    decisions->addWidget(m_abandonButton);
    buildSplitButton(parent);
    // The split button exists only after buildSplitButton(), so the font can be set no earlier.
    m_splitButton->setFont(font);
    decisions->addWidget(m_splitButton);
    outer->addLayout(decisions);
    return outer;
}

// Insert by default unless "send" asks for replace with a usable selection
// (continue writing always inserts); only a usable selection offers both.
void KText2TextContentWidget::buildSplitButton(QWidget *parent)
{
    QString selected;
    selectedContentText(selected);
    // A selection of blanks only does not count as usable.
    const bool usableSelection = canUseSelectionForText() && !selected.simplified().isEmpty();
    const bool continuing = m_title == kContinueTitle;
    // Outside continued writing, insert is the default only with neither "send" nor a usable
    // selection; "send" alone or a usable selection alone gives replace. All of this is settled
    // once, while the panel is built, so a later change of selection does not alter the button.
    const bool insertByDefault = (!m_send && !usableSelection) || continuing;
    m_splitCommand = new KTriggerCommand(this, this);
    m_splitCommand->setText(insertByDefault ? tr("insert") : tr("replace"));
    // The text and the slot are picked by the same flag and must stay paired, or the button would
    // do something other than it says.
    connect(m_splitCommand, &KCommand::triggered, this,
            insertByDefault ? &KText2TextContentWidget::onMergeContent : &KText2TextContentWidget::onReplaceContent);
    m_splitButton = new KSplitButton(m_splitCommand, parent);
    m_splitButton->setThemeClass(QStringLiteral("KText2TextContentComboboxButton"));
    m_splitButton->setMenuWidth(zscaled(140));
    m_splitButton->setFixedSize(scaled(60), scaled(28));
    if (usableSelection) {
        const MenuListInfo replace{2, tr("replace"), QStringLiteral("replace")};
        const MenuListInfo insert{3, tr("insert"), QStringLiteral("generatetext_insert")};
        // The default action leads the menu: insert for continued writing, replace otherwise.
        m_splitButton->setMenuList(continuing ? std::vector<MenuListInfo>{insert, replace}
                                              : std::vector<MenuListInfo>{replace, insert});
        m_splitButton->setFixedSize(scaled(81), scaled(28));
    }
    connect(m_splitButton, &KYexComboboxButtonWidget::onMenuClicked, this, [this](const MenuListInfo &entry) {
        // The ids are those given to the two menu entries above; any other id is ignored.
        if (entry.id == 2)
            onReplaceContent();
        else if (entry.id == 3)
            onMergeContent();
    });
}

// ---- generation states

void KText2TextContentWidget::startGeneration(const QVariantMap &params)
{
    // Returning to the instruction is barred while an answer runs; onFinish() allows it again.
    if (m_returnButton)
        m_returnButton->setEnabled(false);
    m_textView->startStreaming();
    setLoadingAnimationRunning(true);
    // Sets the hint now for a follow-up that may be asked after this answer.
    m_followUp->editor()->getEdit()->setPlaceholderText(tr("additional requirements"));
    setTitle(params.value(QStringLiteral("scenariosText")).toString(), params.value(QStringLiteral("plainText")).toString());
}

void KText2TextContentWidget::setTitle(const QString &title, const QString &instruction)
{
    // With neither text the header keeps what it shows, so a run without a title of its own stays
    // under the old one.
    if (title.isEmpty() && instruction.isEmpty())
        return;
    m_titleLabel->setVisible(!title.isEmpty());
    // Set even when the label is hidden, since wordCountTemplate() reads the title from it.
    m_titleLabel->setText(title);
    if (title == QString::fromUtf8("主题生成") || title.isEmpty()) {
        QString shown = instruction;
        // The label has a single line, so "a\nb" is shown as "a b", while the tip keeps the
        // instruction with its line breaks.
        shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_tipLabel->setText(shown);
        m_tipLabel->setTipText(instruction);
    } else {
        // A named scenario speaks for itself; clearing both keeps the instruction of an earlier
        // run from standing beside the new title.
        m_tipLabel->setText(QString());
        m_tipLabel->setTipText(QString());
    }
}

// The lighter start: the title, the follow-up hint and the loading animation stay as they are.
void KText2TextContentWidget::startReceiving()
{
    if (m_returnButton)
        m_returnButton->setEnabled(false);
    m_textView->startStreaming();
}

// Back to the loading state, with clearAll handed on to the text view. The owner is told which
// page fits only after that reset, because the answer depends on whether any text is left.
void KText2TextContentWidget::resetForGeneration(bool clearAll)
{
    m_textView->resetForGeneration(clearAll);
    if (m_historyButton)
        m_historyButton->hide();
    m_closeButton->hide();
    // Undoes the disabling done by onRetry().
    m_resultPanel->setEnabled(true);
    m_resultPanel->hide();
    m_privacy->hide();
    m_followUp->hide();
    m_loadingRow->show();
    emit sigFuncShow(m_textView->toPlainText().isEmpty() ? GeneratePageNone : GeneratePageShow);
}

void KText2TextContentWidget::onRetry()
{
    resetForGeneration(true);
    // Has to follow the reset, which enables the panel.
    m_resultPanel->setEnabled(false);
}

void KText2TextContentWidget::finishReceiving()
{
    m_followUp->hide();
    // The answer failed: what it typed so far is no result.
    m_textView->discardStreamed();
    // Finishing after the discard keeps the partial text out of what is left in the view.
    // finishTextView() finishes without discarding and so keeps it.
    m_textView->finishStreaming();
}

void KText2TextContentWidget::finishTextView()
{
    m_textView->finishStreaming();
}

bool KText2TextContentWidget::isGenerating() const
{
    // Asks for isHidden() rather than isVisible(), so the answer is right even while the panel as
    // a whole is not on screen.
    return !m_loadingRow->isHidden();
}

// Adds the follow-up box when it is in use, less a fixed 36. At scale 1 the box is 82 high, so 400
// becomes 400 + 82 - 36 = 446.
int KText2TextContentWidget::heightWithFollowUp(int height) const
{
    return m_followUp->isHidden() ? height : height + m_followUp->height() - scaled(36);
}

// Ends a run and brings up the result. The steps depend on each other: the answer is recorded
// before the word count is shown, which reads the new entry, and the loading row is hidden, which
// turns isGenerating() false, before UsePage is announced.
void KText2TextContentWidget::onFinish(bool stopped)
{
    m_finishedMark = true;
    if (m_returnButton)
        m_returnButton->setEnabled(true);
    recordResult();
    if (!hostKeepsHistory())
        emit sigCreateAIReplyHistory(stopped);
    // The history stays out of reach until the privacy terms are signed.
    if (m_historyButton)
        m_historyButton->setVisible(isTextGenerateHistoryVisible() && m_signPrivacy);
    m_closeButton->show();
    m_loadingRow->hide();
    setLoadingAnimationRunning(false);
    showWordCount();
    m_resultPanel->show();
    // The strip appears only while consent is open: neither signed nor given up, and with its
    // content built.
    if (!m_signPrivacy && !m_abandoned && m_privacy->isBuilt())
        m_privacy->show();
    // After an empty first answer there is nothing to use, so the owner is not sent to that page.
    if (!m_textView->toPlainText().isEmpty())
        emit sigFuncShow(UsePage);
}

QString KText2TextContentWidget::followUpText() const
{
    return m_followUp->editor()->getPlainText();
}

bool KText2TextContentWidget::hasFocusWithin() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // QWidget::isAncestorOf() does not look across window borders, so the follow-up box, the text
    // view and its editor are asked one by one and not through the panel alone.
    for (const QWidget *w : {static_cast<const QWidget *>(this), static_cast<const QWidget *>(m_followUp),
                             static_cast<const QWidget *>(m_textView), static_cast<const QWidget *>(m_textView->editor()),
                             static_cast<const QWidget *>(m_textView->editor()->textEdit())})
        if (focus == w || w->isAncestorOf(focus))
            return true;
    return false;
}

void KText2TextContentWidget::hideCopyToast()
{
    if (m_copyToast && m_copyToast->isVisible())
        m_copyToast->hide();
}

void KText2TextContentWidget::setLoadingAnimationRunning(bool running)
{
    // Without a loaded animation there is nothing to start or stop.
    if (!m_loadingMovie.isValid())
        return;
    if (running)
        m_loadingMovie.start();
    else
        m_loadingMovie.stop();
}

// Lets the user drag the panel's height, with the text view taking up the change down to a scaled
// 32. setFixedLayoutMode() reverses these settings, so a setting added to one belongs in the other
// too.
void KText2TextContentWidget::setResizableLayoutMode()
{
    m_mainLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_textView->setResizable(true);
    m_textView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_textView->setMinimumHeight(scaled(32));
    m_textView->update();
    if (m_followUp->layout())
        m_followUp->layout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
}

void KText2TextContentWidget::setFixedLayoutMode()
{
    m_mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    // The minimum is dropped so that a short answer can make the view smaller than the resizable
    // mode allows.
    m_textView->setMinimumHeight(0);
    m_textView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_textView->setResizable(false);
    if (m_followUp->layout())
        m_followUp->layout()->setSizeConstraint(QLayout::SetFixedSize);
    updateGeometry();
}

void KText2TextContentWidget::onSizeChanged()
{
    update();
}

// ---- follow-up question

void KText2TextContentWidget::onContinueAsk()
{
    // The follow-up box takes the place of the result panel and the privacy strip, and it opens
    // empty each time.
    m_resultPanel->hide();
    m_privacy->hide();
    m_followUp->clearQuietly();
    m_followUp->show();
    m_followUp->setEnabled(true);
    m_followUp->setFocus();
    if (m_followUp->editor()->sendButton())
        m_followUp->editor()->sendButton()->show();
}

void KText2TextContentWidget::onClose()
{
    m_followUp->clearQuietly();
    m_followUp->hide();
    m_resultPanel->show();
    // Passes the change in height, which can be negative: a result panel of 70 in place of a box
    // of 82 gives -12.
    emit sigTextEditorHeightChanged(m_resultPanel->height() - m_followUp->height(), true);
}

void KText2TextContentWidget::onContinueGenerate(const QString &question, bool)
{
    // Set before the signal, so that the answer it brings is recorded with the follow-up's word
    // count text and not with that of the title still in the header.
    m_titleOverride = kFollowUpTitle;
    signPrivacy();
    emit sigContinueGenerate(question, false);
    setFocus();
}

// ---- header buttons, skin, main window

void KText2TextContentWidget::postResultUse(const QString &button)
{
    // Without a collector the event is dropped and the button still does its work.
    if (KMXqInfoC *collection = KMXqInfoC::instance())
        collection->postGeneralEvent(QStringLiteral("ai_resultuse"), {{QStringLiteral("button"), button}}, 0, 0, 1, true);
}

void KText2TextContentWidget::onReturnClicked()
{
    postResultUse(QStringLiteral("return"));
    emit sigBackToEditing();
}

void KText2TextContentWidget::onCloseClicked()
{
    postResultUse(QStringLiteral("close"));
    emit sigClose();
}

void KText2TextContentWidget::refreshSkin()
{
    // Clearing the file name makes the movie invalid, and only then does startLoadingMovie() load
    // the one for the current skin.
    m_loadingMovie.stop();
    m_loadingMovie.setFileName(QString());
    startLoadingMovie();
    m_loadingMovie.start();
    const auto icon = [](const char *name) { return KYexnavimoUtilLite::loadThemeIcon(QLatin1String(name)); };
    if (m_historyButton)
        m_historyButton->setIcon(icon("generatetext_history"));
    m_closeButton->setIcon(icon("yex_selectContent_close"));
    m_previousButton->setIcon(icon("left"));
    m_nextButton->setIcon(icon("right"));
    m_rewriteButton->setIcon(icon("change_it"));
    m_adjustButton->setIcon(icon("adjust"));
    m_abandonButton->setIcon(icon("garbage"));
    m_copyButton->setIcon(icon("copy"));
    m_certificationButton->setIcon(icon("safe"));
}

// Emits sigMainWindowActive when the user returns to a window that was left minimized and an
// answer has finished. Both marks are needed and both are cleared, so one finished answer is
// announced once. The event is then passed on to the base class and not swallowed.
bool KText2TextContentWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mainWindow.data()) {
        if (event->type() == QEvent::WindowDeactivate) {
            // Read on every deactivation, so a later one without minimizing takes the mark back.
            if (auto *window = qobject_cast<KxMainWindow *>(m_mainWindow.data()))
                m_minimizedMark = window->getVintraWindowStates() & 1;
        } else if (event->type() == QEvent::WindowActivate && m_minimizedMark && m_finishedMark) {
            m_minimizedMark = false;
            m_finishedMark = false;
            emit sigMainWindowActive();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- privacy

void KText2TextContentWidget::refreshPrivacyShown()
{
    // Keeps in m_privacyShown whether the strip has been seen, which signPrivacy() takes as the
    // condition for consent.
    m_privacyShown = m_privacy && m_privacy->hasBeenShown();
}

// Called back by the plugin under the name that signPrivacy() passes as a string. A rename here
// has to be made there too, and the compiler will not notice if it is not.
void KText2TextContentWidget::onSignPrivacyAgreement(bool signedNow)
{
    m_signPrivacy = signedNow;
}

void KText2TextContentWidget::showAbandonDialog()
{
    emit sigSendAiPrivacyPolicyEvent(QStringLiteral("click"), QStringLiteral("giveup"), {});
    // exec() runs an event loop of its own, in which the panel and its child dialog may both be
    // destroyed; the two guarded pointers turn null in that case.
    QPointer<KText2TextContentWidget> self(this);
    QPointer<KxText2TextAbandonUseDialog> dlg = new KxText2TextAbandonUseDialog(this, 1);
    emit sigSendAiPrivacyPolicyEvent(QStringLiteral("show"), QStringLiteral("popup"), {});
    dlg->setTitle(tr("kindly tips"));
    connect(dlg, &KxText2TextAbandonUseDialog::sigSendAiPrivacyPolicyEvent, this,
            &KText2TextContentWidget::sigSendAiPrivacyPolicyEvent);
    connect(dlg, &KxText2TextAbandonUseDialog::sigShowToastTip, this, &KText2TextContentWidget::sigShowToastTip);
    const QString content = m_privacy->modalContent();
    // The text that comes with the agreements goes first; the built-in sentence covers an empty
    // one.
    dlg->setContent(content.isEmpty() ? tr("Abandoning use will clear the content generated by AI this time") : content);
    dlg->setVisible(true);
    dlg->setAgreementNames(m_privacy->agreementKeys());
    const int result = dlg->exec();
    // The panel may have gone while the dialog ran.
    if (!self)
        return;
    delete dlg.data();
    // Any result but 1 means the user stays, and nothing has changed.
    if (result != 1)
        return;
    // From here on signPrivacy() returns early and onFinish() no longer shows the strip.
    m_abandoned = true;
    m_privacyShown = false;
    emit sigClose();
}

// Counts the use of an answer as consent, under four conditions: the strip exists, it has been
// seen, the terms are not signed yet, and use was not given up. m_signPrivacy does not change here
// but in onSignPrivacyAgreement(), so until that is called with true each further use asks again.
void KText2TextContentWidget::signPrivacy()
{
    refreshPrivacyShown();
    if (!m_privacy || !m_privacyShown || m_signPrivacy || m_abandoned)
        return;
    emit sigSendAiPrivacyPolicyEvent(QStringLiteral("agree"), QStringLiteral("default"), {});
    KPluginManager *manager = KPluginManager::getInstance();
    QObject *entry = manager ? manager->getPluginInstanceObject(QStringLiteral("deruduvoriruzovo")) : nullptr;
    if (!entry)
        return;
    const QStringList keys = m_privacy->agreementKeys();
    // A direct connection runs the call before invokeMethod() returns. A false result means the
    // method could not be invoked, and only that is logged.
    if (!QMetaObject::invokeMethod(entry, "signPrivacyAgreement", Qt::DirectConnection, Q_ARG(QStringList, keys),
                                   Q_ARG(QObject *, this), Q_ARG(QString, QStringLiteral("onSignPrivacyAgreement"))))
        logInfo(QStringLiteral("KText2TextContentWidget::signPrivacy"),
                QStringLiteral("deruduvoriruzovo invoke signPrivacyAgreement failed"));
}

QString KText2TextContentWidget::resultText() const
{
    // The text on display and not always the newest answer: after paging back, copy, insert and
    // replace all work on the older one.
    return m_textView->toPlainText();
}

// Belongs to the same text as resultText(), so the two must be read without a change of result in
// between.
QVector<int> KText2TextContentWidget::paragraphLevels() const
{
    return m_textView->paragraphLevels();
}

// Form for callers that pass arguments; they are ignored and the same conditions apply.
void KText2TextContentWidget::signPrivacy(const QVariantMap &, bool)
{
    signPrivacy();
}
