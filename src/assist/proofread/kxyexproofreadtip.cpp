#include "assist/proofread/kxyexproofreadtip.h"

#include "assist/proofread/kxproofreaddispatcher.h"

#include "mralite/kapplication.h"
#include "mralite/kdrawhelper.h"
#include "mralite/kdrawhelpfunc.h"
#include "mralite/klitebutton.h"
#include "mralite/klitelabel.h"
#include "mralite/klitestyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
int scaled(qreal v)
{
    return int(KLiteStyle::dpiScaled(v));
}

const QColor kWhite(255, 255, 255, 255);
} // namespace

KxYexProofreadTipContentWidget::KxYexProofreadTipContentWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KxYexProofreadTipContentWidget"));
    initUi();
}

void KxYexProofreadTipContentWidget::initUi()
{
    const ProofreadPopoverConfig config = proofreadPopoverConfig();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(scaled(12));

    auto *textBlock = new QVBoxLayout;
    textBlock->setContentsMargins(0, 0, 0, 0);
    textBlock->setSpacing(scaled(6));
    auto *headerWrapper = new QHBoxLayout;
    headerWrapper->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(scaled(4), scaled(16), 0, scaled(3));
    header->setSpacing(scaled(8));
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("proofreadIcon"));
    icon->setPixmap(KDrawHelper::loadIcon(QStringLiteral("proofread_tips")).pixmap(scaled(20), scaled(20)));
    icon->setFixedSize(scaled(20), scaled(20));
    header->addWidget(icon);

    m_title = new KLiteLabel(this);
    m_title->setObjectName(QStringLiteral("proofreadTitle"));
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(scaled(14));
    titleFont.setBold(true);
    titleFont.setWeight(QFont::Normal);
    m_title->setFont(titleFont);
    m_title->setBold(true);
    m_title->setText(config.title.isEmpty() ? tr("The current PPT may contain typos") : config.title);
    header->addWidget(m_title);

    m_close = new KLiteCloseButton(true, this);
    m_close->setObjectName(QStringLiteral("proofreadClose"));
    m_close->setFixedSize(scaled(20), scaled(20));
    m_close->setProperty("AiNoFilterWidget", true);
    connect(m_close, &QPushButton::clicked, this, &KxYexProofreadTipContentWidget::sigIKnow);
    header->addWidget(m_close, 0, Qt::AlignRight);
    header->addSpacing(scaled(5));
    headerWrapper->addLayout(header);
    textBlock->addLayout(headerWrapper);

    auto *textRow = new QHBoxLayout;
    textRow->setContentsMargins(scaled(4), scaled(3), scaled(8), scaled(2));
    textRow->setSpacing(0);
    m_text = new KLiteLabel(this);
    m_text->setObjectName(QStringLiteral("proofreadText"));
    m_text->setWordWrap(true);
    m_text->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_text->setFixedWidth(scaled(240));
    m_text->setBold(false);
    QFont textFont = m_text->font();
    textFont.setPixelSize(scaled(12));
    m_text->setFont(textFont);
    m_text->setAlignment(Qt::AlignLeft);
    m_text->setText(config.content.isEmpty()
                        ? tr("It is recommended to use the proofreading feature to improve content accuracy")
                        : config.content);
    textRow->addWidget(m_text);
    textBlock->addLayout(textRow);
    outer->addLayout(textBlock);

    auto *pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(4, 0, 8, 0);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("proofreadPicture"));
    m_picture->setPixmap(guidePicture(true));
    pictureRow->addWidget(m_picture);
    outer->addLayout(pictureRow);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 6, 0);
    buttonRow->addSpacerItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Fixed));
    m_open = new KLiteButton(this, 2);
    m_open->setObjectName(QStringLiteral("proofreadOpen"));
    m_open->setMinimumSize(scaled(74), scaled(32));
    m_open->applyThemeClass(QStringLiteral("KLiteButton_Text_Major"));
    m_open->setText(config.buttonText.isEmpty() ? tr("Try it now") : config.buttonText);
    connect(m_open, &QPushButton::clicked, this, &KxYexProofreadTipContentWidget::sigOpenFunc);
    buttonRow->addWidget(m_open);
    buttonRow->addSpacing(scaled(5));
    outer->addLayout(buttonRow);
}

