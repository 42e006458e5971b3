/*
 * Builds a one-line strip of agreement links and an abandon link out of remote configuration, and
 * passes on what the user does with it as signals. The constructor either loads at once or
 * subscribes until the list project is initialised; both ways lead to loadConfig, which copies the
 * first record into the member fields and hands over to buildStrip. The layout and the child
 * widgets come into being only when buildStrip finds its data complete, and m_built records that.
 * Each agreement button carries the key and url of its agreement, which the click handler reads
 * back through sender().
 */
#include "text2text/widgets/ktext2textprivacywidget.h"

#include "support/config/kyexremoteconfig.h"

#include "mralite/kdrawhelper.h"
#include "mralite/khostbrowser.h"
#include "mralite/klitelabel.h"
#include "mralite/klitestyle.h"
#include "mralite/kvivaror.h"
#include "mralite/kxapplication.h"
#include "vrx/kprocess.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QUrl>

namespace {
constexpr qint64 kListProject = 128;
constexpr qint64 kPrivacyProject = 63099;
} // namespace

KxText2TextUnderlineButton::KxText2TextUnderlineButton(bool alwaysUnderline, QWidget *parent)
    : KLiteButton(parent, 2), m_alwaysUnderline(alwaysUnderline)
{
    setFlat(true);
}

KxText2TextUnderlineButton::~KxText2TextUnderlineButton() = default;

// The flag changes before the base class handles the event, so whatever the base does already sees
// the new result of isUnderlined().
void KxText2TextUnderlineButton::enterEvent(QEvent *e)
{
    m_hovered = true;
    KLiteButton::enterEvent(e);
}

void KxText2TextUnderlineButton::leaveEvent(QEvent *e)
{
    m_hovered = false;
    KLiteButton::leaveEvent(e);
}

// The base class paints the button first, so the line lies on top of it.
void KxText2TextUnderlineButton::paintEvent(QPaintEvent *e)
{
    KLiteButton::paintEvent(e);
    if (!isUnderlined())
        return;
    // One line height for every underlined button of the process.
    static const int lineHeight = fontMetrics().height();
    const QRect r = rect();
    // A box one text line high, centred vertically; its bottom edge is the underline. In a button
    // 32 high with a line height of 16 the box starts at 8 and the line is drawn at 23, since
    // QRect's bottom is top + height - 1.
    const QRect line(r.left(), r.top() + (r.height() - lineHeight) / 2, r.width(), lineHeight);
    QPainter painter(this);
    painter.save();
    // Agreement links take the line colour from the abandon button's theme class too.
    painter.setPen(KDrawHelper::getColorFromTheme(QStringLiteral("KText2TextPrivacyWidget_AbandonUseButton"),
                                                  QStringLiteral("text")));
    painter.drawLine(line.bottomLeft(), line.bottomRight());
    painter.restore();
}

KxText2TextPrivacyButton::KxText2TextPrivacyButton(const QString &key, const QString &title, const QString &url,
                                                   QWidget *parent)
    : KxText2TextUnderlineButton(false, parent), m_key(key), m_title(title), m_url(url)
{
}

// Without a KVivaror instance the strip stays empty for its whole life, as nothing else here
// triggers loadConfig.
KText2TextPrivacyWidget::KText2TextPrivacyWidget(QWidget *parent) : QWidget(parent)
{
    KVivaror *vivaror = KVivaror::getInstance();
    if (!vivaror)
        return;
    bool ready = false;
    bool ok = false;
    vivaror->checkProjectInited(kListProject, ready, ok);
    if (ready && ok) {
        loadConfig();
        return;
    }
    // Also reached when the project is ready but not ok. An initialisation that fails, or one of
    // another project, leaves the strip as it is and the subscription waiting.
    vivaror->subscribeProjectInit(kListProject, this, [this](qint64 project, bool success) {
        if (project == kListProject && success)
            loadConfig();
    });
}

KText2TextPrivacyWidget::~KText2TextPrivacyWidget() = default;

// Empty until loadConfig has stored a textConfig that holds the key.
QString KText2TextPrivacyWidget::modalContent() const
{
    return m_textConfig.value(QStringLiteral("modalContent")).toString();
}

// Does nothing once the strip is built, because a widget can hold only one top-level layout and
// buildStrip would add a second. Until then it may run again, and an item missing from the record
// leaves the field from an earlier load untouched.
void KText2TextPrivacyWidget::loadConfig()
{
    KVivaror *vivaror = KVivaror::getInstance();
    const QSharedPointer<KVivarorData> data = vivaror ? vivaror->getData(kListProject, kPrivacyProject) : nullptr;
    if (m_built || !data || data->records.isEmpty() || !data->records.first())
        return;
    const RemoteConfigValueMap &items = data->records.first()->items;
    if (items.contains(QStringLiteral("aiPrivacyConfig"))) {
        // Cleared first so that a repeated load replaces the agreements instead of appending them
        // a second time.
        m_agreements.clear();
        m_agreementKeys.clear();
        for (const QJsonValue &value : configValueToJsonValue(items.value(QStringLiteral("aiPrivacyConfig"))).toArray()) {
            const QJsonObject agreement = value.toObject();
            // Keys are taken from all agreements, though only the first two get a link: three
            // agreements give three keys and two links.
            m_agreementKeys << agreement.value(QStringLiteral("key")).toString();
            m_agreements << agreement.toVariantMap();
        }
    }
    if (items.contains(QStringLiteral("textConfig")))
        m_textConfig = configValueToJsonValue(items.value(QStringLiteral("textConfig"))).toObject().toVariantMap();
    buildStrip();
}