QPixmap KxYexProofreadTipContentWidget::guidePicture(bool border) const
{
    QString path = QStringLiteral(":/proofread/proofreading_guide_diagram");
    if (KDrawHelper::isDarkSkin())
        path += QStringLiteral("_dark");
    path += QStringLiteral(".jpg");
    const QPixmap source(path);
    const QPixmap picture =
        source.isNull() ? QPixmap()
                        : source.scaled(QSize(scaled(240), scaled(160)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QSize size = picture.isNull() ? QSize(scaled(240), scaled(160)) : picture.size();
    QPixmap canvas(size);
    canvas.fill(KDrawHelpFunc::getColorFromTheme(this, QStringLiteral("CommonThemePalette"),
                                                 QStringLiteral("kd-color-background-top"), kWhite));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path2;
    path2.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), scaled(4), scaled(4));
    painter.setClipPath(path2, Qt::ReplaceClip);
    painter.drawPixmap(0, 0, picture);
    painter.setClipping(false);
    if (border) {
        painter.setPen(KDrawHelpFunc::getColorFromTheme(this, QStringLiteral("CommonThemePalette"),
                                                        QStringLiteral("kd-color-line-light"), kWhite));
        painter.drawPath(path2);
    }
    painter.end();
    return canvas;
}

void KxYexProofreadTipContentWidget::onSkinChanged()
{
    m_picture->setPixmap(guidePicture(false));
}

KxYexProofreadTip::KxYexProofreadTip(QWidget *parent) : KLitePopupWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("KxYexProofreadTip"));
    qRegisterMetaType<TutorialType>("TutorialType");
    KAppSkin *skin = KApplication::skin();
    if (qobject_cast<KApplication *>(QCoreApplication::instance())) {
        KApplication::addThemeChangeWidget(this);
        if (skin)
            skin->regIconColorGroupObject(QStringLiteral("Default"), this, false);
    }
    setAnchorSpacing(scaled(4));
    setArrowVisible(true);
    setCloseButtonVisible(false);
    setArrowSize(QSize(scaled(18), scaled(8)));
    if (!themeClassName().isEmpty() && skin)
        setArrowIcon(skin->bindIconColor(KApplication::loadIcon(QStringLiteral("popup_arrow")), this, false));
    setMouseTracking(true);
    installEventFilter(this);

    m_content = new KxYexProofreadTipContentWidget(this);
    if (skin)
        connect(skin, SIGNAL(skinChanged()), m_content, SLOT(onSkinChanged()));
    setContentWidget(m_content);

    connect(m_content, &KxYexProofreadTipContentWidget::sigIKnow, this, [this] {
        emit processUserClick(QStringLiteral("ai_proactivecorrection_tutorial_skip"), TutorialSkip, true);
        close();
    });
    connect(m_content, &KxYexProofreadTipContentWidget::sigOpenFunc, this, [this] {
        emit processUserClick(QStringLiteral("ai_proactivecorrection_tutorial_turnon"), TutorialTurnOn, true);
        close();
    });
    applyThemeMargins();
}

void KxYexProofreadTip::applyThemeMargins()
{
    applyThemeClass(QStringLiteral("KxYexProofreadTip"));
    const int bottom = themeIntHint(QStringLiteral("marginBottom"), 0);
    const int right = themeIntHint(QStringLiteral("marginRight"), 0);
    const int top = themeIntHint(QStringLiteral("marginTop"), 0);
    const int left = themeIntHint(QStringLiteral("marginLeft"), 0);
    setContentsMargins(KLiteStyle::dpiScaledMargins(left, top, right, bottom));
}

bool KxYexProofreadTip::event(QEvent *event)
{
    if (event->type() == KApplication::ThemeChangeEvent)
        applyThemeMargins();
    return KLitePopupWidget::event(event);
}

QMargins KxYexProofreadTip::shadowMarginsHint() const
{
    QMargins margins = KLitePopupWidget::shadowMarginsHint();
    const int room = arrowSize().height() + anchorSpacing();
    if (popupDirection() == KLitePopupWidget::Top)
        margins.setBottom(room);
    else if (popupDirection() == KLitePopupWidget::Bottom)
        margins.setTop(room);
    return margins;
}