// Returns null unless key, title and url are all present. The new button belongs to the strip at
// first; the layout in buildStrip later moves it under the inner widget.
KxText2TextPrivacyButton *KText2TextPrivacyWidget::makeAgreementButton(const QVariantMap &agreement)
{
    const QString key = agreement.value(QStringLiteral("key")).toString();
    const QString title = agreement.value(QStringLiteral("title")).toString();
    const QString url = agreement.value(QStringLiteral("url")).toString();
    if (key.isEmpty() || title.isEmpty() || url.isEmpty())
        return nullptr;
    auto *button = new KxText2TextPrivacyButton(key, title, url, this);
    button->setText(title);
    button->setThemeClass(QStringLiteral("KText2TextPrivacyWidget_AgreementButton"));
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, &KText2TextPrivacyWidget::onPrivacyButtonClicked);
    return button;
}

// Every check comes before the first change to the widget, so incomplete data leaves it without
// layout and m_built false, and a later load can try again.
void KText2TextPrivacyWidget::buildStrip()
{
    const QString mainText = m_textConfig.value(QStringLiteral("mainText")).toString();
    const QString abandonText = m_textConfig.value(QStringLiteral("abandonBtnText")).toString();
    if (m_textConfig.isEmpty() || m_agreements.size() < 2 || mainText.isEmpty() || abandonText.isEmpty())
        return;
    KxText2TextPrivacyButton *first = makeAgreementButton(m_agreements.at(0));
    KxText2TextPrivacyButton *second = first ? makeAgreementButton(m_agreements.at(1)) : nullptr;
    // A null second button means that either of the two could not be made. The first one, if it
    // exists, is already a child of the strip and would stay there outside any layout, so it is
    // deleted; deleting null does nothing.
    if (!second) {
        delete first;
        return;
    }
    setFixedHeight(int(KLiteStyle::dpiScaled(32)));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(KLiteStyle::dpiScaledMargins(2, 9, 0, 0));
    layout->setSpacing(int(KLiteStyle::dpiScaled(4)));
    // The sentence and its two links sit in a widget of their own with no spacing, so they read as
    // running text, while the outer spacing of 4 sets the abandon link apart.
    auto *inner = new QWidget(this);
    auto *innerLayout = new QHBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);
    auto *mainLabel = new KLiteLabel(mainText, inner);
    auto *andLabel = new KLiteLabel(tr("and"), inner);
    for (KLiteLabel *label : {mainLabel, andLabel})
        label->setProperty("themeClass", QStringLiteral("KText2TextPrivacyWidget_Label"));
    innerLayout->addWidget(mainLabel);
    innerLayout->addWidget(first);
    innerLayout->addWidget(andLabel);
    innerLayout->addWidget(second);
    auto *abandon = new KxText2TextUnderlineButton(true, this);
    abandon->setText(abandonText);
    abandon->setThemeClass(QStringLiteral("KText2TextPrivacyWidget_AbandonUseButton"));
    abandon->setCursor(Qt::PointingHandCursor);
    abandon->setObjectName(QStringLiteral("abandonUseButton"));
    connect(abandon, &QPushButton::clicked, this, &KText2TextPrivacyWidget::abandonUseClicked);
    layout->addWidget(inner);
    layout->addWidget(abandon);
    // Takes up the spare width, which keeps the links at the left.
    layout->addStretch();
    setProperty("themeClass", QStringLiteral("KText2TextPrivacyWidget"));
    m_built = true;
}

// Works only as a slot of an agreement button: on a direct call sender() is null and nothing
// happens. The click event goes out before the url is checked, so a click on a link that is not
// opened is reported as well.
void KText2TextPrivacyWidget::onPrivacyButtonClicked()
{
    auto *button = qobject_cast<KxText2TextPrivacyButton *>(sender());
    if (!button)
        return;
    emit sigSendAiPrivacyPolicyEvent(QStringLiteral("click"), QStringLiteral("link"),
                                     {{QStringLiteral("protocol"), button->key()}});
    const QString url = button->url();
    if (!KProcess::checkUrl(url))
        return;
    KxApplication *app = KxApplication::instance();
    // The host's browser has the first try, and a result of 0 or more counts as opened. With no
    // application, no browser or a negative result the desktop's handler takes the url.
    if (KHostBrowser *browser = app ? app->hostBrowser() : nullptr) {
        if (browser->openUrl(url) >= 0)
            return;
    }
    QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

// The event is sent each time the widget is shown; m_shown only remembers that it happened at
// least once and is not reset here.
void KText2TextPrivacyWidget::showEvent(QShowEvent *e)
{
    m_shown = true;
    emit sigSendAiPrivacyPolicyEvent(QStringLiteral("show"), QStringLiteral("tips"), {});
    QWidget::showEvent(e);
}
